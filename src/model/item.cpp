// SPDX-License-Identifier: MIT
// Items and their print form.
#include "model/item.hpp"

#include "platform/seams.hpp"
#include "platform/text.hpp"

#include <utility>

namespace goblins {

// Fills an item's fields and prints it in the form name (type), leaving its level and value out.
Item::Item(std::string itemName, std::string itemType, std::int32_t itemLevel, std::int32_t itemValue)
    : name(std::move(itemName)), type(std::move(itemType)), level(itemLevel), value(itemValue) {
}

void printItem(Console& out, const Item& item) {
    // Name and type each go through shownText; the brackets are written as they are.
    out.write(shownText(item.name));
    out.write(" (");
    out.write(shownText(item.type));
    out.write(")");
}

} // namespace goblins
