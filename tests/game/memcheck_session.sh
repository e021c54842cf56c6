#!/bin/sh
# SPDX-License-Identifier: MIT
# A whole piped session under valgrind memcheck: fill the inventory, fight, respawn, fight, quit.
# Blocks the C++ runtime keeps for the standard streams stay reachable; they are not leaks.
# Usage: memcheck_session.sh VALGRIND GOBLINS
set -eu
valgrind=$1
goblins=$2
{
  printf 'Hero\n'
  i=0
  while [ $i -lt 100 ]; do
    printf 'cyRing %d\nGold band\n1\n1\ny' $i
    i=$((i + 1))
  done
  printf 'cyia'
  printf 'rsacySword\nBlade\n3\n50 gold\nyiqy'
} | "$valgrind" --quiet --error-exitcode=1 --leak-check=full \
    --errors-for-leak-kinds=definite,indirect,possible "$goblins" > /dev/null
