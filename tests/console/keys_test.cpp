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

// Decodes the key that starts with `first` given the bytes that follow it in
// time; returns the key and how many of those bytes it consumed (a byte put
// back is not consumed: it must be the last one read).
std::pair<Key, std::size_t> decode(unsigned char first, const std::vector<Arrival>& following) {
    std::size_t next = 0;
    const Key key = decodeKey(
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
    return {key, next};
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
        // The game never turns mouse reporting on: "ESC [ M" is SCO's F1, and what
        // follows it is keys of their own.
        {"[M ar", 2},
        {"[M\x7f\x80\xff", 2},
        {"O2P", 3},    // Shift+F1 in older xterms
        {"[?1;2c", 6}, // a terminal's answer with a private parameter
        {"\x1b[A", 3}, // Meta+Up, as terminals that send Meta as a leading Esc have it
        {"\x1bOP", 3}, // Meta+F1, likewise
    };
    for (const Case& c : cases) {
        // A key typed right after the sequence is not swallowed.
        EXPECT_EQ(decode(27, together(std::string(c.after) + "s")), std::make_pair(unboundKey, c.consumed))
            << c.after;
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
