// SPDX-License-Identifier: MIT
// The Windows program's command line: its options and its help, in Windows's words.
#include "game/command_line.hpp"
#include "platform/platform.hpp"

#include <gtest/gtest.h>

#include <string>

namespace goblins::testing {
namespace {

// Parses argument lists with the conventions the platform supplies, then checks which request each
// spelling of an option gives and what wording the help text carries.
TEST(WindowsCommandLine, SlashOptionsInAnyCaseAskForHelpOrTheVersion) {
    const CommandLineConventions windows = commandLineConventions();
    for (const char* help : {"/?", "-?", "/h", "/H", "/help", "/HELP", "/Help", "-h", "--help"}) {
        EXPECT_EQ(parseCommandLine({help}, windows).request, Request::help) << help;
    }
    for (const char* version : {"/v", "/V", "/version", "/VERSION", "-V", "--version"}) {
        EXPECT_EQ(parseCommandLine({version}, windows).request, Request::version) << version;
    }
}

TEST(WindowsCommandLine, TheHelpSaysConsoleAndTheStatusOfCtrlC) {
    const std::string help = parseCommandLine({"/?"}, commandLineConventions()).text;
    // A result of npos means the words were not found, so this check wants them absent and the two
    // after it want theirs present.
    EXPECT_EQ(help.find("terminal"), std::string::npos) << help;
    EXPECT_NE(help.find("When standard input is not a console, keys"), std::string::npos) << help;
    // Both numbers are one status: 0xC000013A is 3221225786, and read as a signed 32-bit value it
    // is that less 4294967296, or -1073741510.
    EXPECT_NE(help.find("2 on a usage error, and 0xC000013A when Ctrl+C ends the game\n"
                        "(cmd shows it as -1073741510).\n"),
              std::string::npos)
        << help;
}

} // namespace
} // namespace goblins::testing
