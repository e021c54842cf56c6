// SPDX-License-Identifier: MIT
// One inventory entry, and its print form.
#pragma once

#include <cstdint>
#include <string>

namespace goblins {

class Console;

struct Item {
    std::string name = "none";
    std::string type = "none";
    std::int32_t level = 0;
    std::int32_t value = 0;

    Item() = default;
    Item(std::string itemName, std::string itemType, std::int32_t itemLevel, std::int32_t itemValue);
};

// "name (type)", without a line end; level and value are never shown.
void printItem(Console& out, const Item& item);

} // namespace goblins
