// SPDX-License-Identifier: MIT
// Escape sequences become one key so that no byte of an arrow key acts as a command.
#include "console/keys.hpp"

namespace goblins {

namespace {

constexpr unsigned char escapeByte = 27;
constexpr unsigned char csiIntroducer = '[';
constexpr unsigned char ss3Introducer = 'O';
// An X10 mouse report: "ESC [ M" and three bytes of any value.
constexpr unsigned char x10Mouse = 'M';
constexpr int x10MouseBytes = 3;

// Parameters (digits, ';', '<', '?') and intermediates (space to '/').
bool isParameterOrIntermediate(unsigned char byte) {
    return byte >= 0x20 && byte <= 0x3F;
}

// Consumes the rest of a control sequence: parameters, however many, up to its final byte.
void skipSequence(const NextByte& next, bool mayBeMouse) {
    for (bool first = true;; first = false) {
        const auto byte = next(escapeSequenceWait);
        if (!byte || !isParameterOrIntermediate(*byte)) {
            if (byte && first && mayBeMouse && *byte == x10Mouse) {
                for (int i = 0; i < x10MouseBytes && next(escapeSequenceWait); ++i) {
                }
            }
            return; // the final byte, or a byte that breaks the sequence
        }
    }
}

} // namespace

Key decodeKey(unsigned char first, const NextByte& next) {
    if (first != escapeByte) {
        return first;
    }
    auto introducer = next(escapeSequenceWait);
    // Meta sent as a leading Esc: Meta+Up is "ESC ESC [ A".
    while (introducer == escapeByte) {
        introducer = next(escapeSequenceWait);
    }
    if (introducer == csiIntroducer || introducer == ss3Introducer) {
        skipSequence(next, introducer == csiIntroducer);
    }
    return unboundKey;
}

} // namespace goblins
