// SPDX-License-Identifier: MIT
// The Windows platform. At a console: keys from its input events, typed lines
// from its own line read (echoed and edited by the console), text out through
// its wide write; UTF-16 there, UTF-8 inside. When standard input is no
// console: keys and lines from the one stream, bytes as they come. At the end
// of a game in a window of its own, a key before the window closes. Sleep.
#include "console/stream_console.hpp"
#include "console/text.hpp"
#include "console/typed_input.hpp"
#include "console/windows_input.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <streambuf>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace goblins {

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the console's wide text is UTF-16");

std::wstring wideOf(std::string_view text) {
    const std::u16string units = utf8ToUtf16(text);
    return {units.begin(), units.end()};
}

std::u16string unitsOf(std::wstring_view text) {
    return {text.begin(), text.end()};
}

// ---- The console's modes -------------------------------------------------------

// The control handler runs on a thread of its own, so what it needs lives here.
struct HeldModes {
    HANDLE input = nullptr;
    DWORD inputMode = 0;
    std::atomic<bool> inputHeld{false};
    HANDLE output = nullptr;
    DWORD outputMode = 0;
    std::atomic<bool> outputHeld{false};
    // Ctrl+C and Ctrl+Break are keys with no command, except where text is read.
    std::atomic<bool> interruptsEndTheGame{true};
};
HeldModes held; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

void giveBackModes() {
    if (held.inputHeld.exchange(false)) {
        SetConsoleMode(held.input, held.inputMode);
    }
    if (held.outputHeld.exchange(false)) {
        SetConsoleMode(held.output, held.outputMode);
    }
}

// Lines edited and echoed by the console, even when another program left
// echo off; Ctrl+C goes to the control handler, never into the input. No
// mouse, window or escape-sequence input.
DWORD lineReadMode(DWORD found) {
    const DWORD unwanted = ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;
    return (found & ~unwanted) | ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
}

void takeInput(HANDLE input, DWORD found) {
    held.input = input;
    held.inputMode = found;
    held.inputHeld = SetConsoleMode(input, lineReadMode(found)) != 0;
}

// "\n" starts a fresh line and long lines wrap.
void takeOutput(HANDLE output, DWORD found) {
    const DWORD mode = (found & ~static_cast<DWORD>(DISABLE_NEWLINE_AUTO_RETURN)) | ENABLE_PROCESSED_OUTPUT |
                       ENABLE_WRAP_AT_EOL_OUTPUT;
    held.output = output;
    held.outputMode = found;
    held.outputHeld = SetConsoleMode(output, mode) != 0;
}

// The line typed so far ends, so that what comes next starts a line of its own.
void endInterruptedLine() {
    if (held.outputHeld) {
        DWORD written = 0;
        WriteConsoleW(held.output, interruptedLineEnd.data(), static_cast<DWORD>(interruptedLineEnd.size()),
                      &written, nullptr);
    }
}

ConsoleControl controlOf(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT: return ConsoleControl::ctrlC;
    case CTRL_BREAK_EVENT: return ConsoleControl::ctrlBreak;
    default: return ConsoleControl::closeOrLogoff;
    }
}

BOOL WINAPI onControlEvent(DWORD event) {
    switch (outcomeOf(controlOf(event), held.interruptsEndTheGame)) {
    case ControlOutcome::ignored: return TRUE;
    case ControlOutcome::endsTheGame:
        endInterruptedLine();
        giveBackModes();
        // The status Windows gives a program ended by Ctrl+C.
        ExitProcess(STATUS_CONTROL_C_EXIT);
    case ControlOutcome::passedOn: break;
    }
    // A closed window, a logoff: the default handler ends the game at once.
    giveBackModes();
    return FALSE;
}

// ---- Output errors ---------------------------------------------------------------

void writeToStandardError(const std::string& text) {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(error, &mode) != 0) {
        const std::wstring wide = wideOf(text);
        DWORD written = 0;
        WriteConsoleW(error, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    std::fputs(text.c_str(), stderr);
}

// The system's own words for an error, as strerror gives them: no final full stop.
std::string describe(DWORD error) {
    constexpr DWORD capacity = 512;
    wchar_t text[capacity] = {};
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        error, 0, text, capacity, nullptr);
    const std::u16string message = unitsOf(std::wstring_view(text, length));
    const std::u16string_view trimmed = trimSystemMessage(message);
    if (trimmed.empty()) {
        return "error " + std::to_string(error);
    }
    return utf16ToUtf8(trimmed);
}

static_assert(errorBrokenPipe == ERROR_BROKEN_PIPE && errorNoData == ERROR_NO_DATA &&
                  errorPipeNotConnected == ERROR_PIPE_NOT_CONNECTED,
              "the closed pipe's errors are the system's");

// A reader that went away (`| more` ended) closes the pipe: said plainly, as
// the system's "The pipe is being closed" would puzzle a player.
std::string describeWriteError(DWORD error) {
    if (isClosedPipe(error)) {
        return "the output was closed";
    }
    return describe(error);
}

[[noreturn]] void failToWrite(const std::string& reason) {
    giveBackModes();
    writeToStandardError("goblins: write error: " + reason + "\n");
    std::_Exit(1);
}

// ---- Output ----------------------------------------------------------------------

// Text for the console collects here and leaves in one wide write at each flush.
class ConsoleOutput final : public std::streambuf {
public:
    explicit ConsoleOutput(HANDLE console) : console_(console) {}
    DWORD lastError() const { return lastError_; }

protected:
    int_type overflow(int_type byte) override {
        if (!traits_type::eq_int_type(byte, traits_type::eof())) {
            pending_ += traits_type::to_char_type(byte);
        }
        return traits_type::not_eof(byte);
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override {
        pending_.append(text, static_cast<std::size_t>(count));
        return count;
    }

    int sync() override {
        const std::wstring wide = wideOf(pending_);
        pending_.clear();
        return writeAll(wide) ? 0 : -1;
    }

private:
    // Older consoles fail a write larger than their shared buffer (64 KiB on
    // Windows XP), so a longer text goes in parts.
    static constexpr std::size_t largestWrite = 16384;

    bool writeAll(std::wstring_view text) {
        while (!text.empty()) {
            std::size_t part = std::min(text.size(), largestWrite);
            if (part < text.size() && isHighSurrogate(static_cast<char16_t>(text[part - 1]))) {
                --part; // a surrogate pair stays in one write
            }
            DWORD written = 0;
            if (WriteConsoleW(console_, text.data(), static_cast<DWORD>(part), &written, nullptr) == 0 ||
                written == 0) {
                lastError_ = GetLastError();
                return false;
            }
            text.remove_prefix(std::min<std::size_t>(written, text.size()));
        }
        return true;
    }

    HANDLE console_;
    std::string pending_;
    DWORD lastError_ = 0;
};

// Standard output: the console's wide write when it is a console, otherwise
// the bytes of std::cout, in text mode (CR LF) as Windows programs write files.
class Output {
public:
    Output() {
        const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
        DWORD found = 0;
        if (GetConsoleMode(handle, &found) != 0) {
            takeOutput(handle, found);
            console_.emplace(handle);
            consoleStream_.rdbuf(&*console_);
        }
    }

    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    std::ostream& stream() { return console_ ? consoleStream_ : std::cout; }
    bool isConsole() const { return console_.has_value(); }

    void flush() {
        stream().flush();
        if (!stream()) {
            fail();
        }
    }

    [[noreturn]] void fail() const {
        if (console_) {
            failToWrite(describeWriteError(console_->lastError()));
        }
        // The C runtime keeps the system's error beside errno, which maps a closed pipe to EINVAL.
        const auto systemError = static_cast<DWORD>(_doserrno);
        if (isClosedPipe(systemError)) {
            failToWrite(describeWriteError(systemError));
        }
        failToWrite(std::strerror(errno));
    }

private:
    std::optional<ConsoleOutput> console_;
    std::ostream consoleStream_{nullptr};
};

// ---- The consoles ----------------------------------------------------------------

ConsoleKeyEvent eventOf(const KEY_EVENT_RECORD& event) {
    const DWORD state = event.dwControlKeyState;
    ConsoleKeyEvent key;
    key.pressed = event.bKeyDown != 0;
    key.altReleased = event.bKeyDown == 0 && event.wVirtualKeyCode == VK_MENU;
    key.character = static_cast<char16_t>(event.uChar.UnicodeChar);
    key.alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
    key.ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
    key.virtualKey = event.wVirtualKeyCode;
    key.shift = (state & SHIFT_PRESSED) != 0;
    key.repeatCount = event.wRepeatCount;
    key.enhanced = (state & ENHANCED_KEY) != 0;
    return key;
}

// The next key event of the console's input; nullopt once it has ended.
std::optional<ConsoleKeyEvent> readKeyEvent(HANDLE input) {
    for (;;) {
        INPUT_RECORD record{};
        DWORD count = 0;
        if (ReadConsoleInputW(input, &record, 1, &count) == 0) {
            return std::nullopt;
        }
        if (count == 1 && record.EventType == KEY_EVENT) {
            return eventOf(record.Event.KeyEvent);
        }
    }
}

// The console the game's output went to, as its end sees it.
class GameWindow final : public ConsoleWindow {
public:
    GameWindow(HANDLE input, Output& output) : input_(input), output_(output) {}

    std::size_t processCount() override {
        DWORD processes[2] = {};
        return GetConsoleProcessList(processes, 2);
    }

    void write(std::string_view text) override {
        output_.stream().write(text.data(), static_cast<std::streamsize>(text.size()));
        output_.flush();
    }

    // Keys typed ahead (a Y held down) would close the window unread; and
    // Ctrl+C, which would end the game with the status of an interrupted one,
    // is one more key here.
    void beginKeyWait() override {
        FlushConsoleInputBuffer(input_);
        DWORD mode = 0;
        if (GetConsoleMode(input_, &mode) != 0) {
            SetConsoleMode(input_, mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT));
        }
    }

    std::optional<ConsoleKeyEvent> nextKeyEvent() override { return readKeyEvent(input_); }

private:
    HANDLE input_;
    Output& output_;
};

// Standard input is a console: keys and typed lines come from its one input
// buffer, in the order typed, so keys typed ahead wait for the next key read
// and a pasted dialogue fills one prompt after another.
class KeyboardConsole final : public TypedInputConsole {
public:
    KeyboardConsole(HANDLE input, DWORD found) : input_(input) {
        takeInput(input, found);
        held.interruptsEndTheGame = false;
    }

    ~KeyboardConsole() override {
        output_.flush();
        if (output_.isConsole()) {
            GameWindow window(input_, output_);
            holdAloneWindowOpen(window);
        }
        giveBackModes();
    }

    KeyboardConsole(const KeyboardConsole&) = delete;
    KeyboardConsole& operator=(const KeyboardConsole&) = delete;

    Key readKey() override {
        flush();
        if (const auto repeat = keys_.next()) {
            return *repeat;
        }
        for (;;) {
            const std::optional<ConsoleKeyEvent> event = readKeyEvent(input_);
            if (!event) {
                return endOfInput;
            }
            if (const auto key = keys_.take(*event)) {
                return *key;
            }
        }
    }

    void write(std::string_view text) override {
        output_.stream().write(text.data(), static_cast<std::streamsize>(text.size()));
    }

    void flush() override { output_.flush(); }

private:
    std::istream& typedInput() override { return typed_; }

    // One line of the console's line read, with its CR LF; what came before
    // the console's input ended if it ended first.
    std::u16string readLineOfConsole() {
        // Set again for each line, in case something changed the modes meanwhile.
        DWORD found = 0;
        if (GetConsoleMode(input_, &found) != 0 && found != lineReadMode(found)) {
            SetConsoleMode(input_, lineReadMode(found));
        }
        // Ctrl+C at the prompt ends the game, as at a terminal. Its handler
        // runs on a thread of its own, so this stays set until a line is in.
        held.interruptsEndTheGame = true;
        std::u16string line =
            readConsoleLine([this](char16_t* buffer, std::size_t capacity, std::size_t& count) {
                DWORD read = 0;
                if (ReadConsoleW(input_, buffer, static_cast<DWORD>(capacity), &read, nullptr) != 0) {
                    count = read;
                    return ConsoleRead::read;
                }
                switch (GetLastError()) {
                case ERROR_OPERATION_ABORTED:
                    return ConsoleRead::interrupted; // by Ctrl+C, whose handler ends the game
                case ERROR_NOT_ENOUGH_MEMORY: return ConsoleRead::bufferTooLarge;
                default: return ConsoleRead::failed;
                }
            });
        held.interruptsEndTheGame = false;
        return line;
    }

    std::optional<std::string> readTypedLine() {
        flush();
        return lines_.typedLineOf(readLineOfConsole());
    }

    HANDLE input_;
    Output output_;
    TypedLines typedLines_{[this] { return readTypedLine(); }};
    std::istream typed_{&typedLines_};
    ConsoleKeys keys_;
    ConsoleLines lines_;
};

// Bytes that are not UTF-8: from a file, in the system's ANSI code page, as
// Notepad saves; from a pipe, in the console's, as cmd and its commands write.
UINT codePageOfStandardInput() {
    const bool file = GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_DISK;
    return codePageOfInput(file ? InputSource::file : InputSource::pipeOrDevice, GetConsoleCP(), GetACP());
}

std::string decodeCodePage(UINT codePage, std::string_view bytes) {
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0) {
        return std::string(bytes);
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
    return utf16ToUtf8(unitsOf(wide));
}

// Standard input is a pipe, a file or NUL: keys and lines from that one stream.
class PipedConsole final : public Console {
public:
    // Bytes as they are: the C runtime's text mode would end a UTF-16 file at
    // its first 0x1A byte (the low one of U+041A) and fold the bytes 0D 0A.
    PipedConsole() { _setmode(_fileno(stdin), _O_BINARY); }

    ~PipedConsole() override { giveBackModes(); }

    PipedConsole(const PipedConsole&) = delete;
    PipedConsole& operator=(const PipedConsole&) = delete;

    Key readKey() override { return lines_.readKey(); }
    void readLine(std::string& text) override { lines_.readLine(text); }
    bool readNumber(std::int32_t& value) override { return lines_.readNumber(value); }
    void skipChar() override { lines_.skipChar(); }
    void write(std::string_view text) override { lines_.write(text); }
    void flush() override { lines_.flush(); }

private:
    Output output_;
    StreamConsole lines_{std::cin, output_.stream(), [this] { output_.fail(); },
                         [codePage = codePageOfStandardInput()](std::string_view bytes) {
                             return decodeCodePage(codePage, bytes);
                         }};
};

class SleepingPause final : public Pause {
public:
    void sleepFor(std::int32_t milliseconds) override { Sleep(static_cast<DWORD>(milliseconds)); }
};

} // namespace

std::unique_ptr<Pause> openPause() {
    return std::make_unique<SleepingPause>();
}

CommandLineConventions commandLineConventions() {
    CommandLineConventions conventions;
    // cmd has no printf; a session is a file typed in, or redirected.
    conventions.pipedSession =
        "type session.txt | goblins.exe,\nor redirected from a file:  goblins.exe < session.txt";
    conventions.rulesPlace = "in README.txt, beside goblins.exe";
    conventions.statusOneWhen = "the output cannot be written";
    conventions.questionMarkAsksForHelp = true;
    return conventions;
}

// The C runtime's argv is in the ANSI code page, which cannot hold every name.
std::vector<std::string> commandLineArguments(int /*argc*/, char** /*argv*/) {
    std::vector<std::string> arguments;
    for (const std::u16string& argument : splitCommandLine(unitsOf(GetCommandLineW()))) {
        arguments.push_back(utf16ToUtf8(argument));
    }
    return arguments;
}

int putStandardText(const std::string& text, std::FILE* stream) {
    const auto handle =
        reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))); // NOLINT(performance-no-int-to-ptr)
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode) == 0) {
        return std::fputs(text.c_str(), stream);
    }
    std::fflush(stream);
    const std::wstring wide = wideOf(text);
    DWORD written = 0;
    return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0 ? 0
                                                                                                       : EOF;
}

std::unique_ptr<Console> openConsole() {
    // Our own buffers: each command's output leaves in one write at the next read.
    std::ios::sync_with_stdio(false);
    SetConsoleCtrlHandler(onControlEvent, TRUE);
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD found = 0;
    if (GetConsoleMode(input, &found) != 0) {
        return std::make_unique<KeyboardConsole>(input, found);
    }
    return std::make_unique<PipedConsole>();
}

} // namespace goblins
