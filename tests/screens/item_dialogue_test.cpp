// SPDX-License-Identifier: MIT
// The item creation dialogue, played through whole sessions.
#include "game/commands.hpp"
#include "model/character.hpp"
#include "screens/item_dialogue.hpp"
#include "support/key_notation.hpp"
#include "support/scripted.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace goblins::testing {
namespace {

// Item creation is driven by two scripts, one of single keys and one of typed lines, and judged by
// the text written and by what is left unread. In a session the first typed line names the player,
// c opens the dialogue, one y or n answers whether to add an item and a later one whether to keep
// it, and i lists the inventory. Other tests call runCommand or createItem directly to look at the
// stored item or the returned answer.
std::string listing(const std::string& lines) {
    return inventoryHeading("Hero") + lines;
}

// Expected when the level cannot be read: the dialogue stops there, so the prompt for the value is
// missing.
const std::string promptsBeforeLevel = namePrompt + typePrompt + levelPrompt;

TEST(ItemDialogue, KeptItemIsListed) {
    Session session("cyyi", "Hero\nSword\nBlade\n3\n50\n");
    session.play();
    EXPECT_EQ(session.afterStartup(), addItemQuestion + itemPrompts + itemOffered("Sword (Blade)") +
                                          itemAdded + listing("\t1. Sword (Blade)\n"));
    EXPECT_EQ(session.console.typedLeft(), "");
}

TEST(ItemDialogue, DeclinedItemShowsMenuAndIsNotKept) {
    Session session("cyni", "Hero\nSword\nBlade\n3\n50\n");
    session.play();
    EXPECT_EQ(session.afterStartup(), addItemQuestion + itemPrompts + itemOffered("Sword (Blade)") +
                                          aliveMenu + listing(emptyInventory));
}

TEST(ItemDialogue, CancelledBeforeAnyPrompt) {
    // The x and Enter are skipped and n cancels, before any line of text is read.
    Session session(keys("cx<CR>n"), "Hero\nSword\n");
    session.play();
    EXPECT_EQ(session.afterStartup(), addItemQuestion + itemCreationCancelled);
    EXPECT_EQ(session.console.typedLeft(), "Sword\n");
}

TEST(ItemDialogue, NumericErrorsThenANormalCreation) {
    struct Case {
        const char* typed;
        std::string promptsBeforeError;
    };
    // The prompts shown tell which number failed. In "3x" the level takes 3 and the x fails as the
    // value; 2147483648 is one more than a 32-bit int holds, so the level itself fails. Blank
    // lines before a number are skipped.
    const Case cases[] = {
        {"a\nb\nabc\n", promptsBeforeLevel},
        {"a\nb\n\n  \nlots of words\n", promptsBeforeLevel},
        {"a\nb\n3x\n", itemPrompts},
        {"a\nb\n3\n\nxyz 4\n", itemPrompts},
        {"a\nb\n2147483648\n", promptsBeforeLevel},
        {"a\nb\n1\n-99999999999999999999\n", itemPrompts},
        {"a\nb\n+\n", promptsBeforeLevel},
    };
    for (const Case& c : cases) {
        // An error ends the dialogue with no keep question, so the second c is a new command. The
        // rest of the bad line must be dropped for Sword to be read as the next name.
        Session session("cycyyi", std::string("Hero\n") + c.typed + "Sword\nBlade\n3\n50\n");
        session.play();
        EXPECT_EQ(session.afterStartup(), addItemQuestion + c.promptsBeforeError + numericError +
                                              addItemQuestion + itemPrompts + itemOffered("Sword (Blade)") +
                                              itemAdded + listing("\t1. Sword (Blade)\n"))
            << c.typed;
    }
}

TEST(ItemDialogue, TwoNumbersOnTheLevelLine) {
    // The level takes 3 and the value takes 50 from the same line, though the prompt for the value
    // is still shown.
    Session session("cyy", "Hero\nSword\nBlade\n3 50\nnext\n");
    session.play();
    EXPECT_EQ(session.afterStartup(),
              addItemQuestion + itemPrompts + itemOffered("Sword (Blade)") + itemAdded);
    EXPECT_EQ(session.console.typedLeft(), "next\n");
}

TEST(ItemDialogue, RestOfTheValueLineBecomesTheNextName) {
    // Only 50 is taken from the value line, which leaves gold as the second name and Coin as its
    // type.
    Session session("cyycyyi", "Hero\nSword\nBlade\n3\n50 gold\nCoin\n1\n2\n");
    session.play();
    EXPECT_EQ(session.afterStartup(), addItemQuestion + itemPrompts + itemOffered("Sword (Blade)") +
                                          itemAdded + addItemQuestion + itemPrompts +
                                          itemOffered("gold (Coin)") + itemAdded +
                                          listing("\t1. Sword (Blade)\n\t2. gold (Coin)\n"));
}

TEST(ItemDialogue, FullInventoryRefusedBeforeAnyPrompt) {
    std::string keys;
    std::string typed = "Hero\n";
    for (int i = 0; i < 100; ++i) {
        keys += "cyy";
        typed += "Ring " + std::to_string(i + 1) + "\nGold band\n1\n1\n";
    }
    // The 101st attempt is answered yes and only then refused, with no line read for it.
    Session session(keys + "cy", typed + "Left over\n");
    session.play();
    const std::string& out = session.console.output();
    const std::string ending =
        itemOffered("Ring 100 (Gold band)") + itemAdded + addItemQuestion + itemArrayFull;
    // With a shorter output the unsigned subtraction below would wrap and substr would throw.
    ASSERT_GT(out.size(), ending.size());
    EXPECT_EQ(out.substr(out.size() - ending.size()), ending);
    EXPECT_EQ(session.console.typedLeft(), "Left over\n");
}

TEST(ItemDialogue, SpacesEmptyFieldsAndNegativeNumbersAreStoredAsTyped) {
    GameState state{makeStartupPlayer("Hero"), makeFirstEnemy()};
    state.player->takeDamage(150); // a dead player's dialogue is the same
    // The empty second line is the type, so the offer ends in the name's own trailing space, a
    // separating space and empty brackets.
    ScriptedConsole console("yy", "  a  b \n\n-3\n-50\n");
    ScriptedDice dice({});
    NoPause pause;
    EXPECT_EQ(runCommand(Seams{console, dice, pause}, 'c', state), Flow::carryOn);
    EXPECT_EQ(console.output(), addItemQuestion + itemPrompts + itemOffered("  a  b  ()") + itemAdded);
    const Item& item = state.player->itemAt(0);
    EXPECT_EQ(item.name, "  a  b ");
    EXPECT_EQ(item.type, "");
    EXPECT_EQ(item.level, -3);
    EXPECT_EQ(item.value, -50);
}

// The dialogue asks and says; what becomes of the item is the command's to decide.
TEST(ItemDialogue, ReturnsTheItemAndTheAnswerToKeepingIt) {
    struct Case {
        const char* keys;
        Answer keep;
    };
    // Running out of keys at the keep question still returns the complete item, with inputEnded as
    // the answer.
    const Case cases[] = {{"y", Answer::yes}, {"xn", Answer::no}, {"", Answer::inputEnded}};
    for (const Case& c : cases) {
        ScriptedConsole console(c.keys, "Sword\nBlade\n3\n50\n");
        const std::optional<OfferedItem> offered = createItem(console);
        ASSERT_TRUE(offered.has_value()) << c.keys;
        EXPECT_EQ(offered->keep, c.keep) << c.keys;
        EXPECT_EQ(offered->item.name, "Sword");
        EXPECT_EQ(offered->item.type, "Blade");
        EXPECT_EQ(offered->item.level, 3);
        EXPECT_EQ(offered->item.value, 50);
        EXPECT_EQ(console.output(), itemPrompts + itemOffered("Sword (Blade)")) << c.keys;
    }
    ScriptedConsole notANumber("y", "Sword\nBlade\nthree\n");
    EXPECT_FALSE(createItem(notANumber).has_value());
    EXPECT_EQ(notANumber.output(), promptsBeforeLevel + numericError);
    // The y is unread because the failed level ends the dialogue before the keep question.
    EXPECT_EQ(notANumber.keysLeft(), 1U);
}

TEST(ItemDialogue, RespawnEmptiesTheInventory) {
    Session session("cyyri", "Hero\nSword\nBlade\n3\n50\n");
    session.play();
    EXPECT_EQ(session.afterStartup(), addItemQuestion + itemPrompts + itemOffered("Sword (Blade)") +
                                          itemAdded + "You have respawned with full life and empty exp.\n\n" +
                                          listing(emptyInventory));
}

TEST(ItemDialogue, EndOfInputEndsTheGameWithoutWaiting) {
    // With no lines left, the name and type prompts pass and the level fails, once for each cy;
    // then the keys run out and play returns 0.
    Session session("cycy", "Hero\n");
    EXPECT_EQ(session.play(), 0);
    EXPECT_EQ(session.afterStartup(), addItemQuestion + promptsBeforeLevel + numericError + addItemQuestion +
                                          promptsBeforeLevel + numericError);
    // Here the keys end at the keep question, so neither the added message nor the menu follows
    // the offer.
    Session atKeep("cy", "Hero\na\nb\n1\n2\n");
    EXPECT_EQ(atKeep.play(), 0);
    EXPECT_EQ(atKeep.afterStartup(), addItemQuestion + itemPrompts + itemOffered("a (b)"));
}

} // namespace
} // namespace goblins::testing
