// SPDX-License-Identifier: MIT
// The command line: what each argument list asks for, and where the answer goes.
#include "game/command_line.hpp"

#include "game/version.hpp"

#include <gtest/gtest.h>

#include <memory>

#include <cstdio>
#include <string>
#include <vector>

namespace goblins::testing {
namespace {

// A C stream that closes itself.
using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Gives a stream open for both writing and reading, so a test can let the code write to it and
// then read the result back through contents(). When std::tmpfile fails the pointer is null and no
// close is attempted, so a caller has to check it before use.
File temporaryFile() {
    return {std::tmpfile(), &std::fclose};
}

// Text without a newline comes back whole, because find then gives npos and substr takes
// everything; an empty text therefore gives an empty first line, as the play rows below expect.
std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// The rewind is needed twice over: the position stands after the last byte written, and C requires
// a repositioning between writing and reading on the same stream. The character stays an int until
// it has been compared with EOF, so a 0xFF byte does not end the loop early.
std::string contents(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text += static_cast<char>(c);
    }
    return text;
}

// The rows pin the parsing rules. A unique beginning of a long option is enough (--he), and an
// error still names the option in full (--vers=1 is reported as '--version'). In -hV the first
// letter wins, and whatever follows a deciding argument is ignored, even --bogus. After -- nothing
// is an option, so --help becomes an unexpected argument, as does a lone dash. Short letters keep
// their case: -V is the version, -v an error.
TEST(ParseCommandLine, TheFirstOptionDecides) {
    struct Case {
        std::vector<std::string> arguments;
        Request request;
        std::string firstLine;
    };
    // Built from the version constant, so a new version number needs no change to the table.
    const std::string versionLine = std::string("goblins ") + version;
    const Case cases[] = {
        {{}, Request::play, ""},
        {{"--"}, Request::play, ""},
        {{"--help"}, Request::help, "Usage: goblins [OPTION]"},
        {{"-h"}, Request::help, "Usage: goblins [OPTION]"},
        {{"--he"}, Request::help, "Usage: goblins [OPTION]"},
        {{"-hV"}, Request::help, "Usage: goblins [OPTION]"},
        {{"--help", "--bogus"}, Request::help, "Usage: goblins [OPTION]"},
        {{"--version"}, Request::version, versionLine},
        {{"-V"}, Request::version, versionLine},
        {{"--v"}, Request::version, versionLine},
        {{"--version", "x"}, Request::version, versionLine},
        {{"--bogus"}, Request::usageError, "goblins: unrecognized option '--bogus'"},
        {{"--helpme"}, Request::usageError, "goblins: unrecognized option '--helpme'"},
        {{"--=x"}, Request::usageError, "goblins: unrecognized option '--=x'"},
        {{"--bogus", "--help"}, Request::usageError, "goblins: unrecognized option '--bogus'"},
        {{"--help=yes"}, Request::usageError, "goblins: option '--help' doesn't allow an argument"},
        {{"--vers=1"}, Request::usageError, "goblins: option '--version' doesn't allow an argument"},
        {{"-x"}, Request::usageError, "goblins: invalid option -- 'x'"},
        {{"-v"}, Request::usageError, "goblins: invalid option -- 'v'"},
        {{"x"}, Request::usageError, "goblins: unexpected argument 'x'"},
        {{"-"}, Request::usageError, "goblins: unexpected argument '-'"},
        {{"--", "--help"}, Request::usageError, "goblins: unexpected argument '--help'"},
    };
    for (const Case& c : cases) {
        // The loop shares its expectations between rows, so each failure prints the argument list
        // to tell which row it came from.
        const std::string shown = ::testing::PrintToString(c.arguments);
        const CommandLine commandLine = parseCommandLine(c.arguments);
        EXPECT_EQ(commandLine.request, c.request) << shown;
        EXPECT_EQ(firstLine(commandLine.text), c.firstLine) << shown;
        // Only an error's text is compared in full: for -x it is the line about the invalid
        // option, then the pointer to --help, each ending in a newline. Help and version texts are
        // longer, and other tests look for their parts.
        if (c.request == Request::usageError) {
            EXPECT_EQ(commandLine.text, c.firstLine + "\nTry 'goblins --help' for more information.\n")
                << shown;
        }
    }
}

// Parses each row twice, once with the default conventions and once with the Windows ones, so the
// same table proves that the extra forms work there and stay errors elsewhere.
TEST(ParseCommandLine, WindowsOptionsAskForHelpAndTheVersionWhereThePlatformSaysSo) {
    CommandLineConventions windows;
    // The strings are wording that the checks after the loop look for inside the help text; each
    // is inserted into a sentence, so its grammar has to fit there.
    windows.pipedSession = "type session.txt | goblins.exe";
    windows.rulesPlace = "in README.txt";
    windows.interactiveInput = "a console";
    windows.interruptedStatus = "and 0xC000013A when Ctrl+C ends the game";
    windows.slashOptions = true;
    struct Case {
        std::vector<std::string> arguments;
        Request here;
        Request onWindows;
    };
    // Slash words match in either case but only whole: /hElP asks for help while /he is an error,
    // unlike --he. The first option still decides, so /V before /? gives the version, and -- ends
    // the options for slashes too. The last row shows that ignoring case does not extend to dash
    // letters.
    const Case cases[] = {
        {{"/?"}, Request::usageError, Request::help},
        {{"-?"}, Request::usageError, Request::help},
        {{"/?", "--bogus"}, Request::usageError, Request::help},
        {{"--", "/?"}, Request::usageError, Request::usageError},
        {{"/h"}, Request::usageError, Request::help},
        {{"/H"}, Request::usageError, Request::help},
        {{"/help"}, Request::usageError, Request::help},
        {{"/HELP"}, Request::usageError, Request::help},
        {{"/hElP"}, Request::usageError, Request::help},
        {{"/v"}, Request::usageError, Request::version},
        {{"/V"}, Request::usageError, Request::version},
        {{"/version"}, Request::usageError, Request::version},
        {{"/VERSION"}, Request::usageError, Request::version},
        {{"/V", "/?"}, Request::usageError, Request::version},
        {{"/he"}, Request::usageError, Request::usageError},
        {{"/x"}, Request::usageError, Request::usageError},
        {{"--", "/v"}, Request::usageError, Request::usageError},
        {{"-H"}, Request::usageError, Request::usageError},
    };
    for (const Case& c : cases) {
        const std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(parseCommandLine(c.arguments).request, c.here) << shown;
        EXPECT_EQ(parseCommandLine(c.arguments, windows).request, c.onWindows) << shown;
    }
    EXPECT_EQ(parseCommandLine({"-?"}).text,
              "goblins: invalid option -- '?'\nTry 'goblins --help' for more information.\n");
    // From here on the help text itself is checked, since the table above compares requests only.
    const std::string help = parseCommandLine({"/?"}, windows).text;
    EXPECT_EQ(firstLine(help), "Usage: goblins [/? | OPTION]");
    EXPECT_NE(help.find("so a session can be piped in:  type session.txt | goblins.exe\n"), std::string::npos)
        << help;
    EXPECT_NE(help.find("\nThe rules are in README.txt.\n"), std::string::npos) << help;
    // The padding is part of the expected text, so the descriptions must line up behind the longer
    // Windows option lists.
    EXPECT_NE(help.find("\n  /?, /h, /help, -h, --help     show this help and exit\n"
                        "  /v, /version, -V, --version   show the version and exit\n"),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("\nWhen standard input is not a console, keys"), std::string::npos) << help;
    // The interrupted status continues the sentence about status 2; with the default conventions
    // that sentence ends right after "usage error", as HelpNamesEveryExitStatus expects.
    EXPECT_NE(help.find("\n2 on a usage error, and 0xC000013A when Ctrl+C ends the game.\n"),
              std::string::npos)
        << help;
    // The Windows help must not keep wording meant for other platforms. The same holds for printf
    // and goblins(6) below, which the default help does contain.
    EXPECT_EQ(help.find("terminal"), std::string::npos) << help;
    EXPECT_EQ(parseCommandLine({"/V"}, windows).text, parseCommandLine({"--version"}).text);
    EXPECT_EQ(help.find("printf"), std::string::npos) << help;
    EXPECT_EQ(help.find("goblins(6)"), std::string::npos) << help;
    const std::string here = parseCommandLine({"--help"}).text;
    // The doubled backslash puts a backslash and an n into the help, not a line break; the shell's
    // printf turns them into one when the example is run.
    EXPECT_NE(here.find("piped in:  printf 'Hero\\nsqy' | goblins\n"), std::string::npos) << here;
    EXPECT_NE(here.find("\nThe rules are in the manual page, goblins(6).\n"), std::string::npos) << here;
}

TEST(ParseCommandLine, VersionNamesTheCopyrightAndTheLicence) {
    const std::string text = parseCommandLine({"--version"}).text;
    // The leading newline requires the phrase to begin a line of its own after the version line.
    EXPECT_NE(text.find("\nCopyright (c) 2026 The goblins developers\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nLicense: MIT"), std::string::npos) << text;
}

TEST(ParseCommandLine, HelpNamesEveryKey) {
    const std::string text = parseCommandLine({"--help"}).text;
    // Each letter is searched for together with its spacing and action, because a single letter
    // would also be found inside ordinary words.
    for (const char* key :
         {"A  attack", "S  status", "I  inventory", "C  create", "R  respawn", "? or /", "Q  quit"}) {
        EXPECT_NE(text.find(key), std::string::npos) << key;
    }
}

TEST(ParseCommandLine, HelpNamesEveryExitStatus) {
    const std::string text = parseCommandLine({"--help"}).text;
    const std::string statuses = "\nExit status: 0, 1 if the input cannot be read or the output written,\n"
                                 "2 on a usage error.\n";
    EXPECT_NE(text.find(statuses), std::string::npos) << text;
}

// Both streams are read after each answer, so text sent to the wrong one, or to both, fails.
TEST(AnswerCommandLine, EachAnswerGoesToItsStreamWithItsStatus) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        bool onStandardOutput;
    };
    const Case cases[] = {
        {{"--help"}, 0, true},
        {{"--version"}, 0, true},
        {{"--bogus"}, 2, false},
        {{"x"}, 2, false},
    };
    for (const Case& c : cases) {
        const std::string shown = ::testing::PrintToString(c.arguments);
        const File out = temporaryFile();
        const File err = temporaryFile();
        // Stops the test on a null stream, which the calls below would otherwise pass to C
        // functions that need an open one.
        ASSERT_TRUE(out != nullptr && err != nullptr);
        const CommandLine commandLine = parseCommandLine(c.arguments);
        EXPECT_EQ(answerCommandLine(commandLine, out.get(), err.get()), c.status) << shown;
        EXPECT_EQ(contents(out.get()), c.onStandardOutput ? commandLine.text : "") << shown;
        EXPECT_EQ(contents(err.get()), c.onStandardOutput ? "" : commandLine.text) << shown;
    }
}

TEST(AnswerCommandLine, AnOutputThatCannotBeWrittenGivesStatusOneAndAMessage) {
    // A stream opened for reading refuses every write, on every platform.
    const char* path = "command_line_test_read_only.txt";
    // Creates the file empty. The temporary File closes it at the end of this statement, before it
    // is opened again for reading.
    ASSERT_NE(File(std::fopen(path, "w"), &std::fclose), nullptr);
    {
        // The inner block closes this stream before std::remove runs, since some platforms refuse
        // to delete an open file.
        const File readOnly(std::fopen(path, "r"), &std::fclose);
        const File err = temporaryFile();
        ASSERT_TRUE(readOnly != nullptr && err != nullptr);

        EXPECT_EQ(answerCommandLine(parseCommandLine({"--help"}), readOnly.get(), err.get()), 1);
        const std::string message = contents(err.get());
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the rest of the message open.
        EXPECT_EQ(message.rfind("goblins: write error: ", 0), 0U) << message;
    }
    std::remove(path);
}

} // namespace
} // namespace goblins::testing
