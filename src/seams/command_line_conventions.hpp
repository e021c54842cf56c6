// SPDX-License-Identifier: MIT
// What the command line takes from the platform: its conventions, and how text
// reaches standard output and standard error there.
#pragma once

#include <cstdio>
#include <string>

namespace goblins {

// What the help names and the options mean where the game runs; these are the POSIX ones.
struct CommandLineConventions {
    // A session piped in, as typed at the platform's shell.
    const char* pipedSession = "printf 'Hero\\nsqy' | goblins";
    // Where the rules are, after "The rules are ".
    const char* rulesPlace = "in the manual page, goblins(6)";
    // What ends the game with status 1, after "1 if ".
    const char* statusOneWhen = "the input cannot be read or the output written";
    // What the keyboard's text comes through, after "When standard input is not ".
    const char* interactiveInput = "a terminal";
    // The exit status of a game ended by an interrupt, after "2 on a usage error"; none if empty.
    const char* interruptedStatus = "";
    // Windows programs' options besides these: /?, /h and /help ask for the help, /v and
    // /version for the version, in any case; -? asks for the help too.
    bool slashOptions = false;
};

// Writes text to a stream; negative on failure, as std::fputs.
using PutText = int (*)(const std::string& text, std::FILE* stream);

// Writes UTF-8 text as its bytes, where the stream shows UTF-8 as it is.
inline int putUtf8Text(const std::string& text, std::FILE* stream) {
    return std::fputs(text.c_str(), stream);
}

} // namespace goblins
