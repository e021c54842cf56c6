// SPDX-License-Identifier: MIT
// Line, number and character reads on a stream of typed input.
#include "console/typed_input.hpp"

#include <iterator>
#include <limits>

namespace goblins {

void readLineFrom(std::istream& in, std::string& text) {
    text.clear();
    std::getline(in, text);
    // Also when the end came after some text: a line ended by Ctrl+D twice ends that read only.
    in.clear();
}

bool readNumberFrom(std::istream& in, std::int32_t& value) {
    std::int32_t number = 0;
    if (in >> number) {
        value = number;
        in.clear(); // a number that ran into the end leaves the next read free to wait
        return true;
    }
    // Leave the stream usable: drop the rejected line so the next prompt waits
    // for fresh input, but never wait for a line after the input has ended.
    const bool ended = in.eof();
    in.clear();
    if (!ended) {
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        if (in.eof()) {
            in.clear();
        }
    }
    return false;
}

void skipCharFrom(std::istream& in) {
    in.get();
    if (!in) {
        in.clear();
    }
}

TypedLines::int_type TypedLines::underflow() {
    while (gptr() == egptr()) {
        auto line = readLine_();
        if (!line) {
            return traits_type::eof();
        }
        line_ = std::move(*line);
        setg(line_.data(), line_.data(), std::next(line_.data(), static_cast<std::ptrdiff_t>(line_.size())));
    }
    return traits_type::to_int_type(*gptr());
}

} // namespace goblins
