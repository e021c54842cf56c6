// SPDX-License-Identifier: MIT
// The POSIX platform: the terminal in key mode for the whole run, read as one
// ordered stream of bytes, or plain streams when standard input is not a
// terminal; a sleeping pause.
#include "platform/terminal_posix.hpp"

#include "platform/key_mode_console.hpp"
#include "platform/platform.hpp"
#include "platform/stream_console.hpp"

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <iterator>
#include <optional>
#include <thread>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace goblins {

namespace {

// ---- The terminal's settings ---------------------------------------------------

// Signal handlers can reach only static storage, so the settings live here.
struct TerminalModes {
    int fd = -1;
    termios original{};
    termios keyMode{};
    // The game holds the terminal: key mode whenever it is in the foreground.
    volatile std::sig_atomic_t held = 0;
    // The terminal is in key mode now.
    volatile std::sig_atomic_t applied = 0;
    // Counts the times the game was continued after a stop.
    volatile std::sig_atomic_t continued = 0;
};
TerminalModes modes; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

termios makeKeyMode(const termios& original) {
    termios keys = original;
    // No echo and no line editing by the terminal: the game does both itself.
    keys.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
    // Ctrl+C, Ctrl+Z, Ctrl+\ and Ctrl+V arrive as bytes, not as signals or quoting.
    keys.c_lflag &= ~static_cast<tcflag_t>(ISIG | IEXTEN);
    // Ctrl+S and Ctrl+Q arrive as bytes; Enter and every other byte arrive unchanged.
    keys.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    // Output processing stays on so that "\n" starts a fresh line.
    keys.c_oflag |= static_cast<tcflag_t>(OPOST | ONLCR);
    // Each read waits for at least one byte, however long it takes.
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    return keys;
}

// Changing the terminal from the background would stop the game, and the
// terminal belongs to the shell then. Async-signal-safe, as is all below.
bool inForeground() {
    const pid_t foreground = tcgetpgrp(modes.fd);
    return foreground < 0 || foreground == getpgrp();
}

void giveBackTerminal() {
    if (modes.applied != 0 && inForeground()) {
        tcsetattr(modes.fd, TCSANOW, &modes.original);
    }
    modes.applied = 0;
}

void takeTerminal() {
    if (modes.held != 0 && modes.applied == 0 && inForeground()) {
        tcsetattr(modes.fd, TCSANOW, &modes.keyMode);
        modes.applied = 1;
    }
}

bool isIgnoredOrBlocked(int signalNumber) {
    struct sigaction current {};
    sigaction(signalNumber, nullptr, &current);
    sigset_t blocked;
    sigprocmask(SIG_BLOCK, nullptr, &blocked);
    return current.sa_handler == SIG_IGN || sigismember(&blocked, signalNumber) == 1;
}

// Started in the background (`goblins &`), the game stops as any background job
// does that sets the terminal (the kernel sees to it: an orphaned job gets an
// error instead), and takes the terminal's settings once in front.
void waitForForeground() {
    termios unchanged{};
    while (!inForeground() && !isIgnoredOrBlocked(SIGTTOU) && tcgetattr(modes.fd, &unchanged) == 0 &&
           tcsetattr(modes.fd, TCSANOW, &unchanged) == 0) {
    }
}

// ---- Signals -------------------------------------------------------------------

template <typename Call>
auto retryOnInterrupt(Call call) {
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR) {
            return result;
        }
    }
}

void onDeadlySignal(int signalNumber) {
    giveBackTerminal();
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
    giveBackTerminal();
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
    errno = savedErrno;
}

// Continued in the foreground (`fg`), key mode comes back; after `bg` the
// terminal stays as the shell left it until the next `fg`.
void onContinueSignal(int /*signalNumber*/) {
    const int savedErrno = errno;
    modes.continued = modes.continued + 1;
    takeTerminal();
    errno = savedErrno;
}

bool endsTheProcess(int signalNumber) {
    switch (signalNumber) {
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH:
    case SIGKILL:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU: return false;
    default: return true;
    }
}

void handle(int signalNumber, void (*handler)(int), int flags) {
    struct sigaction current {};
    if (sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
        return; // not a signal here, or ignored by whoever started the game
    }
    struct sigaction action {};
    action.sa_handler = handler;
    // A second signal waits until the first has given the terminal back.
    sigfillset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signalNumber, &action, nullptr);
}

void installSignalHandlers() {
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        if (endsTheProcess(signalNumber)) {
            handle(signalNumber, onDeadlySignal, static_cast<int>(SA_RESETHAND));
        }
    }
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
        handle(signalNumber, onDeadlySignal, static_cast<int>(SA_RESETHAND));
    }
    handle(SIGTSTP, onStopSignal, SA_RESTART);
    handle(SIGCONT, onContinueSignal, SA_RESTART);
}

// ---- Output --------------------------------------------------------------------

[[noreturn]] void failToWrite(int error) {
    giveBackTerminal();
    const std::string message = std::string("goblins: write error: ") + std::strerror(error) + "\n";
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, message.data(), message.size());
    _exit(1);
}

// Waits until the descriptor is ready; false if `timeout` passed first.
bool waitUntilReady(int fd, short events, int timeoutMs) {
    pollfd request{fd, events, 0};
    return retryOnInterrupt([&] { return poll(&request, 1, timeoutMs); }) > 0;
}

void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = retryOnInterrupt([&] { return ::write(fd, text.data(), text.size()); });
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            waitUntilReady(fd, POLLOUT, -1);
            continue;
        }
        if (written <= 0) {
            failToWrite(written < 0 ? errno : EIO);
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// ---- The console -----------------------------------------------------------------

EditingKeys editingKeysOf(const termios& settings) {
    EditingKeys keys;
    keys.erase = settings.c_cc[VERASE];
    keys.kill = settings.c_cc[VKILL];
    keys.wordErase = settings.c_cc[VWERASE];
    keys.endOfFile = settings.c_cc[VEOF];
    keys.interrupt = settings.c_cc[VINTR];
    keys.quit = settings.c_cc[VQUIT];
    keys.suspend = settings.c_cc[VSUSP];
#if defined(VLNEXT) && defined(VREPRINT)
    keys.literalNext = settings.c_cc[VLNEXT];
    keys.reprint = settings.c_cc[VREPRINT];
#endif
    return keys;
}

int signalFor(LineSignal signal) {
    switch (signal) {
    case LineSignal::interrupt: return SIGINT;
    case LineSignal::quit: return SIGQUIT;
    case LineSignal::suspend: return SIGTSTP;
    }
    return SIGINT;
}

constexpr std::size_t readChunk = 4096;

// The terminal's side of the console: its bytes, its output, its signals.
class PosixTerminal final : public ByteTerminal {
public:
    PosixTerminal(int inFd, int outFd) : in_(inFd), out_(outFd) {}

    Read readBytes(std::deque<unsigned char>& queue, std::chrono::milliseconds wait) override {
        const int timeoutMs = wait == waitForInput ? -1 : static_cast<int>(wait.count());
        for (;;) {
            pollfd request{in_, POLLIN, 0};
            const int ready = poll(&request, 1, timeoutMs);
            if (ready < 0 && errno == EINTR) {
                return Read::interrupted;
            }
            if (ready == 0) {
                return Read::timedOut;
            }
            std::array<unsigned char, readChunk> buffer{};
            const ssize_t count = retryOnInterrupt([&] { return ::read(in_, buffer.data(), buffer.size()); });
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                continue; // a terminal opened non-blocking: poll waits instead
            }
            if (count <= 0) {
                return Read::ended; // hung up or unreadable
            }
            queue.insert(queue.end(), buffer.begin(), std::next(buffer.begin(), count));
            return Read::bytes;
        }
    }

    void writeOutput(std::string_view text) override { writeAll(out_, text); }

    void raise(LineSignal signal) override { ::raise(signalFor(signal)); }

    std::uint32_t continuations() const override { return static_cast<std::uint32_t>(modes.continued); }

private:
    int in_;
    int out_;
};

EditingKeys takeSettings(int fd) {
    modes.fd = fd;
    waitForForeground();
    if (tcgetattr(fd, &modes.original) != 0) {
        return {};
    }
    modes.keyMode = makeKeyMode(modes.original);
    modes.held = 1;
    return editingKeysOf(modes.original);
}

// The terminal in key mode from construction to destruction.
class TerminalConsole final : public KeyModeConsole {
public:
    TerminalConsole(int inFd, int outFd, EditingKeys keys)
        : KeyModeConsole(terminal_, keys), terminal_(inFd, outFd) {
        takeTerminal();
    }

    ~TerminalConsole() override {
        flush();
        modes.held = 0;
        giveBackTerminal();
    }

    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

private:
    PosixTerminal terminal_;
};

// ---- Pause ---------------------------------------------------------------------

class SleepingPause final : public Pause {
public:
    void sleepFor(std::int32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

} // namespace

std::unique_ptr<Console> openTerminal(int inFd, int outFd) {
    const EditingKeys keys = takeSettings(inFd);
    return std::make_unique<TerminalConsole>(inFd, outFd, keys);
}

std::unique_ptr<Pause> openPause() {
    return std::make_unique<SleepingPause>();
}

std::unique_ptr<Console> openConsole() {
    // Our own buffers: each command's output leaves in one write at the next read.
    std::ios::sync_with_stdio(false);
    if (isatty(STDIN_FILENO) != 0) {
        installSignalHandlers();
        return openTerminal(STDIN_FILENO, STDOUT_FILENO);
    }
    return std::make_unique<StreamConsole>(std::cin, std::cout, [] { failToWrite(errno); });
}

} // namespace goblins
