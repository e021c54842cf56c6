// SPDX-License-Identifier: MIT
// The POSIX platform: a terminal in key mode for the whole run, or plain
// streams when standard input is not a terminal; a sleeping pause.
#include "platform/keys.hpp"
#include "platform/platform.hpp"
#include "platform/stream_console.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <iostream>
#include <optional>
#include <thread>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace goblins {

namespace {

// ---- Terminal modes ---------------------------------------------------------

constexpr int terminalFd = STDIN_FILENO;
constexpr std::size_t initialOutputCapacity = 4096;

// Signal handlers can reach only static storage, so the saved settings live here.
struct TerminalModes {
    termios original{};
    termios keyMode{};
    volatile std::sig_atomic_t saved = 0;
    volatile std::sig_atomic_t inKeyMode = 0;
};
TerminalModes modes; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// tcsetattr is async-signal-safe, so these may run inside a handler.
void applyOriginalMode() {
    if (modes.saved != 0) {
        tcsetattr(terminalFd, TCSANOW, &modes.original);
    }
}

void applyKeyMode() {
    if (modes.saved != 0 && modes.inKeyMode != 0) {
        tcsetattr(terminalFd, TCSANOW, &modes.keyMode);
    }
}

termios makeKeyMode(const termios& original) {
    termios keys = original;
    // No echo, and every byte at once instead of whole edited lines.
    keys.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
    // Ctrl+C, Ctrl+Z, Ctrl+\ and Ctrl+V arrive as keys, not as signals or quoting.
    keys.c_lflag &= ~static_cast<tcflag_t>(ISIG | IEXTEN);
    // Ctrl+S and Ctrl+Q arrive as keys; Enter arrives as carriage return.
    keys.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    // Output processing stays on so that "\n" still starts a fresh line.
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    return keys;
}

// ---- Signals ----------------------------------------------------------------

// Every signal whose default action ends the process; SIGPIPE, for one, comes
// when the game's output is piped to a reader that has gone.
constexpr int terminatingSignals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,   SIGPIPE, SIGALRM, SIGUSR1,
                                      SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSEGV, SIGABRT,
                                      SIGBUS,  SIGFPE,  SIGILL,  SIGTRAP,   SIGSYS};

void onTerminatingSignal(int signalNumber) {
    applyOriginalMode();
    // SA_RESETHAND put the default action back; the signal stays blocked
    // until this returns and is then delivered again, so the exit tells it.
    raise(signalNumber);
}

void onStopSignal(int signalNumber);

void installStopHandler() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &action, nullptr);
}

void onStopSignal(int signalNumber) {
    const int savedErrno = errno;
    applyOriginalMode();
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(signalNumber, &stop, nullptr);
    sigset_t stopOnly;
    sigemptyset(&stopOnly);
    sigaddset(&stopOnly, signalNumber);
    // Blocked while the handler runs, the stop arrives once unblocked; the
    // process carries on from there when it is continued.
    raise(signalNumber);
    sigprocmask(SIG_UNBLOCK, &stopOnly, nullptr);
    installStopHandler();
    applyKeyMode();
    errno = savedErrno;
}

bool isIgnored(int signalNumber) {
    struct sigaction current {};
    sigaction(signalNumber, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

void installSignalHandlers() {
    for (const int signalNumber : terminatingSignals) {
        if (isIgnored(signalNumber)) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = onTerminatingSignal;
        // A second signal waits until the first has restored the terminal.
        sigfillset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(signalNumber, &action, nullptr);
    }
    if (!isIgnored(SIGTSTP)) {
        installStopHandler();
    }
}

// ---- Key reads ---------------------------------------------------------------

bool waitForInput(int timeoutMs) {
    pollfd request{terminalFd, POLLIN, 0};
    for (;;) {
        const int ready = poll(&request, 1, timeoutMs);
        if (ready >= 0) {
            return ready > 0;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

// One byte from the terminal itself, never from the buffered typed input.
std::optional<unsigned char> readTerminalByte() {
    for (;;) {
        unsigned char byte = 0;
        const ssize_t count = read(terminalFd, &byte, 1);
        if (count == 1) {
            return byte;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        return std::nullopt;
    }
}

void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return; // The output can no longer be written: drop it rather than retry forever.
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// While in scope, the terminal has the settings found at start: echo, line editing.
class LineMode {
public:
    LineMode() {
        modes.inKeyMode = 0;
        applyOriginalMode();
    }
    ~LineMode() {
        modes.inKeyMode = 1;
        applyKeyMode();
    }
    LineMode(const LineMode&) = delete;
    LineMode& operator=(const LineMode&) = delete;
};

class TerminalConsole final : public Console {
public:
    TerminalConsole() : lines_(std::cin, std::cout) {
        pending_.reserve(initialOutputCapacity);
        if (tcgetattr(terminalFd, &modes.original) != 0) {
            return;
        }
        modes.keyMode = makeKeyMode(modes.original);
        modes.saved = 1;
        modes.inKeyMode = 1;
        installSignalHandlers();
        applyKeyMode();
    }

    ~TerminalConsole() override {
        flush();
        modes.inKeyMode = 0;
        applyOriginalMode();
        modes.saved = 0;
    }

    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    Key readKey() override {
        flush();
        const auto byte = readTerminalByte();
        if (!byte) {
            return endOfInput;
        }
        return decodeKey(*byte, [](std::chrono::milliseconds wait) -> std::optional<unsigned char> {
            if (!waitForInput(static_cast<int>(wait.count()))) {
                return std::nullopt;
            }
            return readTerminalByte();
        });
    }

    void readLine(std::string& text) override {
        flush();
        const LineMode lineMode;
        lines_.readLine(text);
    }

    bool readNumber(std::int32_t& value) override {
        flush();
        const LineMode lineMode;
        return lines_.readNumber(value);
    }

    void skipChar() override { lines_.skipChar(); }
    void write(std::string_view text) override { pending_ += text; }
    void flush() override {
        writeAll(STDOUT_FILENO, pending_);
        pending_.clear();
    }

private:
    // Typed input only; output collects in pending_ and leaves in one write.
    StreamConsole lines_;
    std::string pending_;
};

// ---- Pause ---------------------------------------------------------------------

class SleepingPause final : public Pause {
public:
    void sleepFor(std::int32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

} // namespace

std::unique_ptr<Pause> openPause() {
    return std::make_unique<SleepingPause>();
}

std::unique_ptr<Console> openConsole() {
    // Our own buffers: each command's output leaves in one write at the next read.
    std::ios::sync_with_stdio(false);
    if (isatty(terminalFd) != 0) {
        return std::make_unique<TerminalConsole>();
    }
    return std::make_unique<StreamConsole>(std::cin, std::cout);
}

} // namespace goblins
