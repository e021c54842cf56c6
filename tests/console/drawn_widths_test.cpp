// SPDX-License-Identifier: MIT
// Text measured with the widths a terminal was seen to draw, and the underline under a name.
#include "console/drawn_widths.hpp"
#include "console/text.hpp"
#include "screens/underline.hpp"
#include "seams/seams.hpp"

#include <gtest/gtest.h>

#include <string>

namespace goblins::testing {
namespace {

const std::string redHeart = "\xe2\x9d\xa4\xef\xb8\x8f"; // U+2764 U+FE0F
// U+1F468, U+1F469 and U+1F467 joined by U+200D: three emoji that make one grapheme cluster.
const std::string family = "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7";
// U+1100, U+1161 and U+11A8: three conjoining letters that make one syllable, and so one cluster.
const std::string conjoinedGak = "\xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8";
const std::string softHyphen = "\xc2\xad";

// As kitty draws them: the heart and the syllable wider than the table, the soft hyphen in none.
LearnedWidths kittys() {
    LearnedWidths widths;
    widths.learn(redHeart, 2);
    widths.learn(conjoinedGak, 4);
    widths.learn(softHyphen, 0);
    return widths;
}

TEST(DrawnWidths, EachClusterSeenCountsAsDrawnTheRestAsTheTableSays) {
    const LearnedWidths kitty = kittys();
    LearnedWidths tmux;
    tmux.learn(family, 2);
    struct Case {
        const char* what;
        std::string text;
        const DrawnWidths* drawn;
        std::int32_t columns;
    };
    // By kitty's widths the first text is 2 + 2 + 4 + 1 + 0 + 1 = 10 columns. For tmux, x and y
    // add one each to the family's 2, giving 4. kitty's widths hold no family, so the table
    // decides there: 8 columns, 6 of them for the family. The tab starts at column 2 and ends at
    // 8.
    const Case cases[] = {
        {"kitty's hearts, syllable and soft hyphen",
         redHeart + redHeart + conjoinedGak + "a" + softHyphen + "b", &kitty, 10},
        {"the same by the table", redHeart + redHeart + conjoinedGak + "a" + softHyphen + "b", nullptr, 7},
        {"tmux's family", "x" + family + "y", &tmux, 4},
        {"the family by the table", "x" + family + "y", &kitty, 8},
        {"a tab after a learned heart still reaches its stop", redHeart + "\t", &kitty, 8},
        {"plain ASCII needs no table", "Hero", &kitty, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(displayWidth(c.text, Charset::utf8, 0, c.drawn), c.columns);
    }
}

TEST(DrawnWidths, TheFirstReportStands) {
    LearnedWidths widths;
    EXPECT_EQ(widths.columnsOf(redHeart), -1);
    widths.learn(redHeart, 2);
    // The second report differs on purpose: the lookup below must still give 2.
    widths.learn(redHeart, 1);
    EXPECT_EQ(widths.columnsOf(redHeart), 2);
    // A lookup is for one whole cluster, so two learned hearts in a row count as unseen.
    EXPECT_EQ(widths.columnsOf(redHeart + redHeart), -1);
}

TEST(DrawnWidths, OneAmbiguousLetterTellsHowWideTheTerminalDrawsThemAll) {
    LearnedWidths widths;
    widths.learn("\xc2\xb1", 2);                // U+00B1
    EXPECT_EQ(widths.columnsOf("\xce\xb1"), 2); // U+03B1
    EXPECT_EQ(widths.columnsOf("\xd0\x96"), 2); // U+0416
    // The ambiguous width spreads neither to a plain ASCII letter nor to one that is wide anyway;
    // both stay unseen.
    EXPECT_EQ(widths.columnsOf("a"), -1);
    EXPECT_EQ(widths.columnsOf("\xe5\xa4\xaa"), -1); // wide by every table
}

// A console whose screen was seen to draw as kitty does.
class MeasuredConsole final : public Console {
public:
    // The widths are held by pointer and not owned, so they must outlive the console; nullptr
    // leaves measuring to the table.
    explicit MeasuredConsole(const DrawnWidths* drawn) : drawn_(drawn) {}
    // The reads are stubs, as underlineName never reads. It needs write(), drawnWidths() and
    // charset(), and the last keeps the base class's UTF-8.
    Key readKey() override { return endOfInput; }
    void readLine(std::string& /*text*/) override {}
    bool readNumber(std::int32_t& /*value*/) override { return false; }
    void skipChar() override {}
    void write(std::string_view text) override { output_ += text; }
    void flush() override {}
    const DrawnWidths* drawnWidths() const override { return drawn_; }
    const std::string& output() const { return output_; }

private:
    const DrawnWidths* drawn_;
    std::string output_;
};

TEST(DrawnWidths, TheUnderlineSpansTheColumnsTheScreenDrew) {
    const LearnedWidths kitty = kittys();
    const std::string name = redHeart + redHeart + conjoinedGak + "a" + softHyphen + "b";
    MeasuredConsole seen(&kitty);
    underlineName(seen, name);
    EXPECT_EQ(seen.output(), std::string(10, '-'));
    // With no drawn widths the same name gets the table's 7 dashes in place of 10, so the
    // difference comes from what the console reports.
    MeasuredConsole unseen(nullptr);
    underlineName(unseen, name);
    EXPECT_EQ(unseen.output(), std::string(7, '-'));
}

} // namespace
} // namespace goblins::testing
