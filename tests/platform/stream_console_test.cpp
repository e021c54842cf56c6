// SPDX-License-Identifier: MIT
// The console on one stream, as when the game is driven through a pipe.
#include "platform/stream_console.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <utility>

namespace goblins::testing {
namespace {

// An output that passes text on only when flushed, as a pipe's buffer does.
class HeldOutput final : public std::streambuf {
public:
    // Text still waiting in held_ is left out, so a test sees just what a flush has let through.
    const std::string& passedOn() const { return passedOn_; }

protected:
    // No put area is ever set, so a character put singly arrives here at once. A call with eof
    // carries no character; not_eof then returns some other value, because returning eof would
    // signal failure to the stream.
    int_type overflow(int_type byte) override {
        if (!traits_type::eq_int_type(byte, traits_type::eof())) {
            held_ += traits_type::to_char_type(byte);
        }
        return traits_type::not_eof(byte);
    }
    // Strings come here whole, and returning the full count tells the stream that nothing was cut
    // short.
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        held_.append(text, static_cast<std::size_t>(count));
        return count;
    }
    // Flushing the std::ostream ends up here, the one place where held text moves on. Clearing
    // held_ keeps a second flush from passing the same text on twice.
    int sync() override {
        passedOn_ += held_;
        held_.clear();
        return 0;
    }

private:
    std::string held_;
    std::string passedOn_;
};

TEST(StreamConsole, KeysAndLinesComeInOrderFromOneStream) {
    // The reads below use this up exactly: s, the three bytes of the escape sequence as one
    // unbound key, \r as Enter, the line Hero, then 12. The number read leaves its newline behind,
    // which skipChar() takes so that q is the next key.
    std::istringstream in("s\x1b[A\rHero\n12\nq");
    std::ostringstream out;
    StreamConsole console(in, out);
    EXPECT_EQ(console.readKey(), 's');
    EXPECT_EQ(console.readKey(), unboundKey);
    EXPECT_EQ(console.readKey(), enterKey);
    std::string name;
    console.readLine(name);
    EXPECT_EQ(name, "Hero");
    std::int32_t number = 0;
    EXPECT_TRUE(console.readNumber(number));
    EXPECT_EQ(number, 12);
    console.skipChar();
    EXPECT_EQ(console.readKey(), 'q');
    EXPECT_EQ(console.readKey(), endOfInput);
    // The end is reported again on a repeated read, not just once.
    EXPECT_EQ(console.readKey(), endOfInput);
}

TEST(StreamConsole, WhatWasWrittenIsPassedOnBeforeEachRead) {
    // Someone typing through `cat |`, or a program answering each prompt, sees the
    // prompt before the game waits for the answer.
    const std::pair<const char*, std::function<void(Console&)>> reads[] = {
        {"a key", [](Console& console) { console.readKey(); }},
        {"a line",
         [](Console& console) {
             std::string line;
             console.readLine(line);
         }},
        {"a number",
         [](Console& console) {
             std::int32_t number = 0;
             console.readNumber(number);
         }},
    };
    for (const auto& [what, read] : reads) {
        // The same input suits all three reads: 7 is a key, a line and a number.
        std::istringstream in("7\n");
        HeldOutput held;
        std::ostream out(&held);
        StreamConsole console(in, out);
        console.write("Are you sure you wish to quit?\n");
        read(console);
        EXPECT_EQ(held.passedOn(), "Are you sure you wish to quit?\n") << what;
    }
}

TEST(StreamConsole, PipedSessionPlaysLikeTheKeyboard) {
    // Hero and its newline answer the name prompt; s shows the status, q asks to quit and y
    // confirms, with no Enter after the keys.
    const PipedResult played = playPiped("Hero\nsqy");
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.output, startupScreen + Sheet::startupHero().text() + "\n" +
                                 Sheet::firstGoblin().text() +
                                 "\n\nAre you sure you wish to quit?\n\nGoodbye\n");
}

} // namespace
} // namespace goblins::testing
