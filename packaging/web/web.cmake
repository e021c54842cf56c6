# SPDX-License-Identifier: MIT
# The web page, built into site/ in the build folder: everything a static host serves
# (the page, the game's .js and .wasm, xterm.js, the icon, the manifest, the service
# worker, the licences), and
# goblins-<version>-web.zip of it.
set(goblins_web_dir ${CMAKE_CURRENT_LIST_DIR})
set(goblins_site ${PROJECT_BINARY_DIR}/site)

# Every wait yields to the browser: the key and line reads await the page's
# typed bytes, the pause a timer. A fresh instance per game (MODULARIZE). A wait
# saves the call stack below it (a line read in the item dialogue waits under the
# typed-input stream, the line editor and the console): more room than 4 KiB.
target_link_options(goblins PRIVATE
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE=1
  -sEXPORT_NAME=createGoblins
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sFILESYSTEM=0)
set_target_properties(goblins PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${goblins_site})

# xterm.js from the lockfile's npm packages (npm ci at the source's top).
set(GOBLINS_NODE_MODULES ${PROJECT_SOURCE_DIR}/node_modules CACHE PATH "Where npm ci installed the page's packages")
set(goblins_xterm ${GOBLINS_NODE_MODULES}/@xterm/xterm)
set(goblins_fit ${GOBLINS_NODE_MODULES}/@xterm/addon-fit)
set(goblins_unicode11 ${GOBLINS_NODE_MODULES}/@xterm/addon-unicode11)
if(NOT EXISTS ${goblins_xterm}/lib/xterm.js OR NOT EXISTS ${goblins_fit}/lib/addon-fit.js
   OR NOT EXISTS ${goblins_unicode11}/lib/addon-unicode11.js)
  message(FATAL_ERROR "xterm.js is missing from ${GOBLINS_NODE_MODULES}: run `npm ci` in ${PROJECT_SOURCE_DIR}")
endif()

# The runtime linked into the program: Emscripten's JavaScript runtime, libc++,
# libc++abi and musl. Debian keeps their licence texts in the package's copyright.
set(GOBLINS_EMSCRIPTEN_COPYRIGHT /usr/share/doc/emscripten/copyright CACHE FILEPATH
  "Emscripten's licences, libc++'s and musl's included")
set(goblins_musl_copyright ${EMSCRIPTEN_ROOT_PATH}/system/lib/libc/musl/COPYRIGHT)
foreach(notice ${GOBLINS_EMSCRIPTEN_COPYRIGHT} ${goblins_musl_copyright})
  if(NOT EXISTS ${notice})
    message(FATAL_ERROR "The runtime's licence file ${notice} is missing")
  endif()
endforeach()

# Site file, source file.
set(goblins_site_files
  page.js ${goblins_web_dir}/page.js
  page.css ${goblins_web_dir}/page.css
  manifest.webmanifest ${goblins_web_dir}/manifest.webmanifest
  goblins.svg ${PROJECT_SOURCE_DIR}/packaging/icons/goblins.svg
  xterm/xterm.js ${goblins_xterm}/lib/xterm.js
  xterm/xterm.css ${goblins_xterm}/css/xterm.css
  xterm/addon-fit.js ${goblins_fit}/lib/addon-fit.js
  xterm/addon-unicode11.js ${goblins_unicode11}/lib/addon-unicode11.js
  licenses/README.txt ${goblins_web_dir}/licenses.txt
  licenses/goblins-LICENSE.txt ${PROJECT_SOURCE_DIR}/LICENSE
  licenses/xterm-LICENSE.txt ${goblins_xterm}/LICENSE
  licenses/emscripten-copyright.txt ${GOBLINS_EMSCRIPTEN_COPYRIGHT}
  licenses/musl-COPYRIGHT.txt ${goblins_musl_copyright})
set(goblins_site_outputs "")
while(goblins_site_files)
  list(POP_FRONT goblins_site_files site_file source_file)
  add_custom_command(OUTPUT ${goblins_site}/${site_file}
    COMMAND ${CMAKE_COMMAND} -E copy ${source_file} ${goblins_site}/${site_file}
    DEPENDS ${source_file})
  list(APPEND goblins_site_outputs ${goblins_site}/${site_file})
endwhile()

# What the service worker keeps for offline play (the licences are not loaded by the page),
# and the WebAssembly in a script for a page opened from a file.
# The page, which names the others with the release, is written with the worker.
set(goblins_kept_files page.js page.css manifest.webmanifest goblins.svg
  xterm/xterm.js xterm/xterm.css xterm/addon-fit.js xterm/addon-unicode11.js goblins.js goblins.wasm index.html)
add_custom_command(OUTPUT ${goblins_site}/sw.js ${goblins_site}/goblins-wasm.js ${goblins_site}/index.html
  COMMAND ${CMAKE_COMMAND} -DSITE=${goblins_site} -DVERSION=${PROJECT_VERSION}
          -DTEMPLATE=${goblins_web_dir}/sw.js -DPAGE=${goblins_web_dir}/index.html "-DFILES=${goblins_kept_files}"
          -P ${goblins_web_dir}/site_files.cmake
  DEPENDS ${goblins_site_outputs} goblins $<TARGET_FILE:goblins> ${goblins_web_dir}/sw.js ${goblins_web_dir}/index.html
          ${goblins_web_dir}/site_files.cmake
  COMMENT "Writing the page, the service worker and the WebAssembly's script"
  VERBATIM)
list(APPEND goblins_site_outputs ${goblins_site}/sw.js ${goblins_site}/goblins-wasm.js ${goblins_site}/index.html)

# The zip holds one folder, goblins-<version>-web/, with the site in it. The same sources
# give the same bytes (cmake/zip.py), every file dated GOBLINS_SOURCE_DATE
# (cmake/release.cmake). Python is there already: Emscripten runs on it.
find_program(GOBLINS_PYTHON python3 REQUIRED)
set(goblins_web_name goblins-${PROJECT_VERSION}-web)
set(goblins_web_zip ${PROJECT_BINARY_DIR}/${goblins_web_name}.zip)
set(goblins_zip_files ${goblins_site_outputs} ${goblins_site}/goblins.js ${goblins_site}/goblins.wasm)
list(TRANSFORM goblins_zip_files REPLACE "^${goblins_site}/" "")
add_custom_command(OUTPUT ${goblins_web_zip}
  COMMAND ${GOBLINS_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/zip.py ${goblins_web_zip} ${GOBLINS_SOURCE_DATE}
          ${goblins_web_name} ${goblins_site} ${goblins_zip_files}
  DEPENDS ${goblins_site_outputs} goblins ${PROJECT_SOURCE_DIR}/cmake/zip.py
  COMMENT "Making ${goblins_web_name}.zip of the site"
  VERBATIM)
add_custom_target(goblins_site ALL DEPENDS ${goblins_site_outputs} ${goblins_web_zip})

if(BUILD_TESTING)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/platform/web ${PROJECT_BINARY_DIR}/tests/platform/web)
endif()
