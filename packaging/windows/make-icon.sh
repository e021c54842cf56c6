#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes goblins.ico from the game's drawing, packaging/icons/goblins.svg: 16, 32
# and 48 pixels as bitmaps (Windows XP reads no other kind), 256 as PNG.
# Needs rsvg-convert (librsvg2-bin) and icotool (icoutils). Run it again
# whenever the drawing changes, and commit the new goblins.ico.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
drawing="$here/../icons/goblins.svg"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 32 48 256; do
  rsvg-convert --width=$size --height=$size --output="$work/$size.png" "$drawing"
done
icotool --create --output="$here/goblins.ico" "$work/16.png" "$work/32.png" "$work/48.png" --raw="$work/256.png"
icotool --list "$here/goblins.ico"
