// SPDX-License-Identifier: MIT
// The console's modes and the control handler.
#include "platform/windows/console_modes.hpp"

#include <atomic>
#include <string>

namespace goblins {

namespace {

// The control handler runs on a thread of its own, so what it needs lives here.
struct HeldModes {
    // Set before the flag that says it is held, and read after it.
    ConsoleApi* inputConsole = nullptr;
    HANDLE input = nullptr;
    DWORD inputMode = 0;
    std::atomic<bool> inputHeld{false};
    ConsoleApi* outputConsole = nullptr;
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
        const std::wstring end(interruptedLineEnd.begin(), interruptedLineEnd.end());
        DWORD written = 0;
        held.outputConsole->write(held.output, end.data(), static_cast<DWORD>(end.size()), written);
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
    switch (answerControlEvent(event)) {
    case ControlOutcome::ignored: return TRUE;
    case ControlOutcome::endsTheGame:
        // The status Windows gives a program ended by Ctrl+C.
        ExitProcess(STATUS_CONTROL_C_EXIT);
    case ControlOutcome::passedOn: break;
    }
    // A closed window, a logoff: the default handler ends the game at once.
    return FALSE;
}

} // namespace

DWORD lineReadMode(DWORD found) {
    const DWORD unwanted = ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;
    return (found & ~unwanted) | ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
}

ControlOutcome answerControlEvent(DWORD event) {
    const ControlOutcome outcome = outcomeOf(controlOf(event), held.interruptsEndTheGame);
    if (outcome == ControlOutcome::endsTheGame) {
        endInterruptedLine();
    }
    if (outcome != ControlOutcome::ignored) {
        giveBackModes();
    }
    return outcome;
}

void takeInput(ConsoleApi& console, HANDLE input, DWORD found) {
    held.inputConsole = &console;
    held.input = input;
    held.inputMode = found;
    held.inputHeld = console.setMode(input, lineReadMode(found));
}

void takeOutput(ConsoleApi& console, HANDLE output, DWORD found) {
    const DWORD mode = (found & ~static_cast<DWORD>(DISABLE_NEWLINE_AUTO_RETURN)) | ENABLE_PROCESSED_OUTPUT |
                       ENABLE_WRAP_AT_EOL_OUTPUT;
    held.outputConsole = &console;
    held.output = output;
    held.outputMode = found;
    held.outputHeld = console.setMode(output, mode);
}

void giveBackModes() {
    if (held.inputHeld.exchange(false)) {
        held.inputConsole->setMode(held.input, held.inputMode);
    }
    if (held.outputHeld.exchange(false)) {
        held.outputConsole->setMode(held.output, held.outputMode);
    }
}

void setInterruptsEndTheGame(bool ends) {
    held.interruptsEndTheGame = ends;
}

void handleControlEvents() {
    SetConsoleCtrlHandler(onControlEvent, TRUE);
}

} // namespace goblins
