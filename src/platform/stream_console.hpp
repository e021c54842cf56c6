// SPDX-License-Identifier: MIT
// A console on plain streams: keys and typed lines come in order from one
// input stream, as when the game is driven through a pipe.
#pragma once

#include "platform/typed_input.hpp"

#include <functional>
#include <istream>
#include <ostream>

namespace goblins {

class StreamConsole final : public TypedInputConsole {
public:
    // `onWriteError` runs when the output can no longer be written.
    StreamConsole(std::istream& in, std::ostream& out, std::function<void()> onWriteError = {})
        : in_(in), out_(out), onWriteError_(std::move(onWriteError)) {}

    Key readKey() override;
    void write(std::string_view text) override;
    void flush() override;

private:
    std::istream& typedInput() override { return in_; }

    std::istream& in_;
    std::ostream& out_;
    std::function<void()> onWriteError_;
};

} // namespace goblins
