// SPDX-License-Identifier: MIT
// The game's fixed screens, spelled once for every test. Inline, so that they
// are ready before any test file's own constants are built from them.
#pragma once

#include <string>

namespace goblins::testing {

inline const std::string aliveMenu = "A) Attack\n"
                                     "S) Status\n"
                                     "I) Inventory\n"
                                     "C) Create item\n"
                                     "?) this menu\n"
                                     "Q) Quit\n\n";

inline const std::string deadMenu = "You are daed\n"
                                    "------------\n"
                                    "R) Respawn\n"
                                    "Q) Quit\n\n";

inline const std::string banner = "\n*****************************************\n"
                                  "*    Welcome to the text based game     *\n"
                                  "*****************************************\n";

// The screen of a fresh start-up without the typed name and its Enter.
inline const std::string startupScreen = "What's your name: " + banner + aliveMenu;

// The same screen at a terminal, the name Hero echoed.
inline const std::string startupScreenForHero = "What's your name: Hero\n" + banner + aliveMenu;

// The character sheet of a character with an ASCII name.
inline std::string sheet(const std::string& name, int level, int tnl, int hp, int maxHp, int str, int dex, int con) {
    return name + "\n" + std::string(name.size(), '-') + "\n level: " + std::to_string(level) + "\n TNL: " + std::to_string(tnl) +
           "\n Hp: " + std::to_string(hp) + "/" + std::to_string(maxHp) + "hp\n Str: " + std::to_string(str) +
           "\n Dex: " + std::to_string(dex) + "\n Con: " + std::to_string(con) + "\n";
}

} // namespace goblins::testing
