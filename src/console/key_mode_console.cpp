// SPDX-License-Identifier: MIT
// Keys and edited lines from one queue of typed bytes.
#include "console/key_mode_console.hpp"

#include "console/keys.hpp"

#include <algorithm>

namespace goblins {

namespace {

// The output waits while typed bytes are queued, up to this much of it.
constexpr std::size_t outputGathered = std::size_t{64} * 1024;

} // namespace

KeyModeConsole::KeyModeConsole(ByteTerminal& terminal, const EditingKeys& keys)
    : terminal_(terminal), echoTyped_(keys.echo),
      editor_(keys,
              {[this](std::chrono::milliseconds wait) { return nextInput(wait); },
               [this](std::string_view text) { echo(text); },
               [this](LineSignal signal) { return raise(signal); }, [this] { return terminal_.columns(); },
               [this] { return ask(); }, [this] { return terminal_.rows(); }}),
      typedLines_([this] { return readTypedLine(); }), typed_(&typedLines_) {
}

// Typed-ahead keys and pasted lines are answered in as few writes as can be:
// the output leaves when the queue runs dry and the next read would wait.
Key KeyModeConsole::readKey() {
    const auto byte = takeByte(waitForInput);
    if (!byte) {
        return endOfInput;
    }
    return decodeKey(
        *byte, [this](std::chrono::milliseconds wait) { return takeByte(wait); },
        [this](unsigned char left) { queue_.push_front(left); });
}

void KeyModeConsole::write(std::string_view text) {
    if (!pendingEcho_.empty()) {
        flush();
    }
    pendingOutput_ += text;
    wroteSinceLine_ = true;
    if (pendingOutput_.size() >= outputGathered) {
        flush();
    }
}

// Brings the line the echo stands on up to date with the output written since it
// was last, once for many writes: the search for the last line end starts from the
// end, where output mostly has one.
void KeyModeConsole::settleLineSoFar() {
    if (terminal_.outputOnEchoScreen()) {
        const std::string_view unsettled = std::string_view(pendingOutput_).substr(settled_);
        if (const auto lineEnd = unsettled.rfind('\n'); lineEnd != std::string_view::npos) {
            lineSoFar_.assign(unsettled.substr(lineEnd + 1));
        } else {
            lineSoFar_.append(unsettled);
        }
    }
    settled_ = pendingOutput_.size();
}

void KeyModeConsole::echo(std::string_view text) {
    if (!echoTyped_) {
        return;
    }
    if (!pendingOutput_.empty()) {
        flush();
    }
    pendingEcho_ += text;
    if (pendingEcho_.size() >= outputGathered) {
        flush();
    }
}

void KeyModeConsole::flush() {
    if (!pendingOutput_.empty()) {
        settleLineSoFar();
        terminal_.writeOutput(pendingOutput_);
        pendingOutput_.clear();
        settled_ = 0;
    }
    if (!pendingEcho_.empty()) {
        terminal_.writeEcho(pendingEcho_);
        pendingEcho_.clear();
    }
}

std::optional<std::string> KeyModeConsole::readTypedLine() {
    settleLineSoFar();
    // After Ctrl+D ended a line in mid-text, the next read goes on from it.
    const bool continues = endedMidLine_ && !wroteSinceLine_;
    if (!continues) {
        prompt_ = lineSoFar_;
    }
    auto line = continues ? editor_.continueLine() : editor_.readLine(prompt_);
    skipLineFeed_ = editor_.lastEnd() == LineEnd::carriageReturn;
    endedMidLine_ = line && line->back() != '\n';
    if (endedMidLine_) {
        lineSoFar_ = prompt_ + editor_.echoOfText();
    } else if (line) {
        lineSoFar_.clear();
    }
    wroteSinceLine_ = false;
    return line;
}

Input KeyModeConsole::raise(LineSignal signal) {
    flush();
    const auto continuedBefore = terminal_.continuations();
    terminal_.raise(signal);
    return afterSignal(continuedBefore, Input::Kind::interrupted);
}

// After a stop and `fg`, the prompt and what was typed so far are shown again, with the
// settings as the player left them; `otherwise` when the game was not stopped.
Input KeyModeConsole::afterSignal(std::uint32_t continuedBefore, Input::Kind otherwise) {
    if (terminal_.continuations() == continuedBefore) {
        return Input::met(otherwise);
    }
    Input continued = Input::met(Input::Kind::continued);
    keysAfterContinue_ = terminal_.editingKeys();
    if (keysAfterContinue_) {
        echoTyped_ = keysAfterContinue_->echo;
        continued.keys = &*keysAfterContinue_;
    }
    return continued;
}

std::optional<unsigned char> KeyModeConsole::takeByte(std::chrono::milliseconds wait) {
    for (;;) {
        const Input input = nextInput(wait);
        switch (input.kind) {
        case Input::Kind::byte: return input.byte;
        case Input::Kind::timedOut:
        case Input::Kind::ended: return std::nullopt;
        case Input::Kind::continued:
            if (input.keys != nullptr) {
                editor_.setKeys(*input.keys);
            }
            break;
        case Input::Kind::resized:
        case Input::Kind::interrupted:
        case Input::Kind::reply: break;
        }
    }
}

// The next byte typed, from the queue or the terminal, or what the wait met instead.
Input KeyModeConsole::nextInput(std::chrono::milliseconds wait) {
    if (answers_.awaiting()) {
        return awaitAnswer(wait);
    }
    for (;;) {
        while (!queue_.empty()) {
            const unsigned char byte = queue_.front();
            queue_.pop_front();
            // The LF of a CR LF pair ends no second line.
            const bool pairedLineFeed = skipLineFeed_ && byte == '\n';
            skipLineFeed_ = false;
            if (!pairedLineFeed) {
                return Input::typed(byte);
            }
        }
        const Input met = readMore(wait);
        if (met.kind != Input::Kind::byte) {
            return met;
        }
    }
}

// Reads what the terminal has: `byte` (no byte in it) when bytes came, else what the wait met.
Input KeyModeConsole::readMore(std::chrono::milliseconds wait) {
    flush();
    const auto continuedBefore = terminal_.continuations();
    const std::size_t before = queue_.size();
    switch (terminal_.readBytes(queue_, wait)) {
    case ByteTerminal::Read::bytes: answers_.dropLate(queue_, queue_.size() - before); break;
    case ByteTerminal::Read::timedOut: return Input::met(Input::Kind::timedOut);
    case ByteTerminal::Read::ended: return Input::met(Input::Kind::ended);
    // A signal that ended the wait may have come with a resize.
    case ByteTerminal::Read::interrupted: return afterSignal(continuedBefore, Input::Kind::resized);
    }
    return Input::met(Input::Kind::byte);
}

bool KeyModeConsole::ask() {
    // Without the echo the cursor does not move; a terminal that did not answer once is not asked again.
    if (!echoTyped_ || answers_.gaveUp() || !terminal_.answersQueries() || terminal_.columns() == 0) {
        return false;
    }
    flush();
    terminal_.writeEcho(TerminalAnswers::questions);
    answers_.asked(queue_.size(), TerminalAnswers::Clock::now());
    return true;
}

// Typed bytes wait in the queue, in order, until the answer has come or the wait is over.
Input KeyModeConsole::awaitAnswer(std::chrono::milliseconds wait) {
    for (;;) {
        if (const auto answer = answers_.take(queue_, terminal_.rows(), terminal_.columns())) {
            Input reply = Input::met(Input::Kind::reply);
            if (*answer) {
                // A plausible report is within the window, or so far down as no row count reaches.
                constexpr std::int32_t farthest = 0xFFFF;
                reply.row = static_cast<std::uint16_t>(std::min((*answer)->row, farthest));
                reply.column = static_cast<std::uint16_t>(std::min((*answer)->column, farthest));
            }
            return reply;
        }
        const auto left = answers_.left(TerminalAnswers::Clock::now());
        const Input met =
            left.count() == 0 ? Input::met(Input::Kind::timedOut) : readMore(std::min(wait, left));
        if (met.kind == Input::Kind::timedOut || met.kind == Input::Kind::ended) {
            answers_.noAnswer();
            return Input::met(Input::Kind::timedOut);
        }
        if (met.kind != Input::Kind::byte) {
            return met;
        }
    }
}

} // namespace goblins
