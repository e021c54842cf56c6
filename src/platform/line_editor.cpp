// SPDX-License-Identifier: MIT
// Line editing in key mode: echo, erase, kill, word erase, end of file, signals.
#include "platform/line_editor.hpp"

#include "platform/text.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

namespace goblins {

namespace {

// Builds a typed line byte by byte and keeps the screen in step with it. readLine pulls bytes
// through the next hook and hands them to handle, which ends the line, edits it, raises a signal,
// skips an escape sequence or appends the byte. text_ holds the bytes, and characters_ records
// where each character starts and how many columns its echo takes. append and eraseCharacter
// change both together, and word and line erase go through eraseCharacter, so what is rubbed out
// matches what was shown.
constexpr unsigned char carriageReturn = '\r';
constexpr unsigned char lineFeed = '\n';
constexpr unsigned char backspace = 0x08;
constexpr unsigned char deleteByte = 0x7F;
constexpr unsigned char escape = 0x1B;
constexpr unsigned char tab = '\t';
constexpr std::int32_t tabStop = 8;

// True for tab too, so callers must single out tab first.
bool isControl(unsigned char byte) {
    return byte < 0x20 || byte == deleteByte;
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0U) == 0x80U;
}

// Bytes in the UTF-8 character that `lead` starts; 1 for anything else.
std::size_t utf8Length(unsigned char lead) {
    if ((lead & 0xE0U) == 0xC0U) {
        return 2;
    }
    if ((lead & 0xF0U) == 0xE0U) {
        return 3;
    }
    if ((lead & 0xF8U) == 0xF0U) {
        return 4;
    }
    return 1;
}

// Chinese, Japanese and Korean characters and most emoji take two columns.
bool isWide(char32_t codePoint) {
    constexpr std::pair<char32_t, char32_t> wideRanges[] = {
        {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
        {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
        {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
    };
    return std::any_of(std::begin(wideRanges), std::end(wideRanges),
                       [&](const auto& range) { return codePoint >= range.first && codePoint <= range.second; });
}

// A disabled editing character (0) matches nothing.
bool is(unsigned char byte, unsigned char editingKey) {
    return editingKey != 0 && byte == editingKey;
}

// Per column: step back, overwrite with a space, step back again, since a backspace alone only
// moves the cursor.
std::string rubOut(std::int32_t columns) {
    std::string erase;
    for (std::int32_t i = 0; i < columns; ++i) {
        erase += "\b \b";
    }
    return erase;
}

} // namespace

std::optional<std::string> LineEditor::readLine(std::int32_t promptColumns) {
    text_.clear();
    characters_.clear();
    promptColumns_ = promptColumns;
    for (;;) {
        const auto byte = hooks_.next(waitForInput);
        if (!byte) {
            lastEnd_ = LineEnd::inputEnded;
            break;
        }
        if (handle(*byte)) {
            break;
        }
    }
    switch (lastEnd_) {
    case LineEnd::carriageReturn:
    // Both endings give "\n". The LF of a CR LF pair is not dropped here: the next read would
    // return it as an empty line, so lastEnd() lets the caller tell.
    case LineEnd::lineFeed: return text_ + "\n";
    case LineEnd::endOfFile:
    case LineEnd::inputEnded: break;
    }
    // Ctrl+D after some text still delivers that text; only on an empty line does it count as the
    // end of input.
    if (text_.empty()) {
        return std::nullopt;
    }
    return text_;
}

bool LineEditor::handle(unsigned char byte) {
    if (endsLine(byte)) {
        return true;
    }
    if (byte == escape) {
        // A cursor or function key has no place in a typed line.
        decodeKey(byte, hooks_.next);
    } else if (is(byte, keys_.erase) || byte == deleteByte || byte == backspace) {
        eraseCharacter();
    } else if (is(byte, keys_.kill)) {
        eraseLine();
    } else if (is(byte, keys_.wordErase)) {
        eraseWord();
    } else if (is(byte, keys_.interrupt)) {
        // The typed text is untouched, so if raise returns, reading goes on with the same line.
        hooks_.raise(LineSignal::interrupt);
    } else if (is(byte, keys_.quit)) {
        hooks_.raise(LineSignal::quit);
    } else if (is(byte, keys_.suspend)) {
        hooks_.raise(LineSignal::suspend);
    } else {
        append(byte);
    }
    return false;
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
    // Measured before the byte is added: after 0xC3 one byte of two is there, so 0xA9 joins it. A
    // stray continuation byte, or one too many, starts a character of its own.
    const bool continues = isContinuation(byte) && !characters_.empty() &&
                           text_.size() - characters_.back().start <
                               utf8Length(static_cast<unsigned char>(text_[characters_.back().start]));
    text_ += static_cast<char>(byte);
    if (continues) {
        hooks_.echo(std::string(1, static_cast<char>(byte)));
        Character& last = characters_.back();
        const std::string_view bytes = std::string_view(text_).substr(last.start);
        std::size_t at = 0;
        // Width is known only once the last byte is in: E4 B8 AD is U+4E2D, so its count goes from
        // 1 to 2 on the third byte.
        if (bytes.size() == utf8Length(static_cast<unsigned char>(bytes.front())) && isWide(decodeUtf8(bytes, at))) {
            last.columns = 2;
        }
        return;
    }
    std::int32_t columns = 1;
    if (byte == tab) {
        // With a prompt of 2 columns and "abc" typed, column() is 5 and the tab takes 3.
        columns = tabStop - column() % tabStop;
    } else if (isControl(byte)) {
        columns = 2;
    }
    // Must come before echoOf, which looks the character up here.
    characters_.push_back({text_.size() - 1, columns});
    hooks_.echo(echoOf(characters_.size() - 1));
}

void LineEditor::eraseCharacter() {
    if (characters_.empty()) {
        return;
    }
    hooks_.echo(rubOut(characters_.back().columns));
    // Cuts from the start of the last character, so all its UTF-8 bytes go at once.
    text_.erase(characters_.back().start);
    characters_.pop_back();
}

// Trailing blanks go first, then the word: "take sword " becomes "take ". The emptiness test must
// precede size() - 1, which would wrap at zero.
void LineEditor::eraseWord() {
    while (!characters_.empty() && isSpaceAt(characters_.size() - 1)) {
        eraseCharacter();
    }
    while (!characters_.empty() && !isSpaceAt(characters_.size() - 1)) {
        eraseCharacter();
    }
}

void LineEditor::eraseLine() {
    while (!characters_.empty()) {
        eraseCharacter();
    }
}

bool LineEditor::isSpaceAt(std::size_t character) const {
    const char byte = text_[characters_[character].start];
    return byte == ' ' || byte == '\t';
}

std::string LineEditor::echoOf(std::size_t character) const {
    const std::size_t start = characters_[character].start;
    const std::size_t end = character + 1 < characters_.size() ? characters_[character + 1].start : text_.size();
    const auto lead = static_cast<unsigned char>(text_[start]);
    // Control bytes show as ^X, the way the terminal's own echo shows them.
    if (isControl(lead) && lead != tab) {
        // Flipping bit 0x40 gives the letter: 0x01 becomes 'A', shown as ^A.
        return {'^', static_cast<char>(lead ^ 0x40U)};
    }
    return text_.substr(start, end - start);
}

std::string LineEditor::echoOfText() const {
    std::string echo;
    for (std::size_t i = 0; i < characters_.size(); ++i) {
        echo += echoOf(i);
    }
    return echo;
}

// Counts from the prompt's start and never wraps at the window's edge; tab widths depend on it.
std::int32_t LineEditor::column() const {
    std::int32_t columns = promptColumns_;
    for (const Character& character : characters_) {
        columns += character.columns;
    }
    return columns;
}

} // namespace goblins
