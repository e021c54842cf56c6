// SPDX-License-Identifier: MIT
// Key decoding: escape sequences, their arrival in time, and a lone Esc.
#include "console/keys.hpp"
#include "support/key_dialects.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace goblins::testing {
namespace {

using std::chrono::milliseconds;

// Bytes after the first, each with the time since the one before it.
struct Arrival {
    milliseconds gap;
    unsigned char byte;
};

struct Decoded {
    TypedKey key;
    std::size_t consumed;
};

// Decodes the key that starts with `first` given the bytes that follow it in
// time; returns the key and how many of those bytes it consumed (bytes put
// back are not consumed: they must be the last ones read, the last first).
Decoded decodeTyped(unsigned char first, const std::vector<Arrival>& following) {
    std::size_t next = 0;
    TypedKey key = decodeTypedKey(
        first,
        [&](milliseconds wait) -> std::optional<unsigned char> {
            if (next == following.size() || following[next].gap > wait) {
                return std::nullopt;
            }
            return following[next++].byte;
        },
        [&](unsigned char left) {
            EXPECT_TRUE(next > 0 && following[next - 1].byte == left) << "put back what was not read last";
            --next;
        });
    return {std::move(key), next};
}

std::pair<Key, std::size_t> decode(unsigned char first, const std::vector<Arrival>& following) {
    const Decoded decoded = decodeTyped(first, following);
    return {decoded.key.key, decoded.consumed};
}

std::vector<Arrival> together(const std::string& bytes) {
    std::vector<Arrival> arrivals;
    for (const char byte : bytes) {
        arrivals.push_back({milliseconds(0), static_cast<unsigned char>(byte)});
    }
    return arrivals;
}

TEST(DecodeKey, PlainBytesAreThemselves) {
    for (const char typed : {'a', 'S', '\r', '\x03', '\x7f', '\xe9'}) {
        const auto byte = static_cast<unsigned char>(typed);
        EXPECT_EQ(decode(byte, together("x")), std::make_pair(Key{byte}, std::size_t{0})) << int{byte};
    }
}

TEST(DecodeKey, EscapeSequencesAreOneUnboundKey) {
    struct Case {
        const char* after;
        std::size_t consumed;
    };
    const Case cases[] = {
        {"[A", 2},        // Up arrow
        {"[5~", 3},       // Page Up
        {"[2~", 3},       // Insert
        {"[1;5C", 5},     // Ctrl+Right
        {"OH", 2},        // Home, application mode
        {"OP", 2},        // F1
        {"a", 1},         // Alt+a
        {"[1;10A", 6},    // Shift+Meta+Up, xterm's encoding
        {"[1;10R", 6},    // Shift+Meta+F3
        {"[<0;12;5M", 9}, // an SGR mouse report
        {"O2P", 3},       // Shift+F1 in older xterms
        {"[?1;2c", 6},    // a terminal's answer with a private parameter
        {"\x1b[A", 3},    // Meta+Up, as terminals that send Meta as a leading Esc have it
        {"\x1bOP", 3},    // Meta+F1, likewise
    };
    for (const Case& c : cases) {
        // A key typed right after the sequence is not swallowed.
        EXPECT_EQ(decode(27, together(std::string(c.after) + "s")), std::make_pair(unboundKey, c.consumed))
            << c.after;
    }
}

// Old-style mouse reporting left on by an earlier program: the three bytes the
// terminal writes with "ESC [ M" are one report, bound to nothing.
TEST(DecodeKey, MouseReportInOneBurstIsOneUnboundKey) {
    const char* const reports[] = {
        " A\"",         // a click at column 33, row 2: the "A" is no attack
        "#A\"",         // its release
        "`!!",          // the wheel
        "\x7f\x80\xff", // far out in a wide window
    };
    for (const char* report : reports) {
        EXPECT_EQ(decode(27, together(std::string("[M") + report + "s")),
                  std::make_pair(unboundKey, std::size_t{5}))
            << report;
    }
}

// "ESC [ M" without three bytes in its burst is SCO's F1; what is typed after it,
// or breaks in, is keys of their own.
TEST(DecodeKey, ScoF1IsAKeyOfItsOwnWithoutAReportAfterIt) {
    const milliseconds typedLater(1);
    struct Case {
        const char* what;
        std::vector<Arrival> after;
    };
    const Case cases[] = {
        {"alone", {{milliseconds(0), '['}, {milliseconds(0), 'M'}}},
        {"keys typed after it",
         {{milliseconds(0), '['},
          {milliseconds(0), 'M'},
          {typedLater, 'a'},
          {typedLater, 'r'},
          {typedLater, 's'}}},
        {"one key in its burst", {{milliseconds(0), '['}, {milliseconds(0), 'M'}, {milliseconds(0), 'a'}}},
        {"two keys in its burst",
         {{milliseconds(0), '['}, {milliseconds(0), 'M'}, {milliseconds(0), 'a'}, {milliseconds(0), 'r'}}},
        {"then Enter", {{milliseconds(0), '['}, {milliseconds(0), 'M'}, {milliseconds(0), '\r'}}},
        {"then a key and Enter",
         {{milliseconds(0), '['}, {milliseconds(0), 'M'}, {milliseconds(0), 'a'}, {milliseconds(0), '\r'}}},
        {"then another key's Esc",
         {{milliseconds(0), '['}, {milliseconds(0), 'M'}, {milliseconds(0), 27}, {milliseconds(0), '['}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(27, c.after), std::make_pair(unboundKey, std::size_t{2})) << c.what;
    }
}

// kitty's keyboard protocol left on by an earlier program: a key with no modifier
// but Caps Lock and Num Lock is the key it stands for, every other one is ignored.
TEST(DecodeKey, KittyKeysWithNoModifierButTheLocksAreTheirKeys) {
    struct Case {
        const char* after;
        Key key;
        std::string text;
    };
    const Case cases[] = {
        {"[13u", '\r', "\r"},
        {"[13;129u", '\r', "\r"}, // Num Lock on
        {"[13;1u", '\r', "\r"},
        {"[13;1:1u", '\r', "\r"}, // pressed, as its event says
        {"[13;1:2u", '\r', "\r"}, // held, repeating
        {"[9u", '\t', "\t"},
        {"[127u", 0x7f, "\x7f"},    // Backspace
        {"[127;65u", 0x7f, "\x7f"}, // Caps Lock on
        {"[27u", unboundKey, ""},   // Esc, bound to nothing
        {"[97u", 'a', "a"},
        {"[97;65u", 'A', "A"},  // Caps Lock on: a capital
        {"[97;193u", 'A', "A"}, // both locks
        {"[97;129u", 'a', "a"},
        {"[97:65u", 'a', "a"},   // with its shifted key
        {"[97;1;97u", 'a', "a"}, // with the text it types
        {"[97;65;65u", 'A', "A"},
        {"[32u", ' ', " "},
        {"[49u", '1', "1"},
        {"[233u", unboundKey, "\xc3\xa9"}, // e acute: text for a line, no command
        {"[8364u", unboundKey, "\xe2\x82\xac"},
        {"[128512u", unboundKey, "\xf0\x9f\x98\x80"},
        {"[1081;1;1081u", unboundKey, "\xd0\xb9"},
    };
    for (const Case& c : cases) {
        const Decoded decoded = decodeTyped(27, together(std::string(c.after) + "s"));
        EXPECT_EQ(decoded.key.key, c.key) << c.after;
        EXPECT_EQ(decoded.key.text, c.text) << c.after;
        EXPECT_EQ(decoded.consumed, std::string(c.after).size()) << c.after;
    }
}

TEST(DecodeKey, OtherKittyKeysAreOneUnboundKeyTypingNothing) {
    const char* const cases[] = {
        "[13;2u",   // Shift+Enter
        "[13;3u",   // Alt+Enter
        "[13;5u",   // Ctrl+Enter
        "[13;1:3u", // Enter released
        "[13;129:3u",
        "[97;2u", // Shift+a
        "[97:65;2u",
        "[97;5u",    // Ctrl+a
        "[97;9u",    // Super+a
        "[97;66u",   // Shift with Caps Lock
        "[9;2u",     // Shift+Tab
        "[127;5u",   // Ctrl+Backspace
        "[27;3u",    // Alt+Esc
        "[57358u",   // Caps Lock itself
        "[57441;2u", // left Shift
        "[57399u",   // the keypad's 0, a key of kitty's own
        "[0u",
        "[1u",       // a control code
        "[155u",     // a C1 control
        "[55296u",   // a surrogate
        "[1114112u", // past the last code point
        "[99999999999999u",
        "[?1u",     // kitty's answer to a query of its flags
        "[>1u",     // pushing flags, echoed back
        "[97;1;1u", // text that is a control
        "[97;1;97;1u",
        "[1;2u",
        "[13 u",
        "\x1b[13u", // Meta as a leading Esc, with Enter
    };
    for (const char* after : cases) {
        const Decoded decoded = decodeTyped(27, together(std::string(after) + "s"));
        EXPECT_EQ(decoded.key.key, unboundKey) << after;
        EXPECT_EQ(decoded.key.text, "") << after;
        EXPECT_EQ(decoded.consumed, std::string(after).size()) << after;
    }
}

// A sequence longer than any key is garbage however it starts: the part of it kept
// is no Enter, and types nothing.
TEST(DecodeKey, AKittySequenceLongerThanAnyKeyIsOneUnboundKey) {
    std::string repeatedText;
    for (int i = 0; i < 30; ++i) {
        repeatedText += "97:";
    }
    const std::string cases[] = {
        "[13" + std::string(70, ':') + ";5u", // Ctrl+Enter, its alternates padded out
        "[97;1;" + repeatedText + "97u",      // a letter with a text too long for a key
        "[" + std::string(70, '0') + "13u",   // Enter's code after a run of zeros
    };
    for (const std::string& after : cases) {
        const Decoded decoded = decodeTyped(27, together(after + "s"));
        EXPECT_EQ(decoded.key.key, unboundKey) << after;
        EXPECT_EQ(decoded.key.text, "") << after;
        EXPECT_EQ(decoded.consumed, after.size()) << after;
    }
}

// Every terminal's dialect: each key is one key bound to nothing, which takes
// its own bytes and no more, and leaves a line end after it for the next key.
TEST(DecodeKey, EveryDialectsKeysAreOneUnboundKeyEach) {
    for (const DialectKey& key : dialectKeys()) {
        SCOPED_TRACE(std::string(key.dialect) + " " + key.key);
        const std::string typed = key.bytes + key.left + "s";
        const auto first = static_cast<unsigned char>(typed.front());
        const std::size_t consumed = key.bytes.size() - 1;
        EXPECT_EQ(decode(first, together(typed.substr(1))), std::make_pair(unboundKey, consumed));
    }
}

TEST(DecodeKey, GarbageIsOneIgnoredKeyWhateverItsLength) {
    struct Case {
        std::string after;
        std::size_t consumed;
    };
    const Case cases[] = {
        {"[" + std::string(40, '1') + "A", 42}, // longer than any key
        {"[" + std::string(20, ';') + "~", 22},
        {"[1;2\x03", 5}, // broken by a control byte, which goes with it
        {"[1\xe9", 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(27, together(c.after + "s")), std::make_pair(unboundKey, c.consumed)) << c.after;
    }
}

TEST(DecodeKey, SequenceArrivingInPiecesIsStillOneKey) {
    // A slow link: the bytes of Up and of Insert 10 ms apart.
    const milliseconds apart(10);
    EXPECT_EQ(decode(27, {{apart, '['}, {apart, 'A'}, {apart, 'a'}}),
              std::make_pair(unboundKey, std::size_t{2}));
    EXPECT_EQ(decode(27, {{apart, '['}, {apart, '2'}, {apart, '~'}, {apart, 'r'}}),
              std::make_pair(unboundKey, std::size_t{3}));
    // Over a slower link, as long as common terminal programs wait: a tenth of a second.
    const milliseconds slow(100);
    EXPECT_EQ(decode(27, {{slow, '['}, {slow, 'A'}, {milliseconds(0), 'a'}}),
              std::make_pair(unboundKey, std::size_t{2}));
    EXPECT_EQ(decode(27, {{slow, '['}, {slow, '1'}, {slow, ';'}, {slow, '5'}, {slow, 'C'}, {slow, 'r'}}),
              std::make_pair(unboundKey, std::size_t{5}));
}

TEST(DecodeKey, LoneEscThenSilenceLongerThanTheWaitIsEscAlone) {
    const milliseconds later = escapeSequenceWait + milliseconds(10);
    EXPECT_EQ(decode(27, {}), std::make_pair(unboundKey, std::size_t{0}));
    EXPECT_EQ(decode(27, {{later, 'a'}}), std::make_pair(unboundKey, std::size_t{0}));
    EXPECT_EQ(decode(27, {{later, '['}, {milliseconds(0), 'A'}}), std::make_pair(unboundKey, std::size_t{0}));
}

} // namespace
} // namespace goblins::testing
