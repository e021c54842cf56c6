// The dice seam: the game's one source of random draws.
#pragma once

#include <cstdint>

namespace goblins {

class Dice {
public:
    virtual ~Dice() = default;
    // A non-negative integer; callers reduce it with a remainder.
    virtual std::int32_t draw() = 0;
};

} // namespace goblins
