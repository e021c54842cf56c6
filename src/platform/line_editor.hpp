// SPDX-License-Identifier: MIT
// Typed lines edited and echoed by the game itself, as a terminal's own line
// editing would, so the terminal can stay in key mode for the whole run.
#pragma once

#include "platform/keys.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace goblins {

// The terminal's own editing characters; 0 disables one.
struct EditingKeys {
    unsigned char erase = 0x7F;
    unsigned char kill = 0x15;      // Ctrl+U
    unsigned char wordErase = 0x17; // Ctrl+W
    unsigned char endOfFile = 0x04; // Ctrl+D
    unsigned char interrupt = 0x03; // Ctrl+C
    unsigned char quit = 0x1C;      // Ctrl+'\'
    unsigned char suspend = 0x1A;   // Ctrl+Z
};

enum class LineSignal { interrupt, quit, suspend };

// How the last line read ended; a carriage return may be half of a CR LF pair.
enum class LineEnd { carriageReturn, lineFeed, endOfFile, inputEnded };

// A byte source that waits at most this long waits until input comes or ends.
inline constexpr std::chrono::milliseconds waitForInput = std::chrono::milliseconds::max();

class LineEditor {
public:
    struct Hooks {
        // The next byte typed; with waitForInput, nullopt means the input has ended.
        NextByte next;
        std::function<void(std::string_view)> echo;
        // Ctrl+C, Ctrl+\ and Ctrl+Z do to the game what they would do at the terminal.
        std::function<void(LineSignal)> raise;
    };

    LineEditor(const EditingKeys& keys, Hooks hooks) : keys_(keys), hooks_(std::move(hooks)) {}

    // Reads one line typed after a prompt as wide as `promptColumns`: the text
    // and "\n", the text alone if Ctrl+D ended it, nullopt at the end of input.
    std::optional<std::string> readLine(std::int32_t promptColumns);
    LineEnd lastEnd() const { return lastEnd_; }
    // The echo of the line typed so far, to show it again after a stop.
    std::string echoOfText() const;

private:
    struct Character {
        std::size_t start;
        std::int32_t columns;
    };

    // Returns true when the byte ended the line.
    bool handle(unsigned char byte);
    void append(unsigned char byte);
    void eraseCharacter();
    void eraseWord();
    void eraseLine();
    bool endsLine(unsigned char byte);
    bool isSpaceAt(std::size_t character) const;
    std::string echoOf(std::size_t character) const;
    std::int32_t column() const;

    EditingKeys keys_;
    Hooks hooks_;
    std::string text_;
    std::vector<Character> characters_;
    std::int32_t promptColumns_ = 0;
    LineEnd lastEnd_ = LineEnd::lineFeed;
};

} // namespace goblins
