// SPDX-License-Identifier: MIT
// A code point's columns on the web page: the widths of xterm.js's Unicode 11 addon, which the page loads.
#include "console/text.hpp"
#include "console/width_table_web.hpp"

namespace goblins {

std::int32_t codePointColumns(char32_t value) {
    return widths::columnsIn(widths::notOneColumn, value);
}

} // namespace goblins
