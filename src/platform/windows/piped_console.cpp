// SPDX-License-Identifier: MIT
// Piped input's code page, and the console on it.
#include "platform/windows/piped_console.hpp"

#include "platform/windows/console_modes.hpp"
#include "platform/windows/console_rules.hpp"
#include "platform/windows/wide_text.hpp"

#include <array>
#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace goblins {

namespace {

// Whether the file's bytes from here on are UTF-8 throughout; read ahead, then put back.
PipedText::WholeInput wholeFileFrom(HANDLE file) {
    LARGE_INTEGER start{};
    if (SetFilePointerEx(file, LARGE_INTEGER{}, &start, FILE_CURRENT) == 0) {
        return PipedText::WholeInput::unseen;
    }
    Utf8Check check;
    std::array<char, 65536> buffer{};
    DWORD read = 0;
    while (!check.broken() &&
           ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) != 0 &&
           read > 0) {
        check.take(std::string_view(buffer.data(), read));
    }
    if (SetFilePointerEx(file, start, nullptr, FILE_BEGIN) == 0) {
        return PipedText::WholeInput::unseen;
    }
    return check.allUtf8() ? PipedText::WholeInput::utf8 : PipedText::WholeInput::notUtf8;
}

} // namespace

std::string decodeCodePage(UINT codePage, std::string_view bytes) {
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0) {
        return std::string(bytes);
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
    return utf16ToUtf8(unitsOf(wide));
}

PipedText::Decoding decodingOfInput(HANDLE input, UINT consoleCodePage, UINT ansiCodePage) {
    const bool file = GetFileType(input) == FILE_TYPE_DISK;
    const UINT codePage =
        codePageOfInput(file ? InputSource::file : InputSource::pipeOrDevice, consoleCodePage, ansiCodePage);
    return {[codePage](std::string_view bytes) { return decodeCodePage(codePage, bytes); },
            file ? wholeFileFrom(input) : PipedText::WholeInput::unseen};
}

// Bytes as they are: the C runtime's text mode would end a UTF-16 file at
// its first 0x1A byte (the low one of U+041A) and fold the bytes 0D 0A.
PipedConsole::PipedConsole()
    : PipedConsole(systemConsole(), std::cin, GetStdHandle(STD_OUTPUT_HANDLE),
                   decodingOfInput(GetStdHandle(STD_INPUT_HANDLE), GetConsoleCP(), GetACP())) {
    _setmode(_fileno(stdin), _O_BINARY);
}

PipedConsole::PipedConsole(ConsoleApi& console, std::istream& input, HANDLE output,
                           PipedText::Decoding decoding)
    : output_(console, output), widths_(console, output),
      lines_(
          input, output_.stream(), [this] { output_.fail(); }, std::move(decoding)) {
}

// On a console, text with a cluster whose width is not known yet is shown at once
// to learn it, as at the keyboard's console.
void PipedConsole::write(std::string_view text) {
    if (!output_.isConsole() || !widths_.holdsUnmeasured(text)) {
        lines_.write(text);
        return;
    }
    lines_.flush();
    widths_.showMeasuring(text, [this](std::string_view part) {
        lines_.write(part);
        lines_.flush();
    });
}

PipedConsole::~PipedConsole() {
    giveBackModes();
}

} // namespace goblins
