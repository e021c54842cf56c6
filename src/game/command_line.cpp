// SPDX-License-Identifier: MIT
// The command line: parsed before the terminal is touched, answered on the standard streams.
#include "game/command_line.hpp"

#include "game/version.hpp"

#include <cerrno>
#include <cstring>
#include <optional>

namespace goblins {

namespace {

// Turns the program's arguments into a CommandLine, a request with its finished text, and later
// writes that text out. parseCommandLine walks the arguments and returns at the first one that
// settles the matter, handing it to windowsOption, longOption or shortOption. Those build help,
// version or error text but print nothing. answerCommandLine does the writing and chooses the exit
// status. The conventions passed in decide the wording and whether slash options count.
constexpr const char* helpSummary = R"(
A turn-based role-playing game for the text console: name your character,
then face one goblin after another, with single key presses.

)";

constexpr const char* options = R"(  -h, --help     show this help and exit
  -V, --version  show the version and exit
)";

constexpr const char* slashAndDashOptions = R"(  /?, /h, /help, -h, --help     show this help and exit
  /v, /version, -V, --version   show the version and exit
)";

// Stops in mid-sentence on purpose: helpText continues it with conventions.interactiveInput, so
// the trailing space matters.
constexpr const char* helpKeys = R"(
Keys, in either case:
  A  attack              S  status of you and the goblin
  I  inventory           C  create an item
  R  respawn             ? or /  the menu
  Q  quit, after a yes (Y) or no (N)

When standard input is not )";

std::string helpText(const CommandLineConventions& conventions) {
    const char* usage = conventions.slashOptions ? "Usage: goblins [/? | OPTION]" : "Usage: goblins [OPTION]";
    // An empty interruptedStatus adds nothing to the exit status sentence; otherwise the comma
    // comes with it. The pointer is dereferenced, so it must not be null.
    const std::string interrupted =
        *conventions.interruptedStatus == '\0' ? "" : std::string(", ") + conventions.interruptedStatus;
    return usage + std::string(helpSummary) + (conventions.slashOptions ? slashAndDashOptions : options) +
           helpKeys + conventions.interactiveInput +
           ", keys and typed lines are read from it\nin order, so a session can be piped in:  " +
           conventions.pipedSession + "\n\nExit status: 0, 1 if " + conventions.statusOneWhen +
           ",\n2 on a usage error" + interrupted + ".\nThe rules are " + conventions.rulesPlace + ".\n";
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
    // With no '=', equals is npos and the count is still large enough to take the whole rest. For
    // "--help=x", equals is 6, so 4 characters from index 2 give "help".
    const std::string name = argument.substr(2, equals - 2);
    // rfind from position 0 can match only at the start, so this is a prefix test: "--he" passes,
    // "--helpx" does not. An empty name would be a prefix of both words, hence the check.
    const bool isHelp = !name.empty() && std::string("help").rfind(name, 0) == 0;
    const bool isVersion = !name.empty() && std::string("version").rfind(name, 0) == 0;
    if (!isHelp && !isVersion) {
        return usageError("unrecognized option '" + argument + "'");
    }
    const std::string fullName = isHelp ? "--help" : "--version";
    // Tested after the name is resolved, so "--he=1" is reported under its full name, '--help'.
    if (equals != std::string::npos) {
        return usageError("option '" + fullName + "' doesn't allow an argument");
    }
    return isHelp ? CommandLine{Request::help, helpText(conventions)}
                  : CommandLine{Request::version, versionText()};
}

// Clustered short options (-hV) are taken in order: the first one decides.
CommandLine shortOption(const std::string& argument, const CommandLineConventions& conventions) {
    // isOption has already ensured a second character.
    switch (argument[1]) {
    case 'h': return {Request::help, helpText(conventions)};
    case 'V': return {Request::version, versionText()};
    default: return usageError(std::string("invalid option -- '") + argument[1] + "'");
    }
}

bool isOption(const std::string& argument) {
    // A lone "-" is not an option, so parseCommandLine reports it as an unexpected argument.
    return argument.size() > 1 && argument[0] == '-';
}

std::string inLowerCase(std::string text) {
    for (char& letter : text) {
        // Only ASCII letters change; the bytes of other characters pass through as they are.
        if (letter >= 'A' && letter <= 'Z') {
            letter = static_cast<char>(letter - 'A' + 'a');
        }
    }
    return text;
}

// A Windows program's own options, in any case; nullopt for any other argument.
std::optional<CommandLine> windowsOption(const std::string& argument,
                                         const CommandLineConventions& conventions) {
    const std::string word = inLowerCase(argument);
    if (word == "/?" || word == "-?" || word == "/h" || word == "/help") {
        return CommandLine{Request::help, helpText(conventions)};
    }
    if (word == "/v" || word == "/version") {
        return CommandLine{Request::version, versionText()};
    }
    return std::nullopt;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments,
                             const CommandLineConventions& conventions) {
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (!optionsEnded && conventions.slashOptions) {
            // Comes before the isOption test, which would reject "/?" for lacking a dash.
            // Arguments it does not know, such as "-V", go on to the dash options.
            if (std::optional<CommandLine> answer = windowsOption(argument, conventions)) {
                return *answer;
            }
        }
        // Once "--" has been seen, even "-h" is an unexpected argument, as is a second "--".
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
    // Buffered output may fail only when flushed, so success is not reported until fflush has
    // returned 0.
    if (put(commandLine.text, out) < 0 || std::fflush(out) != 0) {
        // Saved at once, since later calls may change errno.
        const int error = errno;
        put(std::string("goblins: write error: ") + std::strerror(error) + "\n", err);
        return 1;
    }
    return 0;
}

} // namespace goblins
