// SPDX-License-Identifier: MIT
// What the line editor asks the terminal: how wide it drew a character of a disputed
// width, and where its cursor went after a resize; and what it learns from the answers.
#pragma once

#include "console/drawn_widths.hpp"
#include "console/line_input.hpp"
#include "console/line_layout.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace goblins {

class LineQuestions {
public:
    // `ask` writes the question after the echo so far (false, or no function: the terminal
    // cannot answer); its answer is what `next` brings, a reply or timedOut.
    LineQuestions(std::function<bool()> ask, NextInput next) : ask_(std::move(ask)), next_(std::move(next)) {}

    // The widths the terminal answered that it drew clusters in.
    const LearnedWidths& learned() const { return learned_; }
    // How many times a question about a cluster was written so far.
    std::size_t questionsWritten() const { return written_; }
    // Asks how wide the terminal drew the cluster of `bytes` just echoed, the first time one
    // is met that was neither learned nor asked about: its answer, if one came. Typed bytes
    // wait in their order meanwhile; what else the wait met goes into `met`.
    std::optional<Input> askAbout(const std::string& bytes, std::vector<Input>& met);
    // Where the terminal's cursor stands; what else the wait met goes into `met`.
    std::optional<Input> askWhereTheCursorIs(std::vector<Input>& met) const;
    // Learns the columns the cursor moved over `cluster` (its `bytes`) on a line `width`
    // columns wide, from the terminal's `reply`. False where the answer tells no width.
    bool learnFrom(const Input& reply, const Cluster& cluster, const std::string& bytes, std::int32_t width);

private:
    std::optional<Input> awaitAnswer(std::vector<Input>& met) const;

    std::function<bool()> ask_;
    NextInput next_;
    LearnedWidths learned_;
    // The clusters the terminal was asked about: each once a run.
    std::unordered_set<std::string> asked_;
    std::size_t written_ = 0;
};

// How many rows above the cursor the line starts once the width went from `oldWidth` to
// `newWidth`: from the terminal's `reply` (none, or column 0: `asDrawn`, the rows as drawn).
std::int32_t rowsAboveOnceResized(Position cursor, std::int32_t oldWidth, std::int32_t newWidth,
                                  std::int32_t asDrawn, const std::optional<Input>& reply);

} // namespace goblins
