// SPDX-License-Identifier: MIT
// Turns arbitrary bytes into a whole game session (dice draws, then keys and
// typed lines) and checks the game's invariants after every command.
#include "console/stream_console.hpp"
#include "game/commands.hpp"
#include "game/game.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace goblins;

// Enough for many fights and levels, few enough for quick runs.
constexpr int maxCommands = 3000;

// The scripted draws first, then a fixed congruential sequence, so every fight ends.
class FuzzDice final : public Dice {
public:
    FuzzDice(std::vector<std::int32_t> scripted, std::uint32_t seed)
        : scripted_(std::move(scripted)), state_(seed) {}
    std::int32_t draw() override {
        if (next_ < scripted_.size()) {
            return scripted_[next_++];
        }
        state_ = state_ * 1103515245U + 12345U;
        return static_cast<std::int32_t>((state_ >> 16U) & 0x7FFFU);
    }

private:
    std::vector<std::int32_t> scripted_;
    std::size_t next_ = 0;
    std::uint32_t state_;
};

class NoPause final : public Pause {
public:
    void sleepFor(std::int32_t /*milliseconds*/) override {}
};

void require(bool holds, const char* invariant) {
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", invariant);
        std::abort();
    }
}

void checkCharacter(const Character& character) {
    require(!character.isAlive() || character.getHp() <= character.getMaxHp(),
            "living health within maximum");
    require(character.itemCount() >= 0 && character.itemCount() <= Character::inventoryCapacity,
            "from 0 to 100 items");
}

void checkAfterCommand(Key key, bool wasAlive, const GameState& state) {
    const Character& player = *state.player;
    checkCharacter(player);
    checkCharacter(*state.enemy);
    require(player.getExp() >= 0 && player.getExp() < Character::expPerLevel, "experience from 0 to 499");
    require(player.getLevel() >= 1 && player.getLevel() <= 20, "level from 1 to 20");
    const bool attacked = key == 'a' || key == 'A';
    if (attacked && wasAlive && player.isAlive()) {
        // A living player's fight ends only with the goblin's death and a new goblin.
        const Character& goblin = *state.enemy;
        require(goblin.getHp() == goblin.getMaxHp() && goblin.getHp() == 30 + 5 * player.getKills(),
                "a new goblin has 30 + 5 per kill health");
    }
}

std::string playSession(std::string_view data) {
    std::size_t at = 0;
    auto takeByte = [&]() -> std::uint32_t {
        return at < data.size() ? static_cast<unsigned char>(data[at++]) : 0U;
    };
    std::uint32_t seed = 0;
    for (int i = 0; i < 4; ++i) {
        seed = (seed << 8U) | takeByte();
    }
    std::vector<std::int32_t> draws(takeByte());
    for (std::int32_t& draw : draws) {
        draw = static_cast<std::int32_t>((takeByte() << 8U) | takeByte());
    }
    const std::string typed(data.substr(std::min(at, data.size())));

    std::istringstream in(typed);
    std::ostringstream out;
    StreamConsole console(in, out);
    FuzzDice dice(std::move(draws), seed);
    NoPause pause;
    const Seams seams{console, dice, pause};

    GameState state = startGame(seams);
    for (int command = 0; command < maxCommands; ++command) {
        const Key key = console.readKey();
        if (key == endOfInput) {
            break;
        }
        const bool wasAlive = state.player->isAlive();
        const Flow flow = runCommand(seams, key, state);
        checkAfterCommand(key, wasAlive, state);
        if (flow == Flow::endGame) {
            break;
        }
    }
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The fuzzer's interface hands over raw bytes; everything after this works on a view.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size); // NOLINT(*-reinterpret-cast)
    const std::string first = playSession(bytes);
    require(first == playSession(bytes), "the same bytes give the same output");
    return 0;
}
