// SPDX-License-Identifier: MIT
// A typed line's layout on the screen: where each character goes at the
// terminal's width, rows and wraps, the cursor, and the moves between places.
#pragma once

#include "console/line_places.hpp"
#include "console/text.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace goblins {

class KeptText;

// Text laid out from a resume point: its last cluster, if any, and the
// cursor and the reader after it.
struct LaidOut {
    std::optional<Cluster> last;
    Position cursor{0, 0};
    TextReader reader = TextReader();
};

// How the terminal places text at its width: a letter that does not fit on a
// row starts the next; an endless line (width 0) never wraps.
class LineLayout {
public:
    // `drawn`: the widths the terminal was seen to draw clusters in, which win over the table.
    explicit LineLayout(std::int32_t width = 0, const DrawnWidths* drawn = nullptr)
        : width_(width), drawn_(drawn) {}
    std::int32_t width() const { return width_; }
    bool endless() const { return width_ == 0; }
    // Where the cursor stands once the prompt is drawn from a row's start.
    Position afterPrompt(std::string_view prompt) const;
    // Places one piece at `cursor`, which moves past it; `at` is where it starts.
    // Appends what the screen is sent for it, if asked. Returns the columns it takes.
    std::int32_t placePiece(Position& cursor, const ShownPiece& piece, std::string_view bytes, Position& at,
                            const TextReader& reader, std::string* echo) const;
    // A cluster just laid out, made as wide as the terminal was seen to draw it: moved to
    // the next row if it does not fit on its own; `cursor` then stands after it.
    void settle(Cluster& cluster, std::string_view bytes, Position& cursor) const;
    // Whether the cursor can be moved to `place` (the right margin, with the wrap to come, it cannot).
    bool reachable(Position place) const { return endless() || place.column < width_; }
    // Explicit moves, since Backspace does not go back over a line wrap.
    static std::string moveTo(Position from, Position target);

    // The text from `from` to `end`: measured alone; its echo appended to `echo`
    // too; and its echo with the text's resume points noted again on the way.
    LaidOut measure(std::string_view text, const Resume& from, std::size_t end) const;
    LaidOut draw(std::string_view text, const Resume& from, std::size_t end, std::string& echo) const;
    LaidOut drawNotingResumes(KeptText& text, std::string& echo) const;

private:
    Position place(Position& cursor, std::int32_t columns) const;
    std::int32_t placeTab(Position& cursor, Position& at, std::string* echo) const;
    template <typename AtClusterStart>
    LaidOut layOut(std::string_view text, const Resume& from, std::size_t end, std::string* echo,
                   AtClusterStart atClusterStart) const;

    std::int32_t width_;
    const DrawnWidths* drawn_;
};

} // namespace goblins
