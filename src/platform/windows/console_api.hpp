// SPDX-License-Identifier: MIT
// The console's calls that the game makes, behind one interface, so that its
// tests can put a console of their own in the system's place.
#pragma once

#include <windows.h>

namespace goblins {

class ConsoleApi {
public:
    virtual ~ConsoleApi() = default;
    // GetConsoleMode: false where the handle is no console.
    virtual bool getMode(HANDLE handle, DWORD& mode) = 0;
    virtual bool setMode(HANDLE handle, DWORD mode) = 0;
    // WriteConsoleW.
    virtual bool write(HANDLE output, const wchar_t* text, DWORD count, DWORD& written) = 0;
    // ReadConsoleW: a part of a line of the console's own line read.
    virtual bool readLine(HANDLE input, char16_t* buffer, DWORD capacity, DWORD& read) = 0;
    // ReadConsoleInputW, one event at a time.
    virtual bool readEvent(HANDLE input, INPUT_RECORD& event, DWORD& count) = 0;
    // FlushConsoleInputBuffer: events not yet read are dropped.
    virtual bool dropTypedAhead(HANDLE input) = 0;
    // GetConsoleScreenBufferInfo's cursor position: false where it cannot be read.
    virtual bool cursorAt(HANDLE screen, COORD& cursor) = 0;
    // Whether the cursor moves as the screen draws. Not under wine, whose console
    // is drawn by a terminal of the host system with widths wine does not know.
    virtual bool cursorFollowsTheScreen() = 0;
    // GetConsoleProcessList's count: how many programs share the console.
    virtual DWORD processCount() = 0;
    // GetLastError, after a call that failed.
    virtual DWORD lastError() = 0;
};

// The system's console; it keeps nothing of the game's.
ConsoleApi& systemConsole();

} // namespace goblins
