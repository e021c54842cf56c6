// SPDX-License-Identifier: MIT
// Items and their print form.
#include "model/item.hpp"

#include "platform/seams.hpp"

#include <utility>

namespace goblins {

Item::Item(std::string itemName, std::string itemType, std::int32_t itemLevel, std::int32_t itemValue)
    : name(std::move(itemName)), type(std::move(itemType)), level(itemLevel), value(itemValue) {
}

void printItem(Console& out, const Item& item) {
    out.write(item.name);
    out.write(" (");
    out.write(item.type);
    out.write(")");
}

} // namespace goblins
