// SPDX-License-Identifier: MIT
// One blow of a fight: the attacker's hit roll, the defender's defence roll and the damage.
#pragma once

#include <cstdint>

namespace goblins {

struct Blow {
    std::int32_t hitRoll = 0;
    std::int32_t defence = 0;
    // 0 for a miss; a hit does at least 1.
    std::int32_t damage = 0;
};

} // namespace goblins
