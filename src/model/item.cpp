// SPDX-License-Identifier: MIT
// Items.
#include "model/item.hpp"

#include <utility>

namespace goblins {

Item::Item(std::string itemName, std::string itemType, std::int32_t itemLevel, std::int32_t itemValue)
    : name(std::move(itemName)), type(std::move(itemType)), level(itemLevel), value(itemValue) {
}

} // namespace goblins
