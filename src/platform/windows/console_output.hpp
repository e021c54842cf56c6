// SPDX-License-Identifier: MIT
// The game's standard output: the console's wide write, gathered until a
// flush, or the bytes of std::cout where it is no console.
#pragma once

#include <iostream>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "platform/windows/console_api.hpp"

#include <windows.h>

namespace goblins {

// Text for the console collects here and leaves in one wide write at each flush.
class ConsoleOutput final : public std::streambuf {
public:
    ConsoleOutput(ConsoleApi& console, HANDLE output) : console_(console), output_(output) {}
    DWORD lastError() const { return lastError_; }

protected:
    int_type overflow(int_type byte) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool writeAll(std::wstring_view text);

    ConsoleApi& console_;
    HANDLE output_;
    std::string pending_;
    DWORD lastError_ = 0;
};

// Standard output: the console's wide write when it is a console, otherwise
// the bytes of std::cout, in text mode (CR LF) as Windows programs write files.
class Output {
public:
    // `standardOutput` is written through `console` where it is a console.
    Output(ConsoleApi& console, HANDLE standardOutput);
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    std::ostream& stream() { return console_ ? consoleStream_ : std::cout; }
    bool isConsole() const { return console_.has_value(); }

    // Shows what was written; a failure ends the game.
    void flush();
    [[noreturn]] void fail() const;

private:
    std::optional<ConsoleOutput> console_;
    std::ostream consoleStream_{nullptr};
};

} // namespace goblins
