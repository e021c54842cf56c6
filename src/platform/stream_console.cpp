// SPDX-License-Identifier: MIT
// Keys, lines and numbers from one stream; output buffered until a read.
#include "platform/stream_console.hpp"

#include "platform/keys.hpp"

namespace goblins {

Key StreamConsole::readKey() {
    flush();
    const auto byte = in_.get();
    if (byte == std::istream::traits_type::eof()) {
        in_.clear();
        return endOfInput;
    }
    // The rest of a sequence in a stream is either there already or never comes.
    return decodeKey(static_cast<unsigned char>(byte), [this](auto /*wait*/) -> std::optional<unsigned char> {
        const auto following = in_.get();
        if (following == std::istream::traits_type::eof()) {
            in_.clear();
            return std::nullopt;
        }
        return static_cast<unsigned char>(following);
    });
}

void StreamConsole::write(std::string_view text) {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    // A full buffer is written out here, so a write can fail before any flush.
    if (!out_ && onWriteError_) {
        onWriteError_();
    }
}

void StreamConsole::flush() {
    out_.flush();
    if (!out_ && onWriteError_) {
        onWriteError_();
    }
}

} // namespace goblins
