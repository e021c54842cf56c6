// SPDX-License-Identifier: MIT
// Finding the terminal's answers among the typed bytes.
#include "console/terminal_answers.hpp"

#include <algorithm>

namespace goblins {

namespace {

constexpr unsigned char escape = 0x1B;
// Bytes read after a wait given up in which a late answer is still looked for.
constexpr std::size_t lateAnswerWindow = 4096;
// The longest answer looked back for across the end of a read.
constexpr std::size_t longestAnswer = 64;

bool isDigit(unsigned char byte) {
    return byte >= '0' && byte <= '9';
}

// A sequence found in the queue: where it starts and ends.
struct Found {
    std::size_t start;
    std::size_t end;
};

// "ESC [ ? digits and semicolons c", whole, from `from` on.
std::optional<Found> findAttributes(const std::deque<unsigned char>& queue, std::size_t from) {
    for (std::size_t at = from; at + 2 < queue.size(); ++at) {
        if (queue[at] != escape || queue[at + 1] != '[' || queue[at + 2] != '?') {
            continue;
        }
        std::size_t end = at + 3;
        while (end < queue.size() && (isDigit(queue[end]) || queue[end] == ';')) {
            ++end;
        }
        if (end < queue.size() && queue[end] == 'c') {
            return Found{at, end + 1};
        }
    }
    return std::nullopt;
}

// "digits" at `at`, moving past them; nullopt if none, or more than a screen needs.
std::optional<std::int32_t> numberAt(const std::deque<unsigned char>& queue, std::size_t& at,
                                     std::size_t end) {
    std::int32_t value = 0;
    const std::size_t first = at;
    while (at < end && isDigit(queue[at]) && at - first < 6) {
        value = value * 10 + (queue[at] - '0');
        ++at;
    }
    if (at == first || (at < end && isDigit(queue[at]))) {
        return std::nullopt;
    }
    return value;
}

// "ESC [ row ; column R" at `at`.
std::optional<CursorReport> reportAt(const std::deque<unsigned char>& queue, std::size_t at, std::size_t end,
                                     std::size_t& after) {
    if (at + 1 >= end || queue[at] != escape || queue[at + 1] != '[') {
        return std::nullopt;
    }
    std::size_t next = at + 2;
    const auto row = numberAt(queue, next, end);
    if (!row || next >= end || queue[next] != ';') {
        return std::nullopt;
    }
    ++next;
    const auto column = numberAt(queue, next, end);
    if (!column || next >= end || queue[next] != 'R') {
        return std::nullopt;
    }
    after = next + 1;
    return CursorReport{*row, *column};
}

bool plausible(const CursorReport& report, std::int32_t rows, std::int32_t columns) {
    return report.row >= 1 && report.column >= 1 && (rows == 0 || report.row <= rows) &&
           (columns == 0 || report.column <= columns);
}

void erase(std::deque<unsigned char>& queue, const Found& found) {
    const auto start = queue.begin() + static_cast<std::ptrdiff_t>(found.start);
    queue.erase(start, start + static_cast<std::ptrdiff_t>(found.end - found.start));
}

} // namespace

void TerminalAnswers::asked(std::size_t queued, Clock::time_point now) {
    awaiting_ = true;
    answerFrom_ = queued;
    deadline_ = now + (answeredOnce_ ? laterWait : firstWait);
}

std::chrono::milliseconds TerminalAnswers::left(Clock::time_point now) const {
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(deadline_ - now),
                    std::chrono::milliseconds(0));
}

std::optional<std::optional<CursorReport>> TerminalAnswers::take(std::deque<unsigned char>& queue,
                                                                 std::int32_t rows, std::int32_t columns) {
    const auto attributes = findAttributes(queue, answerFrom_);
    if (!attributes) {
        return std::nullopt;
    }
    // The last plausible report before the attributes is the answer: a key that looks like
    // one (Shift+F3 is ESC [ 1 ; 2 R) typed while the question was on its way stays a key.
    std::optional<CursorReport> report;
    std::optional<Found> reportFound;
    for (std::size_t at = answerFrom_; at < attributes->start; ++at) {
        std::size_t after = 0;
        const auto candidate = reportAt(queue, at, attributes->start, after);
        if (candidate && plausible(*candidate, rows, columns)) {
            report = candidate;
            reportFound = Found{at, after};
        }
    }
    erase(queue, *attributes);
    if (reportFound) {
        erase(queue, *reportFound);
    }
    awaiting_ = false;
    answeredOnce_ = true;
    return report;
}

void TerminalAnswers::noAnswer() {
    awaiting_ = false;
    gaveUp_ = true;
    lateBudget_ = lateAnswerWindow;
}

void TerminalAnswers::dropLate(std::deque<unsigned char>& queue, std::size_t added) {
    if (lateBudget_ == 0 || added > queue.size()) {
        return;
    }
    const std::size_t readFrom = queue.size() - added;
    const std::size_t from = readFrom > longestAnswer ? readFrom - longestAnswer : 0;
    if (const auto attributes = findAttributes(queue, from)) {
        // The cursor report just before it goes with it.
        std::size_t start = attributes->start;
        for (std::size_t at = attributes->start > longestAnswer ? attributes->start - longestAnswer : 0;
             at < attributes->start; ++at) {
            std::size_t after = 0;
            if (reportAt(queue, at, attributes->start, after) && after == attributes->start) {
                start = at;
                break;
            }
        }
        erase(queue, {start, attributes->end});
        lateBudget_ = 0;
        return;
    }
    lateBudget_ = added >= lateBudget_ ? 0 : lateBudget_ - added;
}

} // namespace goblins
