// SPDX-License-Identifier: MIT
// The game's console where standard input is a pipe, a file or NUL: keys and
// lines from that one stream, bytes as they come.
#pragma once

#include "console/stream_console.hpp"
#include "platform/windows/console_output.hpp"

#include <iostream>

namespace goblins {

class PipedConsole final : public Console {
public:
    PipedConsole();
    ~PipedConsole() override;
    PipedConsole(const PipedConsole&) = delete;
    PipedConsole& operator=(const PipedConsole&) = delete;

    Key readKey() override { return lines_.readKey(); }
    void readLine(std::string& text) override { lines_.readLine(text); }
    bool readNumber(std::int32_t& value) override { return lines_.readNumber(value); }
    void skipChar() override { lines_.skipChar(); }
    void write(std::string_view text) override { lines_.write(text); }
    void flush() override { lines_.flush(); }

private:
    static PipedText::DecodeCodePage decoderOfStandardInput();

    Output output_;
    StreamConsole lines_{std::cin, output_.stream(), [this] { output_.fail(); }, decoderOfStandardInput()};
};

} // namespace goblins
