// SPDX-License-Identifier: MIT
// The console on one stream, as when the game is driven through a pipe.
#include "console/stream_console.hpp"
#include "support/key_notation.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

namespace goblins::testing {
namespace {

// An output that passes text on only when flushed, as a pipe's buffer does.
class HeldOutput final : public std::streambuf {
public:
    const std::string& passedOn() const { return passedOn_; }

protected:
    // With no put area set, a character put singly arrives here while a block goes to xsputn, so
    // both have to append to held_ to keep the order of writing. A call with eof carries no
    // character and adds nothing.
    int_type overflow(int_type byte) override {
        if (!traits_type::eq_int_type(byte, traits_type::eof())) {
            held_ += traits_type::to_char_type(byte);
        }
        // Returning eof would tell the stream that the write failed; not_eof gives some other
        // value even when the argument was eof itself.
        return traits_type::not_eof(byte);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        held_.append(text, static_cast<std::size_t>(count));
        return count;
    }
    // Flushing the ostream ends up here. It is the one place where text moves from held_ to
    // passedOn_, so passedOn() shows exactly what has been flushed.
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
    std::istringstream in("s\x1b[A\rHero\n12\nq");
    std::ostringstream out;
    StreamConsole console(in, out);
    EXPECT_EQ(console.readKey(), 's');
    EXPECT_EQ(console.readKey(), unboundKey);
    // A CR alone ends a line in piped text, as LF does.
    EXPECT_EQ(console.readKey(), '\n');
    std::string name;
    console.readLine(name);
    EXPECT_EQ(name, "Hero");
    std::int32_t number = 0;
    EXPECT_TRUE(console.readNumber(number));
    EXPECT_EQ(number, 12);
    console.skipChar();
    EXPECT_EQ(console.readKey(), 'q');
    EXPECT_EQ(console.readKey(), endOfInput);
    EXPECT_EQ(console.readKey(), endOfInput);
}

// The byte that ends what an Esc began, a line end or a letter's, is the next key, not lost.
// A pipe carries no burst a terminal wrote: "ESC [ M" is SCO's F1 however many bytes follow
// it, and those bytes are keys of their own, never a mouse report.
TEST(StreamConsole, TheKeyAfterAnEscIsKept) {
    struct Case {
        std::string typed;
        std::vector<Key> read;
    };
    const Case cases[] = {
        {keys("<Esc><LF>s"), {unboundKey, '\n', 's'}},     {keys("<Esc><CR>s"), {unboundKey, '\n', 's'}},
        {keys("<Esc>[<LF>s"), {unboundKey, '\n', 's'}},    {keys("<Esc>O1<LF>s"), {unboundKey, '\n', 's'}},
        {keys("<Esc><xc3>y"), {unboundKey, 'y'}},          {keys("<Esc><xe2><x82>n"), {unboundKey, 'n'}},
        {keys("<Esc>[Ms?q"), {unboundKey, 's', '?', 'q'}},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.typed);
        std::ostringstream out;
        StreamConsole console(in, out);
        std::vector<Key> read;
        for (Key key = console.readKey(); key != endOfInput; key = console.readKey()) {
            read.push_back(key);
        }
        EXPECT_EQ(read, c.read) << notationOf(c.typed);
    }
}

// Input as a pipe whose writer answers each prompt: nothing is ready until the
// reader asks, and each byte comes alone, noting what had been passed on by then.
class AnsweringInput final : public std::streambuf {
public:
    AnsweringInput(std::string answer, const HeldOutput& output)
        : answer_(std::move(answer)), output_(output) {}
    // What had been passed on when each wait began.
    const std::vector<std::string>& seenAtWaits() const { return seenAtWaits_; }

protected:
    // The stream calls this when its get area is empty, which stands for a wait. The snapshot
    // comes before the test for the end, so a wait that finds no more input is recorded too.
    int_type underflow() override {
        seenAtWaits_.push_back(output_.passedOn());
        if (next_ == answer_.size()) {
            return traits_type::eof();
        }
        current_ = answer_[next_++];
        // The get area is one byte long, so the following byte needs another underflow and another
        // snapshot. It points into the member current_, since the pointers are used after this
        // call returns.
        setg(&current_, &current_, std::next(&current_));
        return traits_type::to_int_type(current_);
    }

private:
    std::string answer_;
    std::size_t next_ = 0;
    char current_ = 0;
    // Held by reference, so the output has to be created before this input and outlive it.
    const HeldOutput& output_;
    std::vector<std::string> seenAtWaits_;
};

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
        HeldOutput held;
        // The same answer suits all three reads: the key '7', the line "7" and the number 7.
        AnsweringInput answer("7\n", held);
        std::istream in(&answer);
        std::ostream out(&held);
        StreamConsole console(in, out);
        console.write("Are you sure you wish to quit?\n");
        read(console);
        EXPECT_EQ(held.passedOn(), "Are you sure you wish to quit?\n") << what;
        ASSERT_FALSE(answer.seenAtWaits().empty()) << what;
        // Only the first wait is compared, because reading a line goes on to wait again for its
        // line end.
        EXPECT_EQ(answer.seenAtWaits().front(), "Are you sure you wish to quit?\n") << what;
    }
}

TEST(StreamConsole, OutputGathersWhileTheAnswersAreAlreadyThere) {
    // A script's keys all in the stream: the answers leave together, when the input ends.
    std::istringstream in("s?\nHero\n");
    HeldOutput held;
    std::ostream out(&held);
    StreamConsole console(in, out);
    console.write("one\n");
    EXPECT_EQ(console.readKey(), 's');
    console.write("two\n");
    EXPECT_EQ(console.readKey(), '?');
    std::string line;
    // The first line read is just the empty remainder after '?'; the second one gets "Hero".
    console.readLine(line);
    console.readLine(line);
    EXPECT_EQ(line, "Hero");
    // Four reads have passed without a flush, since the string stream had their bytes ready. The
    // read that meets the end is what sends both texts.
    EXPECT_EQ(held.passedOn(), "");
    EXPECT_EQ(console.readKey(), endOfInput);
    EXPECT_EQ(held.passedOn(), "one\ntwo\n");
}

// Latin-1, standing in for a console's code page: each byte is the code point of that value.
std::string fromLatin1(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes) {
        // Where char is signed, a byte such as 0xE9 is negative and would pass the test for ASCII
        // below.
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x80) {
            text += byte;
        } else {
            // The value's top two bits go in the lead byte and its low six in the next: 0xE9 gives
            // 0xC3 and 0xA9.
            text += static_cast<char>(0xC0 | (value >> 6U));
            text += static_cast<char>(0x80 | (value & 0x3FU));
        }
    }
    return text;
}

std::string readWhole(const std::string& bytes, PipedText::Decoding decoding) {
    std::istringstream source(bytes);
    PipedText text(*source.rdbuf(), std::move(decoding));
    return {std::istreambuf_iterator<char>(&text), std::istreambuf_iterator<char>()};
}

TEST(PipedText, SessionFilesAsEditorsSaveThem) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
        std::string withCodePage;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"UTF-8", "Jos\xc3\xa9\nsqy", "Jos\xc3\xa9\nsqy", "Jos\xc3\xa9\nsqy"},
        {"CR LF line ends", "Sword\r\nBlade\r\n3\r\n", "Sword\nBlade\n3\n", "Sword\nBlade\n3\n"},
        {"CR alone, CR CR LF", "\r\ra\r\r\n\r", "\n\na\n\n\n", "\n\na\n\n\n"},
        {"CR alone in UTF-16LE",
         "\xff\xfe"
         "a\0\r\0b\0\r\0\r\0\n\0"s,
         "a\nb\n\n", "a\nb\n\n"},
        {"a UTF-8 byte-order mark", "\xef\xbb\xbfHero\r\n", "Hero\n", "Hero\n"},
        {"a byte-order mark later on is kept", "a\xef\xbb\xbf", "a\xef\xbb\xbf", "a\xef\xbb\xbf"},
        {"the start of a mark only", "\xef\xbbX\n", "\xef\xbbX\n", "\xc3\xaf\xc2\xbbX\n"},
        {"UTF-16LE", "\xff\xfeJ\0\x16\x04\r\0\n\0s\0=\xd8\0\xde"s, "J\xd0\x96\ns\xf0\x9f\x98\x80",
         "J\xd0\x96\ns\xf0\x9f\x98\x80"},
        {"UTF-16LE ending in an odd byte",
         "\xff\xfe"
         "A\0B"s,
         "A\xef\xbf\xbd", "A\xef\xbf\xbd"},
        {"an unpaired surrogate", "\xff\xfe\x3d\xd8\n\0"s, "\xef\xbf\xbd\n", "\xef\xbf\xbd\n"},
        {"UTF-16BE", "\xfe\xff\0J\x04\x16\0\r\0\n\0s\xd8=\xde\0"s, "J\xd0\x96\ns\xf0\x9f\x98\x80",
         "J\xd0\x96\ns\xf0\x9f\x98\x80"},
        {"UTF-16BE ending in an odd byte",
         "\xfe\xff\0"
         "A\0"s,
         "A\xef\xbf\xbd", "A\xef\xbf\xbd"},
        {"the start of a big-endian mark only", "\xfeX\n", "\xfeX\n", "\xc3\xbeX\n"},
        {"bytes of a code page", "Jos\xe9\r\nsqy", "Jos\xe9\nsqy", "Jos\xc3\xa9\nsqy"},
        {"UTF-8 before a code page's byte in one line", "\xc3\xa9\xe9 \xe9\nJ\xc3\xb6",
         "\xc3\xa9\xe9 \xe9\nJ\xc3\xb6", "\xc3\x83\xc2\xa9\xc3\xa9 \xc3\xa9\nJ\xc3\x83\xc2\xb6"},
        {"a broken sequence at the end", "ab\xe2\x82", "ab\xe2\x82", "ab\xc3\xa2\xc2\x82"},
        {"U+FFFD itself", "\xef\xbf\xbd", "\xef\xbf\xbd", "\xef\xbf\xbd"},
        {"nothing", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readWhole(c.bytes, {{}, PipedText::WholeInput::unseen}), c.text) << c.what;
        EXPECT_EQ(readWhole(c.bytes, {fromLatin1, PipedText::WholeInput::unseen}), c.withCodePage)
            << c.what << ", with a code page";
    }
}

// Each input in one encoding: no character read in another than its neighbours.
TEST(PipedText, AnInputIsDecodedOneWayFromStartToEnd) {
    using Whole = PipedText::WholeInput;
    struct Case {
        const char* what;
        std::string bytes;
        Whole whole;
        std::string text;
    };
    // The bytes E1 BF 81 are UTF-8 for one letter, and Latin-1 for three.
    const Case cases[] = {
        {"a file found UTF-8", "\xe1\xbf\x81 \xc3\xa9\n", Whole::utf8, "\xe1\xbf\x81 \xc3\xa9\n"},
        {"a file found not UTF-8", "\xe1\xbf\x81\nab\n\xe9", Whole::notUtf8,
         "\xc3\xa1\xc2\xbf\xc2\x81\nab\n\xc3\xa9"},
        {"a file found not UTF-8 with a UTF-8 mark", "\xef\xbb\xbf\xe1\xbf\x81\xe9", Whole::notUtf8,
         "\xe1\xbf\x81\xe9"},
        {"a pipe whose first line beyond ASCII is UTF-8", "ab\n\xc3\xa9\n\xe9", Whole::unseen,
         "ab\n\xc3\xa9\n\xe9"},
        {"a pipe whose first line beyond ASCII is not", "ab\n\xe1\xbf\x81\xe9\n\xc3\xa9", Whole::unseen,
         "ab\n\xc3\xa1\xc2\xbf\xc2\x81\xc3\xa9\n\xc3\x83\xc2\xa9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readWhole(c.bytes, {fromLatin1, c.whole}), c.text) << c.what;
    }
}

TEST(Utf8Check, TakesBytesInParts) {
    struct Case {
        std::vector<std::string> parts;
        bool allUtf8;
    };
    const Case cases[] = {
        {{}, true},
        {{"ab", "\xd0",
          "\x96"
          "c"},
         true},
        {{"\xe1\xbf", "\x81"}, true},
        {{"ab\xd0"}, false},
        {{"\xd4\xb8\xe4\xee"}, false},
        {{"\xe9", "abc"}, false},
    };
    for (const Case& c : cases) {
        Utf8Check check;
        std::string whole;
        for (const std::string& part : c.parts) {
            check.take(part);
            whole += part;
        }
        EXPECT_EQ(check.allUtf8(), c.allUtf8) << ::testing::PrintToString(whole);
    }
}

TEST(StreamConsole, ASessionSavedOnWindowsPlaysAsOneSavedHere) {
    const std::string session = "\xef\xbb\xbfHero\nc"
                                "ySword\nBlade\n3\n50\nyi";
    std::string windows;
    for (const char byte : session) {
        // Each line feed gains a carriage return, while the three bytes of the byte-order mark
        // pass through as they are.
        windows += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
    }
    // The plain run starts after the mark's three bytes, so the two inputs differ in the mark and
    // the line ends alone.
    const PipedResult unix = playPiped(session.substr(3));
    const PipedResult saved = playPiped(windows);
    // Two runs that both stopped early could still match, so this first shows that the session got
    // as far as listing the renamed sword.
    EXPECT_NE(unix.output.find("\t1. Sword (Blade)\n"), std::string::npos) << unix.output;
    EXPECT_EQ(saved.output, unix.output);
    EXPECT_EQ(saved.status, unix.status);
}

// Notepad opens and keeps old Macintosh files, whose lines end in a CR alone.
TEST(StreamConsole, ASessionWithCrLineEndsPlaysAsOneWithLineFeeds) {
    const PipedResult withLineFeeds = playPiped("Cr\nsqy\n");
    EXPECT_NE(withLineFeeds.output.find("Goodbye"), std::string::npos) << withLineFeeds.output;
    for (const std::string mark : {"", "\xef\xbb\xbf"}) {
        const PipedResult withCrs = playPiped(mark + "Cr\rsqy\r");
        EXPECT_EQ(withCrs.output, withLineFeeds.output) << (mark.empty() ? "no mark" : "a byte-order mark");
        EXPECT_EQ(withCrs.status, withLineFeeds.status);
    }
}

TEST(StreamConsole, PipedSessionPlaysLikeTheKeyboard) {
    // The line names the hero, 's' shows both sheets, 'q' asks the question and 'y' confirms it.
    // The expected output has no echo of the typing.
    const PipedResult played = playPiped("Hero\nsqy");
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.output, startupScreen + Sheet::startupHero().text() + "\n" +
                                 Sheet::firstGoblin().text() +
                                 "\n\nAre you sure you wish to quit?\n\nGoodbye\n");
}

} // namespace
} // namespace goblins::testing
