// SPDX-License-Identifier: MIT
// The web platform: the page's terminal (xterm.js) as one ordered stream of typed
// bytes, and a pause on a browser timer; every wait yields to the browser (ASYNCIFY).
#include "console/key_mode_console.hpp"
#include "console/text.hpp"
#include "platform/platform.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <iterator>
#include <string_view>
#include <vector>

#include <emscripten.h>

// ---- The page's side -------------------------------------------------------------
// The page hands the module `typed` (a queue of typed bytes with an awaitable take),
// `terminal` (write, echo, cols, close) and `measure` (a text to count the columns of,
// for tests) when it creates it. JavaScript, which the C++ formatter would mangle.
// clang-format off

// Up to `capacity` typed bytes into `buffer`, waiting at most `timeoutMs` (-1: for
// ever) for the first; 0 when the wait ran out, -1 when the input has ended, -2 when
// the terminal was resized.
EM_ASYNC_JS(int, goblinsTakeTyped, (unsigned char* buffer, int capacity, int timeoutMs), {
    const bytes = await Module['typed'].take(capacity, timeoutMs);
    if (bytes === 'resized') {
        return -2;
    }
    if (!bytes) {
        return -1;
    }
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});

// A copy: the terminal parses later, when the heap may hold something else.
EM_JS(void, goblinsWriteTerminal, (const char* text, int length), {
    Module['terminal'].write(HEAPU8.slice(text, text + length));
});

// The echo of what is typed, which a screen reader does not hear again.
EM_JS(void, goblinsWriteEcho, (const char* text, int length), {
    Module['terminal'].echo(HEAPU8.slice(text, text + length));
});

// The game is done with the terminal: its farewell is written, and what was typed
// after the end goes back to the page, for the next game.
EM_JS(void, goblinsCloseTerminal, (const unsigned char* leftOver, int length), {
    Module['terminal'].close(HEAPU8.slice(leftOver, leftOver + length));
});

// The page's text to measure into `buffer`, up to `capacity` bytes: its length.
EM_JS(int, goblinsTextToMeasure, (char* buffer, int capacity), {
    const text = Module['measure'].text.subarray(0, capacity);
    HEAPU8.set(text, buffer);
    return text.length;
});

// The text as the game shows it, handed back to the page beside its count.
EM_JS(void, goblinsShownToMeasure, (const char* shown, int length), {
    Module['measure'].shown = new TextDecoder().decode(HEAPU8.slice(shown, shown + length));
});

EM_JS(int, goblinsTerminalColumns, (), {
    return Module['terminal'].cols() | 0;
});
// clang-format on

namespace goblins {

namespace {

constexpr std::size_t readChunk = 4096;
constexpr int takeEnded = -1;
constexpr int takeResized = -2;

class PageTerminal final : public ByteTerminal {
public:
    Read readBytes(std::deque<unsigned char>& queue, std::chrono::milliseconds wait) override {
        queue_ = &queue;
        const int timeoutMs = wait == waitForInput ? -1 : static_cast<int>(wait.count());
        std::array<unsigned char, readChunk> buffer{};
        const int count = goblinsTakeTyped(buffer.data(), static_cast<int>(buffer.size()), timeoutMs);
        if (count == takeResized) {
            // As after a continue: the line being read is drawn again, at the new width.
            ++redraws_;
            return Read::interrupted;
        }
        if (count == takeEnded) {
            return Read::ended;
        }
        if (count == 0) {
            return Read::timedOut;
        }
        queue.insert(queue.end(), buffer.begin(), std::next(buffer.begin(), count));
        return Read::bytes;
    }

    void writeOutput(std::string_view text) override {
        goblinsWriteTerminal(text.data(), static_cast<int>(text.size()));
    }

    void writeEcho(std::string_view text) override {
        goblinsWriteEcho(text.data(), static_cast<int>(text.size()));
    }

    // A tab has no shell to return to and no job control: Ctrl+C, Ctrl+\ and
    // Ctrl+Z at a line prompt are dropped, and closing the tab ends the game.
    void raise(LineSignal /*signal*/) override {}

    std::uint32_t continuations() const override { return redraws_; }

    std::int32_t columns() const override { return goblinsTerminalColumns(); }
    // xterm.js answers where its cursor stands, and its attributes.
    bool answersQueries() const override { return true; }

    // The bytes read but not yet taken by the game.
    std::vector<unsigned char> leftOver() const {
        return queue_ == nullptr ? std::vector<unsigned char>{}
                                 : std::vector<unsigned char>(queue_->begin(), queue_->end());
    }

private:
    // The console's queue, which readBytes fills: what it still holds at the end was
    // typed for the next game.
    const std::deque<unsigned char>* queue_ = nullptr;
    std::uint32_t redraws_ = 0;
};

class PageConsole final : public KeyModeConsole {
public:
    PageConsole() : KeyModeConsole(terminal_, EditingKeys{}) {}
    ~PageConsole() override {
        flush();
        const std::vector<unsigned char> leftOver = terminal_.leftOver();
        goblinsCloseTerminal(leftOver.data(), static_cast<int>(leftOver.size()));
    }

    PageConsole(const PageConsole&) = delete;
    PageConsole& operator=(const PageConsole&) = delete;

private:
    PageTerminal terminal_;
};

// The browser runs the page while the game waits on its timer.
class TimerPause final : public Pause {
public:
    void sleepFor(std::int32_t milliseconds) override {
        emscripten_sleep(static_cast<unsigned int>(milliseconds));
    }
};

} // namespace

// The columns the game counts for the page's text to measure, and the text as the game
// shows it: the tests write the one to the page's terminal and compare with the other.
extern "C" EMSCRIPTEN_KEEPALIVE int goblinsMeasure() {
    std::array<char, 1024> text{};
    const int length = goblinsTextToMeasure(text.data(), static_cast<int>(text.size()));
    const std::string_view measured(text.data(), static_cast<std::size_t>(length));
    const std::string shown = shownText(measured);
    goblinsShownToMeasure(shown.c_str(), static_cast<int>(shown.size()));
    return displayWidth(measured);
}

std::unique_ptr<Console> openConsole() {
    return std::make_unique<PageConsole>();
}

std::unique_ptr<Pause> openPause() {
    return std::make_unique<TimerPause>();
}

} // namespace goblins
