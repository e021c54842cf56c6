// SPDX-License-Identifier: MIT
// A test helper at the Windows console: writes key events into the console's
// input as a keyboard with any layout would, then runs a program at that
// console and exits with its status.
// Usage: console_keys_injector EVENT... -- PROGRAM [ARGUMENT...]
//   text=WORD                  each letter of WORD (ASCII) pressed and released
//   enter                      Enter pressed and released
//   key=VK,CHAR[,REPEAT[,FLAGS]]  one key event: virtual-key code and character
//                              in hex, a repeat count, and in FLAGS S for Shift
//                              held, A for Alt held, U for a release
//   echo-off                   the console's echo and line input turned off first
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include <windows.h>

namespace {

INPUT_RECORD keyRecord(bool down, WORD virtualKey, wchar_t character, WORD repeat, DWORD state) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    record.Event.KeyEvent.wRepeatCount = repeat;
    record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    record.Event.KeyEvent.dwControlKeyState = state;
    return record;
}

void pressAndRelease(std::vector<INPUT_RECORD>& records, WORD virtualKey, wchar_t character) {
    records.push_back(keyRecord(true, virtualKey, character, 1, 0));
    records.push_back(keyRecord(false, virtualKey, character, 1, 0));
}

// key=VK,CHAR[,REPEAT[,FLAGS]]
INPUT_RECORD keyEvent(const char* description) {
    char* end = nullptr;
    const auto virtualKey = static_cast<WORD>(std::strtoul(description, &end, 16));
    const auto character = static_cast<wchar_t>(std::strtoul(end + 1, &end, 16));
    WORD repeat = 1;
    DWORD state = 0;
    bool down = true;
    if (*end == ',') {
        repeat = static_cast<WORD>(std::strtoul(end + 1, &end, 10));
    }
    if (*end == ',') {
        const std::string flags = end + 1;
        state |= flags.find('S') != std::string::npos ? SHIFT_PRESSED : 0;
        state |= flags.find('A') != std::string::npos ? LEFT_ALT_PRESSED : 0;
        down = flags.find('U') == std::string::npos;
    }
    return keyRecord(down, virtualKey, character, repeat, state);
}

} // namespace

int main(int argc, char* argv[]) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::vector<INPUT_RECORD> records;
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string event = argv[i];
        if (event.rfind("text=", 0) == 0) {
            for (const char letter : event.substr(5)) {
                const auto upper = static_cast<WORD>(std::toupper(static_cast<unsigned char>(letter)));
                pressAndRelease(records, std::isalnum(upper) != 0 ? upper : 0, static_cast<wchar_t>(letter));
            }
        } else if (event == "enter") {
            pressAndRelease(records, VK_RETURN, L'\r');
        } else if (event.rfind("key=", 0) == 0) {
            records.push_back(keyEvent(event.c_str() + 4));
        } else if (event == "echo-off") {
            DWORD mode = 0;
            GetConsoleMode(input, &mode);
            SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT));
        }
    }
    DWORD written = 0;
    if (!records.empty() &&
        (WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &written) == 0 ||
         written != records.size())) {
        return 125;
    }
    // The program's command line is what follows " -- " in this one's.
    std::wstring line = GetCommandLineW();
    const std::size_t separator = line.find(L" -- ");
    if (separator == std::wstring::npos) {
        return 125;
    }
    std::wstring program = line.substr(separator + 4);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, program.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &process) == 0) {
        return 126;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
