// SPDX-License-Identifier: MIT
// The game's console where standard input is a pipe, a file or NUL: keys and
// lines from that one stream, bytes as they come.
#pragma once

#include "console/stream_console.hpp"
#include "platform/windows/console_api.hpp"
#include "platform/windows/console_output.hpp"
#include "platform/windows/console_widths.hpp"

#include <iostream>
#include <string>
#include <string_view>

#include <windows.h>

namespace goblins {

// Bytes in a code page as UTF-8.
std::string decodeCodePage(UINT codePage, std::string_view bytes);

// How the bytes of `input` are read where they carry no byte-order mark. A file
// on disk is looked at ahead, from where it is read on, and put back there: UTF-8
// if all of it is, else the ANSI code page, as Notepad saves. A pipe or a device
// is decided at its first line beyond ASCII, else in the console's code page, as
// cmd and its commands write (the ANSI one where there is no console, code page 0).
PipedText::Decoding decodingOfInput(HANDLE input, UINT consoleCodePage, UINT ansiCodePage);

class PipedConsole final : public Console {
public:
    // On standard input and output.
    PipedConsole();
    // On `input`, and on `output` through `console`.
    PipedConsole(ConsoleApi& console, std::istream& input, HANDLE output, PipedText::Decoding decoding);
    ~PipedConsole() override;
    PipedConsole(const PipedConsole&) = delete;
    PipedConsole& operator=(const PipedConsole&) = delete;

    Key readKey() override { return lines_.readKey(); }
    void readLine(std::string& text) override { lines_.readLine(text); }
    bool readNumber(std::int32_t& value) override { return lines_.readNumber(value); }
    void skipChar() override { lines_.skipChar(); }
    void write(std::string_view text) override;
    void flush() override { lines_.flush(); }
    const DrawnWidths* drawnWidths() const override { return widths_.learned(); }

private:
    Output output_;
    ConsoleWidths widths_;
    StreamConsole lines_;
};

} // namespace goblins
