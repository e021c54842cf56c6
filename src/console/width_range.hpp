// SPDX-License-Identifier: MIT
// The shape of a generated width table, and the one lookup both tables share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace goblins::widths {

// Code points `first` to `last` take `columns` (-1: not printable).
struct Range {
    char32_t first;
    char32_t last;
    std::int8_t columns;
};

// The columns of `value` in a table of sorted ranges of the code points that do not take 1.
template <std::size_t size> std::int32_t columnsIn(const Range (&notOneColumn)[size], char32_t value) {
    if (value >= 0x20 && value < 0x7F) {
        return 1;
    }
    const auto* after = std::upper_bound(std::begin(notOneColumn), std::end(notOneColumn), value,
                                         [](char32_t v, const Range& range) { return v < range.first; });
    if (after == std::begin(notOneColumn) || value > std::prev(after)->last) {
        return 1;
    }
    return std::prev(after)->columns;
}

} // namespace goblins::widths
