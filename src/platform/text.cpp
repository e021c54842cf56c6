// SPDX-License-Identifier: MIT
// UTF-8 characters, and UTF-8 to and from UTF-16, one code point at a time.
#include "platform/text.hpp"

namespace goblins {

namespace {

// Both converters run the same loop: a decoder takes the code point at `at` and moves `at` on,
// then an appender encodes it in the other form. Ill-formed input becomes U+FFFD in the decoder,
// so the appenders get no surrogates or values above U+10FFFF and check for none. Each decode
// advances at least one unit, which ends the loops. Decoders read text[at] unchecked, so `at` must
// be below the text's size.
constexpr char32_t replacement = 0xFFFD;
constexpr char32_t firstSupplementary = 0x10000;
constexpr char16_t firstHighSurrogate = 0xD800;
constexpr char16_t firstLowSurrogate = 0xDC00;
constexpr char16_t lastLowSurrogate = 0xDFFF;

// What a UTF-8 lead byte starts: the sequence's length (0 if none), its value
// bits, and the range its second byte must be in. That range rules out
// overlong forms, surrogates and values above U+10FFFF.
struct Lead {
    std::size_t length;
    char32_t bits;
    unsigned char secondLow;
    unsigned char secondHigh;
};

Lead leadOf(unsigned char byte) {
    if (byte < 0x80) {
        return {1, byte, 0, 0};
    }
    // 0x80 to 0xBF only continue a sequence; 0xC0 and 0xC1 could only start overlong forms, as C1
    // BF would be 0x7F.
    if (byte < 0xC2) {
        return {0, 0, 0, 0};
    }
    if (byte < 0xE0) {
        return {2, byte & 0x1FU, 0x80, 0xBF};
    }
    if (byte < 0xF0) {
        // E0 80 80 would be an overlong zero, and ED A0 80 the surrogate U+D800.
        const unsigned char low = byte == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = byte == 0xED ? 0x9F : 0xBF;
        return {3, byte & 0x0FU, low, high};
    }
    if (byte < 0xF5) {
        // F0 8F BF BF would be U+FFFF, which fits three bytes; F4 90 80 80 would be U+110000.
        const unsigned char low = byte == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = byte == 0xF4 ? 0x8F : 0xBF;
        return {4, byte & 0x07U, low, high};
    }
    return {0, 0, 0, 0};
}


void appendUtf16(std::u16string& out, char32_t value) {
    if (value < firstSupplementary) {
        out += static_cast<char16_t>(value);
        return;
    }
    // The offset fits in 20 bits, ten for each half: U+1F600 gives 0xF600, so D83D (0x3D) and DE00
    // (0x200).
    const char32_t offset = value - firstSupplementary;
    out += static_cast<char16_t>(firstHighSurrogate + (offset >> 10U));
    out += static_cast<char16_t>(firstLowSurrogate + (offset & 0x3FFU));
}

bool isSurrogate(char16_t unit) {
    return unit >= firstHighSurrogate && unit <= lastLowSurrogate;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= firstLowSurrogate && unit <= lastLowSurrogate;
}

// The code point at `at`, which moves past it; an unpaired surrogate gives U+FFFD.
char32_t decodeUtf16(std::u16string_view text, std::size_t& at) {
    const char16_t unit = text[at];
    ++at;
    if (!isSurrogate(unit)) {
        return unit;
    }
    // The end is tested before text[at] is read. A unit that fails to pair is not consumed: D800
    // 0041 gives U+FFFD, then "A".
    if (!isHighSurrogate(unit) || at == text.size() || !isLowSurrogate(text[at])) {
        return replacement;
    }
    const char32_t value = firstSupplementary + ((static_cast<char32_t>(unit - firstHighSurrogate) << 10U) |
                                                 static_cast<char32_t>(text[at] - firstLowSurrogate));
    ++at;
    return value;
}

void appendUtf8(std::string& out, char32_t value) {
    if (value < 0x80) {
        out += static_cast<char>(value);
    } else if (value < 0x800) {
        out += static_cast<char>(0xC0U | (value >> 6U));
        out += static_cast<char>(0x80U | (value & 0x3FU));
    } else if (value < firstSupplementary) {
        out += static_cast<char>(0xE0U | (value >> 12U));
        out += static_cast<char>(0x80U | ((value >> 6U) & 0x3FU));
        out += static_cast<char>(0x80U | (value & 0x3FU));
    } else {
        out += static_cast<char>(0xF0U | (value >> 18U));
        out += static_cast<char>(0x80U | ((value >> 12U) & 0x3FU));
        out += static_cast<char>(0x80U | ((value >> 6U) & 0x3FU));
        out += static_cast<char>(0x80U | (value & 0x3FU));
    }
}

} // namespace

bool isHighSurrogate(char16_t unit) {
    return unit >= firstHighSurrogate && unit < firstLowSurrogate;
}

std::int32_t countCharacters(std::string_view text) {
    std::int32_t count = 0;
    for (const char byte : text) {
        // Continuation bytes (10xxxxxx) belong to the character before them.
        if ((static_cast<unsigned char>(byte) & 0xC0U) != 0x80U) {
            ++count;
        }
    }
    return count;
}

char32_t decodeUtf8(std::string_view text, std::size_t& at) {
    const Lead lead = leadOf(static_cast<unsigned char>(text[at]));
    ++at;
    if (lead.length == 0) {
        return replacement;
    }
    char32_t value = lead.bits;
    for (std::size_t i = 1; i < lead.length; ++i) {
        if (at == text.size()) {
            return replacement;
        }
        const auto byte = static_cast<unsigned char>(text[at]);
        const unsigned char low = i == 1 ? lead.secondLow : 0x80;
        const unsigned char high = i == 1 ? lead.secondHigh : 0xBF;
        // The offending byte stays unread and is tried as a lead byte next: E2 82 41 gives one
        // U+FFFD, then "A".
        if (byte < low || byte > high) {
            return replacement;
        }
        // Six bits join per byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6U) | (byte & 0x3FU);
        ++at;
    }
    return value;
}

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for the whole result: no sequence yields more UTF-16 units than it has bytes, and a
    // broken part yields one.
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        appendUtf16(out, decodeUtf8(text, at));
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // Only a starting size, as one unit can need three bytes (U+20AC); the string grows when it
    // must.
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        appendUtf8(out, decodeUtf16(text, at));
    }
    return out;
}

} // namespace goblins
