// SPDX-License-Identifier: MIT
// A console on one ordered stream of typed bytes, in key mode for the whole
// run: keys and edited lines taken from the same queue. The POSIX terminal and
// the web page each supply the bytes, the output and the signals.
#pragma once

#include "console/line_editor.hpp"
#include "console/terminal_answers.hpp"
#include "console/typed_input.hpp"

#include <chrono>
#include <cstdint>
#include <deque>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace goblins {

// What a platform's terminal gives a KeyModeConsole.
class ByteTerminal {
public:
    enum class Read { bytes, timedOut, ended, interrupted };

    virtual ~ByteTerminal() = default;
    // Appends what has been typed, waiting at most `wait` (waitForInput: for
    // ever) for the first byte. `interrupted`: a signal came first, and the
    // caller may redraw before waiting again.
    virtual Read readBytes(std::deque<unsigned char>& queue, std::chrono::milliseconds wait) = 0;
    // Writes all of the game's output, or ends the game with a message.
    virtual void writeOutput(std::string_view text) = 0;
    // Writes the echo of typed text where the player is typing.
    virtual void writeEcho(std::string_view text) { writeOutput(text); }
    // Whether the output shows where the echo goes, so that a prompt stands
    // before the typed text; not when the output goes to a file or a pipe.
    virtual bool outputOnEchoScreen() const { return true; }
    // Does to the game what the key would do at the terminal.
    virtual void raise(LineSignal signal) = 0;
    // How many times the game has been continued after a stop, so far.
    virtual std::uint32_t continuations() const { return 0; }
    // The editing keys as the terminal's settings say now, which the player may
    // have changed while the game was stopped; nullopt: those it was opened with.
    virtual std::optional<EditingKeys> editingKeys() const { return std::nullopt; }
    // The terminal's width in columns, 0 when unknown.
    virtual std::int32_t columns() const { return 0; }
    // The terminal's height in rows, 0 when unknown.
    virtual std::int32_t rows() const { return 0; }
    // Whether the terminal may be asked where its cursor stands (ESC [ 6 n): a real
    // terminal that reports its width, not TERM=dumb.
    virtual bool answersQueries() const { return false; }
};

class KeyModeConsole : public TypedInputConsole {
public:
    KeyModeConsole(ByteTerminal& terminal, const EditingKeys& keys);
    ~KeyModeConsole() override = default;
    KeyModeConsole(const KeyModeConsole&) = delete;
    KeyModeConsole& operator=(const KeyModeConsole&) = delete;

    Key readKey() override;
    void write(std::string_view text) override;
    void flush() override;
    Charset charset() const override { return editor_.charset(); }
    const DrawnWidths* drawnWidths() const override { return editor_.drawnWidths(); }

private:
    std::istream& typedInput() override { return typed_; }
    // Flushed where the terminal is read, when the queue has run dry.
    void showOutputBeforeRead() override {}

    std::optional<std::string> readTypedLine();
    void echo(std::string_view text);
    void settleLineSoFar();
    Input raise(LineSignal signal);
    Input afterSignal(std::uint32_t continuedBefore, Input::Kind otherwise);
    // The next key's byte for readKey, with what a wait met between keys followed here.
    std::optional<unsigned char> takeByte(std::chrono::milliseconds wait);
    // What comes next: a byte from the queue, or what the terminal's wait met.
    Input nextInput(std::chrono::milliseconds wait);
    // Asks the terminal where its cursor stands; false where it cannot answer.
    bool ask();
    // While an answer is awaited: the answer, or what else the wait met.
    Input awaitAnswer(std::chrono::milliseconds wait);
    Input readMore(std::chrono::milliseconds wait);

    ByteTerminal& terminal_;
    // Whether typed text is echoed (stty -echo: not), as the settings said last.
    bool echoTyped_;
    std::deque<unsigned char> queue_;
    TerminalAnswers answers_;
    // The settings read at the last continue, which the line editor is handed.
    std::optional<EditingKeys> keysAfterContinue_;
    bool skipLineFeed_ = false;
    bool endedMidLine_ = false;
    bool wroteSinceLine_ = false;
    LineEditor editor_;
    TypedLines typedLines_;
    std::istream typed_;
    // Output and echo collect here and leave at the next wait, in the order written.
    std::string pendingOutput_;
    std::string pendingEcho_;
    // What stands on the echo's row since its last line end: the prompt of a line read;
    // up to date with the output pending up to `settled_`.
    std::string lineSoFar_;
    std::size_t settled_ = 0;
    std::string prompt_;
};

} // namespace goblins
