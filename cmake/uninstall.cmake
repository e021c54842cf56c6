# SPDX-License-Identifier: MIT
# The uninstall target: removes every file that the last install from this build folder
# wrote, as its install_manifest.txt lists them, and the game's own folders left empty.
# Usage: [DESTDIR=...] cmake -DGOBLINS_MANIFEST=<build>/install_manifest.txt -P uninstall.cmake
if(NOT EXISTS "${GOBLINS_MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${GOBLINS_MANIFEST} is missing (it is written by cmake --install)")
endif()

file(STRINGS "${GOBLINS_MANIFEST}" goblins_installed)
set(goblins_folders "")
foreach(listed IN LISTS goblins_installed)
  # The manifest lists the paths below DESTDIR, if the install was given one.
  set(installed "$ENV{DESTDIR}${listed}")
  if(IS_SYMLINK "${installed}" OR EXISTS "${installed}")
    message(STATUS "Removing ${installed}")
    file(REMOVE "${installed}")
    get_filename_component(folder "${installed}" DIRECTORY)
    list(APPEND goblins_folders "${folder}")
  else()
    message(STATUS "Already gone: ${installed}")
  endif()
endforeach()

# Only folders named after the game (its documents): shared ones such as games/ stay.
list(REMOVE_DUPLICATES goblins_folders)
foreach(folder IN LISTS goblins_folders)
  get_filename_component(name "${folder}" NAME)
  file(GLOB left "${folder}/*")
  if(name STREQUAL "goblins" AND NOT left)
    message(STATUS "Removing ${folder}")
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()
