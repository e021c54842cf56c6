# SPDX-License-Identifier: MIT
# What a release installs besides the program (manual page, documents, desktop entry,
# software-centre metadata, icons), the folders an install creates, the source tarball,
# and the date archives give their files. Included before the program's install rule.
include(GNUInstallDirs)

# Archives date their files as Debian does: SOURCE_DATE_EPOCH if the build is given one
# (string(TIMESTAMP) reads it), else the latest debian/changelog entry's date, so the
# same sources give the same bytes (the web zip uses it).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP GOBLINS_SOURCE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
else()
  file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog goblins_trailer REGEX "^ -- .*>  " LIMIT_COUNT 1)
  string(REGEX REPLACE "^ -- .*>  " "" GOBLINS_SOURCE_DATE "${goblins_trailer}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog)
endif()

# Which folders the install is about to create (none of them exists yet), recorded in
# the build folder for the uninstall, which removes those left empty and no others.
# Runs before the first file is installed, since this file is included before the
# program's install rule.
set(goblins_install_folders ${GOBLINS_INSTALL_GAMESDIR})
if(NOT WIN32)
  list(APPEND goblins_install_folders ${CMAKE_INSTALL_MANDIR}/man6 ${CMAKE_INSTALL_DOCDIR}
       ${CMAKE_INSTALL_DATADIR}/applications ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size scalable 16x16 32x32 48x48 64x64 128x128 256x256)
    list(APPEND goblins_install_folders ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
  endforeach()
endif()
install(CODE "set(goblins_install_folders \"${goblins_install_folders}\")
  set(goblins_folder_record \"${PROJECT_BINARY_DIR}/install_folders.txt\")")
install(CODE [[
  # An earlier install's folders stay recorded: this one finds them there already.
  set(created "")
  if(EXISTS "${goblins_folder_record}")
    file(STRINGS "${goblins_folder_record}" created)
  endif()
  foreach(folder IN LISTS goblins_install_folders)
    get_filename_component(folder "${folder}" ABSOLUTE BASE_DIR "${CMAKE_INSTALL_PREFIX}")
    # Up to the first that exists, or to the top of DESTDIR, which is no folder of ours.
    get_filename_component(parent "${folder}" DIRECTORY)
    while(NOT EXISTS "$ENV{DESTDIR}${folder}" AND NOT parent STREQUAL folder)
      list(APPEND created "${folder}")
      set(folder "${parent}")
      get_filename_component(parent "${folder}" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES created)
  list(JOIN created "\n" created)
  file(WRITE "${goblins_folder_record}" "${created}\n")
]])

if(NOT WIN32)
  # The manual page carries the version from project(VERSION).
  configure_file(docs/goblins.6.in ${PROJECT_BINARY_DIR}/goblins.6 @ONLY)

  # The manual page and the changelog are installed gzip-compressed; -n leaves out
  # the name and time, so the compressed files are the same on every build.
  find_program(GOBLINS_GZIP gzip REQUIRED)
  set(goblins_documents "")
  foreach(document ${PROJECT_BINARY_DIR}/goblins.6 ${PROJECT_SOURCE_DIR}/debian/changelog)
    get_filename_component(document_name ${document} NAME)
    set(compressed ${PROJECT_BINARY_DIR}/${document_name}.gz)
    add_custom_command(OUTPUT ${compressed}
      COMMAND ${GOBLINS_GZIP} -9nc ${document} > ${compressed}
      DEPENDS ${document})
    list(APPEND goblins_documents ${compressed})
  endforeach()

  install(FILES ${PROJECT_BINARY_DIR}/goblins.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES README.md debian/copyright ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES packaging/goblins.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES packaging/org.example.goblins.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # The icon: the drawing itself, and bitmaps rendered from it for menus that want them.
  set(goblins_icon ${PROJECT_SOURCE_DIR}/packaging/icons/goblins.svg)
  set(goblins_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${goblins_icon} DESTINATION ${goblins_icons}/scalable/apps)
  option(GOBLINS_ICONS "Render the icon's bitmaps with rsvg-convert (librsvg2-bin)" ON)
  if(GOBLINS_ICONS)
    find_program(GOBLINS_RSVG_CONVERT rsvg-convert REQUIRED)
    foreach(size 16 32 48 64 128 256)
      set(bitmap ${PROJECT_BINARY_DIR}/goblins-${size}.png)
      add_custom_command(OUTPUT ${bitmap}
        COMMAND ${GOBLINS_RSVG_CONVERT} --width=${size} --height=${size} --output=${bitmap} ${goblins_icon}
        DEPENDS ${goblins_icon})
      list(APPEND goblins_documents ${bitmap})
      install(FILES ${bitmap} DESTINATION ${goblins_icons}/${size}x${size}/apps RENAME goblins.png)
    endforeach()
  endif()
  add_custom_target(goblins_documents ALL DEPENDS ${goblins_documents})
endif()

# The source tarball, goblins-<version>.tar.gz in the build folder: every file of the
# last commit under goblins-<version>/, and nothing built.
# In an unpacked tarball, which has no commit to make it from, the target says so.
find_program(GOBLINS_GIT git)
set(goblins_tarball goblins-${PROJECT_VERSION}.tar.gz)
if(GOBLINS_GIT AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  add_custom_target(dist
    COMMAND ${GOBLINS_GIT} -C ${PROJECT_SOURCE_DIR} archive --format=tar.gz
            --prefix=goblins-${PROJECT_VERSION}/ --output=${PROJECT_BINARY_DIR}/${goblins_tarball} HEAD
    COMMENT "Making ${goblins_tarball} from the last commit"
    VERBATIM)
else()
  add_custom_target(dist
    COMMAND ${CMAKE_COMMAND} -E echo
            "dist makes ${goblins_tarball} from the last git commit, so it needs a clone with git installed; ${PROJECT_SOURCE_DIR} is not one (an unpacked release tarball is the release already)"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
