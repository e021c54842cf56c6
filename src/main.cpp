// SPDX-License-Identifier: MIT
// The program's entry: answers the command line, or wires the platform's console, dice
// and pause into the game. The command line comes first: --help never touches the terminal.
#include "game/command_line.hpp"
#include "game/game.hpp"
#include "platform/platform.hpp"

int main(int argc, char* argv[]) {
    const goblins::CommandLine commandLine = goblins::parseCommandLine(
        goblins::commandLineArguments(argc, argv), goblins::commandLineConventions());
    if (commandLine.request != goblins::Request::play) {
        return goblins::answerCommandLine(commandLine, stdout, stderr, goblins::putStandardText);
    }
    const goblins::Platform platform = goblins::openPlatform();
    return goblins::playGame(platform.seams());
}
