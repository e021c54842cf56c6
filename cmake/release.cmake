# SPDX-License-Identifier: MIT
# What a release installs besides the program (manual page, documents, desktop entry,
# software-centre metadata, icons), and the source tarball.
include(GNUInstallDirs)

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
find_program(GOBLINS_GIT git)
if(GOBLINS_GIT AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  set(goblins_tarball goblins-${PROJECT_VERSION}.tar.gz)
  add_custom_target(dist
    COMMAND ${GOBLINS_GIT} -C ${PROJECT_SOURCE_DIR} archive --format=tar.gz
            --prefix=goblins-${PROJECT_VERSION}/ --output=${PROJECT_BINARY_DIR}/${goblins_tarball} HEAD
    COMMENT "Making ${goblins_tarball} from the last commit"
    VERBATIM)
endif()
