// SPDX-License-Identifier: MIT
// The console's modes, taken for the game and given back, and its control
// handler, which ends the game on Ctrl+C where text is read.
#pragma once

#include "platform/windows/console_api.hpp"
#include "platform/windows/console_rules.hpp"

#include <windows.h>

namespace goblins {

// Lines edited and echoed by the console, even when another program left
// echo off; Ctrl+C goes to the control handler, never into the input. No
// mouse, window or escape-sequence input.
DWORD lineReadMode(DWORD found);

// Puts the input in line-read mode, keeping `found` to be given back.
void takeInput(ConsoleApi& console, HANDLE input, DWORD found);
// "\n" starts a fresh line and long lines wrap; `found` is kept to be given back.
void takeOutput(ConsoleApi& console, HANDLE output, DWORD found);
// The modes found, given back to whatever took them; safe from the control handler's thread.
void giveBackModes();

// Whether Ctrl+C and Ctrl+Break end the game (where text is read) or are keys
// with no command (everywhere else).
void setInterruptsEndTheGame(bool ends);

// What a control event does now. Where it ends the game, the line typed so far
// has been ended and the modes given back, and the game is to end at once.
ControlOutcome answerControlEvent(DWORD event);

// The control handler, for Ctrl+C, Ctrl+Break, a closed window and a logoff.
void handleControlEvents();

} // namespace goblins
