// SPDX-License-Identifier: MIT
// The Windows console's key events as keys, and its lines as typed input.
#include "console/typed_input.hpp"
#include "platform/windows/console_rules.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <istream>
#include <iterator>

namespace goblins::testing {
namespace {

// Feeds hand-made input to the rules that turn the Windows console's raw events and lines into
// game input, and compares the results with tables. Key events go through keyOf one by one or
// through ConsoleKeys in sequence; raw lines go through typedLineOf or, by way of
// ConsoleLineReads, into a stream that asks for another line when its text runs out. ConsoleHost
// and FakeWindow play the system's part, so no real console is needed. Command lines, system
// messages, error codes, code pages and control events are checked by direct calls.
struct KeyCase {
    const char* what = "";
    ConsoleKeyEvent event;
    std::optional<Key> key;
};

// Marks the rows whose first field says the key went up, which a bare false among the other flags
// would hide.
constexpr bool released = false;

TEST(ConsoleKeys, Cases) {
    // The event's fields go by position: pressed, Alt's own release, the character, Alt held, Ctrl
    // held, the virtual key, Shift held. In the rows for other layouts the character is no ASCII
    // letter, so the virtual key decides: 0x044B on 'S' gives 's', and 'S' with Shift. The bounds
    // are 'A' and 'Z', so '@' and '[', their neighbours, give unboundKey.
    const KeyCase cases[] = {
        {"a letter", {true, false, u's', false, false}, 's'},
        {"a capital", {true, false, u'S', false, false}, 'S'},
        {"Enter", {true, false, u'\r', false, false}, enterKey},
        {"Ctrl with a letter", {true, false, 0x01, false, true}, 0x01},
        {"the release of a letter", {released, false, u's', false, false}, std::nullopt},
        {"a cursor key", {true, false, 0, false, false}, std::nullopt},
        {"Shift alone", {true, false, 0, false, false}, std::nullopt},
        {"Esc", {true, false, 0x1B, false, false}, unboundKey},
        {"Alt with a letter", {true, false, u's', true, false}, unboundKey},
        {"AltGr with a key", {true, false, u'@', true, true}, '@'},
        {"AltGr typing a euro sign", {true, false, 0x20AC, true, true}, unboundKey},
        // Byte 224 in code pages 437, 850 and 866: a letter, never half of a key.
        {"alpha", {true, false, 0x03B1, false, false}, unboundKey},
        {"O acute", {true, false, 0x00D3, false, false}, unboundKey},
        {"Cyrillic er", {true, false, 0x0440, false, false}, unboundKey},
        {"half of a surrogate pair", {true, false, 0xD83D, false, false}, unboundKey},
        {"a letter composed with Alt", {released, true, u'a', true, false}, 'a'},
        {"a letter composed with Alt, non-ASCII", {released, true, 0x00E9, true, false}, unboundKey},
        {"Alt released after nothing was composed", {released, true, 0, false, false}, std::nullopt},
        // A Cyrillic or Greek layout: the letter key's place decides, Shift its case.
        {"S on a Russian layout", {true, false, 0x044B, false, false, 'S'}, 's'},
        {"Shift+S on a Russian layout", {true, false, 0x042B, false, false, 'S', true}, 'S'},
        {"Y on a Greek layout", {true, false, 0x03C5, false, false, 'Y'}, 'y'},
        {"Q on a Russian layout", {true, false, 0x0439, false, false, 'Q'}, 'q'},
        // The first and the last letter key.
        {"A on a Russian layout", {true, false, 0x0444, false, false, 'A'}, 'a'},
        {"Z on a Russian layout", {true, false, 0x044F, false, false, 'Z'}, 'z'},
        {"Shift+A on a Russian layout", {true, false, 0x0424, false, false, 'A', true}, 'A'},
        {"Shift+Z on a Russian layout", {true, false, 0x042F, false, false, 'Z', true}, 'Z'},
        {"a letter of another script just before A", {true, false, 0x0444, false, false, '@'}, unboundKey},
        {"a letter of another script just after Z", {true, false, 0x0445, false, false, '['}, unboundKey},
        {"a letter of another script on no letter key",
         {true, false, 0x0451, false, false, 0xC0},
         unboundKey},
        {"Alt with a Cyrillic letter", {true, false, 0x044B, true, false, 'S'}, unboundKey},
        {"AltGr with a Cyrillic letter", {true, false, 0x044B, true, true, 'S'}, unboundKey},
        {"the release of a Cyrillic letter", {released, false, 0x044B, false, false, 'S'}, std::nullopt},
        {"a Latin letter keeps its own case", {true, false, u'a', false, false, 'A', true}, 'a'},
        {"a non-ASCII letter composed with Alt", {released, true, 0x044B, false, false, 0x12}, unboundKey},
    };
    for (const KeyCase& c : cases) {
        // The two ways of having no useful key are kept apart: std::nullopt is an event that makes
        // no key, as a release does, while unboundKey is a key press that stands for nothing in
        // the game.
        EXPECT_EQ(keyOf(c.event), c.key) << c.what;
    }
}

// A typed value of std::nullopt means the input ended, which differs from "\n", an empty answer.
struct LineCase {
    std::u16string line;
    std::optional<std::string> typed;
};

TEST(ConsoleLines, Cases) {
    // CR LF counts as one line end, but a lone CR or LF is one too. So in "a\rb\r\r\nc\n\nd\r\n"
    // the b is followed by a CR and then a CR LF, which makes one empty answer after it. Literals
    // with \x1a before a, b or another hexadecimal digit are split in two, as the escape would
    // otherwise take that digit in.
    const LineCase cases[] = {
        {u"Hero\r\n", "Hero\n"},
        {u"\r\n", "\n"},
        {u"  3 \r\n", "  3 \n"},
        {u"Jos\x00e9\r\n", "Jos\xc3\xa9\n"},
        {u"\xd83d\xde00\r\n", "\xf0\x9f\x98\x80\n"},
        {u"Hero\n", "Hero\n"},
        {u"Hero\r", "Hero\n"},
        // The console's input ended in mid-line, or before anything came.
        {u"Her", "Her"},
        {u"", std::nullopt},
        // Ctrl+Z, then Enter: the end of input for this read.
        {u"\x1a\r\n", std::nullopt},
        // Ctrl+Z after some text: that text is the whole answer.
        {u"Hero\x1a\r\n", "Hero\n"},
        {u"Bo\x1a"
         u"b\r\n",
         "Bo\n"},
        {u"\x1a"
         u"after\r\n",
         std::nullopt},
        // A pasted line: each CR LF, CR or LF in it ends one answer.
        {u"\nBlade\r\n", "\nBlade\n"},
        {u"a\rb\r\r\nc\n\nd\r\n", "a\nb\n\nc\n\nd\n"},
        {u"Sword\nBlade\x1a\r\n", "Sword\nBlade\n"},
    };
    for (const LineCase& c : cases) {
        // The distance from the first row is the row's index. It works because c is a reference
        // into the array; a copy would have an unrelated address.
        EXPECT_EQ(typedLineOf(c.line), c.typed) << "case " << &c - &cases[0];
    }
}

// The console's lines, one read at a time, as the Windows console reads them.
class ConsoleLineReads {
public:
    explicit ConsoleLineReads(std::deque<std::u16string> lines) : lines_(std::move(lines)) {}

    std::istream& typed() { return typed_; }
    // Counts the requests for a line, including one that finds none left, so a test can show that
    // nothing was read too early.
    std::size_t reads() const { return reads_; }

private:
    // Called by buffer_ when the stream needs more text. An empty queue gives std::nullopt, the
    // same answer as a line that begins with Ctrl+Z.
    std::optional<std::string> next() {
        ++reads_;
        if (lines_.empty()) {
            return std::nullopt;
        }
        // Copied before the pop, which destroys the element that front() refers to.
        const std::u16string line = lines_.front();
        lines_.pop_front();
        return typedLines_.typedLineOf(line);
    }

    std::deque<std::u16string> lines_;
    std::size_t reads_ = 0;
    // One object serves the whole sequence of reads, because a line's meaning can depend on the
    // one before: a line feed that opens a line may belong to the CR that ended the last.
    goblins::ConsoleLines typedLines_;
    // The lambda keeps this and typed_ keeps the address of buffer_, so both depend on the object
    // staying where it was made. Members are built in the order declared, so buffer_ must stay
    // ahead of typed_.
    TypedLines buffer_{[this] { return next(); }};
    std::istream typed_{&buffer_};
};

TEST(ConsoleLines, AnItemDialogueReadsAsAtATerminal) {
    ConsoleLineReads console({u"Sword\r\n", u"Blade\r\n", u"\r\n", u"3\r\n", u"50 gold\r\n"});
    std::string name;
    std::string type;
    std::int32_t level = 0;
    std::int32_t value = 0;
    readLineFrom(console.typed(), name);
    readLineFrom(console.typed(), type);
    EXPECT_TRUE(readNumberFrom(console.typed(), level)) << "a blank line is waited through";
    EXPECT_TRUE(readNumberFrom(console.typed(), value));
    skipCharFrom(console.typed());
    EXPECT_EQ(name, "Sword");
    EXPECT_EQ(type, "Blade");
    EXPECT_EQ(level, 3);
    EXPECT_EQ(value, 50);
    // One read each for the name and the type, two for the level (the blank line, then 3) and one
    // for the value.
    EXPECT_EQ(console.reads(), 5U) << "no line is read before it is needed";
    std::string next;
    // Reading 50 left " gold" and the line end behind. The skipped character was the space, so
    // this read gets "gold" without asking for a sixth line.
    readLineFrom(console.typed(), next);
    EXPECT_EQ(next, "gold") << "text left after a number is the next read's";
    EXPECT_EQ(console.reads(), 5U);
}

TEST(ConsoleLines, TextBeforeCtrlZIsTheWholeAnswer) {
    // The line end after Ctrl+Z must not become an empty answer of its own, or type would be ""
    // instead of "b".
    ConsoleLineReads console({u"Bo\x1a\r\n", u"b\r\n", u"3\x1a\r\n", u"4\r\n"});
    std::string name;
    readLineFrom(console.typed(), name);
    EXPECT_EQ(name, "Bo");
    std::string type;
    readLineFrom(console.typed(), type);
    EXPECT_EQ(type, "b");
    std::int32_t level = 0;
    EXPECT_TRUE(readNumberFrom(console.typed(), level));
    EXPECT_EQ(level, 3);
}

TEST(ConsoleLines, ALineFeedInAPasteEndsAnAnswer) {
    // No line came before this one, so its opening line feed is a real line end: the single raw
    // line gives two answers, "" and then "Blade".
    ConsoleLineReads console({u"\nBlade\r\n", u"3\r\n"});
    std::string type;
    std::string next;
    readLineFrom(console.typed(), type);
    readLineFrom(console.typed(), next);
    EXPECT_EQ(type, "");
    EXPECT_EQ(next, "Blade");
}

TEST(ConsoleLines, APastedCrLfEndsOneAnswer) {
    // The console ends a read at the paste's CR and gives its LF to the next.
    ConsoleLineReads console({u"Sword\r\n", u"\nBlade\r\n", u"\n\r\n", u"\n3\r\n"});
    std::string name;
    std::string type;
    // Starts with text so that the check for "" shows the read replaced it.
    std::string blank = "old";
    std::int32_t level = 0;
    readLineFrom(console.typed(), name);
    readLineFrom(console.typed(), type);
    readLineFrom(console.typed(), blank);
    EXPECT_TRUE(readNumberFrom(console.typed(), level));
    EXPECT_EQ(name, "Sword");
    EXPECT_EQ(type, "Blade");
    EXPECT_EQ(blank, "");
    EXPECT_EQ(level, 3);
}

TEST(ConsoleKeys, AHeldKeyActsAsManyTimesAsItRepeats) {
    ConsoleKeys keys;
    ConsoleKeyEvent held{true, false, u's', false, false};
    held.repeatCount = 3;
    // take() hands out the first of the three keys, and next() the other two before it runs dry.
    EXPECT_EQ(keys.take(held), 's');
    EXPECT_EQ(keys.next(), 's');
    EXPECT_EQ(keys.next(), 's');
    EXPECT_EQ(keys.next(), std::nullopt);
    const ConsoleKeyEvent release{false, false, u's', false, false};
    // The release makes no key and must leave no repeats waiting either.
    EXPECT_EQ(keys.take(release), std::nullopt);
    EXPECT_EQ(keys.next(), std::nullopt);
    held.repeatCount = 0; // as some programs write it: once
    EXPECT_EQ(keys.take(held), 's');
    EXPECT_EQ(keys.next(), std::nullopt);
}

// Key events one after another, as the console sends them, and the keys they make.
std::vector<Key> keysOf(const std::vector<ConsoleKeyEvent>& events) {
    // The same ConsoleKeys sees the whole sequence, since what Alt's release types depends on the
    // keys pressed while Alt was down.
    ConsoleKeys keys;
    std::vector<Key> made;
    for (const ConsoleKeyEvent& event : events) {
        // Takes just the first key of an event: next() is not called, so repeats beyond the first
        // would not show in the result.
        if (const auto key = keys.take(event)) {
            made.push_back(*key);
        }
    }
    return made;
}

// Windows virtual-key codes. With Num Lock off, the keypad's 1 and 5 arrive as End and Clear,
// which is why those two are here beside the digits.
constexpr std::uint16_t altKey = 0x12;
constexpr std::uint16_t numpad1 = 0x61;
constexpr std::uint16_t numpad5 = 0x65;
constexpr std::uint16_t endKey = 0x23;
constexpr std::uint16_t clearKey = 0x0C;

ConsoleKeyEvent withAlt(bool pressed, std::uint16_t virtualKey, char16_t character = 0,
                        bool enhanced = false) {
    ConsoleKeyEvent event{pressed, false, character, true, false, virtualKey};
    // The enhanced flag is what tells the grey End key from End on the keypad, as both have the
    // same virtual key.
    event.enhanced = enhanced;
    return event;
}

ConsoleKeyEvent altRelease(char16_t character) {
    // By the time Alt's release is reported Alt is no longer held, so the Alt field is false while
    // the field for Alt's own release is true.
    return {released, true, character, false, false, altKey};
}

// Alt held while KEYS are pressed and released, then Alt's release carrying CHARACTER.
std::vector<ConsoleKeyEvent> altWith(const std::vector<std::uint16_t>& keys, char16_t character,
                                     bool enhanced = false) {
    // Three keys make eight events: Alt going down, three pairs of press and release, and Alt's
    // release with the character.
    std::vector<ConsoleKeyEvent> events{withAlt(true, altKey)};
    for (const std::uint16_t key : keys) {
        events.push_back(withAlt(true, key, 0, enhanced));
        events.push_back(withAlt(released, key, 0, enhanced));
    }
    events.push_back(altRelease(character));
    return events;
}

TEST(ConsoleKeys, AltsReleaseTypesOnlyAfterDigitsOnTheKeypad) {
    struct Case {
        const char* what;
        std::vector<ConsoleKeyEvent> events;
        std::vector<Key> keys;
    };
    // Wine's console sends Alt+A as Windows does, then types "a" on Alt's release.
    const std::vector<ConsoleKeyEvent> altA{withAlt(true, altKey), withAlt(true, 'A', u'a'),
                                            withAlt(released, 'A', u'a'), altRelease(u'a')};
    std::vector<ConsoleKeyEvent> composedThenAltA = altWith({numpad1, numpad1, numpad5}, u's');
    // Joins two holds of Alt to show that the digits of the first are forgotten by the second.
    // Were they remembered, the final release would type an extra 'a'.
    composedThenAltA.insert(composedThenAltA.end(), altA.begin(), altA.end());
    // The keypad rows spell 115, the code of 's', and expect the character that Alt's release
    // carries. The other rows have no keypad digits, so that character is ignored, and Alt+A
    // yields just the unboundKey of its own press.
    const Case cases[] = {
        {"Alt+A", altA, {unboundKey}},
        {"Alt alone, released with a character", {withAlt(true, altKey), altRelease(u'a')}, {}},
        {"Alt+115 on the keypad", altWith({numpad1, numpad1, numpad5}, u's'), {'s'}},
        {"Alt+115 on the keypad, Num Lock off", altWith({endKey, endKey, clearKey}, u's'), {'s'}},
        {"Alt with the grey End key", altWith({endKey}, u's', true), {}},
        {"a composed key, then Alt+A", composedThenAltA, {'s', unboundKey}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keysOf(c.events), c.keys) << c.what;
    }
}

// The console host as Windows has it: a line typed longer than the buffer of
// the first read is cut there, and a refused buffer fails the read.
class ConsoleHost {
public:
    ConsoleHost(std::u16string typed, std::size_t largestAccepted)
        : typed_(std::move(typed)), largestAccepted_(largestAccepted) {}

    std::size_t firstCapacity() const { return firstCapacity_; }

    ConsoleRead read(char16_t* buffer, std::size_t capacity, std::size_t& count) {
        // Comes before the capacity is noted, so a refused size does not count as the first read
        // and loses none of the typed text.
        if (capacity > largestAccepted_) {
            return ConsoleRead::bufferTooLarge;
        }
        if (firstCapacity_ == 0) {
            // Room for the line end, whatever was typed beyond is lost.
            firstCapacity_ = capacity;
            // Two units are kept back for CR LF. A first capacity of 8,192 leaves room for 8,190
            // letters, so a name of 8,000 survives, whereas 4,096 would cut it to 4,094.
            // Capacities below 256 are treated as 256.
            const std::size_t room = std::max<std::size_t>(capacity, 256) - 2;
            const std::size_t end = typed_.find(u'\r');
            if (end > room) {
                // Takes out only the letters between the room and the CR, so the line still ends
                // in CR LF after a cut. The typed text has to contain a CR for this.
                typed_.erase(room, end - room);
            }
        }
        // Later reads go on from at_, so a line longer than the buffer arrives in pieces.
        count = std::min(capacity, typed_.size() - at_);
        std::copy_n(typed_.begin() + static_cast<std::ptrdiff_t>(at_), count, buffer);
        at_ += count;
        return ConsoleRead::read;
    }

private:
    std::u16string typed_;
    std::size_t largestAccepted_;
    std::size_t firstCapacity_ = 0;
    std::size_t at_ = 0;
};

TEST(ConsoleLines, ALongTypedLineComesWhole) {
    struct Case {
        const char* what;
        std::size_t typed;
        std::size_t largestAccepted;
    };
    // The limits are in UTF-16 units. The first row needs a large enough first buffer; the second
    // makes the reader fall back to a size of at most 8,192 that still holds 8,002 units.
    const Case cases[] = {
        {"a name of 16,000 letters", 16000, 1U << 20},
        {"a console that refuses a large buffer", 8000, 8192},
    };
    for (const Case& c : cases) {
        const std::u16string name(c.typed, u'x');
        ConsoleHost host(name + u"\r\n", c.largestAccepted);
        const std::u16string line =
            readConsoleLine([&host](char16_t* buffer, std::size_t capacity, std::size_t& count) {
                return host.read(buffer, capacity, count);
            });
        EXPECT_EQ(line, name + u"\r\n") << c.what;
        // A unit is two bytes and the bound is 32,769, so a first read of up to 16,384 units
        // passes. The longest line here, 16,002 units with its end, fits in that.
        EXPECT_LT(host.firstCapacity() * sizeof(char16_t), 65536U / 2 + 1)
            << "within Windows XP's console buffer";
    }
}

TEST(ConsoleLines, AReadInterruptedByCtrlCIsTriedAgainAndAFailedOneEndsTheLine) {
    const ConsoleRead outcomes[] = {ConsoleRead::interrupted, ConsoleRead::read, ConsoleRead::failed};
    std::size_t reads = 0;
    const std::u16string line = readConsoleLine([&](char16_t* buffer, std::size_t, std::size_t& count) {
        // Writes a letter whatever the outcome will be. A result of a single "a" therefore shows
        // that text from the interrupted and the failed read is not kept.
        buffer[0] = u'a';
        count = 1;
        return outcomes[reads++];
    });
    EXPECT_EQ(line, u"a");
    EXPECT_EQ(reads, 3U);
}

TEST(CommandLines, SplitAsTheCRuntimeSplitsThem) {
    struct Case {
        std::u16string line;
        std::vector<std::u16string> arguments;
    };
    // The program's name is dropped. A backslash is special only before a quote: \" is a plain
    // quote, while \\" is one backslash and a quote that opens or closes, so \\"b c" gives \b c
    // and a\\b stays as it is. Inside quotes a doubled quote stands for one, and an empty pair
    // still makes an argument.
    const Case cases[] = {
        {u"goblins.exe", {}},
        {u"goblins.exe   ", {}},
        {u"goblins.exe /?", {u"/?"}},
        {u"goblins \x0416\x043e\x0440\x0430", {u"\x0416\x043e\x0440\x0430"}},
        {u"\"C:\\Program Files\\goblins.exe\" -h  --version", {u"-h", u"--version"}},
        {u"goblins \"two words\"\tx", {u"two words", u"x"}},
        {u"goblins a\"b c\"d", {u"ab cd"}},
        {u"goblins \\\"a \\\\\"b c\"", {u"\"a", u"\\b c"}},
        {u"goblins a\\\\b \\", {u"a\\\\b", u"\\"}},
        {u"goblins \"say \"\"hi\"\"\"", {u"say \"hi\""}},
        {u"goblins \"\"", {u""}},
        {u"goblins \"open", {u"open"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitCommandLine(c.line), c.arguments) << "case " << &c - &cases[0];
    }
}

TEST(SystemMessages, LoseTheirFullStopAndLineBreak) {
    EXPECT_EQ(trimSystemMessage(u"The pipe is being closed.\r\n"), u"The pipe is being closed");
    // The space between the full stop and the line break has to go first, or the stop would not be
    // at the end to be found.
    EXPECT_EQ(trimSystemMessage(u"Access denied. \r\n"), u"Access denied");
    EXPECT_EQ(trimSystemMessage(u"Disk full"), u"Disk full");
    EXPECT_EQ(trimSystemMessage(u"\r\n"), u"");
}

TEST(ConsoleLines, CtrlZEndsOneReadAndTheNextReadWaitsForMore) {
    ConsoleLineReads console({u"\x1a\r\n", u"Hero\r\n", u"\x1a\r\n", u"7\r\n"});
    // The first read must empty this string although it meets the end of input.
    std::string name = "old";
    readLineFrom(console.typed(), name);
    EXPECT_EQ(name, "");
    readLineFrom(console.typed(), name);
    EXPECT_EQ(name, "Hero");
    std::int32_t number = 0;
    EXPECT_FALSE(readNumberFrom(console.typed(), number));
    // Nothing is cleared between the two calls, so the end of input that failed the first must not
    // stick to the stream.
    EXPECT_TRUE(readNumberFrom(console.typed(), number));
    EXPECT_EQ(number, 7);
}

TEST(SystemErrors, APipeWhoseReaderWentAwayIsAClosedPipe) {
    // ERROR_BROKEN_PIPE, ERROR_NO_DATA, ERROR_PIPE_NOT_CONNECTED.
    for (const std::uint32_t closed : {109U, 232U, 233U}) {
        EXPECT_TRUE(isClosedPipe(closed)) << closed;
    }
    // ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_HANDLE_DISK_FULL, ERROR_DISK_FULL.
    for (const std::uint32_t other : {0U, 5U, 39U, 112U}) {
        EXPECT_FALSE(isClosedPipe(other)) << other;
    }
}

TEST(PipedBytes, AFileIsInTheAnsiCodePageAndAPipeInTheConsoles) {
    constexpr std::uint32_t oem = 437;
    constexpr std::uint32_t ansi = 1252;
    EXPECT_EQ(codePageOfInput(InputSource::file, oem, ansi), ansi) << "goblins.exe < session.txt";
    EXPECT_EQ(codePageOfInput(InputSource::pipeOrDevice, oem, ansi), oem) << "type session.txt | goblins.exe";
    // An OEM code page of 0 means there is no console to take one from, so the ANSI page serves
    // for a pipe as well.
    EXPECT_EQ(codePageOfInput(InputSource::pipeOrDevice, 0, ansi), ansi) << "no console";
    EXPECT_EQ(codePageOfInput(InputSource::file, 0, ansi), ansi) << "no console";
}

TEST(ControlEvents, InterruptsAreKeysAtAKeyWaitAndEndTheGameWhereTextIsRead) {
    struct Case {
        ConsoleControl event;
        bool interruptsEndTheGame;
        ControlOutcome outcome;
    };
    // The flag matters for Ctrl+C and Ctrl+Break alone; closing or logging off is passed on with
    // either value.
    const Case cases[] = {
        {ConsoleControl::ctrlC, false, ControlOutcome::ignored},
        {ConsoleControl::ctrlBreak, false, ControlOutcome::ignored},
        {ConsoleControl::ctrlC, true, ControlOutcome::endsTheGame},
        {ConsoleControl::ctrlBreak, true, ControlOutcome::endsTheGame},
        {ConsoleControl::closeOrLogoff, false, ControlOutcome::passedOn},
        {ConsoleControl::closeOrLogoff, true, ControlOutcome::passedOn},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcomeOf(c.event, c.interruptsEndTheGame), c.outcome) << "case " << &c - &cases[0];
    }
}

// A console with some programs on it and key events to come.
class FakeWindow final : public ConsoleWindow {
public:
    FakeWindow(std::size_t processes, std::deque<ConsoleKeyEvent> events)
        : processes_(processes), events_(std::move(events)) {}

    const std::string& shown() const { return shown_; }
    std::size_t eventsLeft() const { return events_.size(); }
    bool waited() const { return waited_; }

    std::size_t processCount() override { return processes_; }
    void write(std::string_view text) override { shown_ += text; }
    void beginKeyWait() override { waited_ = true; }
    // An empty queue means the input has ended, which must let the wait finish rather than go on
    // for ever.
    std::optional<ConsoleKeyEvent> nextKeyEvent() override {
        if (events_.empty()) {
            return std::nullopt;
        }
        const ConsoleKeyEvent event = events_.front();
        events_.pop_front();
        return event;
    }

private:
    std::size_t processes_;
    std::deque<ConsoleKeyEvent> events_;
    std::string shown_;
    bool waited_ = false;
};

TEST(ConsoleWindows, AWindowOfTheGamesOwnWaitsForAKeyAtTheEnd) {
    constexpr std::uint16_t shiftKey = 0x10;
    constexpr std::uint16_t leftControl = 0xA2;
    const ConsoleKeyEvent shift{true, false, 0, false, false, shiftKey, true};
    const ConsoleKeyEvent control{true, false, 0, false, true, leftControl};
    const ConsoleKeyEvent x{true, false, u'x', false, false, 'X'};
    const ConsoleKeyEvent xReleased{released, false, u'x', false, false, 'X'};
    // The Up key has no character, yet it counts as a key to close with, unlike Shift and Ctrl.
    const ConsoleKeyEvent up{true, false, 0, false, false, 0x26, false, 1, true};
    const std::string waited = "\nPress any key to close this window.";
    struct Case {
        const char* what;
        std::size_t processes;
        std::deque<ConsoleKeyEvent> events;
        std::string shown;
        std::size_t eventsLeft;
    };
    // The window is held only when the process count is exactly 1, the game alone; 0 means the
    // count is unknown and is treated like a shared console. In the second row Up ends the wait
    // and x is left over. The line feed after the prompt appears once a key has come, so it is
    // missing where the input ends first.
    const Case cases[] = {
        {"double-clicked: a key closes", 1, {x, xReleased}, waited + "\n", 1},
        {"double-clicked: Shift and Ctrl alone do not",
         1,
         {shift, control, xReleased, up, x},
         waited + "\n",
         1},
        {"double-clicked, the input ending", 1, {shift}, waited, 0},
        {"started from cmd", 2, {x}, "", 1},
        {"cmd running a script", 3, {x}, "", 1},
        {"no count to be had", 0, {x}, "", 1},
    };
    for (const Case& c : cases) {
        FakeWindow window(c.processes, c.events);
        holdAloneWindowOpen(window);
        EXPECT_EQ(window.shown(), c.shown) << c.what;
        // The key wait must begin exactly when the prompt is shown, and not at all on a shared
        // console.
        EXPECT_EQ(window.waited(), !c.shown.empty()) << c.what;
        EXPECT_EQ(window.eventsLeft(), c.eventsLeft) << c.what;
    }
}

} // namespace
} // namespace goblins::testing
