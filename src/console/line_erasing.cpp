// SPDX-License-Identifier: MIT
// What the erasing keys do to a typed line on screen: wrapped rows rubbed out as the
// terminal drew them, or the line drawn again where no count of columns is safe.
#include "console/line_erasing.hpp"

#include <string>

namespace goblins {

namespace {

std::string rubOut(std::int32_t columns) {
    std::string erase;
    for (std::int32_t i = 0; i < columns; ++i) {
        erase += "\b \b";
    }
    return erase;
}

} // namespace

// What Ctrl+D gave away stays.
bool LineErasing::canErase(const LineOnScreen& line) const {
    return line.last && line.last->start >= keptBytes_;
}

void LineErasing::eraseCharacter(LineOnScreen& line, const Screen& screen) {
    if (canErase(line)) {
        removeLast(line, screen);
        redrawAfterErase(line, screen);
    }
}

void LineErasing::eraseWord(LineOnScreen& line, const Screen& screen) {
    while (canErase(line) && line.text.isSpaceAt(line.last->start)) {
        removeLast(line, screen);
    }
    while (canErase(line) && !line.text.isSpaceAt(line.last->start)) {
        removeLast(line, screen);
    }
    redrawAfterErase(line, screen);
}

void LineErasing::eraseLine(LineOnScreen& line, const Screen& screen) {
    while (canErase(line)) {
        removeLast(line, screen);
    }
    redrawAfterErase(line, screen);
}

void LineErasing::removeLast(LineOnScreen& line, const Screen& screen) {
    const Cluster last = *line.last;
    rubOutLast(line, last, screen);
    line.cursor = last.at;
    line.text.eraseFrom(last.start);
    findLastCluster(line);
    moveToEndOfText(line, screen);
}

void LineErasing::rubOutLast(const LineOnScreen& line, const Cluster& last, const Screen& screen) {
    // Where the terminals disagree, or where the cluster's row has scrolled out of the window.
    if ((last.unsure || last.at.row < line.topRowInWindow(screen.rows)) && !redrawFrom_) {
        redrawFrom_ = line.cursor;
    }
    if (redrawFrom_) {
        // Terminals draw it in different widths: no count of columns is safe.
        erasedColumns_ += last.columns;
    } else if (line.cursor == last.end && last.at.row == last.end.row && line.layout.reachable(last.end)) {
        screen.echo(rubOut(last.columns));
    } else {
        // Across a wrap, or at the right margin, where Backspace does not go back as far.
        screen.echo(LineLayout::moveTo(line.cursor, last.at) +
                    std::string(static_cast<std::size_t>(last.columns), ' ') +
                    LineLayout::moveTo(last.end, last.at));
    }
}

// The cluster before the one erased, laid out again from the nearest resume point.
void LineErasing::findLastCluster(LineOnScreen& line) {
    const LaidOut laidOut = line.layout.measure(line.text.bytes(), line.text.nearestEnd(), line.text.size());
    line.last = laidOut.last;
    line.reader = line.last ? laidOut.reader : line.text.nearestEnd().reader;
}

// A wide letter that wrapped left a blank at the row's end: the next letter goes there.
void LineErasing::moveToEndOfText(LineOnScreen& line, const Screen& screen) const {
    const Position end = line.last ? line.last->end : line.text.first().cursor;
    if (line.layout.reachable(end) && end != line.cursor) {
        if (!redrawFrom_) {
            screen.echo(LineLayout::moveTo(line.cursor, end));
        }
        line.cursor = end;
    }
}

// The prompt and the text drawn again from the row the line begins on, on rows cleared.
void LineErasing::redrawAfterErase(LineOnScreen& line, const Screen& screen) {
    // A line whose start scrolled out of the window, now short enough to fit it, is shown whole.
    if (!redrawFrom_ && line.topRowInWindow(screen.rows) > 0 && line.cursor.row < screen.rows) {
        redrawFrom_ = line.cursor;
    }
    if (!redrawFrom_) {
        return;
    }
    // Cleared before it is drawn: with the text up to the right margin, an erase after it
    // would meet the wrap still to come, where terminals differ. An endless line is on one
    // row, which a terminal without cursor movement can draw again with CR, spaces and BS.
    // A line taller than the window is drawn again from the window's top row, which is as
    // far up as the cursor goes: what is kept shows, from the prompt on.
    const bool endless = line.layout.endless();
    std::string echo =
        endless ? std::string("\r")
                : LineLayout::moveTo(*redrawFrom_, {line.topRowInWindow(screen.rows), 0}) + "\x1b[J";
    redrawFrom_.reset();
    echo += line.prompt;
    line.deepestRow = line.promptEnd.row;
    line.startText(screen.charset);
    line.takeLaidOut(line.layout.drawNotingResumes(line.text, echo));
    if (endless) {
        const auto blanks = static_cast<std::size_t>(erasedColumns_);
        echo += std::string(blanks, ' ') + std::string(blanks, '\b');
    }
    erasedColumns_ = 0;
    screen.echo(echo);
}

} // namespace goblins
