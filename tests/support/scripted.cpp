// The scripted seams behind every whole-session test.
#include "support/scripted.hpp"

#include "console/input.hpp"
#include "console/stream_console.hpp"

#include <gtest/gtest.h>

#include <iterator>

namespace goblins::testing {

ScriptedConsole::ScriptedConsole(std::string keys, const std::string& typed)
    : keys_(std::move(keys)), typed_(typed) {
}

Key ScriptedConsole::readKey() {
    if (nextKey_ == keys_.size()) {
        return endOfInput;
    }
    return static_cast<unsigned char>(keys_[nextKey_++]);
}

void ScriptedConsole::readLine(std::string& text) {
    readLineFrom(typed_, text);
}

bool ScriptedConsole::readNumber(std::int32_t& value) {
    return readNumberFrom(typed_, value);
}

void ScriptedConsole::skipChar() {
    skipCharFrom(typed_);
}

std::string ScriptedConsole::typedLeft() {
    return {std::istreambuf_iterator<char>(typed_), std::istreambuf_iterator<char>()};
}

std::int32_t ScriptedDice::draw() {
    if (next_ == draws_.size()) {
        ADD_FAILURE() << "the game drew more than the " << draws_.size() << " scripted draws";
        return 0;
    }
    return draws_[next_++];
}

void RecordingPause::sleepFor(std::int32_t milliseconds) {
    durations.push_back(milliseconds);
    outputSizes.push_back(console_.output().size());
}

Session::Session(std::string keys, const std::string& typed, std::vector<std::int32_t> draws)
    : console(std::move(keys), typed), dice(std::move(draws)), pause(console), seams{console, dice, pause} {
}

int Session::play() {
    return playGame(seams);
}

// Spelled once here, so the start-up screen and the menu cannot drift apart.
#define GOBLINS_ALIVE_MENU                                                                                   \
    "A) Attack\n"                                                                                            \
    "S) Status\n"                                                                                            \
    "I) Inventory\n"                                                                                         \
    "C) Create item\n"                                                                                       \
    "?) this menu\n"                                                                                         \
    "Q) Quit\n\n"

const char* const aliveMenu = GOBLINS_ALIVE_MENU;

const char* const deadMenu = "You are daed\n"
                             "------------\n"
                             "R) Respawn\n"
                             "Q) Quit\n\n";

const char* const startupScreen = "What's your name: "
                                  "\n*****************************************\n"
                                  "*    Welcome to the text based game     *\n"
                                  "*****************************************\n" GOBLINS_ALIVE_MENU;

PipedResult playPiped(const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    StreamConsole console(in, out);
    ScriptedDice dice({});
    NoPause pause;
    const int status = playGame(Seams{console, dice, pause});
    return {status, out.str()};
}

} // namespace goblins::testing
