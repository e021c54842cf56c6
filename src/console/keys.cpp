// SPDX-License-Identifier: MIT
// Escape sequences become one key so that no byte of an arrow key acts as a command.
#include "console/keys.hpp"

#include "console/text.hpp"

#include <cstdint>
#include <vector>

namespace goblins {

namespace {

constexpr unsigned char escapeByte = 27;
constexpr unsigned char csiIntroducer = '[';
constexpr unsigned char ss3Introducer = 'O';
// The Linux console's F1 to F5: "ESC [ [" and a letter.
constexpr unsigned char linuxFunctionKey = '[';
// rxvt ends its shifted keys with "$", which elsewhere is an intermediate.
constexpr unsigned char rxvtShifted = '$';
// SCO's F1, and the start of an old-style mouse report.
constexpr unsigned char scoF1OrMouse = 'M';
// A mouse report's button, column and row, each a byte from 32 up.
constexpr std::size_t mouseReportBytes = 3;
constexpr unsigned char firstMouseByte = 0x20;
constexpr std::chrono::milliseconds sameBurst{0};
// kitty's keyboard protocol: "ESC [ code ; modifiers : event ; text u".
constexpr unsigned char kittyFinal = 'u';
constexpr std::size_t kittyParametersKept = 64;

const TypedKey unbound{unboundKey, ""};

bool isLineEnd(unsigned char byte) {
    return byte == '\r' || byte == '\n';
}

// Parameters (digits, ';', ':', '<', '?') and intermediates (space to '/').
bool isParameterOrIntermediate(unsigned char byte) {
    return byte >= 0x20 && byte <= 0x3F && byte != rxvtShifted;
}

// How many continuation bytes a UTF-8 lead byte announces; 0 for any other byte.
int continuationsAfter(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 1;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 2;
    }
    return lead >= 0xF0 && lead <= 0xF4 ? 3 : 0;
}

// The byte that ends a sequence: a final, or one that breaks it; a line end goes back.
void endWith(unsigned char byte, const PutBack& putBack) {
    if (isLineEnd(byte)) {
        putBack(byte);
    }
}

// A sequence's parameters as far as they are kept, whether that is all of them, and
// its final byte if it has one.
struct Sequence {
    std::string parameters;
    bool whole = true;
    std::optional<unsigned char> final;
};

// Consumes the rest of a sequence: parameters, however many, up to its final byte.
Sequence readSequence(std::string parameters, const NextByte& next, const PutBack& putBack) {
    bool whole = true;
    for (;;) {
        const auto byte = next(escapeSequenceWait);
        if (!byte) {
            return {};
        }
        if (!isParameterOrIntermediate(*byte)) {
            endWith(*byte, putBack);
            return {std::move(parameters), whole, *byte};
        }
        // Longer than any key: garbage, consumed but not kept.
        if (parameters.size() < kittyParametersKept) {
            parameters += static_cast<char>(*byte);
        } else {
            whole = false;
        }
    }
}

// Old-style mouse reporting, left on by an earlier program: the terminal writes
// the report's three bytes with "ESC [ M", in one burst. Fewer, or a control
// byte among them: SCO's F1, and what followed it keys of their own.
void skipMouseReport(const NextByte& next, const PutBack& putBack) {
    std::string report;
    while (report.size() < mouseReportBytes) {
        const auto byte = next(sameBurst);
        if (byte) {
            report += static_cast<char>(*byte);
        }
        if (!byte || *byte < firstMouseByte) {
            for (auto at = report.rbegin(); at != report.rend(); ++at) {
                putBack(static_cast<unsigned char>(*at));
            }
            return;
        }
    }
}

// A kitty key's numbers: fields parted by ';', each of values parted by ':'; an
// empty value is 0. Nothing if anything else is in it (a private marker, a reply).
std::optional<std::vector<std::vector<std::uint32_t>>> kittyFields(const std::string& parameters) {
    constexpr std::uint32_t tooLarge = 0x110000;
    std::vector<std::vector<std::uint32_t>> fields{{0}};
    for (const char c : parameters) {
        if (c == ';') {
            fields.push_back({0});
        } else if (c == ':') {
            fields.back().push_back(0);
        } else if (c >= '0' && c <= '9') {
            std::uint32_t& value = fields.back().back();
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
            if (value >= tooLarge) {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    return fields;
}

// A code point a key may type: no control, surrogate, or kitty's own codes for
// keys that type nothing (Shift, Caps Lock, F13: the private use area).
bool isTypedCharacter(std::uint32_t value) {
    constexpr std::uint32_t deleteCode = 0x7F;
    const bool control = value < 0x20 || (value >= deleteCode && value < 0xA0);
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    const bool functionalKey = value >= 0xE000 && value <= 0xF8FF;
    return value != 0 && !control && !surrogate && !functionalKey;
}

// The text of a key that types it: what the terminal says the key types, if it
// says (its third field), else the key's own code, a capital under Caps Lock.
std::optional<std::string> typedText(std::uint32_t code, bool capsLock,
                                     const std::vector<std::vector<std::uint32_t>>& fields) {
    std::vector<std::uint32_t> characters{code};
    if (fields.size() > 2) {
        characters = fields[2];
    } else if (capsLock && code >= 'a' && code <= 'z') {
        characters = {code - 'a' + 'A'};
    }
    std::string text;
    for (const std::uint32_t value : characters) {
        if (!isTypedCharacter(value)) {
            return std::nullopt;
        }
        appendUtf8(text, value);
    }
    return text;
}

// kitty's keyboard protocol, left on by an earlier program, sends plain keys as
// "ESC [ code ; modifiers u": Enter as "ESC [ 13 ; 129 u" (Num Lock on). Those
// with no modifier but the locks are the keys the terminal would send without it.
TypedKey kittyKey(const std::string& parameters) {
    constexpr std::uint32_t shift = 1;
    constexpr std::uint32_t capsLock = 64;
    constexpr std::uint32_t locks = capsLock | 128;
    constexpr std::uint32_t releaseEvent = 3;
    const auto fields = kittyFields(parameters);
    if (!fields || fields->size() > 3) {
        return unbound;
    }
    const std::uint32_t code = fields->front().front();
    const std::vector<std::uint32_t> modifiers =
        fields->size() > 1 ? (*fields)[1] : std::vector<std::uint32_t>{};
    const std::uint32_t pressed = modifiers.empty() || modifiers[0] == 0 ? 0 : modifiers[0] - shift;
    const bool released = modifiers.size() > 1 && modifiers[1] == releaseEvent;
    if ((pressed & ~locks) != 0 || released) {
        return unbound;
    }
    switch (code) {
    case '\r':
    case '\t':
    case 0x7F: return {static_cast<Key>(code), std::string(1, static_cast<char>(code))};
    case escapeByte: return unbound; // Esc alone, which is bound to nothing
    default: break;
    }
    auto text = typedText(code, (pressed & capsLock) != 0, *fields);
    if (!text) {
        return unbound;
    }
    const Key key = text->size() == 1 ? static_cast<unsigned char>(text->front()) : unboundKey;
    return {key, std::move(*text)};
}

TypedKey decodeControlSequence(const NextByte& next, const PutBack& putBack) {
    const auto byte = next(escapeSequenceWait);
    if (!byte) {
        return unbound;
    }
    if (*byte == linuxFunctionKey) {
        if (const auto letter = next(escapeSequenceWait)) {
            endWith(*letter, putBack);
        }
        return unbound;
    }
    if (*byte == scoF1OrMouse) {
        skipMouseReport(next, putBack);
        return unbound;
    }
    if (isParameterOrIntermediate(*byte)) {
        const Sequence sequence = readSequence(std::string(1, static_cast<char>(*byte)), next, putBack);
        return sequence.final == kittyFinal && sequence.whole ? kittyKey(sequence.parameters) : unbound;
    }
    endWith(*byte, putBack);
    return unbound;
}

// Alt with a letter outside ASCII: the letter's other bytes go with it.
void skipLetter(unsigned char lead, const NextByte& next, const PutBack& putBack) {
    for (int i = continuationsAfter(lead); i > 0; --i) {
        const auto byte = next(escapeSequenceWait);
        if (!byte) {
            return;
        }
        if (*byte < 0x80 || *byte > 0xBF) {
            putBack(*byte); // not part of the letter: the next key
            return;
        }
    }
}

} // namespace

TypedKey decodeTypedKey(unsigned char first, const NextByte& next, const PutBack& putBack) {
    if (first != escapeByte) {
        return {first, std::string(1, static_cast<char>(first))};
    }
    auto introducer = next(escapeSequenceWait);
    // Meta sent as a leading Esc: Meta+Up is "ESC ESC [ A", and Meta with a key is no key typed.
    bool meta = false;
    while (introducer == escapeByte) {
        meta = true;
        introducer = next(escapeSequenceWait);
    }
    if (!introducer) {
        return unbound;
    }
    if (*introducer == csiIntroducer) {
        const TypedKey key = decodeControlSequence(next, putBack);
        return meta ? unbound : key;
    }
    if (*introducer == ss3Introducer) {
        readSequence({}, next, putBack);
    } else if (isLineEnd(*introducer)) {
        putBack(*introducer); // Esc, then Enter
    } else {
        skipLetter(*introducer, next, putBack);
    }
    return unbound;
}

} // namespace goblins
