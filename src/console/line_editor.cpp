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
// A terminal narrower than a wide letter is taken as an endless line.
constexpr std::int32_t narrowestWidth = 2;

// A disabled editing character (0) matches nothing.
bool is(unsigned char byte, unsigned char editingKey) {
    return editingKey != 0 && byte == editingKey;
}

// Text laid out again from a resume point is at most about this long.
constexpr std::size_t resumeSpacing = 256;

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
    // A long paste read before leaves no memory held.
    text_.clear();
    text_.shrink_to_fit();
    pending_.clear();
    quoteNext_ = false;
    prompt_ = prompt;
    startLayout();
    startText();
    keptBytes_ = 0;
    return readRest();
}

// No text yet: the next cluster starts where the prompt ends.
void LineEditor::startText() {
    reader_ = TextReader(charset());
    resumes_.assign(1, {0, promptEnd_, reader_});
    last_.reset();
}

std::optional<std::string> LineEditor::continueLine() {
    keptBytes_ = text_.size();
    return readRest();
}

std::optional<std::string> LineEditor::readRest() {
    for (;;) {
        const Input input = hooks_.next(waitForInput);
        if (input.kind == Input::Kind::byte) {
            if (handle(input.byte)) {
                break;
            }
        } else if (input.kind == Input::Kind::ended || input.kind == Input::Kind::timedOut) {
            finishPending();
            lastEnd_ = LineEnd::inputEnded;
            break;
        } else {
            follow(input);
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
    Position cursor = promptEnd_;
    TextReader reader(charset());
    layOut(resumes_.front(), text_.size(), cursor, reader, &echo, nullptr);
    return echo;
}

void LineEditor::follow(const Input& input) {
    switch (input.kind) {
    case Input::Kind::resized: followWidth(); break;
    case Input::Kind::continued:
        if (input.keys) {
            keys_ = *input.keys;
        }
        showAgain();
        break;
    case Input::Kind::byte:
    case Input::Kind::interrupted:
    case Input::Kind::timedOut:
    case Input::Kind::ended: break;
    }
}

// The cursor is at the start of a fresh row after `fg` (the shell wrote its notice and the
// job's command line), or on the line's first row where the page moved it after a resize: a
// move up would go over what they show. With nothing written, it is on the line's last row,
// whose cells a tab would skip.
void LineEditor::showAgain() {
    redraw("\r", Clear::belowWhereMovable);
}

void LineEditor::redraw(std::string lead, Clear clear) {
    startLayout();
    std::string echo = std::move(lead);
    // At an endless line (TERM=dumb), no control sequence may be sent.
    if (clear == Clear::belowWhereMovable && width_ > 0) {
        echo += "\x1b[J";
    }
    echo += prompt_;
    startText();
    last_ = layOut(resumes_.front(), text_.size(), cursor_, reader_, &echo, &resumes_);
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
            place(cursor_, shown.columns);
        }
        at += shown.length;
    }
    promptEnd_ = cursor_;
}

bool LineEditor::handle(unsigned char byte) {
    if (pending_.empty()) {
        reopenCutShort(byte);
    } else if (!continuesUtf8(pending_, byte)) {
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
        return skipKey(byte);
    }
    if (endsLine(byte)) {
        return true;
    }
    if (!handleEditingKey(byte)) {
        append(byte);
    }
    return false;
}

// A cursor or function key has no place in a typed line; an Enter after it still ends the
// line. What the wait met inside the key is followed once the key is over.
bool LineEditor::skipKey(unsigned char escapeByte) {
    std::vector<Input> met;
    const NextByte nextByte = [this, &met](std::chrono::milliseconds wait) -> std::optional<unsigned char> {
        for (;;) {
            const Input input = hooks_.next(wait);
            switch (input.kind) {
            case Input::Kind::byte: return input.byte;
            case Input::Kind::timedOut:
            case Input::Kind::ended: return std::nullopt;
            case Input::Kind::resized:
            case Input::Kind::continued:
            case Input::Kind::interrupted: met.push_back(input); break;
            }
        }
    };
    // A cursor or function key has no place in a typed line, what a kitty key types has;
    // an Enter after a key still ends the line.
    std::string left;
    const TypedKey key = decodeTypedKey(escapeByte, nextByte, [&left](unsigned char after) {
        left.insert(left.begin(), static_cast<char>(after));
    });
    for (const Input& input : met) {
        follow(input);
    }
    const std::string typed = key.text + left;
    return std::any_of(typed.begin(), typed.end(), [this](char c) { return handle(static_cast<unsigned char>(c)); });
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
    if (!keys_.utf8) {
        appendCharacter(std::string(1, static_cast<char>(byte)));
        return;
    }
    // A character is complete once the decoder takes it whole and wants no more.
    pending_ += static_cast<char>(byte);
    if (!stepUtf8(pending_, 0).cutShort) {
        finishPending();
    }
}

// Once Backspace or Ctrl+D has left a cut-short sequence last, a byte that
// continues it makes one character with it, as the decoder reads the text kept.
void LineEditor::reopenCutShort(unsigned char byte) {
    if (!keys_.utf8 || !last_) {
        return;
    }
    const std::string last = text_.substr(last_->start);
    const Utf8Step step = stepUtf8(last, 0);
    if (step.cutShort && step.length == last.size() && continuesUtf8(last, byte)) {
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
    const TextReader before = reader_;
    const ShownPiece piece = reader_.take(bytes, 0);
    if (last_ && !piece.startsCluster) {
        extendCluster(bytes, piece);
    } else {
        startCluster(bytes, piece, before);
    }
}

void LineEditor::startCluster(std::string_view bytes, const ShownPiece& piece, const TextReader& before) {
    const std::size_t start = text_.size();
    if (start - resumes_.back().start >= resumeSpacing) {
        resumes_.push_back({start, cursor_, before});
    }
    text_ += bytes;
    std::string echo;
    Position at{0, 0};
    const std::int32_t columns = placePiece(cursor_, piece, bytes, at, &echo);
    last_ = Cluster{start, at, cursor_, columns, piece.unsure, before};
    hooks_.echo(echo);
}

// A mark, a joiner and what it joins, the second half of a flag: the cluster
// grows, and one Backspace takes it back whole.
void LineEditor::extendCluster(std::string_view bytes, const ShownPiece& piece) {
    text_ += bytes;
    Cluster& last = *last_;
    last.unsure = last.unsure || piece.unsure;
    if (cursor_ == last.end) {
        std::string echo;
        Position at{0, 0};
        last.columns += placePiece(cursor_, piece, bytes, at, &echo);
        last.end = cursor_;
        hooks_.echo(echo);
        return;
    }
    // Backspace left the cursor on the next row: the cluster is drawn again whole.
    std::string echo = moveTo(cursor_, last.at);
    cursor_ = last.at;
    const Resume from{last.start, last.at, last.before};
    TextReader reader = last.before;
    last_ = layOut(from, text_.size(), cursor_, reader, &echo, nullptr);
    reader_ = reader;
    hooks_.echo(echo);
}

std::optional<LineEditor::Cluster> LineEditor::layOut(Resume from, std::size_t end, Position& cursor,
                                                      TextReader& reader, std::string* echo,
                                                      std::vector<Resume>* resumes) const {
    cursor = from.cursor;
    reader = from.reader;
    std::optional<Cluster> cluster;
    for (std::size_t at = from.start; at < end;) {
        const TextReader before = reader;
        const ShownPiece piece = reader.take(text_, at);
        const std::string_view bytes = std::string_view(text_).substr(at, piece.length);
        Position first{0, 0};
        if (piece.startsCluster || !cluster) {
            if (resumes != nullptr && at - resumes->back().start >= resumeSpacing) {
                resumes->push_back({at, cursor, before});
            }
            const std::int32_t columns = placePiece(cursor, piece, bytes, first, echo);
            cluster = Cluster{at, first, cursor, columns, piece.unsure, before};
        } else {
            cluster->columns += placePiece(cursor, piece, bytes, first, echo);
            cluster->end = cursor;
            cluster->unsure = cluster->unsure || piece.unsure;
        }
        at += piece.length;
    }
    return cluster;
}

// Where a piece goes, as the terminal places each code point: a letter that
// does not fit on this row starts the next; returns the columns it takes.
std::int32_t LineEditor::placePiece(Position& cursor, const ShownPiece& piece, std::string_view bytes,
                                    Position& at, std::string* echo) const {
    if (piece.kind == Shown::tab) {
        return placeTab(cursor, at, echo);
    }
    if (echo != nullptr) {
        reader_.appendShown(*echo, bytes, piece);
    }
    if (piece.kind == Shown::control) {
        // ^ and X are two letters, which the margin may part.
        at = place(cursor, 1);
        place(cursor, 1);
        return 2;
    }
    at = piece.columns > 0 ? place(cursor, piece.columns) : cursor;
    return piece.columns;
}

// Where a letter this wide starts: on the next row if it does not fit on this one.
LineEditor::Position LineEditor::place(Position& cursor, std::int32_t columns) const {
    if (width_ > 0 && cursor.column + columns > width_) {
        cursor = {cursor.row + 1, 0};
    }
    const Position start = cursor;
    cursor.column += columns;
    return start;
}

std::int32_t LineEditor::placeTab(Position& cursor, Position& at, std::string* echo) const {
    const std::int32_t stop = nextTabStop(cursor.column);
    if (width_ == 0 || stop < width_) {
        at = cursor;
        const std::int32_t columns = stop - cursor.column;
        cursor.column = stop;
        if (echo != nullptr) {
            *echo += '\t';
        }
        return columns;
    }
    // The terminal's tab would stop short of the right margin, and would not
    // wrap: spaces fill the row, or start the next.
    const std::int32_t from = cursor.column < width_ ? cursor.column : 0;
    const std::int32_t columns = std::min(nextTabStop(from), width_) - from;
    at = place(cursor, columns);
    if (echo != nullptr) {
        echo->append(static_cast<std::size_t>(columns), ' ');
    }
    return columns;
}

// What Ctrl+D gave away stays.
bool LineEditor::canErase() const {
    return last_ && last_->start >= keptBytes_;
}

void LineEditor::eraseCharacter() {
    if (canErase()) {
        removeLast();
        redrawAfterErase();
    }
}

void LineEditor::removeLast() {
    const Cluster last = *last_;
    const bool justBeforeCursor = cursor_ == last.end;
    if (last.unsure && !redrawFrom_) {
        redrawFrom_ = cursor_;
    }
    if (redrawFrom_) {
        // Terminals draw it in different widths: no count of columns is safe.
        erasedColumns_ += last.columns;
    } else if (justBeforeCursor && last.at.row == last.end.row && (width_ == 0 || last.end.column < width_)) {
        hooks_.echo(rubOut(last.columns));
    } else {
        // Across a wrap, or at the right margin, where Backspace does not go back as far.
        hooks_.echo(moveTo(cursor_, last.at) + std::string(static_cast<std::size_t>(last.columns), ' ') +
                    moveTo(last.end, last.at));
    }
    cursor_ = last.at;
    text_.erase(last.start);
    findLastCluster();
    moveToEndOfText();
}

// The cluster before the one erased, laid out again from the nearest resume point.
void LineEditor::findLastCluster() {
    while (resumes_.size() > 1 && resumes_.back().start >= text_.size()) {
        resumes_.pop_back();
    }
    Position cursor = cursor_;
    TextReader reader = reader_;
    last_ = layOut(resumes_.back(), text_.size(), cursor, reader, nullptr, nullptr);
    reader_ = reader;
    if (!last_) {
        reader_ = resumes_.back().reader;
    }
}

// A wide letter that wrapped left a blank at the row's end: the next letter goes there.
void LineEditor::moveToEndOfText() {
    const Position end = last_ ? last_->end : resumes_.front().cursor;
    const bool reachable = width_ == 0 || end.column < width_;
    if (reachable && end != cursor_) {
        if (!redrawFrom_) {
            hooks_.echo(moveTo(cursor_, end));
        }
        cursor_ = end;
    }
}

// The prompt and the text drawn again from the row the line begins on, on rows cleared.
void LineEditor::redrawAfterErase() {
    if (!redrawFrom_) {
        return;
    }
    // Cleared before it is drawn: with the text up to the right margin, an erase after it
    // would meet the wrap still to come, where terminals differ. An endless line is on one
    // row, which a terminal without cursor movement can draw again with CR, spaces and BS.
    const bool endless = width_ == 0;
    std::string echo = endless ? std::string("\r") : moveTo(*redrawFrom_, {0, 0}) + "\x1b[J";
    redrawFrom_.reset();
    echo += prompt_;
    startText();
    last_ = layOut(resumes_.front(), text_.size(), cursor_, reader_, &echo, &resumes_);
    if (endless) {
        const auto blanks = static_cast<std::size_t>(erasedColumns_);
        echo += std::string(blanks, ' ') + std::string(blanks, '\b');
    }
    erasedColumns_ = 0;
    hooks_.echo(echo);
}

void LineEditor::eraseWord() {
    while (canErase() && isSpaceAt(last_->start)) {
        removeLast();
    }
    while (canErase() && !isSpaceAt(last_->start)) {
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

bool LineEditor::isSpaceAt(std::size_t start) const {
    const char byte = text_[start];
    return byte == ' ' || byte == '\t';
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
