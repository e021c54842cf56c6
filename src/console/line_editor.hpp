// SPDX-License-Identifier: MIT
// Typed lines edited and echoed by the game itself, as a terminal's own line
// editing would, so the terminal can stay in key mode for the whole run.
#pragma once

#include "console/keys.hpp"

#include <chrono>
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
    unsigned char kill = 0x15;        // Ctrl+U
    unsigned char wordErase = 0x17;   // Ctrl+W
    unsigned char endOfFile = 0x04;   // Ctrl+D
    unsigned char interrupt = 0x03;   // Ctrl+C
    unsigned char quit = 0x1C;        // Ctrl+'\'
    unsigned char suspend = 0x1A;     // Ctrl+Z
    unsigned char literalNext = 0x16; // Ctrl+V: the next byte is text, whatever it is
    unsigned char reprint = 0x12;     // Ctrl+R: the line drawn again below
    unsigned char stop = 0;           // Ctrl+S under ixon: the terminal's flow control, never text
    unsigned char start = 0;          // Ctrl+Q, likewise
    // Bytes are UTF-8 (the terminal's iutf8); otherwise each byte is one character.
    bool utf8 = true;
    // Typed text is shown (stty -echo: not).
    bool echo = true;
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
        // The terminal's width in columns; 0 or no function: an endless line.
        std::function<std::int32_t()> columns;
    };

    LineEditor(const EditingKeys& keys, Hooks hooks) : keys_(keys), hooks_(std::move(hooks)) {}

    // Reads one line typed after `prompt`, the text written since the last
    // line end: the text and "\n", the text alone if Ctrl+D ended it, nullopt
    // at the end of input.
    std::optional<std::string> readLine(std::string_view prompt);
    // Reads on where Ctrl+D left the last line, whose text stays on screen
    // and can no longer be erased.
    std::optional<std::string> continueLine();
    LineEnd lastEnd() const { return lastEnd_; }
    // The player changed the terminal's settings (while the game was stopped).
    void setKeys(const EditingKeys& keys) { keys_ = keys; }
    // The echo of the text typed so far, as it stands on screen.
    std::string echoOfText() const;
    // Shows the prompt and the line typed so far again, after `lead` ("\r"
    // after a stop); the terminal's width is asked again.
    void redraw(std::string_view lead);
    // After a resize: if the width changed, the line is drawn again from its
    // first row at the new width, as readline does.
    void followWidth();

private:
    // Where on screen, counted from the prompt's first row; a column equal to
    // the width is the right margin with the wrap still to come.
    struct Position {
        std::int32_t row;
        std::int32_t column;
    };
    enum class Kind : std::uint8_t { letter, control, standIn, tab, tabAsSpaces };
    // What one Backspace takes back: a letter with the marks on it, a control
    // byte, a stand-in for a broken sequence, a tab.
    struct Character {
        std::size_t start;
        Position at;
        std::int32_t columns;
        Kind kind;
    };

    std::optional<std::string> readRest();
    // Returns true when the byte ended the line.
    bool handle(unsigned char byte);
    bool handleEditingKey(unsigned char byte);
    bool endsLine(unsigned char byte);
    void append(unsigned char byte);
    void appendUtf8(unsigned char byte);
    static bool continues(std::string_view bytes, unsigned char byte);
    void reopenCutShort(unsigned char byte);
    void finishPending();
    void appendCharacter(std::string_view bytes);
    void addMark(std::string_view bytes);
    void addCharacter(std::string_view bytes, Kind kind, std::int32_t columns);
    void placeCharacter(Character& character);
    Position place(std::int32_t columns);
    Position endOf(const Character& character) const;
    void placeTab(Character& character);
    bool canErase() const;
    void eraseCharacter();
    void removeLast();
    void moveToEndOfText();
    void eraseWord();
    void eraseLine();
    bool isSpaceAt(std::size_t character) const;
    std::string echoOf(std::size_t character) const;
    static std::string moveTo(Position from, Position target);
    void startLayout();
    std::int32_t usableWidth() const;

    EditingKeys keys_;
    Hooks hooks_;
    std::string text_;
    std::vector<Character> characters_;
    // The bytes of a UTF-8 sequence not yet complete, not yet in text_.
    std::string pending_;
    bool quoteNext_ = false;
    // The text before this, given back by Ctrl+D, is beyond erasing.
    std::size_t keptBytes_ = 0;
    std::string prompt_;
    std::int32_t width_ = 0;
    // Where the next letter goes, as the terminal's cursor stands.
    Position cursor_{0, 0};
    Position promptEnd_{0, 0};
    LineEnd lastEnd_ = LineEnd::lineFeed;
};

} // namespace goblins
