// SPDX-License-Identifier: MIT
// Line editing in key mode: the editor's loop, the text typed and echoed, and
// the line drawn again after a resize, a continue or Ctrl+R.
#include "console/line_editor.hpp"

#include "console/text.hpp"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace goblins {

namespace {

constexpr unsigned char carriageReturn = '\r';
constexpr unsigned char lineFeed = '\n';
constexpr unsigned char escape = 0x1B;
// A terminal narrower than a wide letter is taken as an endless line.
constexpr std::int32_t narrowestWidth = 2;

bool is(unsigned char byte, unsigned char editingKey) {
    return editingKey != 0 && byte == editingKey;
}

} // namespace

std::optional<std::string> LineEditor::readLine(std::string_view prompt) {
    // A long paste read before leaves no memory held.
    text_.clear();
    pending_.clear();
    quoteNext_ = false;
    prompt_ = prompt;
    startLayout();
    startText();
    erase_.keptBytes = 0;
    return readRest();
}

// No text yet: the next cluster starts where the prompt ends.
void LineEditor::startText() {
    reader_ = TextReader(charset());
    text_.startAt({0, promptEnd_, reader_});
    last_.reset();
}

std::optional<std::string> LineEditor::continueLine() {
    erase_.keptBytes = text_.size();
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
    const std::size_t kept = erase_.keptBytes;
    switch (lastEnd_) {
    case LineEnd::carriageReturn:
    case LineEnd::lineFeed: return text_.bytes().substr(kept) + "\n";
    case LineEnd::endOfFile:
    case LineEnd::inputEnded: break;
    }
    if (text_.size() == kept) {
        return std::nullopt;
    }
    return text_.bytes().substr(kept);
}

void LineEditor::follow(const Input& input) {
    switch (input.kind) {
    case Input::Kind::resized: followWidth(); break;
    case Input::Kind::continued:
        if (input.keys != nullptr) {
            keys_ = *input.keys;
        }
        showAgain();
        break;
    case Input::Kind::byte:
    case Input::Kind::interrupted:
    case Input::Kind::timedOut:
    case Input::Kind::reply:
    case Input::Kind::ended: break;
    }
}

std::string LineEditor::echoOfText() const {
    std::string echo;
    layout_.draw(text_.bytes(), text_.first(), text_.size(), echo);
    return echo;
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
    if (clear == Clear::belowWhereMovable && !layout_.endless()) {
        echo += "\x1b[J";
    }
    echo += prompt_;
    startText();
    takeLaidOut(layout_.drawNotingResumes(text_, echo));
    hooks_.echo(echo);
}

void LineEditor::takeLaidOut(const LaidOut& laidOut) {
    last_ = laidOut.last;
    cursor_ = laidOut.cursor;
    reader_ = laidOut.reader;
    noteCursorRow();
}

// With the cursor once on the window's last row, the window's top row was the line's row
// that many rows above: whatever the window showed before, that much is exact.
std::int32_t LineEditor::topRowInWindow() const {
    const std::int32_t rows = hooks_.rows ? hooks_.rows() : 0;
    return rows > 0 ? std::max(0, deepestRow_ - (rows - 1)) : 0;
}

void LineEditor::followWidth() {
    const std::int32_t width = usableWidth();
    if (width == layout_.width()) {
        return;
    }
    const std::int32_t above = rowsAboveAfterResize(width);
    redraw(LineLayout::moveTo({above, cursor_.column}, {0, 0}) + "\x1b[J");
}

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
    std::vector<Input> met;
    const auto reply = questions_.askAbout(bytes, met);
    // After a new width or a stop met meanwhile, the cursor may stand on rows wrapped again
    // or below the shell's notice: the answer tells no width then.
    const bool moved = usableWidth() != layout_.width() ||
                       std::any_of(met.begin(), met.end(),
                                   [](const Input& input) { return input.kind == Input::Kind::continued; });
    if (reply && !moved && questions_.learnFrom(*reply, cluster, bytes, layout_.width()) && last_ &&
        last_->start == cluster.start) {
        layout_.settle(*last_, bytes, cursor_);
    }
    for (const Input& input : met) {
        follow(input);
    }
}

// How many rows above the cursor the line starts now; without an answer, the rows as drawn.
std::int32_t LineEditor::rowsAboveAfterResize(std::int32_t width) {
    const std::int32_t asDrawn = cursor_.row - topRowInWindow();
    std::vector<Input> met;
    const auto reply = width > 0 ? questions_.askWhereTheCursorIs(met) : std::nullopt;
    // A resize met meanwhile is followed by the redraw at the width then; a continue is not.
    for (const Input& input : met) {
        if (input.kind == Input::Kind::continued && input.keys != nullptr) {
            keys_ = *input.keys;
        }
    }
    return rowsAboveOnceResized(cursor_, layout_.width(), width, asDrawn, reply);
}

std::int32_t LineEditor::usableWidth() const {
    const std::int32_t width = hooks_.columns ? hooks_.columns() : 0;
    return width >= narrowestWidth ? width : 0;
}

// The terminal's width, and the cursor where the prompt left it.
void LineEditor::startLayout() {
    layout_ = LineLayout(usableWidth(), &questions_.learned());
    promptEnd_ = layout_.afterPrompt(prompt_);
    cursor_ = promptEnd_;
    deepestRow_ = cursor_.row;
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
            case Input::Kind::reply:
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
    return std::any_of(typed.begin(), typed.end(),
                       [this](char c) { return handle(static_cast<unsigned char>(c)); });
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
    const std::string last = text_.bytes().substr(last_->start);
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
    text_.noteClusterStart(start, cursor_, before);
    text_.append(bytes);
    std::string echo;
    Position at{0, 0};
    const std::int32_t columns = layout_.placePiece(cursor_, piece, bytes, at, reader_, &echo);
    last_ = Cluster{start, at, cursor_, columns, piece.unsure, piece.disputed, before};
    noteCursorRow();
    hooks_.echo(echo);
    settleLast();
}

// A mark, a joiner and what it joins, the second half of a flag: the cluster
// grows, and one Backspace takes it back whole.
void LineEditor::extendCluster(std::string_view bytes, const ShownPiece& piece) {
    text_.append(bytes);
    Cluster& last = *last_;
    last.unsure = last.unsure || piece.unsure;
    last.disputed = last.disputed || piece.disputed;
    if (cursor_ == last.end) {
        std::string echo;
        Position at{0, 0};
        last.columns += layout_.placePiece(cursor_, piece, bytes, at, reader_, &echo);
        last.end = cursor_;
        noteCursorRow();
        hooks_.echo(echo);
        settleLast();
        return;
    }
    // Backspace left the cursor on the next row: the cluster is drawn again whole.
    std::string echo = LineLayout::moveTo(cursor_, last.at);
    const Resume from{last.start, last.at, last.before};
    takeLaidOut(layout_.draw(text_.bytes(), from, text_.size(), echo));
    hooks_.echo(echo);
    askWidthOfLast();
}

} // namespace goblins
