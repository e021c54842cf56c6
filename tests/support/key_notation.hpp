// SPDX-License-Identifier: MIT
// Typed keys written as a player reads them: "abc<C-v><C-c><BS><CR>". Text stands
// for itself; <C-x> is Ctrl with a letter (or one of @[\]^_ and ?); <BS>, <CR>, <LF>,
// <Tab>, <Esc>, <Del> and <lt> (a '<') are named keys; <xNN> is one byte in hex.
// Named keys in a failure message read back the same way (`notationOf`).
#pragma once

#include <cctype>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace goblins::testing {

namespace key_notation_detail {

struct NamedKey {
    std::string_view name;
    char byte;
};

inline constexpr NamedKey namedKeys[] = {
    {"BS", '\x7f'}, {"CR", '\r'}, {"LF", '\n'}, {"Tab", '\t'}, {"Esc", '\x1b'}, {"lt", '<'},
};

inline int hexDigit(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    const int lower = std::tolower(static_cast<unsigned char>(digit));
    if (lower >= 'a' && lower <= 'f') {
        return lower - 'a' + 10;
    }
    throw std::invalid_argument("not a hex digit in a <xNN> key");
}

inline char byteNamed(std::string_view name) {
    for (const auto& key : namedKeys) {
        if (name == key.name) {
            return key.byte;
        }
    }
    if (name == "Del") {
        return '\x7f';
    }
    if (name.size() == 3 && name.substr(0, 2) == "C-") {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[2])));
        return letter == '?' ? '\x7f' : static_cast<char>(letter ^ 0x40);
    }
    if (name.size() == 3 && name[0] == 'x') {
        return static_cast<char>(hexDigit(name[1]) * 16 + hexDigit(name[2]));
    }
    throw std::invalid_argument("no key is named <" + std::string(name) + ">");
}

} // namespace key_notation_detail

// The bytes the keys send.
inline std::string keys(std::string_view notation) {
    std::string bytes;
    for (std::size_t at = 0; at < notation.size(); ++at) {
        if (notation[at] != '<') {
            bytes += notation[at];
            continue;
        }
        const auto close = notation.find('>', at);
        if (close == std::string_view::npos) {
            throw std::invalid_argument("a '<' with no '>': write <lt> for the key itself");
        }
        bytes += key_notation_detail::byteNamed(notation.substr(at + 1, close - at - 1));
        at = close;
    }
    return bytes;
}

// Bytes written back in the notation, for a failure message that reads as the keys.
inline std::string notationOf(std::string_view bytes) {
    std::string out;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        bool named = false;
        for (const auto& key : key_notation_detail::namedKeys) {
            if (byte == key.byte) {
                out += '<';
                out += key.name;
                out += '>';
                named = true;
                break;
            }
        }
        if (named) {
            continue;
        }
        if (value < 0x20) {
            out += "<C-";
            out += static_cast<char>(std::tolower(value ^ 0x40));
            out += '>';
        } else {
            out += byte;
        }
    }
    return out;
}

} // namespace goblins::testing
