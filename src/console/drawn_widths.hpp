// SPDX-License-Identifier: MIT
// The widths a terminal was seen to draw characters in, kept for the rest of the run.
#pragma once

#include "seams/seams.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace goblins {

class LearnedWidths final : public DrawnWidths {
public:
    std::int32_t columnsOf(std::string_view cluster) const override;
    // The screen drew `cluster` in `columns`; the first report stands. An East Asian
    // ambiguous letter tells how wide the terminal draws them all.
    void learn(std::string_view cluster, std::int32_t columns);
    bool empty() const { return columns_.empty() && ambiguous_ < 0; }

private:
    std::unordered_map<std::string, std::int32_t> columns_;
    std::int32_t ambiguous_ = -1;
};

} // namespace goblins
