// SPDX-License-Identifier: MIT
// What a line editor's wait for the next typed byte meets: a byte, or what came instead.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace goblins {

struct EditingKeys;

// A byte source that waits at most this long waits until input comes or ends.
inline constexpr std::chrono::milliseconds waitForInput = std::chrono::milliseconds::max();

// What a wait for the next typed byte met: the editor's own loop handles each kind.
struct Input {
    enum class Kind : std::uint8_t {
        // A byte typed.
        byte,
        // A signal ended the wait: the window may have a new width.
        resized,
        // The game was stopped and has been continued: the line is drawn again.
        continued,
        // A signal raised by the line came back, and nothing needs drawing.
        interrupted,
        // Nothing came within the wait (or, while an answer is awaited, no answer came).
        timedOut,
        // The terminal answered where its cursor stands: `row` and `column`, 1-based, or
        // 0 where its answer held no plausible cursor report.
        reply,
        // The input has ended.
        ended,
    };
    Kind kind = Kind::ended;
    unsigned char byte = 0;
    // Small enough to be handed back in registers: one comes for every byte typed.
    std::uint16_t row = 0;
    std::uint16_t column = 0;
    // After a continue: the editing keys as the terminal's settings say now, if known,
    // held by the console until its next input.
    const EditingKeys* keys = nullptr;

    static Input met(Kind kind) {
        Input input;
        input.kind = kind;
        return input;
    }
    static Input typed(unsigned char byte) {
        Input input = met(Kind::byte);
        input.byte = byte;
        return input;
    }
};

// The next thing typed or met, waiting at most `wait`.
using NextInput = std::function<Input(std::chrono::milliseconds wait)>;

} // namespace goblins
