# SPDX-License-Identifier: MIT
# Run at build time (cmake -P): writes the service worker, its cache named for the
# version and a digest of the site's files and each file named with its own digest, and
# goblins-wasm.js, the WebAssembly as hex in a script for a page opened from a file, which
# cannot fetch.
# -DSITE=<site folder> -DVERSION=<version> -DTEMPLATE=<sw.js> -DFILES=<files;to;keep>
file(READ ${SITE}/goblins.wasm wasm HEX)
file(WRITE ${SITE}/goblins-wasm.js
  "// SPDX-License-Identifier: MIT\n// The game's WebAssembly, for a page opened from a file.\nwindow.goblinsWasmHex = '${wasm}';\n")

set(digests "")
set(quoted "")
foreach(kept ${FILES})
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
