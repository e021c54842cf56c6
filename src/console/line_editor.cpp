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
constexpr unsigned char backspace = 0x08;
constexpr unsigned char deleteByte = 0x7F;
// A terminal narrower than a wide letter is taken as an endless line.
constexpr std::int32_t narrowestWidth = 2;

// A disabled editing character (0) matches nothing.
bool is(unsigned char byte, unsigned char editingKey) {
    return editingKey != 0 && byte == editingKey;
}

} // namespace

std::optional<std::string> LineEditor::readLine(std::string_view prompt) {
    // A long paste read before leaves no memory held.
    line_.text.clear();
    pending_.clear();
    quoteNext_ = false;
    line_.prompt = prompt;
    startLayout();
    line_.startText(charset());
    erasing_.keep(0);
    return readRest();
}

std::optional<std::string> LineEditor::continueLine() {
    erasing_.keep(line_.text.size());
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
    const std::size_t kept = erasing_.kept();
    switch (lastEnd_) {
    case LineEnd::carriageReturn:
    case LineEnd::lineFeed: return line_.text.bytes().substr(kept) + "\n";
    case LineEnd::endOfFile:
    case LineEnd::inputEnded: break;
    }
    if (line_.text.size() == kept) {
        return std::nullopt;
    }
    return line_.text.bytes().substr(kept);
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
    line_.layout.draw(line_.text.bytes(), line_.text.first(), line_.text.size(), echo);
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
    if (clear == Clear::belowWhereMovable && !line_.layout.endless()) {
        echo += "\x1b[J";
    }
    echo += line_.prompt;
    askedAboutLast_ = false;
    line_.startText(charset());
    line_.takeLaidOut(line_.layout.drawNotingResumes(line_.text, echo));
    hooks_.echo(echo);
}

// The window's height in rows; 0: unknown.
std::int32_t LineEditor::rows() const {
    return hooks_.rows ? hooks_.rows() : 0;
}

void LineEditor::followWidth() {
    const std::int32_t width = usableWidth();
    if (width == line_.layout.width()) {
        return;
    }
    const std::int32_t above = rowsAboveAfterResize(width);
    redraw(LineLayout::moveTo({above, line_.cursor.column}, {0, 0}) + "\x1b[J");
}

// Most clusters are of no disputed width, and cost nothing more here.
void LineEditor::settleLast() {
    if (!line_.last->disputed) {
        return;
    }
    line_.layout.settle(*line_.last, std::string_view(line_.text.bytes()).substr(line_.last->start),
                        line_.cursor);
    askWidthOfLast();
}

// Typed bytes wait in their order while the answer is on its way; a resize or a continue
// met meanwhile is followed once it is in.
void LineEditor::askWidthOfLast() {
    if (!line_.last->disputed || !hooks_.ask) {
        return;
    }
    const Cluster cluster = *line_.last;
    const std::string bytes = line_.text.bytes().substr(cluster.start);
    std::vector<Input> met;
    const std::size_t askedBefore = questions_.questionsWritten();
    const auto reply = questions_.askAbout(bytes, met);
    askedAboutLast_ = askedAboutLast_ || questions_.questionsWritten() > askedBefore;
    // After a new width or a stop met meanwhile, the cursor may stand on rows wrapped again
    // or below the shell's notice: the answer tells no width then.
    const bool moved = usableWidth() != line_.layout.width() ||
                       std::any_of(met.begin(), met.end(),
                                   [](const Input& input) { return input.kind == Input::Kind::continued; });
    if (reply && !moved && questions_.learnFrom(*reply, cluster, bytes, line_.layout.width()) && line_.last &&
        line_.last->start == cluster.start) {
        line_.layout.settle(*line_.last, bytes, line_.cursor);
    }
    for (const Input& input : met) {
        follow(input);
    }
}

// How many rows above the cursor the line starts now; without an answer, the rows as drawn.
std::int32_t LineEditor::rowsAboveAfterResize(std::int32_t width) {
    const std::int32_t asDrawn = line_.cursor.row - line_.topRowInWindow(rows());
    std::vector<Input> met;
    const auto reply = width > 0 ? questions_.askWhereTheCursorIs(met) : std::nullopt;
    // A resize met meanwhile is followed by the redraw at the width then; a continue is not.
    for (const Input& input : met) {
        if (input.kind == Input::Kind::continued && input.keys != nullptr) {
            keys_ = *input.keys;
        }
    }
    return rowsAboveOnceResized(line_.cursor, line_.layout.width(), width, asDrawn, reply);
}

std::int32_t LineEditor::usableWidth() const {
    const std::int32_t width = hooks_.columns ? hooks_.columns() : 0;
    return width >= narrowestWidth ? width : 0;
}

// The terminal's width, and the cursor where the prompt left it.
void LineEditor::startLayout() {
    line_.layout = LineLayout(usableWidth(), &questions_.learned());
    line_.promptEnd = line_.layout.afterPrompt(line_.prompt);
    line_.cursor = line_.promptEnd;
    line_.deepestRow = line_.cursor.row;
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

// What each editing key does: erase, kill, word erase, literal next, reprint, flow control
// and signals. Returns false when the byte is text.
bool LineEditor::handleEditingKey(unsigned char byte) {
    if (is(byte, keys_.erase) || byte == deleteByte || byte == backspace) {
        erasing_.eraseCharacter(line_, erasingScreen());
    } else if (is(byte, keys_.kill)) {
        erasing_.eraseLine(line_, erasingScreen());
    } else if (is(byte, keys_.wordErase)) {
        erasing_.eraseWord(line_, erasingScreen());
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

LineErasing::Screen LineEditor::erasingScreen() const {
    return {hooks_.echo, rows(), charset()};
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
    if (!keys_.utf8 || !line_.last) {
        return;
    }
    const std::string last = line_.text.bytes().substr(line_.last->start);
    const Utf8Step step = stepUtf8(last, 0);
    if (step.cutShort && step.length == last.size() && continuesUtf8(last, byte)) {
        erasing_.removeLast(line_, erasingScreen());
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
    const TextReader before = line_.reader;
    const ShownPiece piece = line_.reader.take(bytes, 0);
    if (line_.last && !piece.startsCluster) {
        extendCluster(bytes, piece);
    } else {
        startCluster(bytes, piece, before);
    }
}

void LineEditor::startCluster(std::string_view bytes, const ShownPiece& piece, const TextReader& before) {
    const std::size_t start = line_.text.size();
    askedAboutLast_ = false;
    line_.text.noteClusterStart(start, line_.cursor, before);
    line_.text.append(bytes);
    std::string echo;
    Position at{0, 0};
    const std::int32_t columns = line_.layout.placePiece(line_.cursor, piece, bytes, at, line_.reader, &echo);
    line_.last = Cluster{start, at, line_.cursor, columns, piece.unsure, piece.disputed, before};
    line_.noteCursorRow();
    hooks_.echo(echo);
    settleLast();
}

// A mark, a joiner and what it joins, the second half of a flag: the cluster
// grows, and one Backspace takes it back whole.
void LineEditor::extendCluster(std::string_view bytes, const ShownPiece& piece) {
    line_.text.append(bytes);
    Cluster& last = *line_.last;
    last.unsure = last.unsure || piece.unsure;
    last.disputed = last.disputed || piece.disputed;
    if (line_.cursor == last.end && !askedAboutLast_) {
        std::string echo;
        Position at{0, 0};
        last.columns += line_.layout.placePiece(line_.cursor, piece, bytes, at, line_.reader, &echo);
        last.end = line_.cursor;
        line_.noteCursorRow();
        hooks_.echo(echo);
        settleLast();
        return;
    }
    // Backspace left the cursor on the next row, or a question ended the cluster the terminal
    // drew: the cluster is drawn again whole, and what its part left beyond it cleared.
    const Position partEnd = line_.cursor;
    std::string echo = LineLayout::moveTo(line_.cursor, last.at);
    const Resume from{last.start, last.at, last.before};
    line_.takeLaidOut(line_.layout.draw(line_.text.bytes(), from, line_.text.size(), echo));
    if (askedAboutLast_ && line_.cursor.row == partEnd.row && line_.cursor.column < partEnd.column) {
        echo += "\x1b[K";
    }
    hooks_.echo(echo);
    askedAboutLast_ = false;
    askWidthOfLast();
}

} // namespace goblins
