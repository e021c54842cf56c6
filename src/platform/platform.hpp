// SPDX-License-Identifier: MIT
// The real console, dice and pause of the platform the game runs on.
#pragma once

#include "platform/seams.hpp"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace goblins {

struct Platform {
    std::unique_ptr<Console> console;
    std::unique_ptr<Dice> dice;
    std::unique_ptr<Pause> pause;

    Seams seams() const { return Seams{*console, *dice, *pause}; }
};

// Dice seeded from the clock, and the platform's console and pause. The
// console takes over the terminal until it is destroyed.
Platform openPlatform();

// Each platform's own parts, one file per platform.
std::unique_ptr<Console> openConsole();
std::unique_ptr<Pause> openPause();

// What the help names and the options mean where the game runs; these are the POSIX ones.
struct CommandLineConventions {
    // A session piped in, as typed at the platform's shell.
    const char* pipedSession = "printf 'Hero\\nsqy' | goblins";
    // Where the rules are, after "The rules are ".
    const char* rulesPlace = "in the manual page, goblins(6)";
    // What ends the game with status 1, after "1 if ".
    const char* statusOneWhen = "the input cannot be read or the output written";
    // /? and -? ask for the help, as Windows programs have it.
    bool questionMarkAsksForHelp = false;
};
CommandLineConventions commandLineConventions();

// The arguments after the program's name, in UTF-8.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Writes text to standard output or standard error as the platform shows
// UTF-8 there; negative on failure, as std::fputs.
int putStandardText(const std::string& text, std::FILE* stream);

} // namespace goblins
