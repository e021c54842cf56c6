// SPDX-License-Identifier: MIT
// What asking the terminal costs the game itself: the time to read a typed name at the
// prompt through the key-mode console and its line editor, on a scripted terminal that
// cannot answer and on one that answers at once (a real terminal adds its own time to
// answer, from a tenth of a millisecond to some thirty). Names of plain letters are never
// asked about; a character of a disputed width is asked about once a run.
#include "console/key_mode_console.hpp"
#include "support/scripted_terminal.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace goblins;
using goblins::testing::ScriptedTerminal;

const std::string heart = "\xe2\x9d\xa4\xef\xb8\x8f"; // U+2764 U+FE0F, two columns in kitty

std::string times(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

struct Timed {
    double microseconds;
    std::size_t questions;
};

// Microseconds to read the name typed key by key (one read a key), best of `rounds`.
Timed timeToRead(const std::string& keys, std::size_t keyLength, bool answers, int rounds) {
    Timed best{1e12, 0};
    for (int round = 0; round < rounds; ++round) {
        ScriptedTerminal::Settings settings;
        settings.columns = 80;
        settings.rows = 24;
        settings.answersQueries = answers;
        ScriptedTerminal terminal(settings);
        terminal.typeInReadsOf(keyLength, keys);
        terminal.type("\r");
        KeyModeConsole console(terminal, EditingKeys{});
        std::string line;
        const auto start = std::chrono::steady_clock::now();
        console.write("Name: ");
        console.readLine(line);
        console.flush();
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        if (line != keys) {
            std::fprintf(stderr, "answer_bench: the line came back wrong\n");
            std::exit(1);
        }
        best = {std::min(best.microseconds, took.count()), terminal.questionsAsked()};
    }
    return best;
}

void measure(const char* what, const std::string& keys, std::size_t keyLength) {
    const Timed without = timeToRead(keys, keyLength, false, 200);
    const Timed with = timeToRead(keys, keyLength, true, 200);
    std::printf("%-34s %9.1f us without answers, %9.1f us with (%zu asked), %+8.1f us\n", what,
                without.microseconds, with.microseconds, with.questions,
                with.microseconds - without.microseconds);
}

} // namespace

int main() {
    measure("one heart with VS16, first seen", heart, heart.size());
    measure("100 hearts, asked once", times(heart, 100), heart.size());
    measure("100 ASCII letters, never asked", std::string(100, 'a'), 1);
    measure("10 ASCII letters, never asked", std::string(10, 'a'), 1);
}
