# SPDX-License-Identifier: MIT
# The uninstall target: removes every file that the last install from this build folder
# wrote, as its install_manifest.txt lists them, then the folders the installs created
# (install_folders.txt beside it) that are left empty, and no other folder.
# Usage: [DESTDIR=...] cmake -DGOBLINS_MANIFEST=<build>/install_manifest.txt -P uninstall.cmake
if(NOT EXISTS "${GOBLINS_MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${GOBLINS_MANIFEST} is missing (it is written by cmake --install)")
endif()

file(STRINGS "${GOBLINS_MANIFEST}" goblins_installed)
foreach(listed IN LISTS goblins_installed)
  # The manifest lists the paths below DESTDIR, if the install was given one.
  set(installed "$ENV{DESTDIR}${listed}")
  if(IS_SYMLINK "${installed}" OR EXISTS "${installed}")
    message(STATUS "Removing ${installed}")
    file(REMOVE "${installed}")
  else()
    message(STATUS "Already gone: ${installed}")
  endif()
endforeach()

# The deepest first, so that a folder whose only content was an emptied one goes too.
get_filename_component(goblins_build "${GOBLINS_MANIFEST}" DIRECTORY)
set(goblins_folder_record "${goblins_build}/install_folders.txt")
if(EXISTS "${goblins_folder_record}")
  file(STRINGS "${goblins_folder_record}" goblins_folders)
  list(SORT goblins_folders)
  list(REVERSE goblins_folders)
  foreach(listed IN LISTS goblins_folders)
    set(folder "$ENV{DESTDIR}${listed}")
    file(GLOB left LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
    if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}" AND NOT left)
      message(STATUS "Removing ${folder}")
      file(REMOVE_RECURSE "${folder}")
    endif()
  endforeach()
  file(REMOVE "${goblins_folder_record}")
endif()
