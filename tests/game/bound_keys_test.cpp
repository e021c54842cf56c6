// SPDX-License-Identifier: MIT
// The bound keys against every place that names them: the menus, --help and the manual page.
#include "game/command_line.hpp"
#include "game/commands.hpp"
#include "model/character.hpp"
#include "screens/menu.hpp"
#include "support/key_notation.hpp"
#include "support/manual_page.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace goblins::testing {
namespace {

// Keys as one sorted string, Enter as "\r", so that a failure shows which key differs.
using KeyNames = std::string;

KeyNames namesOf(const std::set<Key>& keys) {
    KeyNames names;
    for (const Key key : keys) {
        names += static_cast<char>(key);
    }
    return names;
}

KeyNames withKeys(const KeyNames& names, const KeyNames& more) {
    std::set<Key> keys;
    for (const char key : names + more) {
        keys.insert(static_cast<unsigned char>(key));
    }
    return namesOf(keys);
}

// The screens and the help name letters in upper case and mean either case.
KeyNames boundKeysInUpperCase() {
    std::set<Key> keys;
    for (const Key key : boundKeys()) {
        keys.insert(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key);
    }
    return namesOf(keys);
}

std::string between(const std::string& text, const std::string& start, const std::string& end) {
    const std::size_t from = text.find(start);
    if (from == std::string::npos) {
        ADD_FAILURE() << "no " << start;
        return "";
    }
    const std::size_t begin = from + start.size();
    return text.substr(begin, text.find(end, begin) - begin);
}

// A menu line "X) what it does" names the key X.
KeyNames menuKeys() {
    ScriptedConsole console("", "");
    Character player("Hero", 100, 1, 0, 18, 15, 18);
    showMenu(console, player);
    player.takeDamage(100);
    showMenu(console, player);
    std::istringstream lines(console.output());
    std::set<Key> keys;
    for (std::string line; std::getline(lines, line);) {
        if (line.size() > 2 && line[1] == ')' && line[2] == ' ') {
            keys.insert(static_cast<unsigned char>(line[0]));
        }
    }
    return namesOf(keys);
}

// In the help's key lines a key is a word of one character that is not a lower-case letter.
KeyNames helpKeys() {
    const std::string keyLines =
        between(parseCommandLine({"--help"}).text, "Keys, in either case:\n", "\n\n");
    std::istringstream words(keyLines);
    std::set<Key> keys;
    for (std::string word; words >> word;) {
        if (word.size() == 1 && !(word[0] >= 'a' && word[0] <= 'z')) {
            keys.insert(static_cast<unsigned char>(word[0]));
        }
    }
    return namesOf(keys);
}

// In the manual's KEYS section each key heads an entry: the line after .TP, such as
// ".B A" or ".BR ? \" or \" /", the quoted words being text between keys.
KeyNames manualKeys() {
    std::istringstream lines(between(manualPage, "\n.SH KEYS\n", "\n.SH "));
    std::set<Key> keys;
    for (std::string line; std::getline(lines, line);) {
        if (line != ".TP" || !std::getline(lines, line)) {
            continue;
        }
        const std::string macroless = line.substr(line.find(' ') + 1);
        std::istringstream parts(macroless);
        bool quoted = false;
        for (std::string part; std::getline(parts, part, '"'); quoted = !quoted) {
            std::istringstream words(part);
            for (std::string word; !quoted && words >> word;) {
                if (word == "Enter") {
                    keys.insert(enterKey);
                } else if (word.size() == 1) {
                    keys.insert(static_cast<unsigned char>(word[0]));
                } else {
                    ADD_FAILURE() << "the manual names a key " << word;
                }
            }
        }
    }
    return namesOf(keys);
}

TEST(BoundKeys, EachLetterIsBoundInBothCasesToOneCommand) {
    const std::vector<Key> keys = boundKeys();
    const std::set<Key> distinct(keys.begin(), keys.end());
    EXPECT_EQ(distinct.size(), keys.size());
    for (const Key key : keys) {
        if (key >= 'A' && key <= 'Z') {
            EXPECT_EQ(distinct.count(key - 'A' + 'a'), 1U) << static_cast<char>(key);
        } else if (key >= 'a' && key <= 'z') {
            EXPECT_EQ(distinct.count(key - 'a' + 'A'), 1U) << static_cast<char>(key);
        }
    }
}

TEST(BoundKeys, TheMenusNameEveryBoundKeyButTwoAndNoOther) {
    // Enter only writes an empty line, and '/' is the twin of '?': the menus leave both out.
    EXPECT_EQ(withKeys(menuKeys(), keys("<CR>/")), boundKeysInUpperCase());
}

TEST(BoundKeys, TheHelpNamesEveryBoundKeyButEnterAndNoOther) {
    EXPECT_EQ(withKeys(helpKeys(), keys("<CR>")), boundKeysInUpperCase());
}

TEST(BoundKeys, TheManualPageNamesEveryBoundKeyAndNoOther) {
    EXPECT_EQ(manualKeys(), boundKeysInUpperCase());
}

} // namespace
} // namespace goblins::testing
