// SPDX-License-Identifier: MIT
// What the line editor asks the terminal: how wide it drew a character of a disputed
// width, and where its cursor went after a resize; and what it learns from the answers.
#include "console/line_editor.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace goblins {

// Most clusters are of no disputed width, and cost nothing more here.
void LineEditor::settleLast() {
    if (!last_->disputed) {
        return;
    }
    layout_.settle(*last_, std::string_view(text_.bytes()).substr(last_->start), cursor_);
    askWidthOfLast();
}

// Typed bytes wait in their order while the answer is on its way; a resize or a continue
// met meanwhile is followed once it is in.
void LineEditor::askWidthOfLast() {
    if (!last_->disputed || !hooks_.ask) {
        return;
    }
    const Cluster cluster = *last_;
    const std::string bytes = text_.bytes().substr(cluster.start);
    if (learned_.columnsOf(bytes) >= 0 || asked_.count(bytes) > 0) {
        return;
    }
    asked_.insert(bytes);
    std::vector<Input> met;
    const auto reply = askWhereTheCursorIs(met);
    // After a new width or a stop met meanwhile, the cursor may stand on rows wrapped again
    // or below the shell's notice: the answer tells no width then.
    const bool moved = usableWidth() != layout_.width() ||
                       std::any_of(met.begin(), met.end(),
                                   [](const Input& input) { return input.kind == Input::Kind::continued; });
    if (reply && !moved) {
        learnFrom(*reply, cluster, bytes);
    }
    for (const Input& input : met) {
        follow(input);
    }
}

// Typed bytes wait in the queue meanwhile; what else the wait met goes into `met`.
std::optional<Input> LineEditor::askWhereTheCursorIs(std::vector<Input>& met) const {
    if (!hooks_.ask || !hooks_.ask()) {
        return std::nullopt;
    }
    for (;;) {
        const Input input = hooks_.next(waitForInput);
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

// How many rows above the cursor the line starts now. A terminal that wraps its rows again
// at the new width puts the cursor where the line's cells up to it fill whole rows of the
// new width and a part of one; a terminal that cuts its rows leaves them as they were
// (the cursor at the margin). Without an answer, the rows are taken as they were.
std::int32_t LineEditor::rowsAboveAfterResize(std::int32_t width) {
    const std::int32_t asDrawn = cursor_.row - topRowInWindow();
    std::vector<Input> met;
    const auto reply = width > 0 ? askWhereTheCursorIs(met) : std::nullopt;
    // A resize met meanwhile is followed by the redraw at the width then; a continue is not.
    for (const Input& input : met) {
        if (input.kind == Input::Kind::continued && input.keys != nullptr) {
            keys_ = *input.keys;
        }
    }
    if (!reply || reply->column == 0) {
        return asDrawn;
    }
    const std::int32_t oldWidth = layout_.width();
    const std::int32_t cells = oldWidth > 0 ? cursor_.row * oldWidth + cursor_.column : cursor_.column;
    const std::int32_t rewrapped = cells / width;
    const bool wrappedAgain = reply->column - 1 == cells % width && (cells % width != 0 || rewrapped > 0);
    const std::int32_t above = wrappedAgain ? rewrapped : asDrawn;
    // The window's top row is as far up as the cursor goes.
    return std::min(above, reply->row - 1);
}

// The columns the cursor moved over the cluster. At the right margin the wrap may be still
// to come, which a report cannot tell from a letter in the last column: nothing is learned
// there, nor where the terminal put the cluster on another row.
void LineEditor::learnFrom(const Input& reply, const Cluster& cluster, const std::string& bytes) {
    constexpr std::int32_t widestCluster = 8;
    const std::int32_t column = reply.column - 1;
    const std::int32_t drawn = column - cluster.at.column;
    const std::int32_t width = layout_.width();
    // A cluster laid out over two rows (a wide letter in it did not fit) moved the cursor by no width.
    const bool oneRow = cluster.at.row == cluster.end.row;
    if (reply.column == 0 || !oneRow || drawn < 0 || drawn > widestCluster ||
        (width > 0 && column >= width - 1)) {
        return;
    }
    learned_.learn(bytes, drawn);
    if (last_ && last_->start == cluster.start) {
        layout_.settle(*last_, bytes, cursor_);
    }
}

} // namespace goblins
