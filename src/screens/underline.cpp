// SPDX-License-Identifier: MIT
// The dashes under a name, as many as the columns the name takes on screen.
#include "screens/underline.hpp"

#include "console/text.hpp"
#include "seams/seams.hpp"

namespace goblins {

void underlineName(Console& out, const std::string& name, std::int32_t startColumn) {
    const std::int32_t columns = displayWidth(name, out.charset(), startColumn, out.drawnWidths());
    if (columns > 0) {
        out.write(std::string(static_cast<std::size_t>(columns), '-'));
    }
}

} // namespace goblins
