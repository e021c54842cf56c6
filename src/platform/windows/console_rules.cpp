// SPDX-License-Identifier: MIT
// Key events as keys, console lines as typed input, and the rest of what the
// Windows console's input means, without the system's headers.
#include "platform/windows/console_rules.hpp"

#include "console/text.hpp"

#include <algorithm>
#include <iterator>

namespace goblins {

namespace {

// Turns what the console delivers into keys, answers and arguments, with no system call of its
// own. A key event goes through ConsoleKeys::take, which settles Alt compositions and asks keyOf
// for the key; next then hands out its repeats. A line is gathered part by part in readConsoleLine
// through the caller's callback, then cut into UTF-8 answers by typedLineOf, while ConsoleLines
// remembers between lines whether the last one ended in CR LF. The other functions keep no state,
// and holdAloneWindowOpen works only through the ConsoleWindow it is given.
constexpr char16_t escape = 0x1B;
constexpr char16_t lastAscii = 0x7F;

bool isLetterKey(std::uint16_t virtualKey) {
    return virtualKey >= 'A' && virtualKey <= 'Z';
}

constexpr std::uint16_t numpad0 = 0x60;
constexpr std::uint16_t numpad9 = 0x69;
// With Num Lock off the keypad's digits are its Ins, End, Down, PgDn, Left,
// Clear (5), Right, Home, Up and PgUp, told from the grey keys by not being enhanced.
constexpr std::uint16_t keypadWithoutNumLock[] = {0x2D, 0x23, 0x28, 0x22, 0x25, 0x0C, 0x27, 0x24, 0x26, 0x21};

bool isNumpadDigit(const ConsoleKeyEvent& event) {
    if (event.virtualKey >= numpad0 && event.virtualKey <= numpad9) {
        return true;
    }
    return !event.enhanced && std::find(std::begin(keypadWithoutNumLock), std::end(keypadWithoutNumLock),
                                        event.virtualKey) != std::end(keypadWithoutNumLock);
}

} // namespace

std::optional<Key> keyOf(const ConsoleKeyEvent& event) {
    const bool typed = event.pressed || event.altReleased;
    if (!typed || event.character == 0) {
        return std::nullopt;
    }
    // A character composed with Alt comes on a release, so it is no letter key's: beyond ASCII it
    // ends as unboundKey below.
    const bool otherScript = event.character > lastAscii && event.pressed && !event.alt && !event.ctrl;
    if (otherScript && isLetterKey(event.virtualKey)) {
        const auto capital = static_cast<Key>(event.virtualKey);
        // The key at 'F' (0x46) typing a Cyrillic letter gives 0x46 - 0x41 + 0x61 = 0x66, 'f', or
        // 'F' with Shift.
        return event.shift ? capital : capital - 'A' + 'a';
    }
    // AltGr, which types @ or € on many keyboards, comes as Ctrl with Alt.
    const bool altWithKey = event.pressed && event.alt && !event.ctrl;
    if (altWithKey || event.character == escape || event.character > lastAscii) {
        return unboundKey;
    }
    return static_cast<Key>(event.character);
}

// Leftover repeats are overwritten by a new key, so next() has to be drained first, as
// KeyboardConsole::readKey does. An event that makes no key leaves key_ and its repeats alone.
std::optional<Key> ConsoleKeys::take(const ConsoleKeyEvent& event) {
    if (event.altReleased) {
        // Cleared at each release of Alt, composed or not, so that digits of one composition can't
        // vouch for a later release.
        const bool composed = numpadDigitsWithAlt_;
        numpadDigitsWithAlt_ = false;
        if (!composed) {
            return std::nullopt;
        }
    } else if (event.pressed && event.alt && isNumpadDigit(event)) {
        numpadDigitsWithAlt_ = true;
    }
    const std::optional<Key> key = keyOf(event);
    if (key) {
        key_ = *key;
        // A count of 3 gives one key here and two from next(). A count of 0 is taken as 1, since 0
        // - 1 would wrap to 65535 repeats.
        repeatsLeft_ = event.repeatCount > 1 ? static_cast<std::uint16_t>(event.repeatCount - 1) : 0;
    }
    return key;
}

std::optional<Key> ConsoleKeys::next() {
    if (repeatsLeft_ == 0) {
        return std::nullopt;
    }
    --repeatsLeft_;
    return key_;
}

std::optional<std::string> typedLineOf(std::u16string_view line) {
    const auto endOfFile = line.find(endOfFileCharacter);
    // Without a Ctrl+Z the position is npos, and substr keeps the whole line.
    line = line.substr(0, endOfFile);
    if (line.empty()) {
        return std::nullopt;
    }
    std::u16string answers;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] == u'\r') {
            answers += u'\n';
            // CR LF is taken as one end, so "a\r\nb\rc" becomes "a\nb\nc"; a lone LF is copied as
            // it is by the other branch.
            if (at + 1 < line.size() && line[at + 1] == u'\n') {
                ++at;
            }
        } else {
            answers += line[at];
        }
    }
    // Ctrl+Z after some text ends that answer, as Enter would.
    if (endOfFile != std::u16string_view::npos && answers.back() != u'\n') {
        answers += u'\n';
    }
    return utf16ToUtf8(answers);
}

std::optional<std::string> ConsoleLines::typedLineOf(std::u16string_view line) {
    // The old flag is read before the next line replaces it, and the new one is taken from the
    // line as it came. After "a\r\n", the line "\nb\r\n" gives "b\n" and sets the flag again.
    const bool pastedLineFeed = afterEnter_ && !line.empty() && line.front() == u'\n';
    afterEnter_ = line.size() >= 2 && line.substr(line.size() - 2) == u"\r\n";
    if (pastedLineFeed) {
        line.remove_prefix(1);
    }
    // Qualified, as the bare name would find this member and call it without end.
    return goblins::typedLineOf(line);
}

std::u16string readConsoleLine(const ReadConsolePart& read) {
    std::size_t capacity = consoleLineCapacity;
    std::u16string buffer(capacity, u'\0');
    std::u16string line;
    for (;;) {
        std::size_t count = 0;
        const ConsoleRead outcome = read(buffer.data(), capacity, count);
        // Halving goes 16383, 8191, 4095 and so on to 511, then 256, as 255 is raised to the
        // smallest size. A refusal at 256 falls through to the break below, which returns the
        // parts read so far.
        if (outcome == ConsoleRead::bufferTooLarge && capacity > smallestConsoleLineCapacity) {
            capacity = std::max(capacity / 2, smallestConsoleLineCapacity);
            continue;
        }
        if (outcome == ConsoleRead::interrupted) {
            continue;
        }
        if (outcome != ConsoleRead::read || count == 0) {
            break;
        }
        // Only `count` units are fresh; the rest of the buffer is zeros or an earlier part. The
        // cap keeps a larger count from taking more than was offered.
        line.append(buffer, 0, std::min(count, capacity));
        if (!line.empty() && line.back() == u'\n') {
            break;
        }
    }
    return line;
}

namespace {

bool isBlank(char16_t unit) {
    return unit == u' ' || unit == u'\t';
}

// The program's name ends at the first blank, or is quoted, with no escapes.
std::size_t afterProgramName(std::u16string_view line) {
    std::size_t at = 0;
    if (!line.empty() && line[0] == u'"') {
        const std::size_t close = line.find(u'"', 1);
        // For `"a b" x` the closing quote is at 4, so the arguments start from 5. An unclosed
        // quote makes the whole line the name.
        return close == std::u16string_view::npos ? line.size() : close + 1;
    }
    while (at < line.size() && !isBlank(line[at])) {
        ++at;
    }
    return at;
}

} // namespace

namespace {

// One argument from `at`, which moves past it, by the C runtime's rules.
std::u16string nextArgument(std::u16string_view line, std::size_t& at) {
    std::u16string argument;
    bool quoted = false;
    // The caller has skipped the blanks, so at least one unit is consumed and splitCommandLine
    // moves on. An unclosed quote runs to the end of the line.
    while (at < line.size() && (quoted || !isBlank(line[at]))) {
        std::size_t backslashes = 0;
        while (at < line.size() && line[at] == u'\\') {
            ++backslashes;
            ++at;
        }
        // Backslashes not followed by a quote stand for themselves, all of them. A blank after
        // them outside quotes is left for the loop's condition, which ends the argument.
        if (at == line.size() || line[at] != u'"') {
            argument.append(backslashes, u'\\');
            if (at < line.size() && (quoted || !isBlank(line[at]))) {
                argument += line[at];
                ++at;
            }
            continue;
        }
        // Backslashes before a quote are halved; an odd one left makes it literal.
        argument.append(backslashes / 2, u'\\');
        const bool doubledInQuotes = quoted && at + 1 < line.size() && line[at + 1] == u'"';
        // Three backslashes and a quote give one backslash and a literal quote. A doubled quote
        // skips one unit more, so `"a""b"` gives a"b and stays quoted until the last quote.
        if (backslashes % 2 == 1 || doubledInQuotes) {
            argument += u'"';
            at += backslashes % 2 == 1 ? 0 : 1;
        } else {
            quoted = !quoted;
        }
        ++at;
    }
    return argument;
}

} // namespace

std::vector<std::u16string> splitCommandLine(std::u16string_view line) {
    std::vector<std::u16string> arguments;
    std::size_t at = afterProgramName(line);
    for (;;) {
        while (at < line.size() && isBlank(line[at])) {
            ++at;
        }
        if (at == line.size()) {
            return arguments;
        }
        // An argument of `""` is kept as an empty string.
        arguments.push_back(nextArgument(line, at));
    }
}

std::u16string_view trimSystemMessage(std::u16string_view message) {
    // Line breaks and spaces go first, since they hide the full stop: "Access is denied.\r\n"
    // becomes "Access is denied". The result is a view into the caller's text, which must outlive
    // it.
    while (!message.empty() &&
           (message.back() == u'\n' || message.back() == u'\r' || message.back() == u' ')) {
        message.remove_suffix(1);
    }
    if (!message.empty() && message.back() == u'.') {
        message.remove_suffix(1);
    }
    return message;
}

bool isClosedPipe(std::uint32_t error) {
    return error == errorNoData || error == errorBrokenPipe || error == errorPipeNotConnected;
}

std::uint32_t codePageOfInput(InputSource source, std::uint32_t consoleCodePage, std::uint32_t ansiCodePage) {
    if (source == InputSource::file || consoleCodePage == 0) {
        return ansiCodePage;
    }
    return consoleCodePage;
}

ControlOutcome outcomeOf(ConsoleControl event, bool interruptsEndTheGame) {
    // Tested before the flag, so closing is passed on even while a line is being read.
    if (event == ConsoleControl::closeOrLogoff) {
        return ControlOutcome::passedOn;
    }
    return interruptsEndTheGame ? ControlOutcome::endsTheGame : ControlOutcome::ignored;
}

namespace {

// Keys that are never pressed alone to go on.
bool isModifierOrLock(std::uint16_t virtualKey) {
    constexpr std::uint16_t shift = 0x10;
    constexpr std::uint16_t control = 0x11;
    constexpr std::uint16_t alt = 0x12;
    constexpr std::uint16_t capsLock = 0x14;
    constexpr std::uint16_t leftWindows = 0x5B;
    constexpr std::uint16_t rightWindows = 0x5C;
    constexpr std::uint16_t numLock = 0x90;
    constexpr std::uint16_t scrollLock = 0x91;
    // Left and right Shift, Ctrl and Alt.
    constexpr std::uint16_t firstSided = 0xA0;
    constexpr std::uint16_t lastSided = 0xA5;
    switch (virtualKey) {
    case shift:
    case control:
    case alt:
    case capsLock:
    case leftWindows:
    case rightWindows:
    case numLock:
    case scrollLock: return true;
    default: return virtualKey >= firstSided && virtualKey <= lastSided;
    }
}

} // namespace

void holdAloneWindowOpen(ConsoleWindow& window) {
    // An unknown count, 0, also returns at once rather than wait in a console that may be shared.
    if (window.processCount() != 1) {
        return;
    }
    window.write(pressAnyKeyToClose);
    // After the prompt, so keys typed before it was shown are dropped and can't close the window.
    window.beginKeyWait();
    for (std::optional<ConsoleKeyEvent> event = window.nextKeyEvent(); event; event = window.nextKeyEvent()) {
        // The raw event is tested, not keyOf, so cursor and function keys count too. Releases
        // don't, such as that of the key that ended the game.
        if (event->pressed && !isModifierOrLock(event->virtualKey)) {
            // For a console that stays, as a terminal's under wine does.
            window.write("\n");
            return;
        }
    }
}

} // namespace goblins
