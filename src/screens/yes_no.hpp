// SPDX-License-Identifier: MIT
// Yes/no answers, read as single keys.
#pragma once

#include "seams/seams.hpp"

namespace goblins {

enum class Answer { yes, no, inputEnded };

// Reads keys until Y/y or N/n, ignoring every other key without a word.
Answer askYesNo(Console& console);

} // namespace goblins
