// SPDX-License-Identifier: MIT
// Escape sequences become one key so that no byte of an arrow key acts as a command.
#include "platform/keys.hpp"

namespace goblins {

namespace {

constexpr unsigned char escapeByte = 27;
constexpr unsigned char csiIntroducer = '[';
constexpr unsigned char ss3Introducer = 'O';
// Longest sequence consumed; a longer one is garbage, not a key.
constexpr int maxSequenceLength = 16;

bool isFinalByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

} // namespace

Key decodeKey(unsigned char first, const NextByte& next) {
    if (first != escapeByte) {
        return first;
    }
    const auto introducer = next(escapeSequenceWait);
    if (!introducer) {
        return unboundKey;
    }
    if (*introducer == ss3Introducer) {
        next(escapeSequenceWait);
        return unboundKey;
    }
    if (*introducer == csiIntroducer) {
        for (int i = 0; i < maxSequenceLength; ++i) {
            const auto byte = next(escapeSequenceWait);
            if (!byte || isFinalByte(*byte)) {
                break;
            }
        }
    }
    return unboundKey;
}

} // namespace goblins
