// SPDX-License-Identifier: MIT
// UTF-8 characters, their shown form and width, and UTF-8 to and from UTF-16.
#include "console/text.hpp"

#include "console/width_table.hpp"

#include <algorithm>
#include <iterator>

namespace goblins {

namespace {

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
    if (byte < 0xC2) {
        return {0, 0, 0, 0};
    }
    if (byte < 0xE0) {
        return {2, byte & 0x1FU, 0x80, 0xBF};
    }
    if (byte < 0xF0) {
        const unsigned char low = byte == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = byte == 0xED ? 0x9F : 0xBF;
        return {3, byte & 0x0FU, low, high};
    }
    if (byte < 0xF5) {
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

constexpr char32_t deleteCode = 0x7F;

bool isC1Control(char32_t value) {
    return value >= 0x80 && value < 0xA0;
}

template <std::size_t size> bool isIn(const widths::Range (&ranges)[size], char32_t value) {
    const auto* after =
        std::upper_bound(std::begin(ranges), std::end(ranges), value,
                         [](char32_t v, const widths::Range& range) { return v < range.first; });
    return after != std::begin(ranges) && value <= std::prev(after)->last;
}

// Each character's shown form and columns, a mark joining the letter before it.
template <typename Show> void forEachShown(std::string_view text, const Show& show) {
    bool afterLetter = false;
    for (std::size_t at = 0; at < text.size();) {
        ShownCharacter character = shownCharacterAt(text, at);
        if (character.kind == Shown::mark && !afterLetter) {
            character = {Shown::standIn, character.length, 1};
        }
        const std::string_view bytes = text.substr(at, character.length);
        switch (character.kind) {
        case Shown::letter:
        case Shown::mark: show(bytes, character.columns); break;
        case Shown::control: show(controlPicture(static_cast<unsigned char>(bytes[0])), 2); break;
        case Shown::standIn: show(standIn, 1); break;
        }
        afterLetter = character.kind == Shown::letter || character.kind == Shown::mark;
        at += character.length;
    }
}

} // namespace

bool isHighSurrogate(char16_t unit) {
    return unit >= firstHighSurrogate && unit < firstLowSurrogate;
}

Utf8Step stepUtf8(std::string_view text, std::size_t at) {
    const Lead lead = leadOf(static_cast<unsigned char>(text[at]));
    if (lead.length == 0) {
        return {replacement, 1, false, false};
    }
    char32_t value = lead.bits;
    for (std::size_t i = 1; i < lead.length; ++i) {
        if (at + i == text.size()) {
            return {replacement, i, false, true};
        }
        const auto byte = static_cast<unsigned char>(text[at + i]);
        const unsigned char low = i == 1 ? lead.secondLow : 0x80;
        const unsigned char high = i == 1 ? lead.secondHigh : 0xBF;
        if (byte < low || byte > high) {
            return {replacement, i, false, false};
        }
        value = (value << 6U) | (byte & 0x3FU);
    }
    return {value, lead.length, true, false};
}

char32_t decodeUtf8(std::string_view text, std::size_t& at) {
    const Utf8Step step = stepUtf8(text, at);
    at += step.length;
    return step.value;
}

std::int32_t countCharacters(std::string_view text) {
    std::int32_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += stepUtf8(text, at).length) {
        ++count;
    }
    return count;
}

ShownCharacter shownCharacterAt(std::string_view text, std::size_t at) {
    const Utf8Step step = stepUtf8(text, at);
    if (!step.wellFormed || isC1Control(step.value)) {
        return {Shown::standIn, step.length, 1};
    }
    if (step.value < 0x20 || step.value == deleteCode) {
        return {Shown::control, step.length, 2};
    }
    if (isIn(widths::noColumns, step.value)) {
        return {Shown::mark, step.length, 0};
    }
    return {Shown::letter, step.length, isIn(widths::twoColumns, step.value) ? 2 : 1};
}

std::string controlPicture(unsigned char byte) {
    return {'^', static_cast<char>(byte ^ 0x40U)};
}

std::string shownText(std::string_view text) {
    std::string shown;
    forEachShown(text, [&](std::string_view form, std::int32_t) { shown += form; });
    return shown;
}

std::int32_t displayWidth(std::string_view text) {
    std::int32_t width = 0;
    forEachShown(text, [&](std::string_view, std::int32_t columns) { width += columns; });
    return width;
}

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        appendUtf16(out, decodeUtf8(text, at));
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        appendUtf8(out, decodeUtf16(text, at));
    }
    return out;
}

} // namespace goblins
