// SPDX-License-Identifier: MIT
// Output errors in the system's words, and the game's end on one.
#include "platform/windows/output_errors.hpp"

#include "platform/windows/console_modes.hpp"
#include "platform/windows/console_rules.hpp"
#include "platform/windows/wide_text.hpp"

#include <cstdio>
#include <cstdlib>

namespace goblins {

namespace {

// The system's own words for an error, as strerror gives them: no final full stop.
std::string describe(DWORD error) {
    constexpr DWORD capacity = 512;
    wchar_t text[capacity] = {};
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        error, 0, text, capacity, nullptr);
    const std::u16string message = unitsOf(std::wstring_view(text, length));
    const std::u16string_view trimmed = trimSystemMessage(message);
    if (trimmed.empty()) {
        return "error " + std::to_string(error);
    }
    return utf16ToUtf8(trimmed);
}

static_assert(errorBrokenPipe == ERROR_BROKEN_PIPE && errorNoData == ERROR_NO_DATA &&
                  errorPipeNotConnected == ERROR_PIPE_NOT_CONNECTED,
              "the closed pipe's errors are the system's");

} // namespace

void writeToStandardError(const std::string& text) {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(error, &mode) != 0) {
        const std::wstring wide = wideOf(text);
        DWORD written = 0;
        WriteConsoleW(error, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    std::fputs(text.c_str(), stderr);
}

// A reader that went away (`| more` ended) closes the pipe: said plainly, as
// the system's "The pipe is being closed" would puzzle a player.
std::string describeWriteError(DWORD error) {
    if (isClosedPipe(error)) {
        return "the output was closed";
    }
    return describe(error);
}

void failToWrite(const std::string& reason) {
    giveBackModes();
    writeToStandardError("goblins: write error: " + reason + "\n");
    std::_Exit(1);
}

} // namespace goblins
