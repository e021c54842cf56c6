// SPDX-License-Identifier: MIT
// Scripted seams for whole-session tests: queued keys and typed lines in,
// captured text out, fixed draws, and a pause that records instead of sleeping.
#pragma once

#include "console/typed_input.hpp"
#include "game/game.hpp"
#include "seams/seams.hpp"
#include "support/screens.hpp"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace goblins::testing {

// Keys come from their own queue, typed lines from their own stream, as at a
// terminal: text left on a typed line is never taken as a key.
class ScriptedConsole final : public TypedInputConsole {
public:
    ScriptedConsole(std::string keys, const std::string& typed);

    Key readKey() override;
    void write(std::string_view text) override { output_ += text; }
    void flush() override { flushed_ = output_.size(); }

    const std::string& output() const { return output_; }
    // How much of the output had been flushed (by flush() or a read) so far.
    std::size_t flushed() const { return flushed_; }
    std::size_t keysLeft() const { return keys_.size() - nextKey_; }
    std::string typedLeft();

private:
    std::istream& typedInput() override { return typed_; }

    std::string keys_;
    std::size_t nextKey_ = 0;
    std::istringstream typed_;
    std::string output_;
    std::size_t flushed_ = 0;
};

// Hands out the given draws in order; running out is a test failure.
class ScriptedDice final : public Dice {
public:
    explicit ScriptedDice(std::vector<std::int32_t> draws) : draws_(std::move(draws)) {}
    std::int32_t draw() override;
    std::size_t drawsLeft() const { return draws_.size() - next_; }

private:
    std::vector<std::int32_t> draws_;
    std::size_t next_ = 0;
};

// Records each pause and how much had been written when it began. A pause
// with output still unflushed is a test failure: the player would stare at
// a screen that lags behind the fight.
class RecordingPause final : public Pause {
public:
    explicit RecordingPause(const ScriptedConsole& console) : console_(console) {}
    void sleepFor(std::int32_t milliseconds) override;

    std::vector<std::int32_t> durations;
    std::vector<std::size_t> outputSizes;

private:
    const ScriptedConsole& console_;
};

class NoPause final : public Pause {
public:
    void sleepFor(std::int32_t /*milliseconds*/) override {}
};

// One whole scripted game, from the name prompt to the end of the keys.
struct Session {
    Session(std::string keys, const std::string& typed, std::vector<std::int32_t> draws = {});
    // Plays start-up and the command loop; returns the exit status.
    int play();
    // What the game wrote after the start-up screen.
    std::string afterStartup() const;

    ScriptedConsole console;
    ScriptedDice dice;
    RecordingPause pause;
};

// A game driven through one stream, keys and typed lines in order, as through a pipe.
struct PipedResult {
    int status;
    std::string output;
};
PipedResult playPiped(const std::string& input);

} // namespace goblins::testing
