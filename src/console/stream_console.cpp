// SPDX-License-Identifier: MIT
// Keys, lines and numbers from one stream; output buffered until a read.
#include "console/stream_console.hpp"

#include "console/keys.hpp"
#include "console/text.hpp"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string_view>

namespace goblins {

namespace {

using Traits = std::streambuf::traits_type;

constexpr char carriageReturn = '\r';
constexpr char lineFeed = '\n';

// Whether the decoder would take more bytes after these.
bool isCutShort(const std::string& bytes) {
    return stepUtf8(bytes, 0).cutShort;
}

// Whether the byte goes on with the sequence begun, as the decoder reads it.
bool continuesSequence(const std::string& bytes, Traits::int_type next) {
    if (Traits::eq_int_type(next, Traits::eof())) {
        return false;
    }
    return continuesUtf8(bytes, static_cast<unsigned char>(Traits::to_char_type(next)));
}

} // namespace

PipedText::PipedText(std::streambuf& source, Decoding decoding)
    : source_(source), decodeCodePage_(std::move(decoding.decodeCodePage)) {
    const bool codePageWanted = decodeCodePage_ && decoding.whole != WholeInput::utf8;
    if (!codePageWanted) {
        decision_ = Decision::utf8;
    } else {
        decision_ = decoding.whole == WholeInput::notUtf8 ? Decision::codePage : Decision::undecided;
    }
}

PipedText::int_type PipedText::underflow() {
    if (!started_) {
        readByteOrderMark();
    }
    std::optional<std::string> text = take();
    if (!text) {
        return traits_type::eof();
    }
    // CR LF, LF and a CR alone (old Macintosh files, which Notepad keeps) each end a line.
    if (*text == std::string(1, carriageReturn)) {
        text = std::string(1, lineFeed);
        ahead_ = nextCharacter();
        if (ahead_ && *ahead_ == *text) {
            ahead_.reset();
        }
    }
    current_ = std::move(*text);
    setg(current_.data(), current_.data(),
         std::next(current_.data(), static_cast<std::ptrdiff_t>(current_.size())));
    return traits_type::to_int_type(*gptr());
}

// Looks at the first bytes only as far as they match a mark.
void PipedText::readByteOrderMark() {
    started_ = true;
    const auto matches = [this](std::string_view mark) {
        // Each byte that matches is taken, to be given back if the mark is not there.
        return std::all_of(mark.begin(), mark.end(), [this](char expected) {
            if (source_.sgetc() != static_cast<unsigned char>(expected)) {
                return false;
            }
            putBack_ += traits_type::to_char_type(source_.sbumpc());
            return true;
        });
    };
    if (matches("\xEF\xBB\xBF")) {
        putBack_.clear();
        decision_ = Decision::utf8;
    } else if (putBack_.empty() && matches("\xFF\xFE")) {
        putBack_.clear();
        encoding_ = Encoding::utf16LittleEndian;
    } else if (putBack_.empty() && matches("\xFE\xFF")) {
        putBack_.clear();
        encoding_ = Encoding::utf16BigEndian;
    }
}

PipedText::int_type PipedText::peekByte() {
    if (!putBack_.empty()) {
        return traits_type::to_int_type(putBack_.front());
    }
    return source_.sgetc();
}

PipedText::int_type PipedText::takeByte() {
    if (!putBack_.empty()) {
        const int_type byte = traits_type::to_int_type(putBack_.front());
        putBack_.erase(0, 1);
        return byte;
    }
    return source_.sbumpc();
}

std::optional<std::string> PipedText::take() {
    if (ahead_) {
        std::optional<std::string> text = std::move(ahead_);
        ahead_.reset();
        return text;
    }
    return nextCharacter();
}

// One character as UTF-8, or the rest of a line where it is in a code page or
// that is still to be decided. A byte that is no part of a character stays as it is.
std::optional<std::string> PipedText::nextCharacter() {
    if (encoding_ != Encoding::utf8) {
        return nextUtf16Character();
    }
    const int_type first = takeByte();
    if (traits_type::eq_int_type(first, traits_type::eof())) {
        return std::nullopt;
    }
    std::string bytes(1, traits_type::to_char_type(first));
    if (first < 0x80 || decision_ == Decision::utf8) {
        // Only a sequence begun looks ahead: a key waits for no byte after it.
        while (isCutShort(bytes) && continuesSequence(bytes, peekByte())) {
            bytes += traits_type::to_char_type(takeByte());
        }
        return bytes;
    }
    // A double-byte code page's second bytes may be ASCII: the line goes whole.
    bytes = restOfLine(std::move(bytes));
    if (decision_ == Decision::undecided) {
        Utf8Check check;
        check.take(bytes);
        decision_ = check.allUtf8() ? Decision::utf8 : Decision::codePage;
    }
    return decision_ == Decision::utf8 ? bytes : decodeCodePage_(bytes);
}

std::string PipedText::restOfLine(std::string bytes) {
    for (int_type next = peekByte();
         !traits_type::eq_int_type(next, traits_type::eof()) && next != carriageReturn && next != lineFeed;
         next = peekByte()) {
        bytes += traits_type::to_char_type(takeByte());
    }
    return bytes;
}

void Utf8Check::take(std::string_view bytes) {
    if (broken_) {
        return;
    }
    std::string text = std::move(unfinished_);
    unfinished_.clear();
    text.append(bytes);
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Step step = stepUtf8(text, at);
        if (step.cutShort) {
            unfinished_ = text.substr(at);
            return;
        }
        if (!step.wellFormed) {
            broken_ = true;
            return;
        }
        at += step.length;
    }
}

std::optional<std::string> PipedText::nextUtf16Character() {
    const std::optional<char16_t> unit = nextUtf16Unit();
    if (!unit) {
        return std::nullopt;
    }
    std::u16string units(1, *unit);
    if (isHighSurrogate(*unit)) {
        if (const std::optional<char16_t> second = nextUtf16Unit()) {
            units += *second;
        }
    }
    return utf16ToUtf8(units);
}

// In the byte order of the mark; a last odd byte is a broken unit.
std::optional<char16_t> PipedText::nextUtf16Unit() {
    const int_type first = takeByte();
    if (traits_type::eq_int_type(first, traits_type::eof())) {
        return std::nullopt;
    }
    const int_type second = takeByte();
    if (traits_type::eq_int_type(second, traits_type::eof())) {
        return char16_t{0xFFFD};
    }
    const bool lowFirst = encoding_ == Encoding::utf16LittleEndian;
    const auto low = static_cast<unsigned>(lowFirst ? first : second);
    const auto high = static_cast<unsigned>(lowFirst ? second : first);
    return static_cast<char16_t>(low | (high << 8U));
}

WaitingInput::int_type WaitingInput::underflow() {
    std::streamsize ready = source_.in_avail();
    if (ready <= 0) {
        beforeWait_();
        if (traits_type::eq_int_type(source_.sgetc(), traits_type::eof())) {
            return traits_type::eof();
        }
        ready = std::max<std::streamsize>(source_.in_avail(), 1);
    }
    const std::streamsize count = source_.sgetn(
        buffer_.data(), std::min<std::streamsize>(ready, static_cast<std::streamsize>(buffer_.size())));
    if (count <= 0) {
        return traits_type::eof();
    }
    setg(buffer_.data(), buffer_.data(), std::next(buffer_.data(), count));
    return traits_type::to_int_type(*gptr());
}

namespace {

// The output gathers up to this much while the input holds more commands.
constexpr std::size_t outputGathered = std::size_t{64} * 1024;

} // namespace

Key StreamConsole::readKey() {
    const auto byte = in_.get();
    if (byte == std::istream::traits_type::eof()) {
        in_.clear();
        return endOfInput;
    }
    // The rest of a sequence in a stream is either there already or never comes.
    return decodeKey(
        static_cast<unsigned char>(byte),
        [this](std::chrono::milliseconds wait) -> std::optional<unsigned char> {
            // A pipe carries no bursts a terminal wrote (mouse reports): "ESC [ M" is SCO's F1.
            if (wait == std::chrono::milliseconds::zero()) {
                return std::nullopt;
            }
            const auto following = in_.get();
            if (following == std::istream::traits_type::eof()) {
                in_.clear();
                return std::nullopt;
            }
            return static_cast<unsigned char>(following);
        },
        [this](unsigned char /*left*/) { in_.unget(); });
}

void StreamConsole::write(std::string_view text) {
    pending_ += text;
    if (pending_.size() >= outputGathered) {
        flush();
    }
}

void StreamConsole::flush() {
    if (!pending_.empty()) {
        out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
        pending_.clear();
    }
    out_.flush();
    if (!out_ && onWriteError_) {
        onWriteError_();
    }
}

} // namespace goblins
