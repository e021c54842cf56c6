// SPDX-License-Identifier: MIT
// UTF-8 to and from UTF-16, valid and broken, and the underline of names as
// the Windows console hands them over.
#include "platform/text.hpp"
#include "model/character.hpp"
#include "screens/status.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <sstream>

namespace goblins::testing {
namespace {

std::string hexOf(std::string_view text) {
    std::ostringstream out;
    for (const char byte : text) {
        out << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(static_cast<unsigned char>(byte))
            << ' ';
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
        {"\xc2\x80", u"\x0080"},                        // the first two-byte character
        {"Jos\xc3\xa9", u"Jos\x00e9"},                  // é
        {"\xdf\xbf", u"\x07ff"},                        // the last two-byte character
        {"\xe0\xa0\x80", u"\x0800"},                    // the first three-byte character
        {"\xe2\x82\xac" "uro", u"\x20acuro"},           // €
        {"\xd0\x96\xd0\xbe\xd1\x80\xd0\xb0", u"\x0416\x043e\x0440\x0430"}, // Жора
        {"\xe5\xa4\xaa\xe9\x83\x8e", u"\x592a\x90ce"},  // 太郎
        {"\xed\x9f\xbf", u"\xd7ff"},                    // just below the surrogates
        {"\xee\x80\x80", u"\xe000"},                    // just above them
        {"\xef\xbf\xbd", u"\xfffd"},
        {"\xef\xbf\xbf", u"\xffff"},
        {"\xf0\x90\x80\x80", u"\xd800\xdc00"},          // the first surrogate pair
        {"\xf0\x9f\x98\x80!", u"\xd83d\xde00!"},        // 😀
        {"\xf4\x8f\xbf\xbf", u"\xdbff\xdfff"},          // U+10FFFF, the last code point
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
        {"\x80", u"\xfffd"},                          // a lone continuation byte
        {"a\xbf\xbf" "b", u"a\xfffd\xfffd" "b"},
        {"\xc3", u"\xfffd"},                          // cut short at the end
        {"\xc3" "A", u"\xfffd" "A"},                  // cut short by a new character
        {"\xe2\x82", u"\xfffd"},
        {"\xe2\x82" "A", u"\xfffd" "A"},
        {"\xf0\x9f\x98", u"\xfffd"},
        {"\xf0\x9f\x98\xc3\xa9", u"\xfffd\x00e9"},
        {"\xc0\xaf", u"\xfffd\xfffd"},                // overlong forms
        {"\xc1\xbf", u"\xfffd\xfffd"},
        {"\xe0\x80\xaf", u"\xfffd\xfffd\xfffd"},
        {"\xf0\x80\x80\xaf", u"\xfffd\xfffd\xfffd\xfffd"},
        {"\xed\xa0\x80", u"\xfffd\xfffd\xfffd"},      // a surrogate written as UTF-8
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
        {u"\xd83d", "\xef\xbf\xbd"},                          // a high surrogate at the end
        {u"\xd83d" u"A", "\xef\xbf\xbd" "A"},                 // followed by no low one
        {u"\xde00", "\xef\xbf\xbd"},                          // a lone low surrogate
        {u"\xde00\xd83d", "\xef\xbf\xbd\xef\xbf\xbd"},        // a pair the wrong way round
        {u"\xd83d\xd83d\xde00", "\xef\xbf\xbd\xf0\x9f\x98\x80"}, // two highs, then a low
        {u"x\xdfff" "y", "x\xef\xbf\xbdy"},
    };
    for (const BrokenUtf16& c : cases) {
        EXPECT_EQ(hexOf(utf16ToUtf8(c.utf16)), hexOf(c.utf8)) << hexOf(c.utf16);
    }
}

// The console's wide line read gives the name as UTF-16, whatever its code
// page; the sheet's underline then counts the characters typed.
TEST(Text, NamesFromTheConsoleAreUnderlinedCharacterByCharacter) {
    struct Case {
        std::u16string name;
        std::size_t dashes;
    };
    const Case cases[] = {
        {u"Jos\x00e9", 4},                 // in code pages 437 and 850
        {u"J\x00f6rg", 4},                 // 850
        {u"\x00d1o\x00f1o", 4},            // 437
        {u"\x0416\x043e\x0440\x0430", 4},  // 866
        {u"\x592a\x90ce", 2},              // 932
        {u"\x20acuro", 4},                 // in none of them
        {u"\x0141ukasz", 6},               // in none of them
        {u"\xd83d\xde00", 1},              // a surrogate pair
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

} // namespace
} // namespace goblins::testing
