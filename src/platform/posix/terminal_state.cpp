// SPDX-License-Identifier: MIT
// The POSIX terminal's signal-safe state: the settings given back and taken
// again, the handlers of deadly signals, stops and continues, a resized window
// and a broken pipe, and what they tell the code outside them.
#include "platform/posix/terminal_state.hpp"

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include <fcntl.h>
#include <unistd.h>

namespace goblins {

namespace {

// Handlers can reach only static storage, so everything they touch is here,
// in one place; every handler and every function they call is async-signal-safe.
struct HeldTerminal {
    int fd = -1;
    termios original{};
    termios keyMode{};
    // The game holds the terminal: key mode whenever it is in the foreground.
    volatile std::sig_atomic_t held = 0;
    // The terminal is in key mode now.
    volatile std::sig_atomic_t applied = 0;
    // The game stopped itself and has not yet been continued in the foreground.
    volatile std::sig_atomic_t stopPending = 0;
    // A continue came after the game's own stop, even one delivered early (qemu-user
    // delivers it inside the stop's handler, despite the handler's mask).
    volatile std::sig_atomic_t continuedSinceStop = 0;
    // Counts the continues in the foreground after such a stop.
    volatile std::sig_atomic_t continued = 0;
    volatile std::sig_atomic_t windowResized = 0;
    // A write of output is under way, and a SIGPIPE came during it.
    volatile std::sig_atomic_t writingOutput = 0;
    volatile std::sig_atomic_t pipeSignalled = 0;
    // A pipe to which a continue in the foreground and a resize write a byte, so that a wait
    // for input that was about to begin when they came still ends at once; -1 if none.
    int wakeRead = -1;
    int wakeWrite = -1;
};
HeldTerminal state; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// Stops interrupt the read they come in (a read from the background draws SIGTTIN),
// so that once continued the wait can show the line again before it reads on.
constexpr int stopFlags = 0;

void wake() {
    if (state.wakeWrite >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t ignored = write(state.wakeWrite, &byte, 1);
    }
}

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
// terminal belongs to the shell then.
bool gameInForeground() {
    const pid_t foreground = tcgetpgrp(state.fd);
    return foreground < 0 || foreground == getpgrp();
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
    while (!gameInForeground() && !isIgnoredOrBlocked(SIGTTOU) && tcgetattr(state.fd, &unchanged) == 0 &&
           (tcsetattr(state.fd, TCSANOW, &unchanged) == 0 || errno == EINTR)) {
    }
}

void setAction(int signalNumber, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    // A second signal waits until the first has given the terminal back.
    sigfillset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signalNumber, &action, nullptr);
}

void setDefaultAction(int signalNumber) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

bool isPending(int signalNumber) {
    sigset_t pending;
    sigemptyset(&pending);
    return sigpending(&pending) == 0 && sigismember(&pending, signalNumber) == 1;
}

void onDeadlySignal(int signalNumber) {
    giveBackTerminal();
    // SA_RESETHAND put the default action back; the signal stays blocked
    // until this returns and is then delivered again, so the exit tells it.
    raise(signalNumber);
}

void dieOf(int signalNumber) {
    giveBackTerminal();
    setDefaultAction(signalNumber);
    raise(signalNumber);
}

void onBrokenPipe(int signalNumber) {
    if (state.writingOutput != 0) {
        state.pipeSignalled = 1; // most likely the write's own: it fails with EPIPE and says so
        return;
    }
    dieOf(signalNumber);
}

void onStopSignal(int signalNumber) {
    const int savedErrno = errno;
    giveBackTerminal();
    state.stopPending = 1;
    state.continuedSinceStop = 0;
    setDefaultAction(signalNumber);
    sigset_t stopOnly;
    sigemptyset(&stopOnly);
    sigaddset(&stopOnly, signalNumber);
    // Blocked while the handler runs, the stop arrives once unblocked; the
    // process carries on from there when it is continued.
    raise(signalNumber);
    sigprocmask(SIG_UNBLOCK, &stopOnly, nullptr);
    setAction(signalNumber, onStopSignal, stopFlags);
    // The kernel drops a stop for an orphaned process group (no job-control
    // shell above the game, as under a terminal emulator or `setsid`): nobody
    // would ever continue it. A real stop ends with SIGCONT, held pending here
    // by this handler's mask; without one the game goes on, and keeps the terminal.
    if (state.continuedSinceStop == 0 && !isPending(SIGCONT)) {
        state.stopPending = 0;
        takeTerminal();
    }
    errno = savedErrno;
}

// Ends a stop of the game's own once it is in the foreground: counted, and the
// settings taken again. With every signal blocked, or in a handler.
bool endStopInForeground() {
    if (state.stopPending == 0 || !gameInForeground()) {
        return false;
    }
    state.stopPending = 0;
    state.continued = state.continued + 1;
    // A resize while the game was stopped signalled the job in front then, not the game.
    state.windowResized = 1;
    // The player may have changed the settings while the game was stopped:
    // those are the ones to play with and to give back.
    if (state.held != 0 && tcgetattr(state.fd, &state.original) == 0) {
        state.keyMode = makeKeyMode(state.original);
    }
    return true;
}

// Continued in the foreground (`fg`), key mode comes back and the line read
// is shown again; after `bg` the terminal stays as the shell left it until
// the game is in front again. A continue without a stop of the game's own changes nothing.
void onContinueSignal(int /*signalNumber*/) {
    const int savedErrno = errno;
    state.continuedSinceStop = 1;
    if (endStopInForeground()) {
        wake();
    }
    takeTerminal();
    errno = savedErrno;
}

void onWindowResize(int /*signalNumber*/) {
    state.windowResized = 1;
    wake();
}

// Those signals whose default action ends the process, by name, so that a
// system's harmless extras (SIGINFO, SIGWINCH, SIGURG) never end the game.
constexpr std::initializer_list<int> deadlySignals = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGSEGV,
    SIGALRM,   SIGTERM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

// Stops the game can be given from outside, besides the suspend key's.
constexpr std::initializer_list<int> stopSignals = {SIGTSTP, SIGTTIN, SIGTTOU};

void handleUnlessIgnored(int signalNumber, void (*handler)(int), int flags) {
    struct sigaction current {};
    if (sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
        return; // not a signal here, or ignored by whoever started the game
    }
    setAction(signalNumber, handler, flags);
}

int signalFor(LineSignal signal) {
    switch (signal) {
    case LineSignal::interrupt: return SIGINT;
    case LineSignal::quit: return SIGQUIT;
    case LineSignal::suspend: return SIGTSTP;
    }
    return SIGINT;
}

// Non-blocking: a full pipe already says what one more byte would.
void openContinueWake() {
    int ends[2] = {-1, -1};
    if (pipe(ends) != 0) {
        return;
    }
    for (const int end : ends) {
        fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
        fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    state.wakeRead = ends[0];
    state.wakeWrite = ends[1];
}

} // namespace

void installSignalHandlers() {
    openContinueWake();
    for (const int signalNumber : deadlySignals) {
        handleUnlessIgnored(signalNumber, onDeadlySignal, static_cast<int>(SA_RESETHAND));
    }
#ifdef SIGRTMIN
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
        handleUnlessIgnored(signalNumber, onDeadlySignal, static_cast<int>(SA_RESETHAND));
    }
#endif
    handleUnlessIgnored(SIGPIPE, onBrokenPipe, SA_RESTART);
    for (const int signalNumber : stopSignals) {
        handleUnlessIgnored(signalNumber, onStopSignal, stopFlags);
    }
    // Ignoring these at start changes nothing the game needs to keep.
    setAction(SIGCONT, onContinueSignal, SA_RESTART);
    setAction(SIGWINCH, onWindowResize, SA_RESTART);
}

bool holdTerminal(int fd) {
    state.fd = fd;
    waitForForeground();
    if (tcgetattr(fd, &state.original) != 0) {
        return false;
    }
    state.keyMode = makeKeyMode(state.original);
    state.held = 1;
    return true;
}

void takeTerminal() {
    if (state.held != 0 && state.applied == 0 && gameInForeground()) {
        tcsetattr(state.fd, TCSANOW, &state.keyMode);
        state.applied = 1;
    }
}

void giveBackTerminal() {
    if (state.applied != 0 && gameInForeground()) {
        tcsetattr(state.fd, TCSANOW, &state.original);
    }
    state.applied = 0;
}

void releaseTerminal() {
    state.held = 0;
    giveBackTerminal();
}

termios playerSettings() {
    // Not torn by a continue that takes them again meanwhile.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    const termios settings = state.original;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return settings;
}

void ignoreBrokenPipe() {
    setAction(SIGPIPE, SIG_IGN, 0);
}

void signalJob(LineSignal signal) {
    giveBackTerminal();
    // The game's own copy arrives before kill returns.
    kill(0, signalFor(signal));
    // Still here: the signal is ignored, or the stop is over.
    takeTerminal();
}

int wakeFd() {
    return state.wakeRead;
}

void drainWake() {
    char wakes[64];
    while (state.wakeRead >= 0 && read(state.wakeRead, wakes, sizeof wakes) > 0) {
    }
}

bool continuedInBackground() {
    return state.stopPending != 0 && state.continuedSinceStop != 0;
}

bool takeTerminalIfInFront() {
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous);
    const bool inFront = endStopInForeground();
    if (inFront) {
        takeTerminal();
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return inFront;
}

std::uint32_t continuations() {
    return static_cast<std::uint32_t>(state.continued);
}

bool takeWindowResized() {
    if (state.windowResized == 0) {
        return false;
    }
    state.windowResized = 0;
    return true;
}

void startOutputWrite() {
    state.pipeSignalled = 0;
    state.writingOutput = 1;
}

void endOutputWrite(bool pipeBroke) {
    state.writingOutput = 0;
    if (state.pipeSignalled != 0 && !pipeBroke) {
        dieOf(SIGPIPE); // sent from outside while the write went through
    }
    state.pipeSignalled = 0;
}

} // namespace goblins
