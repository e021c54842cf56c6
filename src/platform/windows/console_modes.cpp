// SPDX-License-Identifier: MIT
// The console's modes and the control handler.
#include "platform/windows/console_modes.hpp"

#include "platform/windows/console_rules.hpp"

#include <atomic>

namespace goblins {

namespace {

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

} // namespace

DWORD lineReadMode(DWORD found) {
    const DWORD unwanted = ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;
    return (found & ~unwanted) | ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
}

void takeInput(HANDLE input, DWORD found) {
    held.input = input;
    held.inputMode = found;
    held.inputHeld = SetConsoleMode(input, lineReadMode(found)) != 0;
}

void takeOutput(HANDLE output, DWORD found) {
    const DWORD mode = (found & ~static_cast<DWORD>(DISABLE_NEWLINE_AUTO_RETURN)) | ENABLE_PROCESSED_OUTPUT |
                       ENABLE_WRAP_AT_EOL_OUTPUT;
    held.output = output;
    held.outputMode = found;
    held.outputHeld = SetConsoleMode(output, mode) != 0;
}

void giveBackModes() {
    if (held.inputHeld.exchange(false)) {
        SetConsoleMode(held.input, held.inputMode);
    }
    if (held.outputHeld.exchange(false)) {
        SetConsoleMode(held.output, held.outputMode);
    }
}

void setInterruptsEndTheGame(bool ends) {
    held.interruptsEndTheGame = ends;
}

void handleControlEvents() {
    SetConsoleCtrlHandler(onControlEvent, TRUE);
}

} // namespace goblins
