// SPDX-License-Identifier: MIT
// The output buffer and the game's standard output.
#include "platform/windows/console_output.hpp"

#include "platform/windows/console_modes.hpp"
#include "platform/windows/console_rules.hpp"
#include "platform/windows/output_errors.hpp"
#include "platform/windows/wide_text.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace goblins {

namespace {

// Older consoles fail a write larger than their shared buffer (64 KiB on
// Windows XP), so a longer text goes in parts.
constexpr std::size_t largestWrite = 16384;

} // namespace

ConsoleOutput::int_type ConsoleOutput::overflow(int_type byte) {
    if (!traits_type::eq_int_type(byte, traits_type::eof())) {
        pending_ += traits_type::to_char_type(byte);
    }
    return traits_type::not_eof(byte);
}

std::streamsize ConsoleOutput::xsputn(const char* text, std::streamsize count) {
    pending_.append(text, static_cast<std::size_t>(count));
    return count;
}

int ConsoleOutput::sync() {
    const std::wstring wide = wideOf(pending_);
    pending_.clear();
    return writeAll(wide) ? 0 : -1;
}

bool ConsoleOutput::writeAll(std::wstring_view text) {
    while (!text.empty()) {
        std::size_t part = std::min(text.size(), largestWrite);
        if (part < text.size() && isHighSurrogate(static_cast<char16_t>(text[part - 1]))) {
            --part; // a surrogate pair stays in one write
        }
        DWORD written = 0;
        if (!console_.write(output_, text.data(), static_cast<DWORD>(part), written) || written == 0) {
            lastError_ = console_.lastError();
            return false;
        }
        text.remove_prefix(std::min<std::size_t>(written, text.size()));
    }
    return true;
}

Output::Output(ConsoleApi& console, HANDLE standardOutput) {
    DWORD found = 0;
    if (console.getMode(standardOutput, found)) {
        takeOutput(console, standardOutput, found);
        console_.emplace(console, standardOutput);
        consoleStream_.rdbuf(&*console_);
    }
}

void Output::flush() {
    stream().flush();
    if (!stream()) {
        fail();
    }
}

void Output::fail() const {
    if (console_) {
        failToWrite(describeWriteError(console_->lastError()));
    }
    // The C runtime keeps the system's error beside errno, which maps a closed pipe to EINVAL.
    const auto systemError = static_cast<DWORD>(_doserrno);
    if (isClosedPipe(systemError)) {
        failToWrite(describeWriteError(systemError));
    }
    failToWrite(std::strerror(errno));
}

} // namespace goblins
