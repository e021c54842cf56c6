// SPDX-License-Identifier: MIT
// Typed lines edited and echoed by the game itself, as a terminal's own line
// editing would, so the terminal can stay in key mode for the whole run.
#pragma once

#include "console/drawn_widths.hpp"
#include "console/keys.hpp"
#include "console/line_erasing.hpp"
#include "console/line_input.hpp"
#include "console/line_layout.hpp"
#include "console/line_on_screen.hpp"
#include "console/line_questions.hpp"
#include "console/line_text.hpp"
#include "console/text.hpp"

#include <algorithm>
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

class LineEditor {
public:
    struct Hooks {
        // What comes next; with waitForInput, never timedOut.
        NextInput next;
        std::function<void(std::string_view)> echo;
        // Ctrl+C, Ctrl+\ and Ctrl+Z do to the game what they would do at the terminal; what came
        // of it (continued, after a stop) is handled as any input met.
        std::function<Input(LineSignal)> raise;
        // The terminal's width in columns; 0 or no function: an endless line.
        std::function<std::int32_t()> columns;
        // Asks the terminal where its cursor stands, after the echo so far; its answer is
        // the next input (a reply, or timedOut). False, or no function: it cannot answer.
        std::function<bool()> ask;
        // The terminal's height in rows; 0 or no function: unknown, as if endless.
        std::function<std::int32_t()> rows;
    };

    LineEditor(const EditingKeys& keys, Hooks hooks)
        : keys_(keys), hooks_(std::move(hooks)), questions_(hooks_.ask, hooks_.next) {}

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

    Charset charset() const { return keys_.utf8 ? Charset::utf8 : Charset::eightBit; }
    // The widths the terminal answered that it drew characters in; nullptr before any.
    const DrawnWidths* drawnWidths() const {
        return questions_.learned().empty() ? nullptr : &questions_.learned();
    }

private:
    std::optional<std::string> readRest();
    // A resize, a continue or a signal's return, met while a line is read.
    void follow(const Input& input);
    // After a continue: the prompt and the line typed so far drawn again at the
    // terminal's width now, from the start of the row the cursor stands on,
    // cleared to the end of the screen first where the terminal has cursor movement.
    void showAgain();
    // After a resize: if the width changed, the line is drawn again from its
    // first row at the new width, as readline does.
    void followWidth();
    // Returns true when the byte ended the line.
    bool handle(unsigned char byte);
    // Returns true when the key after the Esc ended the line.
    bool skipKey(unsigned char escapeByte);
    bool endsLine(unsigned char byte);
    void append(unsigned char byte);
    void reopenCutShort(unsigned char byte);
    void finishPending();
    void appendCharacter(std::string_view bytes);
    void startCluster(std::string_view bytes, const ShownPiece& piece, const TextReader& before);
    void extendCluster(std::string_view bytes, const ShownPiece& piece);
    // The last cluster as wide as the terminal was seen to draw it; the terminal asked,
    // the first time one of a disputed width is shown.
    void settleLast();
    void askWidthOfLast();
    std::int32_t rowsAboveAfterResize(std::int32_t width);
    void startLayout();
    std::int32_t usableWidth() const;
    // The prompt and the text drawn again after `lead`, at the terminal's width now.
    enum class Clear { nothing, belowWhereMovable };
    void redraw(std::string lead, Clear clear = Clear::nothing);
    std::int32_t rows() const;

    // Returns false when the byte is text.
    bool handleEditingKey(unsigned char byte);
    LineErasing::Screen erasingScreen() const;

    EditingKeys keys_;
    Hooks hooks_;
    LineOnScreen line_;
    // The bytes of a UTF-8 sequence not yet complete, not yet in the line's text.
    std::string pending_;
    bool quoteNext_ = false;
    LineErasing erasing_;
    LineQuestions questions_;
    // The terminal was asked about the last cluster as it stood: some terminals (xterm.js)
    // end the cluster they draw at a question, and what grows it must draw it again whole.
    bool askedAboutLast_ = false;
    LineEnd lastEnd_ = LineEnd::lineFeed;
};

} // namespace goblins
