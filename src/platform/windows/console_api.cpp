// SPDX-License-Identifier: MIT
// The system's console calls.
#include "platform/windows/console_api.hpp"

namespace goblins {

namespace {

class SystemConsole final : public ConsoleApi {
public:
    bool getMode(HANDLE handle, DWORD& mode) override { return GetConsoleMode(handle, &mode) != 0; }
    bool setMode(HANDLE handle, DWORD mode) override { return SetConsoleMode(handle, mode) != 0; }

    bool write(HANDLE output, const wchar_t* text, DWORD count, DWORD& written) override {
        return WriteConsoleW(output, text, count, &written, nullptr) != 0;
    }

    bool readLine(HANDLE input, char16_t* buffer, DWORD capacity, DWORD& read) override {
        return ReadConsoleW(input, buffer, capacity, &read, nullptr) != 0;
    }

    bool readEvent(HANDLE input, INPUT_RECORD& event, DWORD& count) override {
        return ReadConsoleInputW(input, &event, 1, &count) != 0;
    }

    bool dropTypedAhead(HANDLE input) override { return FlushConsoleInputBuffer(input) != 0; }

    bool cursorAt(HANDLE screen, COORD& cursor) override {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (GetConsoleScreenBufferInfo(screen, &info) == 0) {
            return false;
        }
        cursor = info.dwCursorPosition;
        return true;
    }

    bool cursorFollowsTheScreen() override { return !underWine_; }

    DWORD processCount() override {
        DWORD processes[2] = {};
        return GetConsoleProcessList(processes, 2);
    }

    DWORD lastError() override { return GetLastError(); }

private:
    // wine's own functions, which Windows does not have, are its mark.
    const bool underWine_ = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
};

} // namespace

ConsoleApi& systemConsole() {
    // Every call goes straight to the system; all it keeps is whether that is wine.
    static SystemConsole console;
    return console;
}

} // namespace goblins
