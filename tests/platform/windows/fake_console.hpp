// SPDX-License-Identifier: MIT
// A console of the tests' own in the system's place: its input events and
// lines given beforehand, what the game writes kept, its modes set and read.
#pragma once

#include "platform/windows/console_api.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include <windows.h>

namespace goblins::testing {

class FakeConsole final : public ConsoleApi {
public:
    // The handles that stand for the console's input and its screen.
    HANDLE input() const { return reinterpret_cast<HANDLE>(std::intptr_t{0x10}); }  // NOLINT
    HANDLE screen() const { return reinterpret_cast<HANDLE>(std::intptr_t{0x20}); } // NOLINT

    // Each handle's mode; a handle with none is no console.
    std::map<HANDLE, DWORD> modes{{input(), ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT},
                                  {screen(), ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT}};
    // Events in the input buffer, read one at a time; the input ends after the last.
    std::deque<INPUT_RECORD> events;
    // Events typed once the buffer has been read or dropped to its end.
    std::deque<INPUT_RECORD> typedLater;
    // Each line read returns the next of these whole.
    std::deque<std::u16string> lines;
    // What was written to the screen, and the text shown by then at each read.
    std::u16string shown;
    std::u16string shownAtLastRead;
    DWORD inputModeAtLastRead = 0;
    DWORD programs = 2;
    // The screen's cursor, moved by what is written: each UTF-16 unit one column,
    // but for those in `drawnAs`, written alone, and the units that draw nothing.
    COORD cursor{0, 0};
    SHORT screenColumns = 80;
    std::map<std::u16string, SHORT> drawnAs;
    int cursorReads = 0;
    bool followsTheScreen = true;
    // Run while a line or an event is being read, as the control handler's thread runs then.
    std::function<void()> whileReadingLine = [] {};
    std::function<void()> whileReadingEvent = [] {};

    bool getMode(HANDLE handle, DWORD& mode) override {
        const auto found = modes.find(handle);
        if (found == modes.end()) {
            return false;
        }
        mode = found->second;
        return true;
    }

    bool setMode(HANDLE handle, DWORD mode) override {
        if (modes.count(handle) == 0) {
            return false;
        }
        modes[handle] = mode;
        return true;
    }

    bool write(HANDLE output, const wchar_t* text, DWORD count, DWORD& written) override {
        if (output != screen()) {
            return false;
        }
        shown.append(text, text + count);
        written = count;
        moveCursor(std::u16string(text, text + count));
        return true;
    }

    bool cursorAt(HANDLE handle, COORD& at) override {
        ++cursorReads;
        at = cursor;
        return handle == screen();
    }

    bool readLine(HANDLE handle, char16_t* buffer, DWORD capacity, DWORD& read) override {
        shownAtLastRead = shown;
        whileReadingLine();
        if (handle != input() || lines.empty()) {
            read = 0;
            return true;
        }
        const std::u16string line = lines.front();
        lines.pop_front();
        read = static_cast<DWORD>(line.copy(buffer, capacity));
        return true;
    }

    bool readEvent(HANDLE handle, INPUT_RECORD& event, DWORD& count) override {
        shownAtLastRead = shown;
        inputModeAtLastRead = modes[input()];
        whileReadingEvent();
        if (events.empty()) {
            events.swap(typedLater);
        }
        if (handle != input() || events.empty()) {
            return false;
        }
        event = events.front();
        events.pop_front();
        count = 1;
        return true;
    }

    bool dropTypedAhead(HANDLE handle) override {
        if (handle == input()) {
            events.clear();
        }
        return true;
    }

    bool cursorFollowsTheScreen() override { return followsTheScreen; }
    DWORD processCount() override { return programs; }
    DWORD lastError() override { return ERROR_HANDLE_EOF; }

private:
    static bool drawsNothing(char16_t unit) {
        const bool lowSurrogate = unit >= 0xDC00 && unit <= 0xDFFF;
        return lowSurrogate || unit == 0xFE0F || unit == 0x200D || (unit >= 0x300 && unit <= 0x36F);
    }

    void advance(SHORT columns) {
        cursor.X = static_cast<SHORT>(cursor.X + columns);
        while (cursor.X >= screenColumns) {
            cursor.X = static_cast<SHORT>(cursor.X - screenColumns);
            ++cursor.Y;
        }
    }

    void moveCursor(const std::u16string& text) {
        const auto drawn = drawnAs.find(text);
        if (drawn != drawnAs.end()) {
            advance(drawn->second);
            return;
        }
        for (const char16_t unit : text) {
            if (unit == u'\n') {
                cursor.X = 0;
                ++cursor.Y;
            } else if (!drawsNothing(unit)) {
                advance(1);
            }
        }
    }
};

// A key event as the console makes it.
inline INPUT_RECORD keyEvent(bool down, WORD virtualKey, wchar_t character, DWORD state = 0) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    record.Event.KeyEvent.dwControlKeyState = state;
    return record;
}

} // namespace goblins::testing
