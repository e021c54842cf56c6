// SPDX-License-Identifier: MIT
// A code point's columns on the web page: the widths of xterm.js's Unicode 11 addon, which the page loads.
#include "console/text.hpp"
#include "console/width_table_web.hpp"

#include <algorithm>
#include <iterator>

namespace goblins {

std::int32_t codePointColumns(char32_t value) {
    if (value >= 0x20 && value < 0x7F) {
        return 1;
    }
    const auto* after =
        std::upper_bound(std::begin(widths::notOneColumn), std::end(widths::notOneColumn), value,
                         [](char32_t v, const widths::Range& range) { return v < range.first; });
    if (after == std::begin(widths::notOneColumn) || value > std::prev(after)->last) {
        return 1;
    }
    return std::prev(after)->columns;
}

} // namespace goblins
