// SPDX-License-Identifier: MIT
// Piped input's code page, and the console on it.
#include "platform/windows/piped_console.hpp"

#include "platform/windows/console_modes.hpp"
#include "platform/windows/console_rules.hpp"
#include "platform/windows/wide_text.hpp"

#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace goblins {

namespace {

// Bytes that are not UTF-8: from a file, in the system's ANSI code page, as
// Notepad saves; from a pipe, in the console's, as cmd and its commands write.
UINT codePageOfStandardInput() {
    const bool file = GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_DISK;
    return codePageOfInput(file ? InputSource::file : InputSource::pipeOrDevice, GetConsoleCP(), GetACP());
}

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

} // namespace

PipedText::DecodeCodePage PipedConsole::decoderOfStandardInput() {
    return [codePage = codePageOfStandardInput()](std::string_view bytes) {
        return decodeCodePage(codePage, bytes);
    };
}

// Bytes as they are: the C runtime's text mode would end a UTF-16 file at
// its first 0x1A byte (the low one of U+041A) and fold the bytes 0D 0A.
PipedConsole::PipedConsole() {
    _setmode(_fileno(stdin), _O_BINARY);
}

PipedConsole::~PipedConsole() {
    giveBackModes();
}

} // namespace goblins
