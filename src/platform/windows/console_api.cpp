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

    DWORD processCount() override {
        DWORD processes[2] = {};
        return GetConsoleProcessList(processes, 2);
    }

    DWORD lastError() override { return GetLastError(); }
};

} // namespace

ConsoleApi& systemConsole() {
    // Stateless: every call goes straight to the system.
    static SystemConsole console;
    return console;
}

} // namespace goblins
