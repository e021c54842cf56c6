// SPDX-License-Identifier: MIT
// The real console, dice and pause of the platform the game runs on.
#pragma once

#include "seams/command_line_conventions.hpp"
#include "seams/seams.hpp"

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

// Each platform's own parts, defined in its folder (posix/, windows/, web/), whose files
// CMake alone picks. The command line's three below are arguments_utf8.cpp's where the
// C runtime hands the arguments over in UTF-8 (POSIX, the web).
std::unique_ptr<Console> openConsole();
std::unique_ptr<Pause> openPause();

CommandLineConventions commandLineConventions();

// The arguments after the program's name, in UTF-8.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Writes text to standard output or standard error as the platform shows
// UTF-8 there; negative on failure, as std::fputs.
int putStandardText(const std::string& text, std::FILE* stream);

} // namespace goblins
