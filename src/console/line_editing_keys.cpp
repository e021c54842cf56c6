// SPDX-License-Identifier: MIT
// What each editing key does to a typed line: erase, kill, word erase, literal
// next, reprint, flow control and signals; wrapped rows rubbed out as the terminal drew them.
#include "console/line_editor.hpp"

#include <string>

namespace goblins {

namespace {

constexpr unsigned char backspace = 0x08;
constexpr unsigned char deleteByte = 0x7F;

// A disabled editing character (0) matches nothing.
bool is(unsigned char byte, unsigned char editingKey) {
    return editingKey != 0 && byte == editingKey;
}

std::string rubOut(std::int32_t columns) {
    std::string erase;
    for (std::int32_t i = 0; i < columns; ++i) {
        erase += "\b \b";
    }
    return erase;
}

} // namespace

bool LineEditor::handleEditingKey(unsigned char byte) {
    if (is(byte, keys_.erase) || byte == deleteByte || byte == backspace) {
        eraseCharacter();
    } else if (is(byte, keys_.kill)) {
        eraseLine();
    } else if (is(byte, keys_.wordErase)) {
        eraseWord();
    } else if (is(byte, keys_.literalNext)) {
        quoteNext_ = true;
    } else if (is(byte, keys_.reprint)) {
        redraw(controlPicture(byte) + "\n");
    } else if (is(byte, keys_.stop) || is(byte, keys_.start)) {
        // The terminal's own flow control, which a line never holds.
    } else if (is(byte, keys_.interrupt)) {
        follow(hooks_.raise(LineSignal::interrupt));
    } else if (is(byte, keys_.quit)) {
        follow(hooks_.raise(LineSignal::quit));
    } else if (is(byte, keys_.suspend)) {
        follow(hooks_.raise(LineSignal::suspend));
    } else {
        return false;
    }
    return true;
}

// What Ctrl+D gave away stays.
bool LineEditor::canErase() const {
    return last_ && last_->start >= erase_.keptBytes;
}

void LineEditor::eraseCharacter() {
    if (canErase()) {
        removeLast();
        redrawAfterErase();
    }
}

void LineEditor::eraseWord() {
    while (canErase() && text_.isSpaceAt(last_->start)) {
        removeLast();
    }
    while (canErase() && !text_.isSpaceAt(last_->start)) {
        removeLast();
    }
    redrawAfterErase();
}

void LineEditor::eraseLine() {
    while (canErase()) {
        removeLast();
    }
    redrawAfterErase();
}

void LineEditor::removeLast() {
    const Cluster last = *last_;
    rubOutLast(last);
    cursor_ = last.at;
    text_.eraseFrom(last.start);
    findLastCluster();
    moveToEndOfText();
}

void LineEditor::rubOutLast(const Cluster& last) {
    // Where the terminals disagree, or where the cluster's row has scrolled out of the window.
    if ((last.unsure || last.at.row < topRowInWindow()) && !erase_.redrawFrom) {
        erase_.redrawFrom = cursor_;
    }
    if (erase_.redrawFrom) {
        // Terminals draw it in different widths: no count of columns is safe.
        erase_.erasedColumns += last.columns;
    } else if (cursor_ == last.end && last.at.row == last.end.row && layout_.reachable(last.end)) {
        hooks_.echo(rubOut(last.columns));
    } else {
        // Across a wrap, or at the right margin, where Backspace does not go back as far.
        hooks_.echo(LineLayout::moveTo(cursor_, last.at) +
                    std::string(static_cast<std::size_t>(last.columns), ' ') +
                    LineLayout::moveTo(last.end, last.at));
    }
}

// The cluster before the one erased, laid out again from the nearest resume point.
void LineEditor::findLastCluster() {
    const LaidOut laidOut = layout_.measure(text_.bytes(), text_.nearestEnd(), text_.size());
    last_ = laidOut.last;
    reader_ = last_ ? laidOut.reader : text_.nearestEnd().reader;
}

// A wide letter that wrapped left a blank at the row's end: the next letter goes there.
void LineEditor::moveToEndOfText() {
    const Position end = last_ ? last_->end : text_.first().cursor;
    if (layout_.reachable(end) && end != cursor_) {
        if (!erase_.redrawFrom) {
            hooks_.echo(LineLayout::moveTo(cursor_, end));
        }
        cursor_ = end;
    }
}

// The prompt and the text drawn again from the row the line begins on, on rows cleared.
void LineEditor::redrawAfterErase() {
    // A line whose start scrolled out of the window, now short enough to fit it, is shown whole.
    const std::int32_t rows = hooks_.rows ? hooks_.rows() : 0;
    if (!erase_.redrawFrom && topRowInWindow() > 0 && cursor_.row < rows) {
        erase_.redrawFrom = cursor_;
    }
    if (!erase_.redrawFrom) {
        return;
    }
    // Cleared before it is drawn: with the text up to the right margin, an erase after it
    // would meet the wrap still to come, where terminals differ. An endless line is on one
    // row, which a terminal without cursor movement can draw again with CR, spaces and BS.
    // A line taller than the window is drawn again from the window's top row, which is as
    // far up as the cursor goes: what is kept shows, from the prompt on.
    const bool endless = layout_.endless();
    std::string echo = endless ? std::string("\r")
                               : LineLayout::moveTo(*erase_.redrawFrom, {topRowInWindow(), 0}) + "\x1b[J";
    erase_.redrawFrom.reset();
    echo += prompt_;
    deepestRow_ = promptEnd_.row;
    startText();
    takeLaidOut(layout_.drawNotingResumes(text_, echo));
    if (endless) {
        const auto blanks = static_cast<std::size_t>(erase_.erasedColumns);
        echo += std::string(blanks, ' ') + std::string(blanks, '\b');
    }
    erase_.erasedColumns = 0;
    hooks_.echo(echo);
}

} // namespace goblins
