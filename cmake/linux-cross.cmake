# SPDX-License-Identifier: MIT
# Cross-compiles for another Debian architecture with Debian's g++-<triple> and runs the
# programs, the tests included, under qemu-user with the target's libraries.
# The preset sets GOBLINS_TRIPLE (aarch64-linux-gnu) and GOBLINS_QEMU (aarch64).
if(NOT GOBLINS_TRIPLE OR NOT GOBLINS_QEMU)
  message(FATAL_ERROR "Set GOBLINS_TRIPLE and GOBLINS_QEMU, as the linux-* presets do")
endif()
# try_compile reads this file again, in a project of its own: hand it the two.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GOBLINS_TRIPLE GOBLINS_QEMU)

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR ${GOBLINS_TRIPLE})

set(CMAKE_C_COMPILER ${GOBLINS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${GOBLINS_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${GOBLINS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(GOBLINS_QEMU_PROGRAM qemu-${GOBLINS_QEMU} REQUIRED)
# The target's loader would otherwise take libraries the machine has for that
# architecture (wine brings i386's) from its cache: a libc of another build than the
# loader's, and every fork hangs. The cross libraries come first.
set(CMAKE_CROSSCOMPILING_EMULATOR
  ${GOBLINS_QEMU_PROGRAM} -L /usr/${GOBLINS_TRIPLE} -E LD_LIBRARY_PATH=/usr/${GOBLINS_TRIPLE}/lib)
