// A console on plain streams: keys and typed lines come in order from one
// input stream, as when the game is driven through a pipe.
#pragma once

#include "console/console.hpp"

#include <istream>
#include <ostream>

namespace goblins {

class StreamConsole final : public Console {
public:
    StreamConsole(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

    Key readKey() override;
    void readLine(std::string& text) override;
    bool readNumber(std::int32_t& value) override;
    void skipChar() override;
    void write(std::string_view text) override;
    void flush() override;

private:
    std::istream& in_;
    std::ostream& out_;
};

} // namespace goblins
