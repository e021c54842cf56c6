// Escape sequences become one key so that no byte of an arrow key acts as a command.
#include "console/keys.hpp"

namespace goblins {

namespace {

constexpr unsigned char csiIntroducer = '[';
constexpr unsigned char ss3Introducer = 'O';
// Longest sequence consumed; a longer one is garbage, not a key.
constexpr int maxSequenceLength = 16;

bool isFinalByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

} // namespace

Key decodeEscape(const NextByte& next) {
    const auto introducer = next();
    if (!introducer) {
        return unboundKey;
    }
    if (*introducer == ss3Introducer) {
        next();
        return unboundKey;
    }
    if (*introducer == csiIntroducer) {
        for (int i = 0; i < maxSequenceLength; ++i) {
            const auto byte = next();
            if (!byte || isFinalByte(*byte)) {
                break;
            }
        }
    }
    return unboundKey;
}

} // namespace goblins
