// SPDX-License-Identifier: MIT
// The widths a terminal was seen to draw characters in.
#include "console/drawn_widths.hpp"

namespace goblins {

std::int32_t LearnedWidths::columnsOf(std::string_view cluster) const {
    if (columns_.empty()) {
        return -1;
    }
    const auto found = columns_.find(std::string(cluster));
    return found == columns_.end() ? -1 : found->second;
}

void LearnedWidths::learn(std::string_view cluster, std::int32_t columns) {
    columns_.emplace(std::string(cluster), columns);
}

} // namespace goblins
