# SPDX-License-Identifier: MIT
# The portable Linux program (GOBLINS_PORTABLE, the "portable" presets): the game linked as
# a static position-independent executable, which runs on any Linux of its architecture
# with nothing installed, and its archive, goblins-<version>-linux-<arch>.tar.gz in the
# build folder: the stripped program, its manual page, the licence and the notices of the
# C and C++ runtimes linked into it. The archive's bytes depend only on the sources and
# the toolchain, so two build folders make the same one.
target_link_options(goblins PRIVATE -static-pie)

set(goblins_portable_name goblins-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(goblins_portable_stage ${PROJECT_BINARY_DIR}/portable)
set(goblins_portable_folder ${goblins_portable_stage}/${goblins_portable_name})
set(goblins_portable_archive ${PROJECT_BINARY_DIR}/${goblins_portable_name}.tar.gz)

# The C library's own licence and notices, as Debian gives them (its cross libraries are
# built from the same sources).
find_file(GOBLINS_LIBC_COPYRIGHT copyright PATHS /usr/share/doc/libc6 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(GOBLINS_LGPL_TEXT LGPL-2.1 PATHS /usr/share/common-licenses NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(GOBLINS_TAR tar REQUIRED)

# The archive's texts, without the licence tag of their sources.
function(goblins_portable_text name)
  set(source ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${name})
  file(READ ${source} text)
  string(REGEX REPLACE "^SPDX-License-Identifier: MIT\n" "" text "${text}")
  file(CONFIGURE OUTPUT ${goblins_portable_stage}/${name} CONTENT "${text}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

goblins_portable_text(README.txt)
goblins_portable_text(NOTICES.txt)

# Files dated as the release, owned by no one, in the order of their names; gzip -n
# leaves out the archive's own name and time.
add_custom_command(OUTPUT ${goblins_portable_archive}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${goblins_portable_folder}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${goblins_portable_folder}
  COMMAND ${CMAKE_STRIP} --strip-all -o ${goblins_portable_folder}/goblins $<TARGET_FILE:goblins>
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/goblins.6 ${PROJECT_SOURCE_DIR}/LICENSE
          ${goblins_portable_stage}/README.txt ${goblins_portable_stage}/NOTICES.txt ${goblins_portable_folder}
  COMMAND ${CMAKE_COMMAND} -E copy ${GOBLINS_LIBC_COPYRIGHT} ${goblins_portable_folder}/NOTICES-glibc.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${GOBLINS_LGPL_TEXT} ${goblins_portable_folder}/LGPL-2.1.txt
  COMMAND ${GOBLINS_TAR} --create --file=${goblins_portable_name}.tar --format=gnu --sort=name
          --mtime=${GOBLINS_SOURCE_DATE} --owner=0 --group=0 --numeric-owner --mode=u+rw,go=rX
          ${goblins_portable_name}
  COMMAND ${GOBLINS_GZIP} -9nf ${goblins_portable_name}.tar
  COMMAND ${CMAKE_COMMAND} -E rename ${goblins_portable_name}.tar.gz ${goblins_portable_archive}
  WORKING_DIRECTORY ${goblins_portable_stage}
  DEPENDS goblins ${PROJECT_BINARY_DIR}/goblins.6 ${PROJECT_SOURCE_DIR}/LICENSE ${GOBLINS_LIBC_COPYRIGHT}
          ${GOBLINS_LGPL_TEXT} ${goblins_portable_stage}/README.txt ${goblins_portable_stage}/NOTICES.txt
  COMMENT "Making ${goblins_portable_name}.tar.gz, the portable program"
  VERBATIM)
add_custom_target(goblins_portable ALL DEPENDS ${goblins_portable_archive})
