// SPDX-License-Identifier: MIT
// The signal handlers of the POSIX terminal: deadly signals, stops and
// continues, a resized window and a broken pipe.
#include "platform/posix/signals.hpp"

#include "platform/posix/terminal_hold.hpp"

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include <fcntl.h>
#include <unistd.h>

namespace goblins {

namespace {

// Handlers can reach only static storage: these flags tell the code
// outside them what happened. Every handler is async-signal-safe.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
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
// A pipe to which a continue in the foreground writes a byte, so that a wait for input
// that was about to begin when the continue came still ends at once; -1 if none.
int continueWakeRead = -1;
int continueWakeWrite = -1;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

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
    if (writingOutput != 0) {
        pipeSignalled = 1; // most likely the write's own: it fails with EPIPE and says so
        return;
    }
    dieOf(signalNumber);
}

void onStopSignal(int signalNumber) {
    const int savedErrno = errno;
    giveBackTerminal();
    stopPending = 1;
    continuedSinceStop = 0;
    setDefaultAction(signalNumber);
    sigset_t stopOnly;
    sigemptyset(&stopOnly);
    sigaddset(&stopOnly, signalNumber);
    // Blocked while the handler runs, the stop arrives once unblocked; the
    // process carries on from there when it is continued.
    raise(signalNumber);
    sigprocmask(SIG_UNBLOCK, &stopOnly, nullptr);
    setAction(signalNumber, onStopSignal, SA_RESTART);
    // The kernel drops a stop for an orphaned process group (no job-control
    // shell above the game, as under a terminal emulator or `setsid`): nobody
    // would ever continue it. A real stop ends with SIGCONT, held pending here
    // by this handler's mask; without one the game goes on, and keeps the terminal.
    if (continuedSinceStop == 0 && !isPending(SIGCONT)) {
        stopPending = 0;
        takeTerminal();
    }
    errno = savedErrno;
}

// Continued in the foreground (`fg`), key mode comes back and the line read
// is shown again; after `bg` the terminal stays as the shell left it until
// the next `fg`. A continue without a stop of the game's own changes nothing.
void onContinueSignal(int /*signalNumber*/) {
    const int savedErrno = errno;
    continuedSinceStop = 1;
    if (stopPending != 0 && gameInForeground()) {
        stopPending = 0;
        continued = continued + 1;
        if (continueWakeWrite >= 0) {
            const char wake = 1;
            [[maybe_unused]] const ssize_t ignored = write(continueWakeWrite, &wake, 1);
        }
    }
    takeTerminal();
    errno = savedErrno;
}

void onWindowResize(int /*signalNumber*/) {
    windowResized = 1;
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
    continueWakeRead = ends[0];
    continueWakeWrite = ends[1];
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
        handleUnlessIgnored(signalNumber, onStopSignal, SA_RESTART);
    }
    // Ignoring these at start changes nothing the game needs to keep.
    setAction(SIGCONT, onContinueSignal, SA_RESTART);
    setAction(SIGWINCH, onWindowResize, SA_RESTART);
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

int continueWakeFd() {
    return continueWakeRead;
}

void drainContinueWake() {
    char wakes[64];
    while (continueWakeRead >= 0 && read(continueWakeRead, wakes, sizeof wakes) > 0) {
    }
}

std::uint32_t continuations() {
    return static_cast<std::uint32_t>(continued);
}

bool takeWindowResized() {
    if (windowResized == 0) {
        return false;
    }
    windowResized = 0;
    return true;
}

void startOutputWrite() {
    pipeSignalled = 0;
    writingOutput = 1;
}

void endOutputWrite(bool pipeBroke) {
    writingOutput = 0;
    if (pipeSignalled != 0 && !pipeBroke) {
        dieOf(SIGPIPE); // sent from outside while the write went through
    }
    pipeSignalled = 0;
}

} // namespace goblins
