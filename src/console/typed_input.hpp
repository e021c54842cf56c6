// SPDX-License-Identifier: MIT
// Line, number and character reads on a stream of typed input, shared by every console.
#pragma once

#include "seams/seams.hpp"

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <streambuf>
#include <string>

namespace goblins {

// After end of input the stream's failed state is cleared, so a terminal
// waits again while a pipe meets the end again.
void readLineFrom(std::istream& in, std::string& text);
// A failed read drops the rest of the rejected line, unless the input has ended.
bool readNumberFrom(std::istream& in, std::int32_t& value);
void skipCharFrom(std::istream& in);

// A console whose lines, numbers and characters come from a stream of typed
// input; each read that can wait shows the output first.
class TypedInputConsole : public Console {
public:
    void readLine(std::string& text) final {
        showOutputBeforeRead();
        readLineFrom(typedInput(), text);
    }
    bool readNumber(std::int32_t& value) final {
        showOutputBeforeRead();
        return readNumberFrom(typedInput(), value);
    }
    void skipChar() final { skipCharFrom(typedInput()); }

protected:
    virtual std::istream& typedInput() = 0;
    // A console that flushes just before its input waits, and only then, does nothing here.
    virtual void showOutputBeforeRead() { flush(); }
};

// Typed input read one line at a time, as a console's own line read gives it:
// the next line is read only when everything before it has been taken, so
// text left after a number waits for the next read.
class TypedLines final : public std::streambuf {
public:
    // Gives the next line with its line end, text without one when the input
    // ended in mid-line, or nullopt at the end of input.
    using ReadLine = std::function<std::optional<std::string>()>;
    explicit TypedLines(ReadLine readLine) : readLine_(std::move(readLine)) {}

protected:
    int_type underflow() override;

private:
    ReadLine readLine_;
    std::string line_;
};

} // namespace goblins
