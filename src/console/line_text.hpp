// SPDX-License-Identifier: MIT
// The text of a typed line as kept: its bytes alone, and the points its
// layout can be found again from.
#pragma once

#include "console/line_places.hpp"
#include "console/text.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace goblins {

// Each cluster's place is found again by laying the text out from the nearest
// resume point, taken at cluster starts a few hundred bytes apart.
class KeptText {
public:
    // Text laid out again from a resume point is at most about this long.
    static constexpr std::size_t resumeSpacing = 256;

    // No text, and none of the memory a long paste took.
    void clear();
    // No text yet: the first cluster starts at `first`.
    void startAt(const Resume& first) { resumes_.assign(1, first); }
    const std::string& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    void append(std::string_view bytes) { bytes_ += bytes; }
    // A cluster begins at `start`, at `cursor`, read as `before`: a resume point
    // is kept there once the last one is far enough back.
    void noteClusterStart(std::size_t start, Position cursor, const TextReader& before);
    // Takes the text from `start` on away, and the resume points it held.
    void eraseFrom(std::size_t start);
    const Resume& first() const { return resumes_.front(); }
    // The last resume point, from which the end of the text is laid out.
    const Resume& nearestEnd() const { return resumes_.back(); }
    std::size_t resumeCount() const { return resumes_.size(); }
    bool isSpaceAt(std::size_t start) const;

private:
    std::string bytes_;
    std::vector<Resume> resumes_ = std::vector<Resume>(1);
};

} // namespace goblins
