// SPDX-License-Identifier: MIT
// The web platform: the page's terminal (xterm.js) as one ordered stream of typed
// bytes, and a pause on a browser timer; every wait yields to the browser (ASYNCIFY).
#include "console/key_mode_console.hpp"
#include "platform/platform.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <iterator>
#include <string_view>

#include <emscripten.h>

// ---- The page's side -------------------------------------------------------------
// The page hands the module `typed` (a queue of typed bytes with an awaitable take)
// and `terminal` (write, cols, close) when it creates it. JavaScript, which the C++
// formatter would mangle.
// clang-format off

// Up to `capacity` typed bytes into `buffer`, waiting at most `timeoutMs` (-1: for
// ever) for the first; 0 when the wait ran out, -1 when the input has ended.
EM_ASYNC_JS(int, goblinsTakeTyped, (unsigned char* buffer, int capacity, int timeoutMs), {
    const bytes = await Module['typed'].take(capacity, timeoutMs);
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

// The game is done with the terminal: its farewell is written.
EM_JS(void, goblinsCloseTerminal, (), {
    Module['terminal'].close();
});

EM_JS(int, goblinsTerminalColumns, (), {
    return Module['terminal'].cols() | 0;
});
// clang-format on

namespace goblins {

namespace {

constexpr std::size_t readChunk = 4096;

class PageTerminal final : public ByteTerminal {
public:
    Read readBytes(std::deque<unsigned char>& queue, std::chrono::milliseconds wait) override {
        const int timeoutMs = wait == waitForInput ? -1 : static_cast<int>(wait.count());
        std::array<unsigned char, readChunk> buffer{};
        const int count = goblinsTakeTyped(buffer.data(), static_cast<int>(buffer.size()), timeoutMs);
        if (count < 0) {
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

    // A tab has no shell to return to and no job control: Ctrl+C, Ctrl+\ and
    // Ctrl+Z at a line prompt are dropped, and closing the tab ends the game.
    void raise(LineSignal /*signal*/) override {}

    std::int32_t columns() const override { return goblinsTerminalColumns(); }
};

class PageConsole final : public KeyModeConsole {
public:
    PageConsole() : KeyModeConsole(terminal_, EditingKeys{}) {}
    ~PageConsole() override {
        flush();
        goblinsCloseTerminal();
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

std::unique_ptr<Console> openConsole() {
    return std::make_unique<PageConsole>();
}

std::unique_ptr<Pause> openPause() {
    return std::make_unique<TimerPause>();
}

} // namespace goblins
