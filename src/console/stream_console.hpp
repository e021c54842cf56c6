// SPDX-License-Identifier: MIT
// A console on plain streams: keys and typed lines come in order from one
// input stream, as when the game is driven through a pipe.
#pragma once

#include "console/typed_input.hpp"

#include <array>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace goblins {

// Piped text as the game reads it, whatever editor saved it: UTF-8, with a
// leading UTF-8 byte-order mark skipped, input that starts with a UTF-16LE or
// UTF-16BE byte-order mark read as UTF-16, and CR LF or a CR alone ending a line as LF
// does. Without a mark, the input is read in one encoding from start to end: UTF-8, or
// the given code page if there is one and the input is not UTF-8 throughout. Where the
// whole input could not be looked at ahead (a pipe), that is decided at the first line
// with bytes beyond ASCII, on the rest of that line.
class PipedText final : public std::streambuf {
public:
    // Text in a code page (never holding CR or LF) as UTF-8.
    using DecodeCodePage = std::function<std::string(std::string_view)>;
    // What was seen of the whole input before it was read (a file on disk can be looked at ahead).
    enum class WholeInput { unseen, utf8, notUtf8 };
    struct Decoding {
        DecodeCodePage decodeCodePage;
        WholeInput whole;
    };

    explicit PipedText(std::streambuf& source, Decoding decoding = {{}, WholeInput::unseen});

protected:
    int_type underflow() override;

private:
    void readByteOrderMark();
    int_type peekByte();
    int_type takeByte();
    std::optional<std::string> take();
    std::optional<std::string> nextCharacter();
    std::string restOfLine(std::string bytes);
    std::optional<std::string> nextUtf16Character();
    std::optional<char16_t> nextUtf16Unit();

    std::streambuf& source_;
    DecodeCodePage decodeCodePage_;
    enum class Encoding { utf8, utf16LittleEndian, utf16BigEndian };
    // Without a mark: UTF-8, the code page, or not known before the first line beyond ASCII.
    enum class Decision { utf8, codePage, undecided };
    bool started_ = false;
    Encoding encoding_ = Encoding::utf8;
    Decision decision_;
    // Bytes read while looking for a byte-order mark that was not there.
    std::string putBack_;
    // The character after a CR, read to see whether it was LF.
    std::optional<std::string> ahead_;
    std::string current_;
};

// Whether bytes taken in parts are UTF-8 throughout, as a file read ahead in parts is checked.
class Utf8Check {
public:
    void take(std::string_view bytes);
    // A sequence cut short at the end is no UTF-8.
    bool allUtf8() const { return !broken_ && unfinished_.empty(); }
    // No more bytes can make it UTF-8.
    bool broken() const { return broken_; }

private:
    std::string unfinished_;
    bool broken_ = false;
};

// The bytes of an input stream, the output shown first whenever taking the
// next one may wait: while the stream holds bytes already read or ready to be,
// the output gathers.
class WaitingInput final : public std::streambuf {
public:
    WaitingInput(std::streambuf& source, std::function<void()> beforeWait)
        : source_(source), beforeWait_(std::move(beforeWait)) {}

protected:
    int_type underflow() override;

private:
    std::streambuf& source_;
    std::function<void()> beforeWait_;
    std::array<char, 4096> buffer_{};
};

class StreamConsole final : public TypedInputConsole {
public:
    // `onWriteError` runs when the output can no longer be written.
    StreamConsole(std::istream& in, std::ostream& out, std::function<void()> onWriteError = {},
                  PipedText::Decoding decoding = {{}, PipedText::WholeInput::unseen})
        : input_(*in.rdbuf(), [this] { flush(); }), text_(input_, std::move(decoding)), out_(out),
          onWriteError_(std::move(onWriteError)) {}
    ~StreamConsole() override { flush(); }
    StreamConsole(const StreamConsole&) = delete;
    StreamConsole& operator=(const StreamConsole&) = delete;

    Key readKey() override;
    void write(std::string_view text) override;
    void flush() override;

private:
    std::istream& typedInput() override { return in_; }
    // Flushed by the input itself, just before it would wait.
    void showOutputBeforeRead() override {}

    WaitingInput input_;
    PipedText text_;
    std::istream in_{&text_};
    std::ostream& out_;
    std::function<void()> onWriteError_;
    // The output since the last flush, written to `out_` in one piece.
    std::string pending_;
};

} // namespace goblins
