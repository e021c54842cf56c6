#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows release: the zip that cpack makes, the program in it (stripped,
# for Windows XP and later, its resources) and a short game with it under wine.
# Usage: windows_release_test.sh BUILD-DIR VERSION WINE-RUNNER
set -u
build=$1
version=$2
runner=$3
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in cpack i686-w64-mingw32-objdump i686-w64-mingw32-nm wrestool; do
  command -v "$tool" >/dev/null || { echo "FAIL: this test needs $tool (wrestool: package icoutils)"; exit 1; }
done

failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

cr=$(printf '\r')

# ---- The zip -----------------------------------------------------------------
(cd "$build" && cpack --config CPackConfig.cmake -B "$work/package") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
zip="$work/package/goblins-$version-win32.zip"
[ -f "$zip" ] || { ls "$work/package"; echo "FAIL: no goblins-$version-win32.zip"; exit 1; }
[ "$(ls "$work/package" | grep -c '\.deb$')" = 0 ] || fail "a .deb was made"

listing=$(cmake -E tar tf "$zip" | sort | tr '\n' ' ')
[ "$listing" = "LICENSE.txt NOTICES.txt README.txt goblins.exe " ] || fail "the zip holds: $listing"
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip") || { echo "FAIL: unpacking"; exit 1; }
unpacked="$work/unpacked"

# ---- The texts -----------------------------------------------------------------
for text in README.txt LICENSE.txt NOTICES.txt; do
  file="$unpacked/$text"
  [ -s "$file" ] || { fail "$text is empty"; continue; }
  # Every line ends in CR LF, the last one included.
  [ "$(grep -c -v "$cr\$" "$file")" = 0 ] || fail "$text has lines without CR LF"
  [ "$(tail -c 2 "$file" | od -An -tx1 | tr -d ' \n')" = 0d0a ] || fail "$text does not end in CR LF"
  ! grep -q SPDX-License-Identifier "$file" || fail "$text keeps its source's licence tag"
done
sed "s/\$/$cr/" "$source_dir/LICENSE" | cmp -s - "$unpacked/LICENSE.txt" || fail "LICENSE.txt is not LICENSE in CR LF"
readme=$(tr -d '\r' <"$unpacked/README.txt")
for expected in "goblins $version for Windows" "type session.txt | goblins.exe" "Windows XP with Service Pack 3" \
                "A           attack" "Q           quit" "any i686 (Pentium Pro or later) PC" "chcp 65001" \
                "goblins /?" "The rules in brief" "goblins.exe < session.txt" "address bar" \
                "Get-Content session.txt | .\\goblins.exe" "Windows PowerShell 5.1" \
                "Press any key to close this window."; do
  echo "$readme" | grep -qF -- "$expected" || fail "README.txt lacks: $expected"
done
notices=$(tr -d '\r' <"$unpacked/NOTICES.txt")
for expected in "GCC RUNTIME LIBRARY EXCEPTION" "Version 3.1, 31 March 2009" "the mingw-w64 project" \
                "Lucent Technologies" "David M. Gay"; do
  echo "$notices" | grep -qF -- "$expected" || fail "NOTICES.txt lacks: $expected"
done

# ---- The program ----------------------------------------------------------------
exe="$unpacked/goblins.exe"
headers=$(i686-w64-mingw32-objdump -h "$exe")
! echo "$headers" | grep -q '\.debug_' || fail "goblins.exe is not stripped"
private=$(i686-w64-mingw32-objdump -p "$exe")
for field in "MajorSubsystemVersion	5" "MinorSubsystemVersion	1" "MajorOSystemVersion	5" \
             "MinorOSystemVersion	1" "(Windows CUI)"; do
  echo "$private" | grep -qF -- "$field" || fail "the PE header lacks: $field"
done

# Imports as DLL!function, one a line.
echo "$private" | awk '
  /DLL Name:/ { dll = $3 }
  /^\t[0-9a-f]+\t +[0-9]+  [A-Za-z_]/ { print dll "!" $3 }' | sort -u >"$work/imports"
[ -s "$work/imports" ] || fail "no imports read"
dlls=$(cut -d! -f1 "$work/imports" | sort -u | tr '\n' ' ')
[ "$dlls" = "KERNEL32.dll msvcrt.dll " ] || fail "the program needs these DLLs: $dlls"
grep -v '^#' "$here/windows_xp_kernel32.txt" | sed 's/^/KERNEL32.dll!/' | sort -u >"$work/xp"
# Windows XP's msvcrt.dll is version 7.0: MinGW-w64's import library of msvcr70.dll lists its functions.
# Its symbols __imp__NAME stand for the export NAME.
i686-w64-mingw32-nm /usr/i686-w64-mingw32/lib/libmsvcr70.a 2>/dev/null |
  sed -n 's/^.* I __imp__/msvcrt.dll!/p' | sort -u >>"$work/xp"
sort -u -o "$work/xp" "$work/xp"
newer=$(comm -23 "$work/imports" "$work/xp" | tr '\n' ' ')
[ -z "$newer" ] || fail "imports Windows XP may not have: $newer"
! i686-w64-mingw32-nm "$build/goblins.exe" | grep -q pthread || fail "winpthreads is linked in"

# ---- Its resources ------------------------------------------------------------------
resources=$(wrestool -l "$exe")
for resource in "--type=14 --name=1" "--type=16 --name=1" "--type=24 --name=1"; do
  echo "$resources" | grep -qF -- "$resource" || fail "no resource $resource"
done
# wrestool rebuilds the .ico from the resources and pads it with zeros.
ico="$source_dir/packaging/windows/goblins.ico"
wrestool -x --type=14 --name=1 "$exe" | head -c "$(wc -c <"$ico")" | cmp -s - "$ico" ||
  fail "the icon is not packaging/windows/goblins.ico"
# The version resource's strings are UTF-16: drop the zero bytes of the ASCII ones.
strings=$(wrestool -x --raw --type=16 --name=1 "$exe" | tr -d '\000')
for expected in "ProductName" "goblins" "ProductVersion$version" "FileVersion$version" \
                "LegalCopyrightCopyright (c) 2026 The goblins developers"; do
  echo "$strings" | grep -qF -- "$expected" || fail "the version information lacks: $expected"
done
version_numbers=$(echo "$version" | awk -F. '{ printf "%d %d %d %d", $1, $2, $3, $4 }')
fixed=$(wrestool -x --raw --type=16 --name=1 "$exe" | od -An -tu2 -v -w1000000 | awk -v want="$version_numbers" '
  { for (i = 1; i <= NF; ++i) word[i] = $i }
  END { # VS_FIXEDFILEINFO starts with the signature 0xFEEF04BD; the file version follows.
    for (i = 1; i < NF; ++i) if (word[i] == 1213 && word[i + 1] == 65263) {
      printf "%d %d %d %d", word[i + 5], word[i + 4], word[i + 7], word[i + 6]; exit } }')
[ "$fixed" = "$version_numbers" ] || fail "the file version numbers are $fixed, not $version_numbers"
manifest=$(wrestool -x --raw --type=24 --name=1 "$exe")
for expected in 'level="asInvoker"' "{e2011457-1546-43c5-a5fe-008deee3d3f0}" "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}" \
                "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}" "{1f676c76-80e1-4239-95bb-83d0f6d0da78}" \
                "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"; do
  echo "$manifest" | grep -qF -- "$expected" || fail "the manifest lacks: $expected"
done

# ---- The icon file ---------------------------------------------------------------------
# Each entry: its width, and whether its image is a bitmap (a 40-byte header) or a PNG.
byte_at() { od -An -tu1 -j "$1" -N 1 "$ico" | tr -d ' '; }
long_at() { od -An -tu4 -j "$1" -N 4 "$ico" | tr -d ' '; }
entries=""
count=$(byte_at 4)
i=0
while [ "$i" -lt "$count" ]; do
  entry=$((6 + 16 * i))
  width=$(byte_at "$entry")
  [ "$width" = 0 ] && width=256
  offset=$(long_at $((entry + 12)))
  case "$(od -An -tx1 -j "$offset" -N 4 "$ico" | tr -d ' ')" in
    28000000) kind=bitmap ;;
    89504e47) kind=png ;;
    *) kind=unknown ;;
  esac
  entries="$entries$width:$kind "
  i=$((i + 1))
done
[ "$entries" = "16:bitmap 32:bitmap 48:bitmap 256:png " ] || fail "goblins.ico holds $entries"

# ---- A short game with the unpacked program -----------------------------------------
played=$(printf 'Hero\nsqy' | "$runner" "$exe" | tr -d '\r')
echo "$played" | grep -q '^ Hp: 30/30hp$' || fail "the unpacked program does not play"
echo "$played" | grep -q '^Goodbye$' || fail "the unpacked program does not say goodbye"
"$runner" "$exe" --version </dev/null | grep -q "^goblins $version" || fail "the unpacked program's version"

[ "$failures" = 0 ] || exit 1
echo "PASS"
