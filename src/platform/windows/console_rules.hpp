// SPDX-License-Identifier: MIT
// What the Windows console's input means to the game: a key event as a key,
// a line from the console's own line read as typed input, a control event,
// piped bytes' code page, and the end of a game in a window of its own.
// Without the system's headers, so that it is tested on every platform; the
// other files here read the console.
#pragma once

#include "seams/seams.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace goblins {

// The parts of a console key event that decide the key.
struct ConsoleKeyEvent {
    bool pressed = true;
    // The release of Alt after a character composed with Alt on the numeric
    // keypad; a paste of a character that is not on the keyboard comes so too.
    bool altReleased = false;
    // The UTF-16 unit the key types, 0 for none.
    char16_t character = 0;
    bool alt = false;
    bool ctrl = false;
    // The key's place on the keyboard: 'A' to 'Z' for the letter keys, on
    // Cyrillic, Greek and other layouts too.
    std::uint16_t virtualKey = 0;
    bool shift = false;
    // A key held down may come as one event that repeats.
    std::uint16_t repeatCount = 1;
    // One of the keys doubled on the keyboard (the grey cursor keys, not the
    // numeric keypad's).
    bool enhanced = false;
};

// The key a console key event makes, or nullopt if it makes none. Only ASCII
// characters are keys of their own. A letter key that types a letter of
// another script (with no Ctrl or Alt) is its Latin letter, in lower case, or
// capital with Shift, so the commands and Y/N work on every layout. Any other
// character, Esc and Alt with a key are one key bound to nothing. Releases and
// keys that type no character (cursor, function and modifier keys) make no key.
std::optional<Key> keyOf(const ConsoleKeyEvent& event);

// The keys of console key events, one at a time: an event that repeats gives
// its key as many times. A character carried by Alt's release is taken only
// after digits on the numeric keypad, as Windows composes one; a console that
// sends one after Alt with a letter (wine's) makes no second key of it.
class ConsoleKeys {
public:
    // The event's first key, if it makes one; its repeats wait for next().
    std::optional<Key> take(const ConsoleKeyEvent& event);
    // A repeat of the last key taken, while any are left.
    std::optional<Key> next();

private:
    Key key_ = unboundKey;
    std::uint16_t repeatsLeft_ = 0;
    bool numpadDigitsWithAlt_ = false;
};

// The console's Enter ends a line with CR LF; a Ctrl+Z in it ends the input
// for that read, as at the command prompt.
inline constexpr char16_t endOfFileCharacter = 0x1A;

// One line of the console's line read (UTF-16) as typed input in UTF-8, each
// CR LF, CR or LF in it (a paste may hold several) ending one answer with
// "\n". The text before a Ctrl+Z is the last answer, the rest of the line
// dropped; nullopt when nothing came before a Ctrl+Z or the end of input.
// Text the console's input ended in keeps no line end.
std::optional<std::string> typedLineOf(std::u16string_view line);

// Console lines one after another as typed input. A paste's CR LF reaches the
// console's line read split: its CR ends one line and its LF starts the next,
// which would make an empty answer of it; that LF is dropped.
class ConsoleLines {
public:
    std::optional<std::string> typedLineOf(std::u16string_view line);

private:
    bool afterEnter_ = false;
};

// One part of a console line read: fills `buffer` with up to `capacity`
// units, setting `count`, or says why it could not.
enum class ConsoleRead { read, bufferTooLarge, interrupted, failed };
using ReadConsolePart =
    std::function<ConsoleRead(char16_t* buffer, std::size_t capacity, std::size_t& count)>;

// The console host sizes its edit buffer from the caller's buffer, so this is
// the longest line a player can type. Half of the 64 KiB that Windows XP's
// console shares between a program's calls, leaving room for the rest.
inline constexpr std::size_t consoleLineCapacity = 16383;
// A buffer the console refuses is halved, down to this.
inline constexpr std::size_t smallestConsoleLineCapacity = 256;

// One whole line of the console's line read, with its line end: parts are read
// until one ends in LF, or what came before the console's input ended.
std::u16string readConsoleLine(const ReadConsolePart& read);

// The arguments after the program's name in a Windows command line, split as
// the C runtime splits them: quotes group, `\"` is a quote, `""` in quotes is one.
std::vector<std::u16string> splitCommandLine(std::u16string_view line);

// A system error text as strerror gives one: no final full stop, no line break.
std::u16string_view trimSystemMessage(std::u16string_view message);

// The system's errors for a write to a pipe whose reader went away: `| more`
// quit early gives ERROR_NO_DATA ("The pipe is being closed") on Windows.
inline constexpr std::uint32_t errorBrokenPipe = 109;
inline constexpr std::uint32_t errorNoData = 232;
inline constexpr std::uint32_t errorPipeNotConnected = 233;
bool isClosedPipe(std::uint32_t error);

// Where piped text comes from: a file redirected with `<`, or a pipe or a device.
enum class InputSource { file, pipeOrDevice };

// The code page of piped bytes that are not UTF-8. A file saved as "ANSI" (by
// Notepad) is in the system's ANSI code page; what programs write to a pipe
// (`echo`, `type`) is in the console's. With no console (code page 0), ANSI.
std::uint32_t codePageOfInput(InputSource source, std::uint32_t consoleCodePage, std::uint32_t ansiCodePage);

// The control events the console sends the game.
enum class ConsoleControl { ctrlC, ctrlBreak, closeOrLogoff };
enum class ControlOutcome {
    ignored,
    // The line typed so far ended with `interruptedLineEnd`, the game ended as
    // Windows ends a program on Ctrl+C.
    endsTheGame,
    // To the system's own handler, which ends the game at once.
    passedOn,
};
// Ctrl+C and Ctrl+Break are keys with no command at a key wait and in a
// fight's pause; where typed text is read they end the game.
ControlOutcome outcomeOf(ConsoleControl event, bool interruptsEndTheGame);
// What ends the line of an interrupted prompt, as the command prompt shows it.
inline constexpr std::u16string_view interruptedLineEnd = u"^C\r\n";

// The console as the end of a game sees it.
class ConsoleWindow {
public:
    virtual ~ConsoleWindow() = default;
    // How many programs are attached to the console, the game included; 0 if unknown.
    virtual std::size_t processCount() = 0;
    // Shows the text at once.
    virtual void write(std::string_view text) = 0;
    // Keys typed before now are dropped, and Ctrl+C comes as a key.
    virtual void beginKeyWait() = 0;
    // The next key event; nullopt once the input has ended.
    virtual std::optional<ConsoleKeyEvent> nextKeyEvent() = 0;
};

// A console that is the game's alone, as Windows opens one for a program
// started from Explorer, closes when the game ends: the game then says so and
// waits for a key, so that its farewell can be read. Shift, Ctrl, Alt and the
// lock keys alone are no key. A console shared with cmd or a script is left at once.
void holdAloneWindowOpen(ConsoleWindow& window);
inline constexpr std::string_view pressAnyKeyToClose = "\nPress any key to close this window.";

} // namespace goblins
