// SPDX-License-Identifier: MIT
// The shape of the generated grapheme-break table: each code point's kind, and a range of them.
#pragma once

#include <cstdint>

namespace goblins {

// A code point's part in extended grapheme clusters (Unicode's Grapheme_Cluster_Break,
// with Extended_Pictographic), from tools/grapheme_table.py.
enum class Break : std::uint8_t {
    other,
    carriageReturn,
    lineFeed,
    control,
    extend,
    zeroWidthJoiner,
    regionalIndicator,
    prepend,
    spacingMark,
    leadingJamo,
    vowelJamo,
    trailingJamo,
    syllableLV,
    syllableLVT,
    pictographic,
};

namespace graphemes {

// Code points `first` to `last` are of kind `kind`.
struct Range {
    char32_t first;
    char32_t last;
    Break kind;
};

} // namespace graphemes

} // namespace goblins
