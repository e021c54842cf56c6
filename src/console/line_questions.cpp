// SPDX-License-Identifier: MIT
// What the line editor asks the terminal, and what it learns from the answers.
#include "console/line_questions.hpp"

#include <algorithm>

namespace goblins {

std::optional<Input> LineQuestions::askAbout(const std::string& bytes, std::vector<Input>& met) {
    if (!ask_ || learned_.columnsOf(bytes) >= 0 || asked_.count(bytes) > 0) {
        return std::nullopt;
    }
    asked_.insert(bytes);
    if (!ask_()) {
        return std::nullopt;
    }
    ++written_;
    return awaitAnswer(met);
}

std::optional<Input> LineQuestions::askWhereTheCursorIs(std::vector<Input>& met) const {
    if (!ask_ || !ask_()) {
        return std::nullopt;
    }
    return awaitAnswer(met);
}

std::optional<Input> LineQuestions::awaitAnswer(std::vector<Input>& met) const {
    for (;;) {
        const Input input = next_(waitForInput);
        if (input.kind == Input::Kind::reply) {
            return input;
        }
        if (input.kind == Input::Kind::timedOut || input.kind == Input::Kind::ended ||
            input.kind == Input::Kind::byte) {
            return std::nullopt;
        }
        met.push_back(input);
    }
}

// The columns the cursor moved over the cluster. At the right margin the wrap may be still
// to come, which a report cannot tell from a letter in the last column: nothing is learned
// there, nor where the terminal put the cluster on another row.
bool LineQuestions::learnFrom(const Input& reply, const Cluster& cluster, const std::string& bytes,
                              std::int32_t width) {
    constexpr std::int32_t widestCluster = 8;
    const std::int32_t column = reply.column - 1;
    const std::int32_t drawn = column - cluster.at.column;
    // A cluster laid out over two rows (a wide letter in it did not fit) moved the cursor by no width.
    const bool oneRow = cluster.at.row == cluster.end.row;
    if (reply.column == 0 || !oneRow || drawn < 0 || drawn > widestCluster ||
        (width > 0 && column >= width - 1)) {
        return false;
    }
    learned_.learn(bytes, drawn);
    return true;
}

// A terminal that wraps its rows again at the new width puts the cursor where the line's
// cells up to it fill whole rows of the new width and a part of one; a terminal that cuts
// its rows leaves them as they were (the cursor at the margin).
std::int32_t rowsAboveOnceResized(Position cursor, std::int32_t oldWidth, std::int32_t newWidth,
                                  std::int32_t asDrawn, const std::optional<Input>& reply) {
    if (!reply || reply->column == 0 || newWidth <= 0) {
        return asDrawn;
    }
    const std::int32_t cells = oldWidth > 0 ? cursor.row * oldWidth + cursor.column : cursor.column;
    const std::int32_t rewrapped = cells / newWidth;
    const bool wrappedAgain =
        reply->column - 1 == cells % newWidth && (cells % newWidth != 0 || rewrapped > 0);
    const std::int32_t above = wrappedAgain ? rewrapped : asDrawn;
    // The window's top row is as far up as the cursor goes.
    return std::min(above, reply->row - 1);
}

} // namespace goblins
