// SPDX-License-Identifier: MIT
// The terminal's answers to the game's questions (where its cursor stands),
// taken out of the typed bytes only while one is awaited.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

namespace goblins {

// Where the terminal's cursor stands, as it reports it: 1-based.
struct CursorReport {
    std::int32_t row;
    std::int32_t column;
};

class TerminalAnswers {
public:
    using Clock = std::chrono::steady_clock;
    // How long the first answer may take (an ssh link adds its round trip), and later ones.
    static constexpr std::chrono::milliseconds firstWait{200};
    static constexpr std::chrono::milliseconds laterWait{100};
    // Where is the cursor (ESC [ 6 n), then the device's attributes (ESC [ c), which every
    // terminal answers after the first: its answer ends the wait at once, with or without a
    // cursor report (some terminals ignore the first question).
    static constexpr std::string_view questions = "\x1b[6n\x1b[c";

    bool awaiting() const { return awaiting_; }
    // A question went unanswered: none is asked again for the run.
    bool gaveUp() const { return gaveUp_; }
    // The questions were written when `queued` typed bytes were waiting: those came before.
    void asked(std::size_t queued, Clock::time_point now);
    // How long the wait may still last.
    std::chrono::milliseconds left(Clock::time_point now) const;
    // Once the answer is all in `queue`, takes it out and gives the cursor report in it, if
    // a plausible one came (on the screen of `rows` by `columns`, 0 for unknown); every
    // other byte stays, in order.
    std::optional<std::optional<CursorReport>> take(std::deque<unsigned char>& queue, std::int32_t rows,
                                                    std::int32_t columns);
    // No answer came in time: the table stays in charge, and a late answer is dropped.
    void noAnswer();
    // A late answer among the `added` bytes just read is taken out, unseen.
    void dropLate(std::deque<unsigned char>& queue, std::size_t added);

private:
    bool awaiting_ = false;
    bool answeredOnce_ = false;
    bool gaveUp_ = false;
    // Late answers are looked for in this many bytes read after the wait ended, no more.
    std::size_t lateBudget_ = 0;
    std::size_t answerFrom_ = 0;
    Clock::time_point deadline_{};
};

} // namespace goblins
