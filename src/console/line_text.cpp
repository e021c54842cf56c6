// SPDX-License-Identifier: MIT
// A typed line's bytes and resume points.
#include "console/line_text.hpp"

namespace goblins {

void KeptText::clear() {
    bytes_.clear();
    bytes_.shrink_to_fit();
}

void KeptText::noteClusterStart(std::size_t start, Position cursor, const TextReader& before) {
    if (start - resumes_.back().start >= resumeSpacing) {
        resumes_.push_back({start, cursor, before});
    }
}

void KeptText::eraseFrom(std::size_t start) {
    bytes_.erase(start);
    // A resume point at the end of what is left starts nothing any more.
    while (resumes_.size() > 1 && resumes_.back().start >= bytes_.size()) {
        resumes_.pop_back();
    }
}

bool KeptText::isSpaceAt(std::size_t start) const {
    const char byte = bytes_[start];
    return byte == ' ' || byte == '\t';
}

} // namespace goblins
