#!/bin/sh
# SPDX-License-Identifier: MIT
# What each emulator runs: the widths it draws for the names given, then the game as a job
# of a job-control shell, so that Ctrl+Z stops it and Enter at "[stopped]" brings it back
# with fg. The first line written to the file named first is this session's id and terminal.
#   session.sh INFO-FILE GAME NAME...
info=$1
game=$2
shift 2
printf '%s %s\n' "$$" "$(tty)" >"$info.part" && mv "$info.part" "$info"
/usr/bin/python3 "$(dirname "$0")/drawn_width.py" "$@" || exit 1
set -m
"$game"
status=$?
# 128 + SIGTSTP: stopped, as a shell reports it.
while [ "$status" -eq 148 ]; do
  printf '\n[stopped]\n'
  read -r _
  fg >/dev/null
  status=$?
done
printf '\n[ended %s]\n' "$status"
