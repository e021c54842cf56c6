// SPDX-License-Identifier: MIT
// The columns the console itself draws characters in, learned from where its
// cursor goes: conhost and Windows Terminal draw emoji, joined sequences and
// (with an East Asian code page's font) many letters at widths of their own.
#pragma once

#include "console/drawn_widths.hpp"
#include "platform/windows/console_api.hpp"

#include <functional>
#include <string_view>

#include <windows.h>

namespace goblins {

class ConsoleWidths {
public:
    // Shows text on the console at once.
    using Show = std::function<void(std::string_view text)>;

    ConsoleWidths(ConsoleApi& console, HANDLE screen)
        : console_(console), screen_(screen), cursorFollowsTheScreen_(console.cursorFollowsTheScreen()) {}

    // Whether `text` holds a cluster beyond ASCII whose width is not known yet, and
    // the console's cursor can tell it.
    bool holdsUnmeasured(std::string_view text) const;
    // Shows `text`, everything written before it shown already, reading the cursor
    // before and after each cluster not measured yet: the columns it moved on one
    // row are that cluster's width for the rest of the run.
    void showMeasuring(std::string_view text, const Show& show);
    // What was learned; nullptr while nothing was.
    const DrawnWidths* learned() const { return learned_.empty() ? nullptr : &learned_; }

private:
    void measure(std::string_view cluster, const Show& show);

    ConsoleApi& console_;
    HANDLE screen_;
    bool cursorFollowsTheScreen_;
    LearnedWidths learned_;
};

} // namespace goblins
