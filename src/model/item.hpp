// SPDX-License-Identifier: MIT
// One inventory entry.
#pragma once

#include <cstdint>
#include <string>

namespace goblins {

// Holds one item by value, with defaults that let a character's slots exist before anything is
// stored in them.
struct Item {
    std::string name = "none";
    std::string type = "none";
    std::int32_t level = 0;
    std::int32_t value = 0;

    Item() = default;
    Item(std::string itemName, std::string itemType, std::int32_t itemLevel, std::int32_t itemValue);
};

} // namespace goblins
