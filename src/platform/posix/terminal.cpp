// SPDX-License-Identifier: MIT
// The POSIX platform: the terminal in key mode for the whole run, read as one
// ordered stream of bytes, or plain streams when standard input is not a
// terminal; a sleeping pause. Its settings and signals are terminal_state's.
#include "platform/posix/terminal.hpp"

#include "console/key_mode_console.hpp"
#include "console/stream_console.hpp"
#include "platform/platform.hpp"
#include "platform/posix/terminal_state.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <iterator>
#include <optional>
#include <thread>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace goblins {

namespace {

// ---- Errors --------------------------------------------------------------------

template <typename Call> auto retryOnInterrupt(Call call) {
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR) {
            return result;
        }
    }
}

[[noreturn]] void failWith(const char* what, int error) {
    giveBackTerminal();
    const std::string message = std::string("goblins: ") + what + ": " + std::strerror(error) + "\n";
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, message.data(), message.size());
    _exit(1);
}

[[noreturn]] void failToWrite(int error) {
    failWith("write error", error);
}

[[noreturn]] void failToRead(int error) {
    failWith("read error", error);
}

// `goblins <&-`, or a standard input opened for writing only (as nohup leaves it).
void requireReadableInput() {
    const int flags = fcntl(STDIN_FILENO, F_GETFL);
    if (flags < 0) {
        failToRead(errno);
    }
    if ((flags & O_ACCMODE) == O_WRONLY) {
        failToRead(EBADF);
    }
}

// ---- Output --------------------------------------------------------------------

// Waits until the descriptor is ready; false if `timeout` passed first.
bool waitUntilReady(int fd, short events, int timeoutMs) {
    pollfd request{fd, events, 0};
    return retryOnInterrupt([&] { return poll(&request, 1, timeoutMs); }) > 0;
}

ssize_t writeSome(int fd, std::string_view text) {
    startOutputWrite();
    const ssize_t written = retryOnInterrupt([&] { return ::write(fd, text.data(), text.size()); });
    const int error = errno;
    endOutputWrite(written < 0 && error == EPIPE);
    errno = error;
    return written;
}

void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = writeSome(fd, text);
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

// The terminal's kind as the player's environment names it (TERM), empty if unset.
std::string_view terminalName() {
    const char* name = std::getenv("TERM"); // NOLINT(concurrency-mt-unsafe): read before any thread
    return name == nullptr ? std::string_view() : std::string_view(name);
}

// A terminal that moves no cursor (TERM=dumb).
bool isDumbTerminal() {
    return terminalName() == "dumb";
}

// A terminal that may be asked questions: one on both ends, of a kind that is named and
// moves its cursor. Piped and scripted sessions are never asked.
bool mayBeQueried(int inFd, int outFd) {
    return isatty(inFd) != 0 && isatty(outFd) != 0 && !terminalName().empty() && !isDumbTerminal();
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The player's locale, as the environment names it.
bool localeIsUtf8() {
    // NOLINTBEGIN(concurrency-mt-unsafe): read before any thread
    return localeNamesUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
    // NOLINTEND(concurrency-mt-unsafe)
}

// The editing keys, and what the player's settings say the line prompts honour.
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
#ifdef IUTF8
    // A terminal is UTF-8 if its settings say so (IUTF8) or the player's locale does:
    // some leave IUTF8 off (docker attach, older ssh clients). Where neither does, it
    // has one character per byte.
    keys.utf8 = (settings.c_iflag & IUTF8) != 0 || localeIsUtf8();
#endif
    // stty -isig: Ctrl+C, Ctrl+\ and Ctrl+Z are text.
    if ((settings.c_lflag & ISIG) == 0) {
        keys.interrupt = keys.quit = keys.suspend = 0;
    }
    // stty -iexten: word erase, literal next and reprint are text.
    if ((settings.c_lflag & IEXTEN) == 0) {
        keys.wordErase = keys.literalNext = keys.reprint = 0;
    }
    // stty ixon: Ctrl+S and Ctrl+Q are the terminal's flow control, never text.
    if ((settings.c_iflag & IXON) != 0) {
        keys.stop = settings.c_cc[VSTOP];
        keys.start = settings.c_cc[VSTART];
    }
    // stty -echo asks for no echo; without line editing (as another program's own
    // line editor leaves the terminal for the next), echo off says nothing.
    keys.echo = (settings.c_lflag & ICANON) == 0 || (settings.c_lflag & ECHO) != 0;
    return keys;
}

bool isReadWrite(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) == O_RDWR;
}

// The echo goes where the player types, as the terminal's own echo would: to
// the output if that is a terminal, else to the terminal the keys come from.
// Returns the descriptor and whether it was opened here.
std::pair<int, bool> echoDescriptor(int inFd, int outFd) {
    if (isatty(outFd) != 0 || isReadWrite(inFd)) {
        return {isatty(outFd) != 0 ? outFd : inFd, false};
    }
    std::array<char, 256> name{};
    if (ttyname_r(inFd, name.data(), name.size()) == 0) {
        const int fd = open(name.data(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            return {fd, true};
        }
    }
    return {outFd, false};
}

// Whether the prompts show where the player types: at a terminal, and through
// a pipe that may well end on it (`goblins | tee log`), but not in a file.
bool outputMayBeOnScreen(int outFd) {
    struct stat status {};
    return isatty(outFd) != 0 || fstat(outFd, &status) != 0 || S_ISFIFO(status.st_mode) ||
           S_ISSOCK(status.st_mode);
}

// The window's size, 0 by 0 when unknown.
winsize windowSize(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0) {
        return winsize{};
    }
    return size;
}

constexpr std::size_t readChunk = 4096;
// How often a game continued in the background looks whether it is in front again.
constexpr int frontCheckMs = 100;

// The terminal's side of the console: its bytes, its output, its signals.
class PosixTerminal final : public ByteTerminal {
public:
    PosixTerminal(int inFd, int outFd)
        : in_(inFd), out_(outFd), outputOnEchoScreen_(outputMayBeOnScreen(outFd)),
          mayBeQueried_(mayBeQueried(inFd, outFd)) {
        std::tie(echo_, ownsEcho_) = echoDescriptor(inFd, outFd);
    }
    ~PosixTerminal() override {
        if (ownsEcho_) {
            close(echo_);
        }
    }
    PosixTerminal(const PosixTerminal&) = delete;
    PosixTerminal& operator=(const PosixTerminal&) = delete;

    Read readBytes(std::deque<unsigned char>& queue, std::chrono::milliseconds wait) override {
        const int timeoutMs = wait == waitForInput ? -1 : static_cast<int>(wait.count());
        for (;;) {
            const std::optional<Read> done =
                continuedInBackground() ? waitToBeInFront(timeoutMs) : waitAndRead(queue, timeoutMs);
            if (done) {
                return *done;
            }
        }
    }

    // Nothing: to wait again.
    std::optional<Read> waitAndRead(std::deque<unsigned char>& queue, int timeoutMs) {
        // A continue or a resize just before the wait began still ends it, through the wake pipe.
        std::array<pollfd, 2> requests{{{in_, POLLIN, 0}, {wakeFd(), POLLIN, 0}}};
        const int ready = poll(requests.data(), requests.size(), timeoutMs);
        if ((ready < 0 && errno == EINTR) || (ready > 0 && (requests[1].revents & POLLIN) != 0)) {
            drainWake();
            return Read::interrupted;
        }
        if (ready == 0) {
            return Read::timedOut;
        }
        const ssize_t count = ::read(in_, buffer_.data(), buffer_.size());
        if (count < 0 && errno == EINTR) {
            // Stopped in the read (from the background, SIGTTIN) and continued since.
            drainWake();
            return Read::interrupted;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return std::nullopt; // a terminal opened non-blocking: poll waits instead
        }
        if (count <= 0) {
            // A terminal that has gone away (EIO, or nothing more to read) is an input error.
            failToRead(count < 0 ? errno : EIO);
        }
        // Grown at the back: an insert into the empty queue would take a new block at its front.
        const std::size_t queued = queue.size();
        queue.resize(queued + static_cast<std::size_t>(count));
        std::copy_n(buffer_.begin(), count, std::next(queue.begin(), static_cast<std::ptrdiff_t>(queued)));
        return Read::bytes;
    }

    // In the background after `bg` the game reads nothing: a read there would stop it
    // (SIGTTIN) just as the shell brings it to the front, which sends no continue to a job it
    // thinks is running. Nothing tells a job it is in front, so it looks again every so often.
    // Nothing yet: still in the background, to wait again.
    static std::optional<Read> waitToBeInFront(int timeoutMs) {
        if (takeTerminalIfInFront()) {
            drainWake();
            return Read::interrupted;
        }
        pollfd wake{wakeFd(), POLLIN, 0};
        const int ready = poll(&wake, 1, frontCheckTimeout(timeoutMs));
        if (ready > 0 || (ready < 0 && errno == EINTR)) {
            drainWake();
            return Read::interrupted;
        }
        if (timeoutMs >= 0) {
            return Read::timedOut;
        }
        return std::nullopt;
    }

    void writeOutput(std::string_view text) override { writeAll(out_, text); }
    void writeEcho(std::string_view text) override { writeAll(echo_, text); }
    bool outputOnEchoScreen() const override { return outputOnEchoScreen_; }

    void raise(LineSignal signal) override { signalJob(signal); }

    std::uint32_t continuations() const override { return goblins::continuations(); }

    std::optional<EditingKeys> editingKeys() const override { return editingKeysOf(playerSettings()); }

    std::int32_t columns() const override {
        if (!cursorMoves_) {
            return 0; // an endless line: no control sequence reaches a terminal that has none
        }
        followWindow();
        return columns_;
    }

    std::int32_t rows() const override {
        if (!cursorMoves_) {
            return 0;
        }
        followWindow();
        return rows_;
    }

    bool answersQueries() const override { return mayBeQueried_ && columns() > 0; }

private:
    // The window's size, asked again only after SIGWINCH: the line editor asks for every byte typed.
    void followWindow() const {
        if (takeWindowResized() || !sizeKnown_) {
            columns_ = windowColumns(in_);
            rows_ = windowRows(in_);
            sizeKnown_ = true;
        }
    }

    int in_;
    int out_;
    bool outputOnEchoScreen_;
    bool mayBeQueried_;
    bool cursorMoves_ = !isDumbTerminal();
    int echo_ = -1;
    bool ownsEcho_ = false;
    mutable std::int32_t columns_ = 0;
    mutable std::int32_t rows_ = 0;
    mutable bool sizeKnown_ = false;
    // Kept between reads, and so cleared once rather than on every key.
    std::array<unsigned char, readChunk> buffer_{};
};

// The terminal in key mode from construction to destruction.
class TerminalConsole final : public KeyModeConsole {
public:
    TerminalConsole(int inFd, int outFd, EditingKeys keys)
        : KeyModeConsole(terminal_, keys), terminal_(inFd, outFd) {
        takeTerminal();
    }

    ~TerminalConsole() override {
        flush();
        releaseTerminal();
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

bool localeNamesUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
    for (const char* value : {lcAll, lcCtype, lang}) {
        if (value == nullptr || *value == '\0') {
            continue;
        }
        std::string_view name(value);
        name = name.substr(0, name.find('@'));
        // A name that is a codeset alone (macOS's LC_CTYPE=UTF-8) is that codeset.
        const auto dot = name.find('.');
        const std::string_view codeset = dot == std::string_view::npos ? name : name.substr(dot + 1);
        return equalsIgnoringCase(codeset, "UTF-8") || equalsIgnoringCase(codeset, "utf8");
    }
    return false;
}

int frontCheckTimeout(int timeoutMs) {
    return timeoutMs < 0 ? frontCheckMs : std::min(timeoutMs, frontCheckMs);
}

std::int32_t windowColumns(int fd) {
    return windowSize(fd).ws_col;
}

std::int32_t windowRows(int fd) {
    return windowSize(fd).ws_row;
}

std::unique_ptr<Console> openTerminal(int inFd, int outFd) {
    if (!holdTerminal(inFd)) {
        return nullptr;
    }
    return std::make_unique<TerminalConsole>(inFd, outFd, editingKeysOf(playerSettings()));
}

std::unique_ptr<ByteTerminal> openByteTerminal(int inFd, int outFd) {
    return std::make_unique<PosixTerminal>(inFd, outFd);
}

std::unique_ptr<Pause> openPause() {
    return std::make_unique<SleepingPause>();
}

std::unique_ptr<Console> openConsole() {
    // Our own buffers: each command's output leaves in one write at the next read.
    std::ios::sync_with_stdio(false);
    requireReadableInput();
    // The keys decide: a terminal on standard input is played in key mode,
    // wherever the output goes.
    // A terminal whose settings cannot be read is played as a stream, not half in key mode.
    termios settings{};
    if (isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &settings) == 0) {
        installSignalHandlers();
        if (auto terminal = openTerminal(STDIN_FILENO, STDOUT_FILENO)) {
            return terminal;
        }
    }
    ignoreBrokenPipe();
    return std::make_unique<StreamConsole>(std::cin, std::cout, [] { failToWrite(errno); });
}

} // namespace goblins
