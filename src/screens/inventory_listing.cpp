// SPDX-License-Identifier: MIT
// The inventory listing: a heading underlined to its full width, then the items.
#include "screens/inventory_listing.hpp"

#include "console/text.hpp"
#include "model/character.hpp"
#include "screens/underline.hpp"
#include "seams/seams.hpp"

#include <string>

namespace goblins {

void showInventory(Console& out, const Character& player) {
    const std::string name = player.getName();
    out.write("\n");
    const std::string heading = "\tInventory of player: ";
    out.write(heading + shownText(name, out.charset()) + "\n");
    // The underline spans the heading's text and then the name, which starts where the heading ends.
    out.write("\t---------------------");
    underlineName(out, name, displayWidth(heading));
    out.write("\n");
    if (player.itemCount() == 0) {
        out.write("\tYour inventory is empty\n");
        return;
    }
    for (std::int32_t i = 0; i < player.itemCount(); ++i) {
        out.write("\t" + std::to_string(i + 1) + ". ");
        printItem(out, player.itemAt(i));
        out.write("\n");
    }
}

void printItem(Console& out, const Item& item) {
    out.write(shownText(item.name, out.charset()));
    out.write(" (");
    out.write(shownText(item.type, out.charset()));
    out.write(")");
}

} // namespace goblins
