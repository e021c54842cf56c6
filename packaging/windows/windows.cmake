# SPDX-License-Identifier: MIT
# The Windows program's resources (icon, version information, manifest) and its
# release, build-windows/goblins-<version>-win32.zip, made by cpack (the windows
# workflow's package step): goblins.exe, stripped, with README.txt, LICENSE.txt
# and NOTICES.txt, the notices of the runtime linked into it.
enable_language(RC)

set(goblins_windows_dir ${CMAKE_CURRENT_LIST_DIR})
set(goblins_windows_build ${PROJECT_BINARY_DIR}/windows)

# Windows versions have four numbers.
set(goblins_version_numbers "")
foreach(part MAJOR MINOR PATCH TWEAK)
  set(number "${PROJECT_VERSION_${part}}")
  if(number STREQUAL "")
    set(number 0)
  endif()
  list(APPEND goblins_version_numbers ${number})
endforeach()
list(JOIN goblins_version_numbers "." goblins_file_version)
list(JOIN goblins_version_numbers "," goblins_file_version_commas)

set(goblins_manifest ${goblins_windows_build}/goblins.manifest)
configure_file(${goblins_windows_dir}/goblins.manifest.in ${goblins_manifest} @ONLY)
configure_file(${goblins_windows_dir}/goblins.rc.in ${goblins_windows_build}/goblins.rc @ONLY)
target_sources(goblins PRIVATE ${goblins_windows_build}/goblins.rc)
set_source_files_properties(${goblins_windows_build}/goblins.rc PROPERTIES
  OBJECT_DEPENDS "${goblins_windows_dir}/goblins.ico;${goblins_manifest}")

# The zip's texts: CR LF line ends, as Windows editors expect, and without the
# licence tag of their sources.
function(goblins_windows_text source destination)
  file(READ ${source} text)
  string(REGEX REPLACE "^SPDX-License-Identifier: MIT\n" "" text "${text}")
  file(CONFIGURE OUTPUT ${destination} CONTENT "${text}" @ONLY NEWLINE_STYLE CRLF)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

goblins_windows_text(${goblins_windows_dir}/README.txt ${goblins_windows_build}/README.txt)
goblins_windows_text(${PROJECT_SOURCE_DIR}/LICENSE ${goblins_windows_build}/LICENSE.txt)
goblins_windows_text(${goblins_windows_dir}/NOTICES.txt ${goblins_windows_build}/NOTICES.txt)
install(FILES ${goblins_windows_build}/README.txt ${goblins_windows_build}/LICENSE.txt
              ${goblins_windows_build}/NOTICES.txt DESTINATION .)

include(${CMAKE_CURRENT_LIST_DIR}/epoch.cmake)

# The same sources give the same zip: cpack dates its entries, and strip the program's
# header (its TimeDateStamp, and with it the CheckSum), from SOURCE_DATE_EPOCH. Where cpack
# is not given one, it is GOBLINS_SOURCE_DATE's (cmake/release.cmake: the build's
# SOURCE_DATE_EPOCH, else the latest debian/changelog entry's date), set in cpack's own
# environment before it installs and strips.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(goblins_source_epoch $ENV{SOURCE_DATE_EPOCH})
else()
  goblins_epoch_of("${GOBLINS_SOURCE_DATE}" goblins_source_epoch)
endif()
set(goblins_cpack_dates ${goblins_windows_build}/cpack_dates.cmake)
file(CONFIGURE OUTPUT ${goblins_cpack_dates} CONTENT [[
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} @goblins_source_epoch@)
endif()
]] @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${goblins_cpack_dates})

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME goblins)
set(CPACK_PACKAGE_VENDOR "The goblins developers")
set(CPACK_PACKAGE_FILE_NAME goblins-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
