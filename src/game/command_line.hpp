// SPDX-License-Identifier: MIT
// The command line, by GNU conventions: --help, --version, and nothing else.
#pragma once

#include "seams/command_line_conventions.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace goblins {

// What the command line asks for.
enum class Request { play, help, version, usageError };

struct CommandLine {
    Request request;
    // For help and version, the text for standard output; for a usage error, the
    // text for standard error; empty to play.
    std::string text;
};

// Reads the arguments after the program's name; the first option decides.
CommandLine parseCommandLine(const std::vector<std::string>& arguments,
                             const CommandLineConventions& conventions = CommandLineConventions{});

// Writes the answer to a request other than play and returns the exit status:
// 0, 1 when the output cannot be written, 2 on a usage error.
int answerCommandLine(const CommandLine& commandLine, std::FILE* out, std::FILE* err,
                      PutText put = putUtf8Text);

} // namespace goblins
