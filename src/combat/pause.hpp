// The pause seam: the wait between the exchanges of a fight.
#pragma once

#include <cstdint>

namespace goblins {

class Pause {
public:
    virtual ~Pause() = default;
    virtual void sleepFor(std::int32_t milliseconds) = 0;
};

} // namespace goblins
