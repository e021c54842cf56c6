// SPDX-License-Identifier: MIT
// A scripted ByteTerminal for testing the key-mode console in-process: typed
// bytes pushed in read by read, with signals, resizes and the end of input
// between them; output and echo captured and drawn on a model screen.
#pragma once

#include "console/key_mode_console.hpp"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace goblins::testing {

// A screen as xterm and its kin draw it, with output processing on (LF starts
// the next row at the left edge): deferred wrap at the right margin, a wide
// letter that does not fit moves to the next row, no reverse wrap, no bottom
// to scroll at. What terminals disagree on (Backspace or a tab with the wrap
// pending, Backspace at the left edge, other controls) is refused.
class ModelScreen {
public:
    struct Cell {
        std::string glyph;
        bool rightHalf = false;
        bool operator==(const Cell& other) const {
            return glyph == other.glyph && rightHalf == other.rightHalf;
        }
    };
    struct Cursor {
        std::int32_t row = 0;
        std::int32_t column = 0;
        bool wrapPending = false;
        bool operator==(const Cursor& other) const {
            return row == other.row && column == other.column && wrapPending == other.wrapPending;
        }
    };
    // Told what was refused; without one, refusals are kept in refusals().
    using Refusal = std::function<void(const char* what)>;

    // Width 0: rows without end. Not UTF-8: one character a byte, as Latin-1.
    ModelScreen(std::int32_t width, bool utf8, Refusal refuse = {});

    void feed(std::string_view bytes);
    // What a tab in the text shows: blanks to the next tab stop or the right margin.
    void blankToTabStop();
    // The window's new width, for what is drawn from now on.
    void resize(std::int32_t width);
    // The window's new width, the rows wrapped again at it, as VTE, kitty and tmux do.
    void rewrap(std::int32_t width);
    // Draws `cluster` in `columns` (0: on the cell before, as a mark), as some terminal's own
    // widths do, however its code points arrive: a code point that continues the cluster
    // just drawn draws the cluster again, in its place.
    void drawAs(const std::string& cluster, std::int32_t columns);
    // Questions ("ESC [ 6 n", where the cursor stands in the window, and "ESC [ c", the
    // device's attributes) draw nothing; this screen answers them, or refuses them as a
    // terminal that cannot answer would never be asked them.
    void answerQuestions();
    void refuseQuestions();
    // A question ends the cluster being drawn, as xterm.js ends it at every control sequence:
    // what would have continued it is drawn as a character of its own, a mark one column wide.
    void endClustersAtQuestions();
    // A window this many rows tall: the rows above it have scrolled away, and no move
    // reaches them.
    void setHeight(std::int32_t rows);
    // The rows the window shows, from its top row.
    std::vector<std::string> windowRows() const;
    // The answers to the questions drawn so far, taken.
    std::string takeAnswers();

    const Cursor& cursor() const { return cursor_; }
    const Cursor& cursorAtLastNewline() const { return atNewline_; }
    bool endsWithNewline() const { return endsWithNewline_; }
    // A character or an escape sequence is cut short at the end of what was fed.
    bool incomplete() const { return !partial_.empty(); }
    Cell cell(std::int32_t row, std::int32_t column) const;
    std::int32_t widest() const;
    // Each row's text, blanks at its end left off.
    std::vector<std::string> rows() const;
    const std::vector<std::string>& refusals() const { return refusals_; }

private:
    std::size_t feedOne(std::string_view bytes);
    std::size_t feedPrintable(std::string_view bytes);
    std::size_t feedEscape(std::string_view bytes);
    void obey(char final, std::int32_t count);
    void control(unsigned char byte);
    void newRow(bool wrapped = false);
    std::vector<Cell>& row();
    void put(const std::string& glyph, std::int32_t columns);
    void putCodePoint(const std::string& bytes, std::int32_t columns);
    void answer(char final, std::int32_t parameter);
    void addMark(const std::string& glyph);
    void eraseToEndOfRow();
    void refuse(const char* what);

    std::int32_t width_;
    bool utf8_;
    Refusal refuse_;
    std::vector<std::string> refusals_;
    std::string partial_;
    std::vector<std::vector<Cell>> rows_;
    // Whether each row wrapped into the next.
    std::vector<bool> continued_;
    Cursor cursor_;
    Cursor atNewline_;
    bool endsWithNewline_ = false;
    std::vector<std::pair<std::string, std::int32_t>> drawnAs_;
    // The cluster drawn last, where it starts and the cursor after it.
    std::string lastCluster_;
    Cursor lastClusterAt_;
    Cursor afterLastCluster_;
    std::int32_t lastClusterColumns_ = 0;
    enum class Questions : std::uint8_t { ignored, answered, refused };
    Questions questions_ = Questions::ignored;
    bool questionsEndClusters_ = false;
    // A question ended the cluster drawn last.
    bool clusterEnded_ = false;
    std::int32_t height_ = 0;
    // The first row the window shows.
    std::int32_t top_ = 0;
    std::string answersGiven_;
};

// A terminal whose reads follow a script: each event is met by one read, in
// order; once the script runs out, the input has ended.
class ScriptedTerminal final : public ByteTerminal {
public:
    struct Settings {
        // The window's width at the start, 0 when unknown.
        std::int32_t columns = 0;
        // How the model screen takes the bytes drawn.
        bool utf8 = true;
        // False: the output goes to a file or a pipe, and only the echo reaches the screen.
        bool outputOnEchoScreen = true;
        // A suspend raised stops the game and `fg` continues it, as under a shell with job control.
        bool jobControl = true;
        // What the screen shows between a stop and the continue: at `fg`, the shell's notice, its
        // prompt and the job's command line; empty, as after a continue from elsewhere.
        std::string shownWhileStopped;
        // False: what is written is only counted, neither kept nor drawn (for timing).
        bool keepsOutput = true;
        // The window's height, 0 when unknown.
        std::int32_t rows = 0;
        // The terminal answers where its cursor stands (and its attributes); its answers come
        // at the next read, or only where the script says (`answer()`).
        bool answersQueries = false;
        bool answersWhenScripted = false;
        // A resize wraps the rows again at the new width (VTE, kitty, tmux), rather than cut them (xterm).
        bool rewraps = false;
        // A question ends the cluster being drawn (see ModelScreen::endClustersAtQuestions).
        bool questionsEndClusters = false;
        // Clusters the terminal draws in widths of its own (see ModelScreen::drawAs).
        std::vector<std::pair<std::string, std::int32_t>> drawnAs;
        ModelScreen::Refusal refuse;
    };
    struct Write {
        bool echo;
        std::string text;
    };

    explicit ScriptedTerminal(Settings settings);
    ScriptedTerminal() : ScriptedTerminal(Settings{}) {}

    // The script. Bytes typed, all of them in one read.
    ScriptedTerminal& type(std::string_view bytes);
    // Bytes typed, handed over in reads of at most `size` bytes.
    ScriptedTerminal& typeInReadsOf(std::size_t size, std::string_view bytes);
    // The typist stops here: a wait with a time limit ends without bytes.
    ScriptedTerminal& pause();
    // A harmless signal ends the wait.
    ScriptedTerminal& interrupt();
    // A stop from outside, and `fg`: the wait ends, one continuation more.
    ScriptedTerminal& stopAndContinue();
    // The window is resized: the wait ends, the width is new.
    ScriptedTerminal& resize(std::int32_t columns);
    // The input ends (end of file, a hang-up).
    ScriptedTerminal& end();
    // The terminal's answers to the questions asked so far arrive here (answersWhenScripted).
    ScriptedTerminal& answer();

    Read readBytes(std::deque<unsigned char>& queue, std::chrono::milliseconds wait) override;
    void writeOutput(std::string_view text) override;
    void writeEcho(std::string_view text) override;
    bool outputOnEchoScreen() const override { return settings_.outputOnEchoScreen; }
    void raise(LineSignal signal) override;
    std::uint32_t continuations() const override { return continuations_; }
    std::int32_t columns() const override { return settings_.columns; }
    std::int32_t rows() const override { return settings_.rows; }
    bool answersQueries() const override { return settings_.answersQueries && settings_.columns > 0; }
    // How many times the terminal was asked where its cursor stands.
    std::size_t questionsAsked() const { return questionsAsked_; }

    // Output and echo in the order written.
    const std::string& written() const { return written_; }
    // The output alone, and the echo alone.
    std::string output() const;
    std::string echoed() const;
    // Each write as the console made it.
    const std::vector<Write>& writes() const { return writes_; }
    std::size_t bytesWritten() const { return bytesWritten_; }
    const ModelScreen& screen() const { return screen_; }
    const std::vector<LineSignal>& raised() const { return raised_; }
    // A read has found the input ended.
    bool ended() const { return ended_; }
    // Events not yet met by a read.
    std::size_t scriptLeft() const { return script_.size(); }

private:
    enum class Event : std::uint8_t { bytes, pause, interrupt, stopAndContinue, resize, end, answer };
    struct Step {
        Event event;
        std::string bytes;
        std::int32_t columns = 0;
    };

    void keep(bool echo, std::string_view text);
    void draw(std::string_view text);
    void continueAfterStop();

    Settings settings_;
    std::deque<Step> script_;
    ModelScreen screen_;
    std::string written_;
    std::vector<Write> writes_;
    std::size_t bytesWritten_ = 0;
    std::vector<LineSignal> raised_;
    std::uint32_t continuations_ = 0;
    bool ended_ = false;
    std::string answers_;
    std::size_t questionsAsked_ = 0;
};

} // namespace goblins::testing
