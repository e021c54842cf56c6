// SPDX-License-Identifier: MIT
// The scripted seams behind every whole-session test.
#include "support/scripted.hpp"

#include "console/stream_console.hpp"

#include <gtest/gtest.h>

#include <iterator>

namespace goblins::testing {

ScriptedConsole::ScriptedConsole(std::string keys, const std::string& typed)
    : keys_(std::move(keys)), typed_(typed) {
}

// Flushing comes before the end check, so even a read that finds no keys left marks the output so
// far as flushed.
Key ScriptedConsole::readKey() {
    flush();
    if (nextKey_ == keys_.size()) {
        return endOfInput;
    }
    // The cast keeps a byte of 0x80 or more from turning into a negative key where char is signed.
    return static_cast<unsigned char>(keys_[nextKey_++]);
}

// Reading through the iterators uses up the stream, so a second call returns an empty string.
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
    // The two sizes match only when nothing was written since the last flush or key read. The
    // check does not stop the test, so the pause is still recorded.
    EXPECT_EQ(console_.flushed(), console_.output().size())
        << "the pause began with output not yet flushed: "
        << console_.output().substr(std::min(console_.flushed(), console_.output().size()));
    durations.push_back(milliseconds);
    outputSizes.push_back(console_.output().size());
}

Session::Session(std::string keys, const std::string& typed, std::vector<std::int32_t> draws)
    : console(std::move(keys), typed), dice(std::move(draws)), pause(console) {
}

int Session::play() {
    return playGame(Seams{console, dice, pause});
}

std::string Session::afterStartup() const {
    const std::string& out = console.output();
    // rfind from position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(out.rfind(startupScreen, 0), 0U) << "the game did not begin with the start-up screen";
    // The cap keeps substr from throwing when the game wrote less than the start-up screen.
    return out.substr(std::min(out.size(), startupScreen.size()));
}

PipedResult playPiped(const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    StreamConsole console(in, out);
    // With no draws scripted, a draw by the game fails the test and yields 0.
    ScriptedDice dice({});
    NoPause pause;
    const int status = playGame(Seams{console, dice, pause});
    return {status, out.str()};
}

} // namespace goblins::testing
