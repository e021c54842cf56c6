// SPDX-License-Identifier: MIT
// Key events as keys and console lines as typed input.
#include "platform/console_input.hpp"

#include "platform/text.hpp"

namespace goblins {

namespace {

constexpr char16_t escape = 0x1B;
constexpr char16_t lastAscii = 0x7F;

} // namespace

std::optional<Key> keyOf(const ConsoleKeyEvent& event) {
    const bool typed = event.pressed || event.altReleased;
    if (!typed || event.character == 0) {
        return std::nullopt;
    }
    // AltGr, which types @ or € on many keyboards, comes as Ctrl with Alt.
    const bool altWithKey = event.pressed && event.alt && !event.ctrl;
    if (altWithKey || event.character == escape || event.character > lastAscii) {
        return unboundKey;
    }
    return static_cast<Key>(event.character);
}

std::optional<std::string> typedLineOf(std::u16string_view line) {
    const auto endOfFile = line.find(endOfFileCharacter);
    line = line.substr(0, endOfFile);
    if (line.empty()) {
        return std::nullopt;
    }
    if (endOfFile != std::u16string_view::npos) {
        return utf16ToUtf8(line);
    }
    // CR LF, or either alone; none when the console's input ended in mid-line.
    bool ended = false;
    if (line.back() == u'\n') {
        line.remove_suffix(1);
        ended = true;
    }
    if (!line.empty() && line.back() == u'\r') {
        line.remove_suffix(1);
        ended = true;
    }
    return utf16ToUtf8(line) + (ended ? "\n" : "");
}

} // namespace goblins
