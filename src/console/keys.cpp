// SPDX-License-Identifier: MIT
// Escape sequences become one key so that no byte of an arrow key acts as a command.
#include "console/keys.hpp"

namespace goblins {

namespace {

constexpr unsigned char escapeByte = 27;
constexpr unsigned char csiIntroducer = '[';
constexpr unsigned char ss3Introducer = 'O';
// The Linux console's F1 to F5: "ESC [ [" and a letter.
constexpr unsigned char linuxFunctionKey = '[';
// rxvt ends its shifted keys with "$", which elsewhere is an intermediate.
constexpr unsigned char rxvtShifted = '$';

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

// Consumes the rest of a sequence: parameters, however many, up to its final byte.
void skipSequence(const NextByte& next, const PutBack& putBack) {
    for (;;) {
        const auto byte = next(escapeSequenceWait);
        if (!byte) {
            return;
        }
        if (!isParameterOrIntermediate(*byte)) {
            endWith(*byte, putBack);
            return;
        }
    }
}

void skipControlSequence(const NextByte& next, const PutBack& putBack) {
    const auto byte = next(escapeSequenceWait);
    if (!byte) {
        return;
    }
    if (*byte == linuxFunctionKey) {
        if (const auto letter = next(escapeSequenceWait)) {
            endWith(*letter, putBack);
        }
        return;
    }
    if (isParameterOrIntermediate(*byte)) {
        skipSequence(next, putBack);
        return;
    }
    endWith(*byte, putBack);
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

Key decodeKey(unsigned char first, const NextByte& next, const PutBack& putBack) {
    if (first != escapeByte) {
        return first;
    }
    auto introducer = next(escapeSequenceWait);
    // Meta sent as a leading Esc: Meta+Up is "ESC ESC [ A".
    while (introducer == escapeByte) {
        introducer = next(escapeSequenceWait);
    }
    if (!introducer) {
        return unboundKey;
    }
    if (*introducer == csiIntroducer) {
        skipControlSequence(next, putBack);
    } else if (*introducer == ss3Introducer) {
        skipSequence(next, putBack);
    } else if (isLineEnd(*introducer)) {
        putBack(*introducer); // Esc, then Enter
    } else {
        skipLetter(*introducer, next, putBack);
    }
    return unboundKey;
}

} // namespace goblins
