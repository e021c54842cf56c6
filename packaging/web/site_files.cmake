# SPDX-License-Identifier: MIT
# Run at build time (cmake -P): writes the service worker, its cache named for the
# version and a digest of the site's files and each file named with its own digest, and
# goblins-wasm.js, the WebAssembly as hex in a script for a page opened from a file, which
# cannot fetch.
# The page, index.html, is written here too: every file it names is named with the release
# (`?r=<digest of the other files>`), so that no browser cache can give a page of one release
# a file of another under the same address (WebKit reuses its memory cache past a new worker).
# -DSITE=<site folder> -DVERSION=<version> -DTEMPLATE=<sw.js> -DPAGE=<index.html>
# -DFILES=<files;to;keep, index.html last>
file(READ ${SITE}/goblins.wasm wasm HEX)
file(WRITE ${SITE}/goblins-wasm.js
  "// SPDX-License-Identifier: MIT\n// The game's WebAssembly, for a page opened from a file.\nwindow.goblinsWasmHex = '${wasm}';\n")

set(digests "")
set(quoted "")
foreach(kept ${FILES})
  if(kept STREQUAL "index.html")
    string(SHA256 release "${digests}")
    string(SUBSTRING ${release} 0 12 release)
    file(READ ${PAGE} page)
    string(REGEX REPLACE "(src|href)=\"([^\":?]+\\.(js|css|svg))\"" "\\1=\"\\2?r=${release}\"" page "${page}")
    file(WRITE ${SITE}/index.html "${page}")
  endif()
  file(SHA256 ${SITE}/${kept} digest)
  string(APPEND digests "${kept} ${digest}\n")
  string(APPEND quoted "'${kept}': '${digest}', ")
endforeach()
string(REGEX REPLACE ", $" "" quoted "${quoted}")
string(SHA256 site_digest "${digests}")
string(SUBSTRING ${site_digest} 0 12 site_digest)
file(READ ${TEMPLATE} worker)
string(REPLACE "@GOBLINS_CACHE_NAME@" "goblins-${VERSION}-${site_digest}" worker "${worker}")
string(REPLACE "@GOBLINS_SITE_FILES@" "${quoted}" worker "${worker}")
file(WRITE ${SITE}/sw.js "${worker}")
