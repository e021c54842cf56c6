// SPDX-License-Identifier: MIT
// When the key-mode console's output leaves: only before a read that would wait.
#include "console/key_mode_console.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace goblins::testing {
namespace {

// A terminal that hands over its typing in the given pieces, one piece a read, and
// records each write and what had been written when each read began.
class PiecesTerminal final : public ByteTerminal {
public:
    explicit PiecesTerminal(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {}

    Read readBytes(std::deque<unsigned char>& queue, std::chrono::milliseconds /*wait*/) override {
        shownAtReads.push_back(shown);
        if (next_ == pieces_.size()) {
            return Read::ended;
        }
        const std::string& piece = pieces_[next_++];
        queue.insert(queue.end(), piece.begin(), piece.end());
        return Read::bytes;
    }
    void writeOutput(std::string_view text) override {
        writes.emplace_back(text);
        shown += text;
    }
    void raise(LineSignal /*signal*/) override {}

    std::vector<std::string> writes;
    std::string shown;
    std::vector<std::string> shownAtReads;

private:
    std::vector<std::string> pieces_;
    std::size_t next_ = 0;
};

TEST(KeyModeOutput, KeysTypedAheadAreAnsweredInOneWrite) {
    PiecesTerminal terminal({"s?i", "q"});
    KeyModeConsole console(terminal, EditingKeys{});
    console.write("menu\n");
    for (const char* answer : {"status\n", "menu\n", "inventory\n"}) {
        console.readKey();
        console.write(answer);
    }
    EXPECT_EQ(console.readKey(), 'q');
    // The first read waited with the menu shown; the second with all three answers.
    EXPECT_EQ(terminal.shownAtReads, (std::vector<std::string>{"menu\n", "menu\nstatus\nmenu\ninventory\n"}));
    EXPECT_EQ(terminal.writes, (std::vector<std::string>{"menu\n", "status\nmenu\ninventory\n"}));
}

TEST(KeyModeOutput, APromptIsShownBeforeItsLineIsWaitedFor) {
    PiecesTerminal terminal({"Hero", "\r"});
    KeyModeConsole console(terminal, EditingKeys{});
    console.write(nameQuestion);
    std::string name;
    console.readLine(name);
    EXPECT_EQ(name, "Hero");
    ASSERT_EQ(terminal.shownAtReads.size(), 2U);
    EXPECT_EQ(terminal.shownAtReads[0], nameQuestion);
    EXPECT_EQ(terminal.shownAtReads[1], nameQuestion + "Hero");
}

TEST(KeyModeOutput, AFlushWritesAtOnceWhateverIsQueued) {
    // The fight's pause flushes: what was said before it shows during it.
    PiecesTerminal terminal({"aaa"});
    KeyModeConsole console(terminal, EditingKeys{});
    console.readKey();
    console.write("You: 100\n");
    console.flush();
    EXPECT_EQ(terminal.shown, "You: 100\n");
}

} // namespace
} // namespace goblins::testing
