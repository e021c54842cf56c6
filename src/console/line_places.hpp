// SPDX-License-Identifier: MIT
// The places of a typed line that its layout and its kept text share: a place
// on screen, a cluster where it was drawn, a point the layout resumes from.
#pragma once

#include "console/text.hpp"

#include <cstddef>
#include <cstdint>

namespace goblins {

// Where on screen, counted from the prompt's first row; a column equal to
// the width is the right margin with the wrap still to come.
struct Position {
    std::int32_t row;
    std::int32_t column;
    bool operator==(const Position& other) const { return row == other.row && column == other.column; }
    bool operator!=(const Position& other) const { return !(*this == other); }
};

// What one Backspace takes back: an extended grapheme cluster, a control
// byte, a stand-in for a broken sequence, a tab.
struct Cluster {
    std::size_t start = 0;
    Position at{0, 0};
    Position end{0, 0};
    std::int32_t columns = 0;
    bool unsure = false;
    // Worth asking the terminal how wide it drew it.
    bool disputed = false;
    // How the text read up to its start.
    TextReader before;
};

// A place the text can be laid out again from: a cluster's start, where it
// stood on screen, and how the text read up to it.
struct Resume {
    std::size_t start = 0;
    Position cursor{0, 0};
    TextReader reader = TextReader();
};

} // namespace goblins
