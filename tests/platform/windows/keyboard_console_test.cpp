// SPDX-License-Identifier: MIT
// The Windows consoles on a fake console: keys from events, lines and Ctrl+C
// at a prompt, the window of a game of its own, standard input read as bytes.
#include "platform/windows/console_modes.hpp"
#include "platform/windows/fake_console.hpp"
#include "platform/windows/keyboard_console.hpp"
#include "platform/windows/piped_console.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace goblins::testing {
namespace {

std::u16string unitsOf(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
}

// A key pressed and let go.
void type(FakeConsole& console, WORD virtualKey, wchar_t character, DWORD state = 0) {
    console.events.push_back(keyEvent(true, virtualKey, character, state));
    console.events.push_back(keyEvent(false, virtualKey, character, state));
}

// Alt held while digits are typed on the numeric keypad: the character comes with Alt's release.
TEST(KeyboardConsole, ACharacterComposedWithAltOnTheKeypadIsAKey) {
    FakeConsole fake;
    fake.events.push_back(keyEvent(true, VK_MENU, 0, LEFT_ALT_PRESSED));
    type(fake, VK_NUMPAD6, 0, LEFT_ALT_PRESSED);
    type(fake, VK_NUMPAD4, 0, LEFT_ALT_PRESSED);
    fake.events.push_back(keyEvent(false, VK_MENU, L'@'));
    type(fake, 'S', L's');
    KeyboardConsole console(fake, fake.input(), fake.modes[fake.input()], fake.screen());
    EXPECT_EQ(console.readKey(), '@');
    EXPECT_EQ(console.readKey(), 's');
    EXPECT_EQ(console.readKey(), endOfInput);
}

TEST(KeyboardConsole, WhatWasWrittenIsShownBeforeAKeyIsWaitedFor) {
    FakeConsole fake;
    type(fake, 'Y', L'y');
    KeyboardConsole console(fake, fake.input(), fake.modes[fake.input()], fake.screen());
    console.write("Are you sure?");
    EXPECT_EQ(console.readKey(), 'y');
    EXPECT_EQ(fake.shownAtLastRead, u"Are you sure?");
}

// Ctrl+C ends the game where text is read, the line ended as the command prompt ends it,
// and is a key with no command at a key wait.
TEST(KeyboardConsole, CtrlCEndsTheGameAtAPromptOnlyWithItsLineEnded) {
    FakeConsole fake;
    type(fake, 'S', L's');
    fake.lines.push_back(u"Hero\r\n");
    std::optional<ControlOutcome> atKey;
    std::optional<ControlOutcome> atPrompt;
    fake.whileReadingEvent = [&] { atKey = answerControlEvent(CTRL_C_EVENT); };
    fake.whileReadingLine = [&] { atPrompt = answerControlEvent(CTRL_C_EVENT); };
    KeyboardConsole console(fake, fake.input(), fake.modes[fake.input()], fake.screen());
    EXPECT_EQ(console.readKey(), 's');
    EXPECT_EQ(atKey, ControlOutcome::ignored);
    EXPECT_EQ(fake.shown, u"");
    console.write("Name: ");
    std::string name;
    console.readLine(name);
    EXPECT_EQ(atPrompt, ControlOutcome::endsTheGame);
    EXPECT_EQ(fake.shown, u"Name: " + std::u16string(interruptedLineEnd));
    EXPECT_EQ(answerControlEvent(CTRL_BREAK_EVENT), ControlOutcome::ignored);
}

TEST(KeyboardConsole, TheModesAreTakenForLinesAndGivenBack) {
    FakeConsole fake;
    fake.modes[fake.input()] = ENABLE_PROCESSED_INPUT | ENABLE_MOUSE_INPUT;
    const DWORD found = fake.modes[fake.input()];
    const DWORD screenFound = fake.modes[fake.screen()];
    {
        KeyboardConsole console(fake, fake.input(), found, fake.screen());
        EXPECT_EQ(fake.modes[fake.input()], lineReadMode(found));
        EXPECT_EQ(fake.modes[fake.input()] & ENABLE_MOUSE_INPUT, 0U);
    }
    EXPECT_EQ(fake.modes[fake.input()], found);
    EXPECT_EQ(fake.modes[fake.screen()], screenFound);
}

// In a window of its own, the game waits for a key typed after its farewell, not one typed ahead.
TEST(KeyboardConsole, AWindowOfTheGamesOwnWaitsForAKeyTypedAfterTheEnd) {
    struct Case {
        DWORD programs;
        bool waits;
    };
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        FakeConsole fake;
        fake.programs = c.programs;
        type(fake, 'Y', L'y');
        type(fake, 'N', L'n');
        fake.events.pop_back(); // the key held down as the game ends
        fake.typedLater.push_back(keyEvent(true, VK_SPACE, L' '));
        {
            KeyboardConsole console(fake, fake.input(), fake.modes[fake.input()], fake.screen());
            EXPECT_EQ(console.readKey(), 'y');
        }
        const std::u16string farewell = unitsOf(std::string(pressAnyKeyToClose));
        EXPECT_EQ(fake.shown.find(farewell) != std::u16string::npos, c.waits) << c.programs;
        // The space that closed the window was read; Ctrl+C was one more key meanwhile.
        EXPECT_EQ(fake.typedLater.empty(), c.waits) << c.programs;
        if (c.waits) {
            EXPECT_EQ(fake.inputModeAtLastRead & ENABLE_PROCESSED_INPUT, 0U);
        }
    }
}

// The C runtime's text mode would end a UTF-16 file at its first 0x1A byte and fold CR LF.
TEST(PipedConsole, ReadsStandardInputAsBytes) {
    _setmode(_fileno(stdin), _O_TEXT);
    {
        const PipedConsole console;
        EXPECT_EQ(_setmode(_fileno(stdin), _O_BINARY), _O_BINARY);
    }
}

} // namespace
} // namespace goblins::testing
