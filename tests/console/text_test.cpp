// SPDX-License-Identifier: MIT
// UTF-8 to and from UTF-16, valid and broken, and the underline of names as
// the Windows console hands them over.
#include "console/text.hpp"
#include "model/character.hpp"
#include "screens/inventory_listing.hpp"
#include "screens/status.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cwchar>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <vector>

namespace goblins::testing {
namespace {

std::string hexOf(std::string_view text) {
    std::ostringstream out;
    for (const char byte : text) {
        out << std::hex << std::setw(2) << std::setfill('0')
            << static_cast<int>(static_cast<unsigned char>(byte)) << ' ';
    }
    return out.str();
}

std::string hexOf(std::u16string_view text) {
    std::ostringstream out;
    for (const char16_t unit : text) {
        out << std::hex << std::setw(4) << std::setfill('0') << static_cast<int>(unit) << ' ';
    }
    return out.str();
}

struct Valid {
    std::string utf8;
    std::u16string utf16;
};

TEST(Text, ValidTextConvertsBothWays) {
    const Valid cases[] = {
        {"", u""},
        {"Hero", u"Hero"},
        {"\x7f", u"\x007f"},
        {"\xc2\x80", u"\x0080"},       // the first two-byte character
        {"Jos\xc3\xa9", u"Jos\x00e9"}, // é
        {"\xdf\xbf", u"\x07ff"},       // the last two-byte character
        {"\xe0\xa0\x80", u"\x0800"},   // the first three-byte character
        {"\xe2\x82\xac"
         "uro",
         u"\x20acuro"},                                                    // €
        {"\xd0\x96\xd0\xbe\xd1\x80\xd0\xb0", u"\x0416\x043e\x0440\x0430"}, // Жора
        {"\xe5\xa4\xaa\xe9\x83\x8e", u"\x592a\x90ce"},                     // 太郎
        {"\xed\x9f\xbf", u"\xd7ff"},                                       // just below the surrogates
        {"\xee\x80\x80", u"\xe000"},                                       // just above them
        {"\xef\xbf\xbd", u"\xfffd"},
        {"\xef\xbf\xbf", u"\xffff"},
        {"\xf0\x90\x80\x80", u"\xd800\xdc00"},   // the first surrogate pair
        {"\xf0\x9f\x98\x80!", u"\xd83d\xde00!"}, // 😀
        {"\xf4\x8f\xbf\xbf", u"\xdbff\xdfff"},   // U+10FFFF, the last code point
    };
    for (const Valid& c : cases) {
        EXPECT_EQ(hexOf(utf8ToUtf16(c.utf8)), hexOf(c.utf16)) << hexOf(c.utf8);
        EXPECT_EQ(hexOf(utf16ToUtf8(c.utf16)), hexOf(c.utf8)) << hexOf(c.utf16);
    }
}

struct BrokenUtf8 {
    std::string utf8;
    std::u16string utf16;
};

TEST(Text, EachBrokenPartOfUtf8BecomesOneReplacement) {
    const BrokenUtf8 cases[] = {
        {"\x80", u"\xfffd"}, // a lone continuation byte
        {"a\xbf\xbf"
         "b",
         u"a\xfffd\xfffd"
         "b"},
        {"\xc3", u"\xfffd"}, // cut short at the end
        {"\xc3"
         "A",
         u"\xfffd"
         "A"}, // cut short by a new character
        {"\xe2\x82", u"\xfffd"},
        {"\xe2\x82"
         "A",
         u"\xfffd"
         "A"},
        {"\xf0\x9f\x98", u"\xfffd"},
        {"\xf0\x9f\x98\xc3\xa9", u"\xfffd\x00e9"},
        {"\xc0\xaf", u"\xfffd\xfffd"}, // overlong forms
        {"\xc1\xbf", u"\xfffd\xfffd"},
        {"\xe0\x80\xaf", u"\xfffd\xfffd\xfffd"},
        {"\xf0\x80\x80\xaf", u"\xfffd\xfffd\xfffd\xfffd"},
        {"\xed\xa0\x80", u"\xfffd\xfffd\xfffd"}, // a surrogate written as UTF-8
        {"\xed\xbf\xbf", u"\xfffd\xfffd\xfffd"},
        {"\xf4\x90\x80\x80", u"\xfffd\xfffd\xfffd\xfffd"}, // above U+10FFFF
        {"\xf5\x80", u"\xfffd\xfffd"},
        {"\xfe\xff", u"\xfffd\xfffd"},
    };
    for (const BrokenUtf8& c : cases) {
        EXPECT_EQ(hexOf(utf8ToUtf16(c.utf8)), hexOf(c.utf16)) << hexOf(c.utf8);
    }
}

struct BrokenUtf16 {
    std::u16string utf16;
    std::string utf8;
};

TEST(Text, EachUnpairedSurrogateBecomesOneReplacement) {
    const BrokenUtf16 cases[] = {
        {u"\xd83d", "\xef\xbf\xbd"}, // a high surrogate at the end
        {u"\xd83d"
         u"A",
         "\xef\xbf\xbd"
         "A"},                                                   // followed by no low one
        {u"\xde00", "\xef\xbf\xbd"},                             // a lone low surrogate
        {u"\xde00\xd83d", "\xef\xbf\xbd\xef\xbf\xbd"},           // a pair the wrong way round
        {u"\xd83d\xd83d\xde00", "\xef\xbf\xbd\xf0\x9f\x98\x80"}, // two highs, then a low
        {u"x\xdfff"
         "y",
         "x\xef\xbf\xbdy"},
    };
    for (const BrokenUtf16& c : cases) {
        EXPECT_EQ(hexOf(utf16ToUtf8(c.utf16)), hexOf(c.utf8)) << hexOf(c.utf16);
    }
}

TEST(Text, DecodeAndUtf16TakeTheSameCharacters) {
    struct Case {
        std::string utf8;
        std::int32_t characters;
    };
    const Case cases[] = {
        {"", 0},
        {"Zo\xc3\xab", 3},
        {"\x80\x9f\xa0\xfe", 4}, // continuation bytes with no lead, and FE
        {"\xc3", 1},             // cut short at the end
        {"\xe2\x82"
         "A",
         2},
        {"\xc0\xaf", 2}, // overlong
        {"\xe0\x80\xaf", 3},
        {"\xed\xa0\x80", 3},     // a surrogate
        {"\xc1\xbf\xf5\xff", 4}, // bytes that start nothing
        {"\xf0\x9f\x98", 1},
        {"\xe2\x82\xac\xf0\x9f", 2},
    };
    for (const Case& c : cases) {
        std::int32_t decoded = 0;
        for (std::size_t at = 0; at < c.utf8.size(); decodeUtf8(c.utf8, at)) {
            ++decoded;
        }
        EXPECT_EQ(decoded, c.characters) << hexOf(c.utf8);
        EXPECT_EQ(static_cast<std::int32_t>(utf8ToUtf16(c.utf8).size()), c.characters) << hexOf(c.utf8);
    }
}

// The first and last code points of two-column ranges, and their neighbours.
TEST(Text, WidthTableEdges) {
    struct Case {
        std::string utf8;
        std::int32_t columns;
    };
    const Case cases[] = {
        {"\xe1\x84\x80", 2},             // U+1100, the first Hangul leading consonant
        {"\xe1\x85\x9f", 2},             // U+115F
        {"\xe4\xb8\x80", 2},             // U+4E00
        {"\xe9\xbf\xbf", 2},             // U+9FFF, the last unified ideograph
        {"\xea\xb0\x80", 2},             // U+AC00, the first Hangul syllable
        {"\xed\x9e\xa3", 2},             // U+D7A3, the last
        {"\xed\x9e\xa4", 1},             // U+D7A4
        {"\xef\xbc\x81", 2},             // U+FF01, fullwidth !
        {"\xef\xbf\xa6", 2},             // U+FFE6, the last fullwidth sign
        {"\xef\xbf\xa8", 1},             // U+FFE8, halfwidth
        {"\xef\xbd\xa1", 1},             // U+FF61, halfwidth
        {"\xe2\xad\x90", 2},             // U+2B50 star
        {"\xe2\x9c\x85", 2},             // U+2705 check mark
        {"\xe2\x9a\xa1", 2},             // U+26A1 high voltage
        {"\xe2\x9a\x94", 1},             // U+2694 crossed swords: text presentation
        {"\xf0\x9f\x8c\x80", 2},         // U+1F300
        {"\xf0\x9f\x99\x8f", 2},         // U+1F64F, the last emoticon
        {"\xf0\x9f\x99\x90", 1},         // U+1F650, an ornament
        {"\xf0\x9f\x9a\x80", 2},         // U+1F680 rocket
        {"\xf0\x9f\xa9\xb0", 2},         // U+1FA70
        {"\xf0\xa0\x80\x80", 2},         // U+20000
        {"\xf0\xaf\xbf\xbd", 1},         // U+2FFFD, unassigned: the C library shows none, the game a stand-in
        {"e\xcc\x81", 1},                // a combining accent on its letter
        {"e\xe2\x80\x8d", 1},            // zero-width joiner
        {"\xc2\xad", 1},                 // the soft hyphen shows
        {"\xea\xb0\x80\xe1\x86\xa8", 2}, // a syllable and a final consonant
        {"e\xcc\x80", 1},                // U+0300, the first combining mark, on its letter
        {"e\xcd\xaf", 1},                // U+036F, the last of its block
        {"\xe3\x89\x88", 2},             // U+3248, a circled number on a black square
        {"\xe4\xb7\x80", 2},             // U+4DC0, the first Yijing hexagram
        {"\xd8\x80", 1},                 // U+0600, a mark before a number, shown
        {"\xf0\x9f\x87\xab\xf0\x9f\x87\xb7", 2},             // a flag: two regional indicators of one column
        {"\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9", 4}, // joined emoji: the sum of their columns
        {"\xe2\x9c\x94\xef\xb8\x8f", 1},                     // U+2714 and VS16: the selector has none
        {"\xf0\x9f\x91\x8b\xf0\x9f\x8f\xbd", 4},             // a waving hand and a skin tone
        {"\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7", 2},         // Devanagari ksha: the virama has none
        {"\xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8", 2},         // Hangul jamo: a syllable of three
        {"a\tb", 9},                                         // a tab reaches the next multiple of 8
    };
    for (const Case& c : cases) {
        EXPECT_EQ(displayWidth(c.utf8), c.columns) << hexOf(c.utf8);
    }
}

#ifdef __GLIBC__
// The C library's widths, which tmux, GNU screen and most terminal programs use,
// for every code point: the game's table is generated to match them.
TEST(Text, EveryCodePointAsWideAsTheCLibrarySays) {
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
        GTEST_SKIP() << "no C.UTF-8 locale";
    }
    std::int32_t differences = 0;
    for (char32_t value = 0; value <= 0x10FFFF; ++value) {
        if (value >= 0xD800 && value <= 0xDFFF) {
            continue;
        }
        const std::int32_t expected = wcwidth(static_cast<wchar_t>(value));
        if (codePointColumns(value) != expected && ++differences <= 10) {
            ADD_FAILURE() << std::hex << "U+" << static_cast<std::uint32_t>(value) << ": " << std::dec
                          << codePointColumns(value) << " columns, the C library " << expected;
        }
    }
    std::setlocale(LC_CTYPE, before.c_str());
    EXPECT_EQ(differences, 0);
}
#endif

std::vector<char32_t> codePointsOf(const std::string& field) {
    std::vector<char32_t> points;
    std::istringstream in(field);
    std::string word;
    while (in >> word) {
        if (word != "\xc3\xb7" && word != "\xc3\x97") {
            points.push_back(static_cast<char32_t>(std::stoul(word, nullptr, 16)));
        }
    }
    return points;
}

// Unicode's own test of where extended grapheme clusters break: each line is
// code points with ÷ (a break) or × (none) between them.
TEST(Text, ClustersBreakAsUnicodesOwnTestSays) {
    const std::string path = GOBLINS_GRAPHEME_BREAK_TEST;
    std::ifstream file(path);
    if (path.empty() || !file) {
        GTEST_SKIP() << "no GraphemeBreakTest.txt";
    }
    const std::string breaks = "\xc3\xb7";
    std::int32_t lines = 0;
    for (std::string line; std::getline(file, line);) {
        const std::string field = line.substr(0, line.find('#'));
        if (field.find_first_not_of(" \t") == std::string::npos) {
            continue;
        }
        ++lines;
        // The marks between code points, after the leading ÷.
        std::vector<bool> expected;
        std::istringstream in(field);
        std::string word;
        in >> word;
        while (in >> word) {
            in >> word;
            expected.push_back(word == breaks);
        }
        expected.pop_back(); // the trailing ÷ after the last
        const std::vector<char32_t> points = codePointsOf(field);
        ClusterBreaks clusters;
        clusters.startsCluster(breakOf(points[0]));
        std::vector<bool> found;
        for (std::size_t i = 1; i < points.size(); ++i) {
            found.push_back(clusters.startsCluster(breakOf(points[i])));
        }
        EXPECT_EQ(found, expected) << field;
    }
    EXPECT_GT(lines, 500); // Unicode 15.0.0 has 602
}

TEST(Text, ShownFormOfControlAndBrokenText) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const std::string standInText(standIn);
    const Case cases[] = {
        {"Hero", "Hero"},
        {"a\x01"
         "b\x7f",
         "a^Ab^?"},
        {std::string("\0\t\n\x1b", 4), "^@\t^J^["}, // a tab as typed
        {"\xc2\x9b"
         "31m",
         standInText + "31m"}, // C1 control: no escape sequence reaches the screen
        {"\xff", standInText},
        {"\xe2\x82"
         "A",
         standInText + "A"},
        {"\xcc\x81"
         "x",
         standInText + "x"}, // a mark with no letter before it
        {"\x01\xcc\x81", "^A" + standInText},
        {"e\xcc\x81\xcc\xa3", "e\xcc\x81\xcc\xa3"}, // marks after marks stay on their letter
        {"\xef\xbf\xbd", standInText},
        {"\xcd\xb8", standInText},            // U+0378, unassigned: the terminal shows none
        {"\xf0\x9f\xab\xb7", standInText},    // U+1FAF7, new in Unicode 15, past the C library's tables
        {"\xe2\x80\xa8", standInText},        // U+2028, the line separator
        {"a\xe2\x80\x8f", "a" + standInText}, // U+200F, a bidirectional mark: a format control
        {"a\xe2\x80\x8b", "a" + standInText}, // U+200B, the zero-width space
        {"a\xe1\x85\xa1",
         "a" + standInText}, // U+1161, a Hangul vowel with no consonant: a cluster of its own
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hexOf(shownText(c.text)), hexOf(c.shown)) << hexOf(c.text);
        EXPECT_EQ(displayWidth(c.text), displayWidth(c.shown)) << hexOf(c.text);
    }
}

// The console's wide line read gives the name as UTF-16, whatever its code
// page; the sheet's underline then counts the columns the name takes.
TEST(Text, NamesFromTheConsoleAreUnderlinedToTheirColumns) {
    struct Case {
        std::u16string name;
        std::size_t dashes;
    };
    const Case cases[] = {
        {u"Jos\x00e9", 4},                // in code pages 437 and 850
        {u"J\x00f6rg", 4},                // 850
        {u"\x00d1o\x00f1o", 4},           // 437
        {u"\x0416\x043e\x0440\x0430", 4}, // 866
        {u"\x592a\x90ce", 4},             // 932, two bytes and two columns each
        {u"\x20acuro", 4},                // in none of them
        {u"\x0141ukasz", 6},              // in none of them
        {u"\xd83d\xde00", 2},             // a surrogate pair, an emoji of two columns
    };
    for (const Case& c : cases) {
        const std::string name = utf16ToUtf8(c.name);
        ScriptedConsole console("", "");
        printSheet(console, *makeStartupPlayer(name));
        EXPECT_EQ(console.output().substr(0, name.size() + 1 + c.dashes + 1),
                  name + "\n" + std::string(c.dashes, '-') + "\n")
            << name;
    }
}

// A console whose terminal reads each byte as a character (stty -iutf8).
class EightBitConsole final : public Console {
public:
    Key readKey() override { return endOfInput; }
    void readLine(std::string& /*text*/) override {}
    bool readNumber(std::int32_t& /*value*/) override { return false; }
    void skipChar() override {}
    void write(std::string_view text) override { output += text; }
    void flush() override {}
    Charset charset() const override { return Charset::eightBit; }
    std::string output;
};

// At an 8-bit terminal a name's bytes are shown as typed, controls as ^X and
// C1 controls as the editor echoed them; a tab as typed everywhere, the
// underline counting the columns it takes from the start of the line.
TEST(Text, NamesOnTheSheetAsTheTerminalShowsThem) {
    struct Case {
        Charset charset;
        std::string name;
        std::string shown;
        std::size_t dashes;
    };
    const Case cases[] = {
        {Charset::eightBit, "Zo\xeb", "Zo\xeb", 3},
        {Charset::eightBit, "\xc3\xab", "\xc3\xab", 2}, // two Latin-1 letters, not one UTF-8 one
        {Charset::eightBit, "a\x01\x85", "a^A?", 4},
        {Charset::eightBit, "a\tb", "a\tb", 9},
        {Charset::utf8, "Zo\xeb", "Zo" + std::string(standIn), 3},
        {Charset::utf8, "a\tb", "a\tb", 9},
        {Charset::utf8, "\t\t", "\t\t", 16},
        {Charset::utf8, "abcdefgh\t", "abcdefgh\t", 16}, // from a tab stop to the next
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hexOf(c.name));
        EXPECT_EQ(hexOf(shownText(c.name, c.charset)), hexOf(c.shown));
        EightBitConsole eightBit;
        ScriptedConsole utf8("", "");
        Console& console = c.charset == Charset::eightBit ? static_cast<Console&>(eightBit) : utf8;
        printSheet(console, *makeStartupPlayer(c.name));
        const std::string& output = c.charset == Charset::eightBit ? eightBit.output : utf8.output();
        EXPECT_EQ(hexOf(output.substr(0, c.shown.size() + 1 + c.dashes + 1)),
                  hexOf(c.shown + "\n" + std::string(c.dashes, '-') + "\n"));
    }
}

// In the inventory's heading the name starts at column 29, after a tab and
// "Inventory of player: ": a tab in it reaches the tab stop from there.
TEST(Text, TheInventoryHeadingCountsATabFromWhereTheNameStands) {
    ScriptedConsole console("", "");
    showInventory(console, *makeStartupPlayer("a\tb"));
    const std::string heading = "\n\tInventory of player: a\tb\n\t-------------------------\n";
    EXPECT_EQ(console.output().substr(0, heading.size()), heading);
}

} // namespace
} // namespace goblins::testing
