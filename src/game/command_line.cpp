// SPDX-License-Identifier: MIT
// The command line: parsed before the terminal is touched, answered on the standard streams.
#include "game/command_line.hpp"

#include "game/version.hpp"

#include <cerrno>
#include <cstring>

namespace goblins {

namespace {

// Turns the arguments into one CommandLine, a request with its finished text, and later prints
// that text and picks the exit status. parseCommandLine walks the arguments and hands the first
// option to longOption or shortOption, which return help, the version or a usage error. Parsing
// writes nothing itself: answerCommandLine does the output, usage errors to err and answers to
// out. Wording that differs by platform comes in through CommandLineConventions.
constexpr const char* helpStart = R"(
A turn-based role-playing game for the text console: name your character,
then face one goblin after another, with single key presses.

  -h, --help     show this help and exit
  -V, --version  show the version and exit

Keys, in either case:
  A  attack              S  status of you and the goblin
  I  inventory           C  create an item
  R  respawn             ? or /  the menu
  Q  quit, after a yes (Y) or no (N)

When standard input is not a terminal, keys and typed lines are read from it
in order, so a session can be piped in:  )";

std::string helpText(const CommandLineConventions& conventions) {
    const char* usage =
        conventions.questionMarkAsksForHelp ? "Usage: goblins [/? | OPTION]" : "Usage: goblins [OPTION]";
    // The std::string is needed because two const char pointers can't be added. helpStart opens
    // with a line break, which ends the usage line.
    return usage + std::string(helpStart) + conventions.pipedSession + "\n\nExit status: 0, 1 if " +
           conventions.statusOneWhen + ",\n2 on a usage error.\nThe rules are " + conventions.rulesPlace +
           ".\n";
}

std::string versionText() {
    return std::string("goblins ") + version + "\n" +
           "Copyright (c) 2026 The goblins developers\n"
           "License: MIT <https://opensource.org/licenses/MIT>\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

CommandLine usageError(const std::string& problem) {
    return {Request::usageError, "goblins: " + problem + "\nTry 'goblins --help' for more information.\n"};
}

// A long option may be shortened to any unambiguous prefix, as getopt_long allows.
CommandLine longOption(const std::string& argument, const CommandLineConventions& conventions) {
    const std::size_t equals = argument.find('=');
    // With no '=', equals is npos and the huge count is cut to the end of the string. For
    // "--help=x", equals is 6, so 4 characters from position 2 give "help".
    const std::string name = argument.substr(2, equals - 2);
    // rfind from position 0 can match only at the start, so "ver" passes for version and
    // "versions" fails. An empty name, as in "--=x", is a prefix of everything and is ruled out
    // first.
    const bool isHelp = !name.empty() && std::string("help").rfind(name, 0) == 0;
    const bool isVersion = !name.empty() && std::string("version").rfind(name, 0) == 0;
    if (!isHelp && !isVersion) {
        return usageError("unrecognized option '" + argument + "'");
    }
    const std::string fullName = isHelp ? "--help" : "--version";
    if (equals != std::string::npos) {
        return usageError("option '" + fullName + "' doesn't allow an argument");
    }
    return isHelp ? CommandLine{Request::help, helpText(conventions)}
                  : CommandLine{Request::version, versionText()};
}

// Clustered short options (-hV) are taken in order: the first one decides.
CommandLine shortOption(const std::string& argument, const CommandLineConventions& conventions) {
    switch (argument[1]) {
    case 'h': return {Request::help, helpText(conventions)};
    case 'V': return {Request::version, versionText()};
    default: return usageError(std::string("invalid option -- '") + argument[1] + "'");
    }
}

// A lone "-" is not an option, and the length check means argument[1] exists wherever this
// returned true.
bool isOption(const std::string& argument) {
    return argument.size() > 1 && argument[0] == '-';
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments,
                             const CommandLineConventions& conventions) {
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        const bool questionMark = argument == "/?" || argument == "-?";
        // Tested before isOption, which would refuse "/?" as a plain argument and let "-?" go on
        // to end as an invalid option.
        if (!optionsEnded && questionMark && conventions.questionMarkAsksForHelp) {
            return {Request::help, helpText(conventions)};
        }
        if (optionsEnded || !isOption(argument)) {
            return usageError("unexpected argument '" + argument + "'");
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument[1] == '-') {
            return longOption(argument, conventions);
        } else {
            return shortOption(argument, conventions);
        }
    }
    return {Request::play, ""};
}

int answerCommandLine(const CommandLine& commandLine, std::FILE* out, std::FILE* err, PutText put) {
    if (commandLine.request == Request::usageError) {
        put(commandLine.text, err);
        return 2;
    }
    // A full disk may show only when the buffer is flushed, so a good put alone doesn't prove
    // success.
    if (put(commandLine.text, out) < 0 || std::fflush(out) != 0) {
        // Copied at once, since building or writing the message may change errno.
        const int error = errno;
        put(std::string("goblins: write error: ") + std::strerror(error) + "\n", err);
        return 1;
    }
    return 0;
}

} // namespace goblins
