// SPDX-License-Identifier: MIT
// The game's fixed screens, spelled once for every test: the fixed texts come from
// support/screens.json (through the generated screens_text.hpp), kept apart from the
// game's code so that no test takes its expectation from what it tests. Inline, so
// that they are ready before any test file's own constants are built from them.
#pragma once

#include "support/screens_text.hpp"

#include <string>
#include <utility>

namespace goblins::testing {

// The screen of a fresh start-up without the typed name and its Enter.
inline const std::string startupScreen = nameQuestion + banner + aliveMenu;

// The same screen at a terminal, the name Hero echoed.
inline const std::string startupScreenForHero = nameQuestion + "Hero\n" + banner + aliveMenu;

// The item dialogue's pieces are in screens.json, in the order it shows them.
// The four prompts as a script's session shows them: typed lines are not echoed there.
inline const std::string itemPrompts = namePrompt + typePrompt + levelPrompt + valuePrompt;

// The new item in its print form, "name (type)", and the question whether to keep it.
inline std::string itemOffered(const std::string& printForm) {
    return "\n\n" + printForm + keepItemQuestion;
}

// The four prompts at a terminal, each answer echoed with its Enter.
inline std::string itemPromptsAnswered(const std::string& name, const std::string& type,
                                       const std::string& level, const std::string& value) {
    return namePrompt + name + "\n" + typePrompt + type + "\n" + levelPrompt + level + "\n" + valuePrompt +
           value + "\n";
}

// The inventory listing's heading, underlined to its full width, for an ASCII name.
inline std::string inventoryHeading(const std::string& name) {
    return "\n\tInventory of player: " + name + "\n\t---------------------" + std::string(name.size(), '-') +
           "\n";
}

// A character sheet, each value set by name, for a character with an ASCII name:
// Sheet("Hero").level(1).tnl(500).hp(100).maxHp(100).str(18).dex(18).con(15).text().
// A value left unset shows as 0.
class Sheet {
public:
    explicit Sheet(std::string name) : name_(std::move(name)) {}

    // The sheets of the characters a game starts with.
    static Sheet startupHero() {
        return Sheet("Hero").level(1).tnl(500).hp(100).maxHp(100).str(18).dex(18).con(15);
    }
    static Sheet firstGoblin() {
        return Sheet("Goblin").level(3).tnl(500).hp(30).maxHp(30).str(20).dex(13).con(15);
    }

    Sheet& name(std::string value) { return set(name_, std::move(value)); }
    Sheet& level(int value) { return set(level_, value); }
    // Experience still needed for the next level.
    Sheet& tnl(int value) { return set(tnl_, value); }
    Sheet& hp(int value) { return set(hp_, value); }
    Sheet& maxHp(int value) { return set(maxHp_, value); }
    Sheet& str(int value) { return set(str_, value); }
    Sheet& dex(int value) { return set(dex_, value); }
    Sheet& con(int value) { return set(con_, value); }

    std::string text() const {
        return name_ + "\n" + std::string(name_.size(), '-') + "\n level: " + std::to_string(level_) +
               "\n TNL: " + std::to_string(tnl_) + "\n Hp: " + std::to_string(hp_) + "/" +
               std::to_string(maxHp_) + "hp\n Str: " + std::to_string(str_) +
               "\n Dex: " + std::to_string(dex_) + "\n Con: " + std::to_string(con_) + "\n";
    }

private:
    template <typename Value> Sheet& set(Value& field, Value value) {
        field = std::move(value);
        return *this;
    }

    std::string name_;
    int level_ = 0;
    int tnl_ = 0;
    int hp_ = 0;
    int maxHp_ = 0;
    int str_ = 0;
    int dex_ = 0;
    int con_ = 0;
};

} // namespace goblins::testing
