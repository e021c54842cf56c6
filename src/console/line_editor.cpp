// SPDX-License-Identifier: MIT
// Line editing in key mode: echo, erase, kill, word erase, literal next,
// reprint, end of file, signals; wrapped lines rubbed out as the terminal drew them.
#include "console/line_editor.hpp"

#include "console/text.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

namespace goblins {

namespace {

constexpr unsigned char carriageReturn = '\r';
constexpr unsigned char lineFeed = '\n';
constexpr unsigned char backspace = 0x08;
constexpr unsigned char deleteByte = 0x7F;
constexpr unsigned char escape = 0x1B;
constexpr unsigned char tab = '\t';
constexpr std::int32_t tabStop = 8;
// A terminal narrower than a wide letter is taken as an endless line.
constexpr std::int32_t narrowestWidth = 2;

bool isControl(unsigned char byte) {
    return byte < 0x20 || byte == deleteByte;
}

// Latin-1's C1 controls, which a terminal would obey rather than show.
bool isC1Byte(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0;
}

// A disabled editing character (0) matches nothing.
bool is(unsigned char byte, unsigned char editingKey) {
    return editingKey != 0 && byte == editingKey;
}

std::int32_t nextTabStop(std::int32_t column) {
    return (column / tabStop + 1) * tabStop;
}

std::string rubOut(std::int32_t columns) {
    std::string erase;
    for (std::int32_t i = 0; i < columns; ++i) {
        erase += "\b \b";
    }
    return erase;
}

std::string controlSequence(std::int32_t count, char final) {
    return "\x1b[" + std::to_string(count) + final;
}

} // namespace

std::optional<std::string> LineEditor::readLine(std::string_view prompt) {
    text_.clear();
    characters_.clear();
    pending_.clear();
    quoteNext_ = false;
    prompt_ = prompt;
    startLayout();
    keptBytes_ = 0;
    return readRest();
}

std::optional<std::string> LineEditor::continueLine() {
    keptBytes_ = text_.size();
    return readRest();
}

std::optional<std::string> LineEditor::readRest() {
    for (;;) {
        const auto byte = hooks_.next(waitForInput);
        if (!byte) {
            finishPending();
            lastEnd_ = LineEnd::inputEnded;
            break;
        }
        if (handle(*byte)) {
            break;
        }
    }
    switch (lastEnd_) {
    case LineEnd::carriageReturn:
    case LineEnd::lineFeed: return text_.substr(keptBytes_) + "\n";
    case LineEnd::endOfFile:
    case LineEnd::inputEnded: break;
    }
    if (text_.size() == keptBytes_) {
        return std::nullopt;
    }
    return text_.substr(keptBytes_);
}

std::string LineEditor::echoOfText() const {
    std::string echo;
    for (std::size_t i = 0; i < characters_.size(); ++i) {
        echo += echoOf(i);
    }
    return echo;
}

void LineEditor::redraw(std::string_view lead) {
    startLayout();
    std::string echo(lead);
    echo += prompt_;
    for (std::size_t i = 0; i < characters_.size(); ++i) {
        placeCharacter(characters_[i]);
        echo += echoOf(i);
    }
    hooks_.echo(echo);
}

void LineEditor::followWidth() {
    const std::int32_t width = usableWidth();
    if (width == width_) {
        return;
    }
    redraw(moveTo(cursor_, {0, 0}) + "\x1b[J");
}

std::int32_t LineEditor::usableWidth() const {
    const std::int32_t width = hooks_.columns ? hooks_.columns() : 0;
    return width >= narrowestWidth ? width : 0;
}

// The terminal's width, and the cursor where the prompt left it.
void LineEditor::startLayout() {
    width_ = usableWidth();
    cursor_ = {0, 0};
    for (std::size_t at = 0; at < prompt_.size();) {
        const ShownCharacter shown = shownCharacterAt(prompt_, at);
        if (prompt_[at] == '\t') {
            // The terminal's own tab stops short of the right margin.
            cursor_.column = nextTabStop(cursor_.column);
            cursor_.column = width_ > 0 ? std::min(cursor_.column, width_ - 1) : cursor_.column;
        } else if (shown.columns > 0) {
            place(shown.columns);
        }
        at += shown.length;
    }
    promptEnd_ = cursor_;
}

bool LineEditor::handle(unsigned char byte) {
    if (pending_.empty()) {
        reopenCutShort(byte);
    } else if (!continues(pending_, byte)) {
        finishPending();
    }
    // A line feed ends the line even when quoted: the typed-input stream
    // would cut the line there anyway.
    if (quoteNext_ && byte != lineFeed) {
        quoteNext_ = false;
        append(byte);
        return false;
    }
    quoteNext_ = false;
    if (byte == escape) {
        // A cursor or function key has no place in a typed line; an Enter after it still ends the line.
        std::optional<unsigned char> left;
        decodeKey(byte, hooks_.next, [&left](unsigned char after) { left = after; });
        return left && handle(*left);
    }
    if (endsLine(byte)) {
        return true;
    }
    if (!handleEditingKey(byte)) {
        append(byte);
    }
    return false;
}

// Returns false when the byte is text.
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
        hooks_.raise(LineSignal::interrupt);
    } else if (is(byte, keys_.quit)) {
        hooks_.raise(LineSignal::quit);
    } else if (is(byte, keys_.suspend)) {
        hooks_.raise(LineSignal::suspend);
    } else {
        return false;
    }
    return true;
}

bool LineEditor::endsLine(unsigned char byte) {
    if (byte == carriageReturn || byte == lineFeed) {
        hooks_.echo("\n");
        lastEnd_ = byte == carriageReturn ? LineEnd::carriageReturn : LineEnd::lineFeed;
        return true;
    }
    if (is(byte, keys_.endOfFile)) {
        lastEnd_ = LineEnd::endOfFile;
        return true;
    }
    return false;
}

void LineEditor::append(unsigned char byte) {
    if (keys_.utf8) {
        appendUtf8(byte);
        return;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(&byte), 1); // NOLINT(*-reinterpret-cast)
    if (byte == tab) {
        addCharacter(bytes, Kind::tab, 0);
    } else if (isControl(byte)) {
        addCharacter(bytes, Kind::control, 2);
    } else if (isC1Byte(byte)) {
        addCharacter(bytes, Kind::standIn, 1);
    } else {
        addCharacter(bytes, Kind::letter, 1);
    }
}

// A character is complete once the decoder takes it whole and wants no more.
void LineEditor::appendUtf8(unsigned char byte) {
    pending_ += static_cast<char>(byte);
    if (!stepUtf8(pending_, 0).cutShort) {
        finishPending();
    }
}

bool LineEditor::continues(std::string_view bytes, unsigned char byte) {
    const std::string longer = std::string(bytes) + static_cast<char>(byte);
    return stepUtf8(longer, 0).length == longer.size();
}

// Once Backspace or Ctrl+D has left a cut-short sequence last, a byte that
// continues it makes one character with it, as the decoder reads the text kept.
void LineEditor::reopenCutShort(unsigned char byte) {
    if (!keys_.utf8 || characters_.empty() || characters_.back().kind != Kind::standIn) {
        return;
    }
    const std::string last = text_.substr(characters_.back().start);
    if (stepUtf8(last, 0).cutShort && continues(last, byte)) {
        removeLast();
        pending_ = last;
    }
}

// What the decoder took as one character, complete or broken.
void LineEditor::finishPending() {
    if (!pending_.empty()) {
        appendCharacter(pending_);
        pending_.clear();
    }
}

void LineEditor::appendCharacter(std::string_view bytes) {
    const ShownCharacter shown = shownCharacterAt(bytes, 0);
    if (bytes.front() == tab) {
        addCharacter(bytes, Kind::tab, 0);
        return;
    }
    switch (shown.kind) {
    case Shown::letter: addCharacter(bytes, Kind::letter, shown.columns); break;
    case Shown::control: addCharacter(bytes, Kind::control, shown.columns); break;
    case Shown::standIn: addCharacter(bytes, Kind::standIn, shown.columns); break;
    case Shown::mark: addMark(bytes); break;
    }
}

// A mark sits on the letter before it, on screen and for Backspace alike.
void LineEditor::addMark(std::string_view bytes) {
    if (characters_.empty() || characters_.back().kind != Kind::letter) {
        addCharacter(bytes, Kind::standIn, 1);
        return;
    }
    text_ += bytes;
    const Character& letter = characters_.back();
    const Position end = endOf(letter);
    if (cursor_.row == end.row && cursor_.column == end.column) {
        hooks_.echo(bytes);
        return;
    }
    // Backspace left the cursor on the next row: the letter is drawn again with its marks.
    hooks_.echo(moveTo(cursor_, letter.at) + echoOf(characters_.size() - 1));
    cursor_ = end;
}

void LineEditor::addCharacter(std::string_view bytes, Kind kind, std::int32_t columns) {
    characters_.push_back({text_.size(), {0, 0}, columns, kind});
    text_ += bytes;
    placeCharacter(characters_.back());
    hooks_.echo(echoOf(characters_.size() - 1));
}

void LineEditor::placeCharacter(Character& character) {
    if (character.kind == Kind::tab || character.kind == Kind::tabAsSpaces) {
        placeTab(character);
    } else if (character.kind == Kind::control) {
        // ^ and X are two letters, which the margin may part.
        character.at = cursor_.column == width_ && width_ > 0 ? Position{cursor_.row + 1, 0} : cursor_;
        cursor_ = endOf(character);
    } else {
        character.at = place(character.columns);
    }
}

LineEditor::Position LineEditor::endOf(const Character& character) const {
    const std::int32_t end = character.at.column + character.columns;
    if (width_ == 0 || end <= width_) {
        return {character.at.row, end};
    }
    return {character.at.row + (end - 1) / width_, (end - 1) % width_ + 1};
}

// Where a letter this wide starts: on the next row if it does not fit on this one.
LineEditor::Position LineEditor::place(std::int32_t columns) {
    if (width_ > 0 && cursor_.column + columns > width_) {
        cursor_ = {cursor_.row + 1, 0};
    }
    const Position start = cursor_;
    cursor_.column += columns;
    return start;
}

void LineEditor::placeTab(Character& character) {
    const std::int32_t stop = nextTabStop(cursor_.column);
    if (width_ == 0 || stop < width_) {
        character.kind = Kind::tab;
        character.at = cursor_;
        character.columns = stop - cursor_.column;
        cursor_.column = stop;
        return;
    }
    // The terminal's tab would stop short of the right margin, and would not
    // wrap: spaces fill the row, or start the next.
    const std::int32_t from = cursor_.column < width_ ? cursor_.column : 0;
    character.kind = Kind::tabAsSpaces;
    character.columns = std::min(nextTabStop(from), width_) - from;
    character.at = place(character.columns);
}

// What Ctrl+D gave away stays.
bool LineEditor::canErase() const {
    return !characters_.empty() && characters_.back().start >= keptBytes_;
}

void LineEditor::eraseCharacter() {
    if (canErase()) {
        removeLast();
    }
}

void LineEditor::removeLast() {
    const Character last = characters_.back();
    const Position end = endOf(last);
    const bool justBeforeCursor = cursor_.row == end.row && cursor_.column == end.column;
    if (justBeforeCursor && last.at.row == end.row && (width_ == 0 || end.column < width_)) {
        hooks_.echo(rubOut(last.columns));
    } else {
        // Across a wrap, or at the right margin, where Backspace does not go back as far.
        hooks_.echo(moveTo(cursor_, last.at) + std::string(static_cast<std::size_t>(last.columns), ' ') +
                    moveTo(end, last.at));
    }
    cursor_ = last.at;
    text_.erase(last.start);
    characters_.pop_back();
    moveToEndOfText();
}

// A wide letter that wrapped left a blank at the row's end: the next letter goes there.
void LineEditor::moveToEndOfText() {
    const Position end = characters_.empty() ? promptEnd_ : endOf(characters_.back());
    const bool reachable = width_ == 0 || end.column < width_;
    if (reachable && (end.row != cursor_.row || end.column != cursor_.column)) {
        hooks_.echo(moveTo(cursor_, end));
        cursor_ = end;
    }
}

void LineEditor::eraseWord() {
    while (canErase() && isSpaceAt(characters_.size() - 1)) {
        eraseCharacter();
    }
    while (canErase() && !isSpaceAt(characters_.size() - 1)) {
        eraseCharacter();
    }
}

void LineEditor::eraseLine() {
    while (canErase()) {
        eraseCharacter();
    }
}

bool LineEditor::isSpaceAt(std::size_t character) const {
    const char byte = text_[characters_[character].start];
    return byte == ' ' || byte == '\t';
}

std::string LineEditor::echoOf(std::size_t character) const {
    const Character& shown = characters_[character];
    const std::size_t end =
        character + 1 < characters_.size() ? characters_[character + 1].start : text_.size();
    switch (shown.kind) {
    case Kind::letter: return text_.substr(shown.start, end - shown.start);
    // Control bytes show as ^X, the way the terminal's own echo shows them.
    case Kind::control: return controlPicture(static_cast<unsigned char>(text_[shown.start]));
    case Kind::standIn: return keys_.utf8 ? std::string(standIn) : "?";
    case Kind::tab: return "\t";
    case Kind::tabAsSpaces: break;
    }
    return {std::string(static_cast<std::size_t>(shown.columns), ' ')};
}

// Explicit moves, since Backspace does not go back over a line wrap.
std::string LineEditor::moveTo(Position from, Position target) {
    std::string move;
    if (from.row > target.row) {
        move += controlSequence(from.row - target.row, 'A');
    }
    move += '\r';
    if (target.column > 0) {
        move += controlSequence(target.column, 'C');
    }
    return move;
}

} // namespace goblins
