// SPDX-License-Identifier: MIT
// The game's console where standard input is the Windows console: keys from
// its input events, typed lines from its own line read.
#pragma once

#include "console/typed_input.hpp"
#include "platform/windows/console_api.hpp"
#include "platform/windows/console_output.hpp"
#include "platform/windows/console_rules.hpp"
#include "platform/windows/console_widths.hpp"

#include <istream>
#include <optional>
#include <string>

#include <windows.h>

namespace goblins {

// Keys and typed lines come from the console's one input buffer, in the order
// typed, so keys typed ahead wait for the next key read and a pasted dialogue
// fills one prompt after another.
class KeyboardConsole final : public TypedInputConsole {
public:
    // `found` is the input's mode, given back at the end; `output` is standard output.
    KeyboardConsole(ConsoleApi& console, HANDLE input, DWORD found, HANDLE output);
    ~KeyboardConsole() override;
    KeyboardConsole(const KeyboardConsole&) = delete;
    KeyboardConsole& operator=(const KeyboardConsole&) = delete;

    Key readKey() override;
    void write(std::string_view text) override;
    void flush() override;
    const DrawnWidths* drawnWidths() const override { return widths_.learned(); }

private:
    std::istream& typedInput() override { return typed_; }
    std::u16string readLineOfConsole();
    std::optional<std::string> readTypedLine();

    ConsoleApi& console_;
    HANDLE input_;
    Output output_;
    ConsoleWidths widths_;
    TypedLines typedLines_{[this] { return readTypedLine(); }};
    std::istream typed_{&typedLines_};
    ConsoleKeys keys_;
    ConsoleLines lines_;
};

} // namespace goblins
