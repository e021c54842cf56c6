// Keys, lines and numbers from one stream; output buffered until a read.
#include "console/stream_console.hpp"

#include "console/input.hpp"
#include "console/keys.hpp"

namespace goblins {

namespace {

constexpr int escapeByte = 27;

} // namespace

Key StreamConsole::readKey() {
    flush();
    const auto byte = in_.get();
    if (byte == std::istream::traits_type::eof()) {
        in_.clear();
        return endOfInput;
    }
    if (byte != escapeByte) {
        return static_cast<unsigned char>(byte);
    }
    // The rest of a sequence in a stream is either there already or never comes.
    return decodeEscape([this]() -> std::optional<unsigned char> {
        const auto following = in_.get();
        if (following == std::istream::traits_type::eof()) {
            in_.clear();
            return std::nullopt;
        }
        return static_cast<unsigned char>(following);
    });
}

void StreamConsole::readLine(std::string& text) {
    flush();
    readLineFrom(in_, text);
}

bool StreamConsole::readNumber(std::int32_t& value) {
    flush();
    return readNumberFrom(in_, value);
}

void StreamConsole::skipChar() {
    skipCharFrom(in_);
}

void StreamConsole::write(std::string_view text) {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void StreamConsole::flush() {
    out_.flush();
}

} // namespace goblins
