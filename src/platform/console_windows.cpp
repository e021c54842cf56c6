// SPDX-License-Identifier: MIT
// The Windows platform: keys through the console's unechoed key read, or plain
// streams when standard input is not a console; Sleep.
#include "platform/platform.hpp"
#include "platform/stream_console.hpp"

#include <iostream>

#include <conio.h>
#include <io.h>
#include <windows.h>

namespace goblins {

namespace {

// The console's key read returns cursor and function keys as one of these, then a second code.
constexpr int extendedKeyPrefix = 0;
constexpr int otherExtendedKeyPrefix = 224;
constexpr int noKey = -1;

class WindowsConsole final : public Console {
public:
    WindowsConsole() : lines_(std::cin, std::cout) {}

    Key readKey() override {
        flush();
        const int code = _getch();
        if (code == noKey) {
            return endOfInput;
        }
        if (code == extendedKeyPrefix || code == otherExtendedKeyPrefix) {
            // Both codes make one key, so the second never acts as a command.
            _getch();
            return unboundKey;
        }
        return static_cast<unsigned char>(code);
    }

    void readLine(std::string& text) override { lines_.readLine(text); }
    bool readNumber(std::int32_t& value) override { return lines_.readNumber(value); }
    void skipChar() override { lines_.skipChar(); }
    void write(std::string_view text) override { lines_.write(text); }
    void flush() override { lines_.flush(); }

private:
    StreamConsole lines_;
};

class SleepingPause final : public Pause {
public:
    void sleepFor(std::int32_t milliseconds) override { Sleep(static_cast<DWORD>(milliseconds)); }
};

} // namespace

std::unique_ptr<Pause> openPause() {
    return std::make_unique<SleepingPause>();
}

std::unique_ptr<Console> openConsole() {
    std::ios::sync_with_stdio(false);
    if (_isatty(_fileno(stdin)) != 0) {
        return std::make_unique<WindowsConsole>();
    }
    return std::make_unique<StreamConsole>(std::cin, std::cout);
}

} // namespace goblins
