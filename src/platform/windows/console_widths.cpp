// SPDX-License-Identifier: MIT
// The console's own widths, from its cursor.
#include "platform/windows/console_widths.hpp"

#include "console/text.hpp"

#include <algorithm>
#include <cstddef>

namespace goblins {

namespace {

// Learns how wide the console draws clusters beyond ASCII by reading its cursor before and after
// showing each one. KeyboardConsole::write asks holdsUnmeasured first, flushes what is pending,
// then calls showMeasuring, which shows known text in runs and hands each unknown cluster to
// measure. Widths are kept in learned_, where a negative answer means not known yet.
bool isBeyondAscii(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; });
}

// Calls `each` with every extended grapheme cluster of the text, in order.
template <typename Each> void forEachCluster(std::string_view text, Each each) {
    TextReader reader;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size();) {
        const ShownPiece piece = reader.take(text, at);
        // The first piece starts a cluster at 0, where `at > start` keeps an empty one from being
        // reported.
        if (piece.startsCluster && at > start) {
            each(start, at);
            start = at;
        }
        at += piece.length;
    }
    if (start < text.size()) {
        each(start, text.size());
    }
}

} // namespace

bool ConsoleWidths::holdsUnmeasured(std::string_view text) const {
    if (!cursorFollowsTheScreen_ || !isBeyondAscii(text)) {
        return false;
    }
    bool unmeasured = false;
    forEachCluster(text, [&](std::size_t start, std::size_t end) {
        const std::string_view cluster = text.substr(start, end - start);
        unmeasured = unmeasured || (isBeyondAscii(cluster) && learned_.columnsOf(cluster) < 0);
    });
    return unmeasured;
}

void ConsoleWidths::showMeasuring(std::string_view text, const Show& show) {
    std::size_t shown = 0;
    forEachCluster(text, [&](std::size_t start, std::size_t end) {
        const std::string_view cluster = text.substr(start, end - start);
        if (isBeyondAscii(cluster) && learned_.columnsOf(cluster) < 0) {
            // The known run goes out first, or its columns would be counted as the cluster's.
            show(text.substr(shown, start - shown));
            measure(cluster, show);
            shown = end;
        }
    });
    show(text.substr(shown));
}

// A cluster that wrapped to the next row, or a cursor that cannot be read, teaches nothing.
void ConsoleWidths::measure(std::string_view cluster, const Show& show) {
    COORD before{};
    const bool known = console_.cursorAt(screen_, before);
    show(cluster);
    COORD after{};
    // A cursor going from column 10 to 12 on one row teaches a width of 2.
    if (known && console_.cursorAt(screen_, after) && after.Y == before.Y && after.X >= before.X) {
        learned_.learn(cluster, after.X - before.X);
    }
}

} // namespace goblins
