// SPDX-License-Identifier: MIT
// What the erasing keys do to a typed line on screen: Backspace takes its last cluster,
// Ctrl+W its last word, Ctrl+U all of it that may still be erased.
#pragma once

#include "console/line_on_screen.hpp"
#include "console/text.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace goblins {

class LineErasing {
public:
    // Where an erase's echo goes, the window's height in rows (0: unknown), and how the text reads.
    struct Screen {
        const std::function<void(std::string_view)>& echo;
        std::int32_t rows;
        Charset charset;
    };

    // The text before `bytes` (given back by Ctrl+D) is beyond erasing.
    void keep(std::size_t bytes) { keptBytes_ = bytes; }
    std::size_t kept() const { return keptBytes_; }

    void eraseCharacter(LineOnScreen& line, const Screen& screen);
    void eraseWord(LineOnScreen& line, const Screen& screen);
    void eraseLine(LineOnScreen& line, const Screen& screen);
    // The last cluster taken out of the text and rubbed out, or left for the redraw to come.
    void removeLast(LineOnScreen& line, const Screen& screen);

private:
    bool canErase(const LineOnScreen& line) const;
    void rubOutLast(const LineOnScreen& line, const Cluster& last, const Screen& screen);
    static void findLastCluster(LineOnScreen& line);
    void moveToEndOfText(LineOnScreen& line, const Screen& screen) const;
    void redrawAfterErase(LineOnScreen& line, const Screen& screen);

    std::size_t keptBytes_ = 0;
    // An erase took away a cluster whose width terminals disagree on: where the terminal's
    // cursor stood then, for the line to be drawn again.
    std::optional<Position> redrawFrom_;
    // The columns erased since `redrawFrom_` was set, which an endless line blanks out.
    std::int32_t erasedColumns_ = 0;
};

} // namespace goblins
