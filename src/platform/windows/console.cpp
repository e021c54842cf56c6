// SPDX-License-Identifier: MIT
// The Windows platform. At a console: keys from its input events, typed lines
// from its own line read (echoed and edited by the console), text out through
// its wide write; UTF-16 there, UTF-8 inside (keyboard_console, console_output).
// When standard input is no console: keys and lines from the one stream, bytes
// as they come (piped_console). At the end of a game in a window of its own, a
// key before the window closes. Here: the console opened, the pause, the
// command line and the standard streams.
#include "platform/platform.hpp"
#include "platform/windows/console_modes.hpp"
#include "platform/windows/console_rules.hpp"
#include "platform/windows/keyboard_console.hpp"
#include "platform/windows/piped_console.hpp"
#include "platform/windows/wide_text.hpp"

#include <cstdio>
#include <iostream>
#include <string>

#include <io.h>
#include <windows.h>

namespace goblins {

namespace {

class SleepingPause final : public Pause {
public:
    void sleepFor(std::int32_t milliseconds) override { Sleep(static_cast<DWORD>(milliseconds)); }
};

} // namespace

std::unique_ptr<Pause> openPause() {
    return std::make_unique<SleepingPause>();
}

CommandLineConventions commandLineConventions() {
    CommandLineConventions conventions;
    // cmd has no printf; a session is a file typed in, or redirected.
    conventions.pipedSession =
        "type session.txt | goblins.exe,\nor redirected from a file:  goblins.exe < session.txt";
    conventions.rulesPlace = "in README.txt, beside goblins.exe";
    conventions.statusOneWhen = "the output cannot be written";
    conventions.interactiveInput = "a console";
    // cmd shows a status as a signed number.
    conventions.interruptedStatus = "and 0xC000013A when Ctrl+C ends the game\n(cmd shows it as -1073741510)";
    conventions.slashOptions = true;
    return conventions;
}

// The C runtime's argv is in the ANSI code page, which cannot hold every name.
std::vector<std::string> commandLineArguments(int /*argc*/, char** /*argv*/) {
    std::vector<std::string> arguments;
    for (const std::u16string& argument : splitCommandLine(unitsOf(GetCommandLineW()))) {
        arguments.push_back(utf16ToUtf8(argument));
    }
    return arguments;
}

int putStandardText(const std::string& text, std::FILE* stream) {
    const auto handle =
        reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))); // NOLINT(performance-no-int-to-ptr)
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode) == 0) {
        return std::fputs(text.c_str(), stream);
    }
    std::fflush(stream);
    const std::wstring wide = wideOf(text);
    DWORD written = 0;
    return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0 ? 0
                                                                                                       : EOF;
}

std::unique_ptr<Console> openConsole() {
    // Our own buffers: each command's output leaves in one write at the next read.
    std::ios::sync_with_stdio(false);
    handleControlEvents();
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD found = 0;
    if (GetConsoleMode(input, &found) != 0) {
        return std::make_unique<KeyboardConsole>(systemConsole(), input, found,
                                                 GetStdHandle(STD_OUTPUT_HANDLE));
    }
    return std::make_unique<PipedConsole>();
}

} // namespace goblins
