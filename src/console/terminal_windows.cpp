// The Windows platform: keys through the console's unechoed key read, or plain
// streams when standard input is not a console; the C library's dice; Sleep.
#include "console/platform.hpp"
#include "console/stream_console.hpp"

#include <cstdlib>
#include <ctime>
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

class LibraryDice final : public Dice {
public:
    explicit LibraryDice(std::time_t seconds) { std::srand(static_cast<unsigned int>(seconds)); }
    std::int32_t draw() override { return std::rand(); }
};

class SleepingPause final : public Pause {
public:
    void sleepFor(std::int32_t milliseconds) override { Sleep(static_cast<DWORD>(milliseconds)); }
};

} // namespace

Platform openPlatform() {
    Platform platform;
    platform.dice = std::make_unique<LibraryDice>(std::time(nullptr));
    platform.pause = std::make_unique<SleepingPause>();
    std::ios::sync_with_stdio(false);
    if (_isatty(_fileno(stdin)) != 0) {
        platform.console = std::make_unique<WindowsConsole>();
    } else {
        platform.console = std::make_unique<StreamConsole>(std::cin, std::cout);
    }
    return platform;
}

} // namespace goblins
