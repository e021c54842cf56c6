// SPDX-License-Identifier: MIT
// The widths a terminal was seen to draw characters in.
#include "console/drawn_widths.hpp"

#include "console/text.hpp"

namespace goblins {

namespace {

// One East Asian ambiguous code point, as the table counts it: one column.
bool isAmbiguousLetter(std::string_view cluster) {
    const Utf8Step step = stepUtf8(cluster, 0);
    return step.wellFormed && step.length == cluster.size() && isEastAsianAmbiguous(step.value) &&
           codePointColumns(step.value) == 1;
}

} // namespace

std::int32_t LearnedWidths::columnsOf(std::string_view cluster) const {
    if (empty() || cluster.empty()) {
        return -1;
    }
    if (const auto found = columns_.find(std::string(cluster)); found != columns_.end()) {
        return found->second;
    }
    return ambiguous_ >= 0 && isAmbiguousLetter(cluster) ? ambiguous_ : -1;
}

void LearnedWidths::learn(std::string_view cluster, std::int32_t columns) {
    if (isAmbiguousLetter(cluster)) {
        if (ambiguous_ < 0) {
            ambiguous_ = columns;
        }
        return;
    }
    columns_.emplace(std::string(cluster), columns);
}

} // namespace goblins
