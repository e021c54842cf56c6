#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows executable at a real console: wine inside tmux, keys typed and
# pasted as a player would, in several code pages. Every wait is for text on
# the screen (or for the game's exit), never for time to pass.
# Usage: console_test.sh WINE-RUNNER GOBLINS-EXE KEYS-INJECTOR-EXE
set -u
command -v tmux >/dev/null || { echo "FAIL: this test needs tmux (Debian package tmux), which is not installed"; exit 1; }
runner=$1
exe=$2
injector=$3
# The console passes text to tmux, and tmux to us, as UTF-8.
export LC_ALL=C.UTF-8
work=$(mktemp -d)
# A tmux server of this test's own, its socket in the work folder.
tm() { tmux -u -S "$work/tmux" "$@" </dev/null; }
trap 'tm kill-server 2>/dev/null; rm -rf "$work"' EXIT
# A session that outlives each game's, so that the server never empties and quits.
tm new-session -d -s keep "exec sleep 3600"
# wine's drive Z: is the root of the file system.
windows_exe="Z:$(printf '%s' "$exe" | tr / '\\')"

screen() { tm capture-pane -p -S - -t game; }

fail() {
  echo "FAIL: $1"
  echo "--- screen ---"
  screen 2>/dev/null | grep -v '^$' | tail -40
  exit 1
}

# Waits up to 30 s until the screen shows TEXT on at least COUNT lines (default 1).
wait_for() {
  for _ in $(seq 300); do
    [ "$(screen | grep -cF -- "$1")" -ge "${2:-1}" ] && return 0
    sleep 0.1
  done
  fail "never showed: $1 (${2:-1} times)"
}

# Starts the shell command given in a fresh console of 100 by 50; its exit
# status goes to $work/status.
start() {
  tm kill-session -t game 2>/dev/null
  rm -f "$work/status"
  # Under wine a Ctrl+C at a line prompt also reaches this shell, which lives on;
  # Ctrl+Z reaches the console only when the terminal does not take it as a stop.
  cat >"$work/launch" <<EOF
trap : INT
stty susp undef
$1
status=\$?
echo "exited \$status"
echo \$status >"$work/status.part" && mv "$work/status.part" "$work/status"
exec sleep 600
EOF
  tm new-session -d -s game -x 100 -y 50 "sh '$work/launch'"
}

# The game's exit status, once it has ended (at most 30 s from now).
exit_status() {
  for _ in $(seq 300); do
    [ -f "$work/status" ] && { cat "$work/status"; return; }
    sleep 0.1
  done
  fail "the game did not end"
}

keys() { tm send-keys -t game "$@"; }
text() { tm send-keys -t game -l "$1"; }

# The line below NAME on its own line: the sheet's underline.
underline_of() { screen | awk -v name="$1" 'seen { print; exit } $0 == name { seen = 1 }'; }

# The first line after the menu and its blank line: what the first command showed.
after_first_menu() { screen | awk 'shown == 2 { print; exit } shown == 1 { shown = 2 } $0 == "Q) Quit" { shown = 1 }'; }

dashes() { printf "%${1}s" "" | tr ' ' -; }
# N at "Keep this item?:", then the menu it brings back.
decline_item() {
  menus=$(screen | grep -cF "Q) Quit")
  keys n
  wait_for "Q) Quit" $((menus + 1))
}

# ---- Without a console: keys and lines from standard input ------------------------
piped=$(printf 'Hero\nsqy' | "$runner" "$exe" | tr -d '\r')
case "$piped" in
  *" Con: 15


Are you sure you wish to quit?

Goodbye") ;;
  *) echo "FAIL: piped session"; echo "$piped"; exit 1 ;;
esac
printf 'Hero\n' | timeout 20 "$runner" "$exe" >/dev/null || { echo "FAIL: end of piped input"; exit 1; }
timeout 20 "$runner" "$exe" </dev/null >/dev/null || { echo "FAIL: empty input"; exit 1; }
# Output to a file or pipe is text as Windows writes it: every line ends in CR LF.
printf 'Hero\nsqy' | "$runner" "$exe" >"$work/piped"
line_feeds=$(tr -cd '\n' <"$work/piped" | wc -c)
[ "$line_feeds" -gt 0 ] && [ "$(grep -c "$(printf '\r')\$" "$work/piped")" = "$line_feeds" ] ||
  { echo "FAIL: piped output has line ends without CR"; exit 1; }
# A failed write ends the game with a message and status 1.
message=$(printf 'Hero\nsqy' | "$runner" "$exe" 2>&1 >/dev/full)
status=$?
[ "$status" = 1 ] && [ "$(printf '%s' "$message" | tr -d '\r')" = "goblins: write error: No space left on device" ] ||
  { echo "FAIL: output to a full disk: status $status, message: $message"; exit 1; }
# So does a reader that goes away (`| more` ended).
{ printf 'Hero\n'; yes s | head -n 5000; } >"$work/many.txt"
"$runner" "$exe" <"$work/many.txt" 2>"$work/error" | head -c 5 >/dev/null
message=$(tr -d '\r' <"$work/error")
[ "$message" = "goblins: write error: the output was closed" ] ||
  { echo "FAIL: output to a closed pipe: $message"; exit 1; }

# Session files as Notepad saves them: UTF-8 with a byte-order mark, and UTF-16
# ("Unicode", and "Unicode big endian"), piped in and redirected from the file.
# К, 业 and Ě hold a byte 0x1A, the C runtime's end of a text file; ക and Ċ the
# bytes 0D 0A, which it folds into one.
session_file() { # ENCODING MARK NAME
  { printf "$2"; printf '%s\r\nsqy' "$3" | iconv -f UTF-8 -t "$1"; } >"$work/session.txt"
}
while IFS='|' read -r encoding mark name width; do
  session_file "$encoding" "$mark" "$name"
  for how in pipe file; do
    if [ "$how" = file ]; then
      played=$("$runner" "$exe" <"$work/session.txt" | tr -d '\r')
    else
      played=$(cat "$work/session.txt" | "$runner" "$exe" | tr -d '\r')
    fi
    [ "$(printf '%s\n' "$played" | grep -A1 -x "$name")" = "$(printf '%s\n' "$name" "$(dashes "$width")")" ] &&
      [ "$(printf '%s\n' "$played" | tail -n 1)" = Goodbye ] ||
      { echo "FAIL: a $encoding session file ($how) with $name"; echo "$played" | tail -n 20; exit 1; }
  done
done <<EOF
UTF-8|\357\273\277|Zoë|3
UTF-16LE|\377\376|Zoë|3
UTF-16LE|\377\376|Катя|4
UTF-16LE|\377\376|业务|4
UTF-16LE|\377\376|Ěva|3
UTF-16LE|\377\376|കĊč|3
UTF-16BE|\376\377|Renée|5
UTF-16BE|\376\377|Катя|4
EOF

# ---- The command line, as Windows programs have it --------------------------------
for option in '/?' '-?'; do
  help=$("$runner" "$exe" "$option" | tr -d '\r')
  status=$?
  [ "$status" = 0 ] && [ "$(printf '%s\n' "$help" | head -n 1)" = "Usage: goblins [/? | OPTION]" ] ||
    { echo "FAIL: goblins.exe $option: status $status"; echo "$help"; exit 1; }
  case "$help" in
    *"piped in:  type session.txt | goblins.exe,
or redirected from a file:  goblins.exe < session.txt"*"The rules are in README.txt"*) ;;
    *) echo "FAIL: goblins.exe $option names no Windows things"; echo "$help"; exit 1 ;;
  esac
done
message=$("$runner" "$exe" Жора 2>&1 | tr -d '\r' | head -n 1)
[ "$message" = "goblins: unexpected argument 'Жора'" ] || { echo "FAIL: a wide argument: $message"; exit 1; }

# ---- Names typed in several code pages, and a key of code 224 in each ---------------
# Byte 224 of code pages 437, 850 and 866 is a letter, which once made the next key
# vanish. The last two names are in none of the code pages. The underline spans the
# columns the name takes: two for each kanji.
while IFS='|' read -r code_page name length key_224; do
  start "\"$runner\" cmd /c \"chcp $code_page >NUL & $windows_exe\""
  wait_for "What's your name:"
  text "$name"
  keys Enter
  wait_for "Q) Quit"
  text "$key_224"
  keys S
  wait_for " Con: 15" 2
  [ "$(after_first_menu)" = "$name" ] || fail "code page $code_page: $key_224 did something, or S was lost"
  [ "$(underline_of "$name")" = "$(dashes "$length")" ] || fail "code page $code_page: the underline of $name"
  keys q y
  [ "$(exit_status)" = 0 ] || fail "code page $code_page: exit status"
done <<EOF
437|José|4|α
850|Jörg|4|Ó
866|Жора|4|р
932|太郎|4|あ
437|€uro|4|α
850|Łukasz|6|Ó
EOF

# ---- Key events of other keyboard layouts, held keys, echo turned off by another program ----
# Key events as a Russian layout makes them: the S key types ы, Q й and Y н; a
# held S comes as one event that repeats three times.
start "\"$runner\" \"$injector\" text=Hero enter key=53,44b key=53,73,3 key=51,439 key=59,43d -- \"$windows_exe\""
[ "$(exit_status)" = 0 ] || fail "keys of a Russian layout: exit status"
[ "$(screen | grep -cF " Con: 15")" = 8 ] || fail "keys of a Russian layout, or a held key: not four status sheets"
# With Shift, the letter keys are capitals; the game takes both.
start "\"$runner\" \"$injector\" text=Hero enter key=53,42b,1,S key=51,419,1,S key=59,41d,1,S -- \"$windows_exe\""
[ "$(exit_status)" = 0 ] || fail "capitals of a Russian layout: exit status"
# Alt+A, as wine's own window sends it, types "a" on Alt's release: no attack.
# Alt+115 on the keypad composes "s": the status.
start "\"$runner\" \"$injector\" text=Hero enter key=12,0,1,A key=41,61,1,A key=41,61,1,AU key=12,61,1,U \
  key=12,0,1,A key=61,0,1,A key=61,0,1,AU key=61,0,1,A key=61,0,1,AU key=65,0,1,A key=65,0,1,AU key=12,73,1,U \
  key=51,71 key=59,79 -- \"$windows_exe\""
[ "$(exit_status)" = 0 ] || fail "Alt with a key: exit status"
wait_for "exited 0"
! screen | grep -qF " ) :: " || fail "Alt+A started a fight"
[ "$(screen | grep -cF " Con: 15")" = 2 ] || fail "a key composed on the keypad was lost"
start "\"$runner\" \"$injector\" echo-off -- \"$windows_exe\""
wait_for "What's your name:"
text Zed
wait_for "What's your name: Zed"
keys Enter q y
[ "$(exit_status)" = 0 ] || fail "a console found with echo off: exit status"

# ---- One game: keys with no command, a pasted dialogue, Ctrl+C and Ctrl+Z ------------
start "\"$runner\" \"$exe\""
wait_for "What's your name:" # the pane drops trailing spaces
text Hero
keys Enter
wait_for "Q) Quit"
# A letter, Ctrl+C, Esc, the cursor keys, Insert (no respawn), a function key, Alt+S.
keys x C-c Escape x Up IC F1 M-s
keys s
wait_for " Con: 15" 2
[ "$(after_first_menu)" = "Hero" ] || fail "a key was echoed or did something"

# A whole item dialogue pasted at the menu fills one prompt after another.
tm set-buffer -b dialogue "$(printf 'cySword\rBlade\r3\r50\ry')"
tm paste-buffer -b dialogue -t game
keys i
wait_for "1. Sword (Blade)"
# Pasted with CR LF line ends, as text on the Windows clipboard has them.
tm set-buffer -b dialogue "$(printf 'cySpear\r\nPole\r\n3\r\n50\r\ny')"
tm paste-buffer -r -b dialogue -t game
keys i
wait_for "2. Spear (Pole)"

# Ctrl+C during a fight's pause does nothing; a key typed then acts after the fight.
keys a
wait_for "You: "
keys C-c s
wait_for " Str: 18" 2
screen | grep -qE "^(You killed him!|You have died at level)" || fail "the fight did not end before the key acted"

# Ctrl+Z then Enter at a line prompt is the end of input for that read.
keys c
wait_for "Add item to inventory?:" 2
keys y
wait_for "Name:" 2
keys C-z Enter
wait_for "Type:" 2
text Axe
keys Enter
text 1
keys Enter
text 2
keys Enter
wait_for "Keep this item?:" 2
screen | grep -qx " (Axe)" || fail "Ctrl+Z left something in the name"
decline_item

# Ctrl+Z after some text: that text is the whole answer.
keys c
wait_for "Add item to inventory?:" 3
keys y
wait_for "Name:" 3
text Bo
keys C-z Enter
wait_for "Type:" 3
text b
keys Enter
wait_for "Level:" 3
text 3
keys C-z Enter
wait_for "Value:" 3
text 4
keys Enter
wait_for "Keep this item?:" 3
screen | grep -qx "Bo (b)" || fail "Ctrl+Z after some text: the item"
decline_item

# Ctrl+C at a line prompt ends the game, as Windows ends a program on Ctrl+C:
# status 0xC000013A, of which wine passes on the low byte. The line ends first,
# so that what comes next starts a line of its own.
keys c
wait_for "Add item to inventory?:" 4
keys y
wait_for "Name:" 4
text Cy
wait_for "Name: Cy"
keys C-c
[ "$(exit_status)" = 58 ] || fail "Ctrl+C at a line prompt: exit status $(cat "$work/status")"
wait_for "exited 58"
screen | grep -qx "Name: Cy^C" || fail "Ctrl+C at a line prompt: the line's end"

# ---- The end of a game in a window of its own, as when goblins.exe is double-clicked ----
# The game alone on its console waits for a key before the window closes.
start "\"$runner\" \"$exe\""
wait_for "What's your name:"
text Hero
keys Enter
wait_for "Q) Quit"
keys q y
wait_for "Press any key to close this window."
[ ! -f "$work/status" ] || fail "a window of its own closed at once"
screen | grep -A2 -x Goodbye | grep -qx "Press any key to close this window." || fail "the last words"
keys x
[ "$(exit_status)" = 0 ] || fail "a window of its own: exit status"
wait_for "exited 0"
screen | grep -qx "exited 0" || fail "a window of its own: no line end after the key"
# From the command prompt, the game ends at once.
start "\"$runner\" cmd /c \"$windows_exe\""
wait_for "What's your name:"
text Hero
keys Enter
wait_for "Q) Quit"
keys q y
[ "$(exit_status)" = 0 ] || fail "a game from cmd: exit status"
wait_for "exited 0"
! screen | grep -qF "Press any key" || fail "a game from cmd waited for a key"

# ---- A session typed from a file at the command prompt, shown at the console ----------
printf 'Жора\r\nsqy' >"$work/session.txt"
start "cd '$work' && \"$runner\" cmd /c \"type session.txt | $windows_exe\""
wait_for "Goodbye"
[ "$(underline_of Жора)" = "----" ] || fail "the piped name's underline at the console"
[ "$(exit_status)" = 0 ] || fail "type session.txt | goblins.exe: exit status"

# ---- A UTF-16 session file redirected at the command prompt ----------------------------
session_file UTF-16LE '\377\376' Катя
start "cd '$work' && \"$runner\" cmd /c \"$windows_exe < session.txt\""
wait_for "Goodbye"
[ "$(underline_of Катя)" = "----" ] || fail "goblins.exe < session.txt in UTF-16"
[ "$(exit_status)" = 0 ] || fail "goblins.exe < session.txt in UTF-16: exit status"

# ---- Session files in code pages at the command prompt -------------------------------------
# Piped, the bytes are in the console's code page, as cmd and its commands write
# them; redirected from a file, in the ANSI one, as Notepad saves. wine's cmd
# makes a pipe of its own a file, so the pipe here comes from outside it. A
# Russian Windows (ANSI 1251, OEM 866) is wine in a Russian locale: the C.UTF-8
# one under a Russian name, so that the console still speaks UTF-8 to tmux.
mkdir "$work/locale" && cp -R /usr/lib/locale/C.utf8 "$work/locale/ru_RU.UTF-8" ||
  fail "no C.utf8 locale to copy"
russian="LOCPATH='$work/locale' LC_ALL=ru_RU.UTF-8"
while IFS='|' read -r locale code_page how bytes name; do
  printf "$bytes"'\r\nsqy' >"$work/session.txt"
  case "$how" in
    pipe) game="cat session.txt | $locale \"$runner\" cmd /c \"chcp $code_page >NUL & $windows_exe\"" ;;
    file) game="$locale \"$runner\" cmd /c \"chcp $code_page >NUL & $windows_exe < session.txt\"" ;;
  esac
  start "cd '$work' && $game"
  wait_for "Goodbye"
  [ "$(underline_of "$name")" = "$(dashes "$(printf '%s' "$name" | wc -m)")" ] ||
    fail "a session in code page $code_page ($how): $name"
done <<EOF
|1252|pipe|Jos\351|José
|866|pipe|\206\256\340\240|Жора
|437|pipe|Jos\202|José
|437|file|Ren\351e Stra\337e|Renée Straße
$russian|866|file|\312\340\362\377|Катя
$russian|866|pipe|\212\240\342\357|Катя
EOF

# ---- A name on the command line, quoted at the console ---------------------------------
start "\"$runner\" \"$exe\" Жора"
wait_for "goblins: unexpected argument 'Жора'"
[ "$(exit_status)" = 2 ] || fail "goblins.exe Жора: exit status"

# ---- NUL as standard input ends the game at once -------------------------------------
start "\"$runner\" cmd /c \"$windows_exe < NUL\""
[ "$(exit_status)" = 0 ] || fail "goblins.exe < NUL: exit status"
screen | grep -qx "Q) Quit" || fail "goblins.exe < NUL: no menu"

# ---- The console going away ends the game ------------------------------------------------
start "echo \$\$ >'$work/pid'; exec \"$runner\" \"$exe\""
wait_for "What's your name:"
pid=$(cat "$work/pid")
tm kill-session -t game
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
! kill -0 "$pid" 2>/dev/null || fail "the game outlived its console"

echo "PASS"
