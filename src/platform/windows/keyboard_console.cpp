// SPDX-License-Identifier: MIT
// The console's key events and line reads, and its window at the game's end.
#include "platform/windows/keyboard_console.hpp"

#include "platform/windows/console_modes.hpp"

namespace goblins {

namespace {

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
std::optional<ConsoleKeyEvent> readKeyEvent(ConsoleApi& console, HANDLE input) {
    for (;;) {
        INPUT_RECORD record{};
        DWORD count = 0;
        if (!console.readEvent(input, record, count)) {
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
    GameWindow(ConsoleApi& console, HANDLE input, Output& output)
        : console_(console), input_(input), output_(output) {}

    std::size_t processCount() override { return console_.processCount(); }

    void write(std::string_view text) override {
        output_.stream().write(text.data(), static_cast<std::streamsize>(text.size()));
        output_.flush();
    }

    // Keys typed ahead (a Y held down) would close the window unread; and
    // Ctrl+C, which would end the game with the status of an interrupted one,
    // is one more key here.
    void beginKeyWait() override {
        console_.dropTypedAhead(input_);
        DWORD mode = 0;
        if (console_.getMode(input_, mode)) {
            console_.setMode(input_, mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT));
        }
    }

    std::optional<ConsoleKeyEvent> nextKeyEvent() override { return readKeyEvent(console_, input_); }

private:
    ConsoleApi& console_;
    HANDLE input_;
    Output& output_;
};

} // namespace

KeyboardConsole::KeyboardConsole(ConsoleApi& console, HANDLE input, DWORD found, HANDLE output)
    : console_(console), input_(input), output_(console, output), widths_(console, output) {
    takeInput(console, input, found);
    setInterruptsEndTheGame(false);
}

KeyboardConsole::~KeyboardConsole() {
    output_.flush();
    if (output_.isConsole()) {
        GameWindow window(console_, input_, output_);
        holdAloneWindowOpen(window);
    }
    giveBackModes();
}

Key KeyboardConsole::readKey() {
    flush();
    if (const auto repeat = keys_.next()) {
        return *repeat;
    }
    for (;;) {
        const std::optional<ConsoleKeyEvent> event = readKeyEvent(console_, input_);
        if (!event) {
            return endOfInput;
        }
        if (const auto key = keys_.take(*event)) {
            return *key;
        }
    }
}

// Text with a cluster whose width is not known yet is shown at once, so that the
// console's cursor tells how wide it drew it before anything measures it.
void KeyboardConsole::write(std::string_view text) {
    const auto gather = [this](std::string_view part) {
        output_.stream().write(part.data(), static_cast<std::streamsize>(part.size()));
    };
    if (!output_.isConsole() || !widths_.holdsUnmeasured(text)) {
        gather(text);
        return;
    }
    flush();
    widths_.showMeasuring(text, [this, &gather](std::string_view part) {
        gather(part);
        flush();
    });
}

void KeyboardConsole::flush() {
    output_.flush();
}

// One line of the console's line read, with its CR LF; what came before
// the console's input ended if it ended first.
std::u16string KeyboardConsole::readLineOfConsole() {
    // Set again for each line, in case something changed the modes meanwhile.
    DWORD found = 0;
    if (console_.getMode(input_, found) && found != lineReadMode(found)) {
        console_.setMode(input_, lineReadMode(found));
    }
    // Ctrl+C at the prompt ends the game, as at a terminal. Its handler
    // runs on a thread of its own, so this stays set until a line is in.
    setInterruptsEndTheGame(true);
    std::u16string line = readConsoleLine([this](char16_t* buffer, std::size_t capacity, std::size_t& count) {
        DWORD read = 0;
        if (console_.readLine(input_, buffer, static_cast<DWORD>(capacity), read)) {
            count = read;
            return ConsoleRead::read;
        }
        switch (console_.lastError()) {
        case ERROR_OPERATION_ABORTED:
            return ConsoleRead::interrupted; // by Ctrl+C, whose handler ends the game
        case ERROR_NOT_ENOUGH_MEMORY: return ConsoleRead::bufferTooLarge;
        default: return ConsoleRead::failed;
        }
    });
    setInterruptsEndTheGame(false);
    return line;
}

std::optional<std::string> KeyboardConsole::readTypedLine() {
    flush();
    return lines_.typedLineOf(readLineOfConsole());
}

} // namespace goblins
