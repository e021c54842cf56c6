// SPDX-License-Identifier: MIT
// A code point's columns at POSIX terminals and the Windows console: glibc's wcwidth in C.UTF-8, as tmux, GNU
// screen and most terminal programs count.
#include "console/text.hpp"
#include "console/width_table.hpp"

namespace goblins {

std::int32_t codePointColumns(char32_t value) {
    return widths::columnsIn(widths::notOneColumn, value);
}

} // namespace goblins
