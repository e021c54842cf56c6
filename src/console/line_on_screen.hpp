// SPDX-License-Identifier: MIT
// A typed line as it stands on screen: the text kept, its layout at the terminal's
// width, its last cluster, and where the prompt and the cursor are.
#pragma once

#include "console/line_layout.hpp"
#include "console/line_text.hpp"
#include "console/text.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace goblins {

struct LineOnScreen {
    KeptText text;
    LineLayout layout;
    std::optional<Cluster> last;
    // How the text reads up to its end.
    TextReader reader;
    std::string prompt;
    // Where the next letter goes, as the terminal's cursor stands.
    Position cursor{0, 0};
    Position promptEnd{0, 0};
    // The lowest row of the line the cursor has been on since the line was drawn from its start.
    std::int32_t deepestRow = 0;

    // No text yet: the next cluster starts where the prompt ends.
    void startText(Charset charset) {
        reader = TextReader(charset);
        text.startAt({0, promptEnd, reader});
        last.reset();
    }
    void takeLaidOut(const LaidOut& laidOut) {
        last = laidOut.last;
        cursor = laidOut.cursor;
        reader = laidOut.reader;
        noteCursorRow();
    }
    void noteCursorRow() { deepestRow = std::max(deepestRow, cursor.row); }
    // The line's first row the cursor can still reach in a window `rows` tall (0: unknown):
    // with the cursor once on the window's last row, the window's top row was the line's row
    // that many rows above; whatever the window showed before, that much is exact.
    std::int32_t topRowInWindow(std::int32_t rows) const {
        return rows > 0 ? std::max(0, deepestRow - (rows - 1)) : 0;
    }
};

} // namespace goblins
