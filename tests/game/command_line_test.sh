#!/bin/sh
# SPDX-License-Identifier: MIT
# The real program's command line: which stream gets what, the exit statuses, and an
# output that cannot be written. Usage: command_line_test.sh GOBLINS VERSION
set -u
goblins=$1
version=$2
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
failed=0

# expect STATUS FIRST-LINE-OF-STDOUT STDERR ARGUMENT...
# The input is at its end, so a game started by mistake shows its prompt and exits.
expect() {
  status=$1 stdout_line=$2 stderr_text=$3
  shift 3
  "$goblins" "$@" </dev/null >"$out" 2>"$err"
  actual=$?
  if [ "$actual" != "$status" ] || [ "$(head -n 1 "$out")" != "$stdout_line" ] ||
    [ "$(cat "$err")" != "$stderr_text" ]; then
    echo "goblins $*: status $actual; stdout: $(head -n 1 "$out"); stderr: $(cat "$err")"
    failed=1
  fi
}

try="Try 'goblins --help' for more information."
expect 0 "What's your name: " ''
expect 0 'Usage: goblins [OPTION]' '' --help
expect 0 "goblins $version" '' --version
expect 2 '' "goblins: unrecognized option '--bogus'
$try" --bogus
expect 2 '' "goblins: unexpected argument 'x'
$try" x

# Output errors end the program with status 1 and a message, as they do in the game.
if [ -w /dev/full ]; then
  "$goblins" --help >/dev/full 2>"$err"
  actual=$?
  if [ "$actual" != 1 ] || ! grep -q '^goblins: write error: No space left on device$' "$err"; then
    echo "goblins --help >/dev/full: status $actual; stderr: $(cat "$err")"
    failed=1
  fi
fi
exit $failed
