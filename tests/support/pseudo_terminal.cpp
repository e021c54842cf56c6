// SPDX-License-Identifier: MIT
// The pseudo-terminal harness: a forkpty-style start on POSIX calls, typing, reading and waiting.
#include "support/pseudo_terminal.hpp"

#include "support/scripted_terminal.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace goblins::testing {

namespace {

// The words of the emulator that runs the program, joined by "|"; empty for a native build.
std::vector<std::string> emulatorWords() {
    // Each bar ends a word and the loop's end closes the last one, so "a|b" gives "a" and "b". An
    // empty string gives no words, which is how underEmulator() recognises a native build.
    std::vector<std::string> words;
    std::string word;
    for (const char c : std::string_view(GOBLINS_EMULATOR)) {
        if (c == '|') {
            words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

// In the child: the terminal on the standard streams, no core files, then the program.
[[noreturn]] void execOnTerminal(const std::string& program, int master, int slave, const Options& options) {
    // Resource limits outlive exec, so the limit set here still holds for the program.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // Under the sanitizers, fatal signals reach the game's own handlers as in a plain build.
    setenv("ASAN_OPTIONS", "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0", 1);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    close(master);
    close(slave);
    // The hook runs after the streams are in place, so it can redirect them again or change the
    // environment the program inherits.
    if (options.inChild) {
        options.inChild();
    }
    execProgram(program, options.throughShell);
}

// For the small messages of the job-control parent: a pipe takes so few bytes whole or not at all,
// so a short count means failure. _exit skips the exit handlers and buffered output copied from
// the test process.
void writeAll(int fd, const void* data, std::size_t size) {
    if (write(fd, data, size) != static_cast<ssize_t>(size)) {
        _exit(126);
    }
}

} // namespace

bool openPseudoTerminal(int& master, int& slave) {
    // O_NOCTTY keeps the test process from gaining this as its controlling terminal. The child
    // claims it later with TIOCSCTTY.
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        return false;
    }
    const char* name = nullptr;
    // The order matters: the slave can be opened only once it is granted and unlocked. A failure
    // at any step closes the master and sets it back to -1, so the caller has no master to clean
    // up.
    if (grantpt(master) != 0 || unlockpt(master) != 0 || (name = ptsname(master)) == nullptr ||
        (slave = open(name, O_RDWR | O_NOCTTY)) < 0) {
        close(master);
        master = -1;
        return false;
    }
#ifdef IUTF8
    // Typed text is UTF-8, as a terminal emulator in a UTF-8 locale sets it.
    termios settings{};
    // With this flag, erasing in line mode removes a whole multi-byte character, not its last
    // byte. The flag belongs to the terminal, so the program finds it set.
    tcgetattr(slave, &settings);
    settings.c_iflag |= IUTF8;
    tcsetattr(slave, TCSANOW, &settings);
#endif
    return true;
}

void setVariables(const std::vector<EnvironmentVariable>& variables) {
    for (const EnvironmentVariable& variable : variables) {
        // Null and "" differ: null removes the variable, while "" leaves it set with an empty
        // value.
        if (variable.value == nullptr) {
            unsetenv(variable.name);
        } else {
            setenv(variable.name, variable.value, 1);
        }
    }
}

std::vector<EnvironmentVariable> variablesOf(const LocaleVariables& locale) {
    return {{"LC_ALL", locale.lcAll}, {"LC_CTYPE", locale.lcCtype}, {"LANG", locale.lang}};
}

ScopedVariables::ScopedVariables(const std::vector<EnvironmentVariable>& variables) {
    for (const EnvironmentVariable& variable : variables) {
        // The value is copied because setenv may invalidate getenv's pointer. All values are saved
        // before any is changed, so a name listed twice is saved with its original value both
        // times.
        const char* value = std::getenv(variable.name);
        saved_.push_back(
            {variable.name, value == nullptr ? std::nullopt : std::optional<std::string>(value)});
    }
    setVariables(variables);
}

ScopedVariables::~ScopedVariables() {
    for (const Saved& variable : saved_) {
        setVariables({{variable.name.c_str(), variable.value ? variable.value->c_str() : nullptr}});
    }
}

std::string readToEnd(int fd) {
    std::string text;
    char buffer[4096];
    // Stops at end of file or at a read error. On a pipe the end comes only when every copy of the
    // write end is closed, in every process.
    for (ssize_t count = 0; (count = read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
}

FinishedRun runToEnd(const std::string& program, const std::function<void(int pipeEnd)>& redirect) {
    int ends[2];
    if (pipe(ends) != 0) {
        ADD_FAILURE() << "no pipe: " << std::strerror(errno);
        return {-1, ""};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        redirect(ends[1]);
        close(ends[0]);
        execProgram(program);
    }
    // Without this the parent would hold a write end itself, and readToEnd() would never see the
    // end of the pipe.
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        ADD_FAILURE() << "no child: " << std::strerror(errno);
        return {-1, ""};
    }
    // Reading comes before waiting: a child that fills the pipe blocks until someone reads, so
    // waiting first could hang both. The 0 is replaced by the raw wait status, to be taken apart
    // with WIFEXITED and its relatives.
    FinishedRun run{0, readToEnd(ends[0])};
    close(ends[0]);
    waitpid(pid, &run.status, 0);
    return run;
}

void execProgram(const std::string& program, const std::string& throughShell) {
    std::vector<std::string> words = emulatorWords();
    words.push_back(program);
    // With emulator words "a" and "b" and the program "game", the result is sh -c LINE sh a b
    // game. The second "sh" becomes the shell's $0, so "$@" is exactly a b game.
    if (!throughShell.empty()) {
        // The program's words become the shell's "$@".
        words.insert(words.begin(), {"sh", "-c", throughShell, "sh"});
    }
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, which must not change from here on. The extra
    // place is for the null that ends the list.
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // Returns only on failure, and the child then ends with 127, the status shells use for a
    // command not found.
    execvp(argv[0], argv.data());
    _exit(127);
}

bool underEmulator() {
    return !emulatorWords().empty();
}

// Window size, settings and typed text are all in place before the fork, so the program meets them
// from its first instruction. If no terminal can be opened, pid_ stays -1 and the destructor has
// no process to end.
PseudoTerminal::PseudoTerminal(const std::string& program, const Options& options) {
    // The harness keeps the slave open so that its settings can be read at any time.
    if (!openPseudoTerminal(master_, slave_)) {
        ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
        return;
    }
    // Only a known width brings the model window and its answers; rows alone set just the
    // terminal's size. The model must exist before resize(), which passes the size on to it.
    if (options.columns != 0 && options.answersQuestions) {
        // What the window shows matters only for where the cursor stands: refusals are no fault here.
        window_ = std::make_unique<ModelScreen>(options.columns, true, [](const char* /*what*/) {});
        window_->answerQuestions();
        window_->setHeight(options.rows);
    }
    if (options.rows != 0 || options.columns != 0) {
        resize(options.rows, options.columns);
    }
    if (options.settings) {
        termios settings{};
        tcgetattr(slave_, &settings);
        options.settings(settings);
        tcsetattr(slave_, TCSANOW, &settings);
    }
    // Taken after the caller's changes and before the program runs, so a test can compare it with
    // currentSettings() to see whether the program restored the terminal.
    tcgetattr(slave_, &atStart_);
    type(options.typedBefore);
    // The terminal takes in what was typed in its own time: wait for its echo,
    // so that the game starts after the terminal has seen every byte.
    if ((atStart_.c_lflag & ECHO) != 0) {
        // "Hero\n" is 5 bytes, and its echo "Hero\r\n" is also 5 once addToScreen() has folded the
        // line end. With nothing typed the condition holds at once.
        waitUntil([&] { return screen_.size() >= options.typedBefore.size(); }, 10s);
    }
    if (options.launch != Launch::sessionLeader) {
        startJob(program, options);
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        // Only a session leader without a controlling terminal can take one, so setsid must come
        // before TIOCSCTTY.
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        execOnTerminal(program, master_, slave_, options);
    }
}

void PseudoTerminal::startJob(const std::string& program, const Options& options) {
    // `events` carries the job's pid and then one wait status per change, `commands` carries
    // single letters to the job-control parent, and `go` holds the job back until its process
    // group and the terminal's foreground group are settled.
    int events[2];
    int commands[2];
    int go[2];
    if (pipe(events) != 0 || pipe(commands) != 0 || pipe(go) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return;
    }
    jobParent_ = fork();
    if (jobParent_ == 0) {
        // A job-control parent: it leads the session, runs the job in a process
        // group of its own, and reports every change of the job's state.
        close(events[0]);
        close(commands[1]);
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        // Once the job owns the terminal this process is in the background, where tcsetpgrp would
        // raise SIGTTOU and stop it. The job sets the default back, since an ignored signal stays
        // ignored across exec.
        signal(SIGTTOU, SIG_IGN);
        const pid_t job = fork();
        if (job == 0) {
            // Set here and again in the parent, so the group exists whichever of the two runs
            // first.
            setpgid(0, 0);
            char ready = 0;
            if (read(go[0], &ready, 1) != 1) {
                _exit(125);
            }
            close(go[0]);
            close(go[1]);
            close(events[1]);
            close(commands[0]);
            signal(SIGTTOU, SIG_DFL);
            execOnTerminal(program, master_, slave_, options);
        }
        setpgid(job, job);
        tcsetpgrp(slave_, options.launch == Launch::foregroundJob ? job : getpgrp());
        writeAll(go[1], "g", 1);
        // The pid goes out before the loop writes any status, so the harness can rely on it being
        // the first message.
        writeAll(events[1], &job, sizeof job);
        for (;;) {
            // The 5 ms limit lets one loop serve both sides: commands are answered at once, and a
            // change in the job is noticed soon after it happens.
            pollfd request{commands[0], POLLIN, 0};
            if (poll(&request, 1, 5) > 0) {
                char command = 0;
                // The read gives 0 when the harness has closed its end, and the parent then
                // leaves.
                if (read(commands[0], &command, 1) != 1) {
                    _exit(0);
                }
                // 'f' hands over the terminal and continues the job, 'b' only continues it, 'F'
                // only hands over the terminal. The terminal goes first, or the job could wake in
                // the background and be stopped again as soon as it read.
                if (command == 'f' || command == 'F') {
                    tcsetpgrp(slave_, job);
                }
                if (command != 'F') {
                    // The negative pid reaches the whole group, including the other members of a
                    // pipeline started through the shell.
                    kill(-job, SIGCONT);
                }
            }
            int status = 0;
            const pid_t changed = waitpid(job, &status, WNOHANG | WUNTRACED | WCONTINUED);
            if (changed == 0) {
                continue;
            }
            if (changed != job) {
                _exit(0);
            }
            // The terminal is taken back before the event is written, so a test that has seen the
            // stop finds the job already out of the foreground.
            if (WIFSTOPPED(status)) {
                tcsetpgrp(slave_, getpgrp());
            }
            writeAll(events[1], &status, sizeof status);
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                _exit(0);
            }
        }
    }
    // Closing the spare write end lets a read of jobEvents_ end when the job-control parent is
    // gone, instead of blocking for good.
    close(events[1]);
    close(commands[0]);
    close(go[0]);
    close(go[1]);
    jobEvents_ = events[0];
    jobCommands_ = commands[1];
    // This pid is a grandchild: it can be signalled but not waited for here, so its end is learnt
    // through nextJobEvent(). If the fork failed, no write end is left and the read fails at once.
    if (read(jobEvents_, &pid_, sizeof pid_) != sizeof pid_) {
        ADD_FAILURE() << "the job-control parent did not start the game";
    }
}

void PseudoTerminal::tellJobParent(char command) const {
    if (write(jobCommands_, &command, 1) != 1) {
        ADD_FAILURE() << "the job-control parent has gone";
    }
}

void PseudoTerminal::foreground() const {
    tellJobParent('f');
}

void PseudoTerminal::background() const {
    tellJobParent('b');
}

void PseudoTerminal::bringToFront() const {
    tellJobParent('F');
}

int PseudoTerminal::nextJobEvent(std::chrono::milliseconds timeout) {
    pollfd request{jobEvents_, POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Between looks at the pipe the terminal is read, so the job never stalls on a full terminal
    // and screen_ keeps up.
    while (poll(&request, 1, 0) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            return -1;
        }
        readAvailable(10ms);
    }
    int status = 0;
    if (read(jobEvents_, &status, sizeof status) != sizeof status) {
        return -1;
    }
    // The job-control parent has already collected the process, so its pid may be reused and the
    // destructor must not signal it.
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
        reaped_ = true;
    }
    return status;
}

PseudoTerminal::~PseudoTerminal() {
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        // Only a direct child can be waited for; a job belongs to jobParent_, which is ended and
        // collected next.
        if (jobParent_ < 0) {
            waitpid(pid_, nullptr, 0);
        }
    }
    if (jobParent_ > 0) {
        kill(jobParent_, SIGKILL);
        waitpid(jobParent_, nullptr, 0);
        close(jobEvents_);
        close(jobCommands_);
    }
    if (master_ >= 0) {
        close(master_);
    }
    if (slave_ >= 0) {
        close(slave_);
    }
}

void PseudoTerminal::type(std::string_view keys) const {
    while (!keys.empty()) {
        // A write may take only part of the keys, so the rest is offered again until all are in.
        const ssize_t written = write(master_, keys.data(), keys.size());
        if (written <= 0) {
            ADD_FAILURE() << "write to the terminal: " << std::strerror(errno);
            return;
        }
        keys.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool PseudoTerminal::readAvailable(std::chrono::milliseconds timeout) {
    pollfd request{master_, POLLIN, 0};
    // At most one read of up to 4096 bytes. False means that nothing came in time or that the read
    // failed, which callers do not tell apart.
    if (poll(&request, 1, static_cast<int>(timeout.count())) <= 0) {
        return false;
    }
    char buffer[4096];
    const ssize_t count = read(master_, buffer, sizeof buffer);
    if (count <= 0) {
        return false;
    }
    addToScreen(std::string_view(buffer, static_cast<std::size_t>(count)));
    return true;
}

bool PseudoTerminal::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before any reading, so one that already holds returns at once, and
    // it is tested again after the last read. Time left is cut to whole milliseconds: 0.4 ms
    // counts as none.
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        if (!readAvailable(left)) {
            // A failed read can return at once, and the short sleep keeps the loop from spinning
            // until the deadline.
            std::this_thread::sleep_for(5ms);
        }
    }
    return true;
}

namespace {

// Whether the process sleeps with no signal waiting for it, from /proc/PID/status.
bool sleepsWithNoSignalPending(pid_t pid) {
    // For a process that is gone the file does not open, no line is read and the answer is false.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    bool sleeping = false;
    bool pending = false;
    while (std::getline(status, line)) {
        const std::size_t value = line.find_first_not_of(" \t", line.find(':') + 1);
        if (value == std::string::npos) {
            continue;
        }
        // In "State:\tS (sleeping)" the value starts at index 7, the letter S. The signal lines
        // hold hexadecimal masks, so any character but '0' means a signal is waiting, for the
        // thread (SigPnd) or for the whole process (ShdPnd).
        if (line.rfind("State:", 0) == 0) {
            sleeping = line[value] == 'S';
        } else if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0) {
            pending = pending || line.find_first_not_of('0', value) != std::string::npos;
        }
    }
    return sleeping && !pending;
}

} // namespace

bool PseudoTerminal::waitUntilIdle(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The kernel passes typed bytes on in its own time: a poll of the terminal moves them
        // along, so that what the program has not yet been given counts as unread.
        pollfd typed{slave_, POLLIN, 0};
        poll(&typed, 1, 0);
        int unread = 0;
        // The harness's slave descriptor shares its input queue with the program's, so this counts
        // what the program has still to read.
        const bool allTaken = ioctl(slave_, FIONREAD, &unread) == 0 && unread == 0;
        if (allTaken && sleepsWithNoSignalPending(pid_)) {
            // Everything written before the sleep is there to read (a poll of the
            // terminal moves along what the kernel has still to pass on).
            while (readAvailable(0ms)) {
            }
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // Reading here paces the loop and also frees a program blocked on a full terminal, which
        // would otherwise never become idle.
        readAvailable(2ms);
    }
}

bool PseudoTerminal::waitFor(std::string_view text, std::chrono::milliseconds timeout, std::size_t from) {
    // Each look starts where the last one could not have found the text: a long output, a
    // pasted line's echo, is searched once, not once a read.
    std::size_t unsearched = from;
    return waitUntil(
        [&] {
            if (screen_.find(text, unsearched) != std::string::npos) {
                return true;
            }
            if (screen_.size() >= text.size()) {
                // With 100 characters shown and a text of 5, the next search starts at 96: the
                // last 4 may be the beginning of a match still arriving. The check above keeps the
                // unsigned subtraction from wrapping, and max keeps the start from falling below
                // `from`.
                unsearched = std::max(unsearched, screen_.size() - text.size() + 1);
            }
            return false;
        },
        timeout);
}

void PseudoTerminal::readFor(std::chrono::milliseconds time) {
    waitUntil([] { return false; }, time);
}

void PseudoTerminal::addToScreen(std::string_view arrived) {
    // The model gets the raw bytes, carriage returns included, since they move the cursor. Its
    // answers are written to the master, so the program reads them as typed input.
    if (window_) {
        window_->feed(arrived);
        const std::string answers = window_->takeAnswers();
        if (!answers.empty() && ::write(master_, answers.data(), answers.size()) < 0) {
            ADD_FAILURE() << "answering the game: " << std::strerror(errno);
        }
    }
    for (const char c : arrived) {
        // A carriage return is held until the next byte decides: "a\r\nb" becomes "a\nb", while
        // "a\rb" stays as it is. The flag is a member because a read can end between the two
        // bytes.
        if (carriageReturnPending_ && c != '\n') {
            screen_ += '\r';
        }
        carriageReturnPending_ = c == '\r';
        if (!carriageReturnPending_) {
            screen_ += c;
        }
    }
}

int PseudoTerminal::waitForExit(std::chrono::milliseconds timeout) {
    // A job's stops and continues are passed over until it ends. The timeout applies to each event
    // anew, not to the whole wait.
    if (jobParent_ > 0) {
        for (;;) {
            const int status = nextJobEvent(timeout);
            if (status == -1 || WIFEXITED(status) || WIFSIGNALED(status)) {
                return status;
            }
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        rusage usage{};
        // wait4 also reports the resources used, from which cpuTime_ is filled. For a job cpuTime_
        // stays zero, as its end comes through the pipe.
        const pid_t done = wait4(pid_, &status, WNOHANG, &usage);
        if (done == pid_) {
            reaped_ = true;
            cpuTime_ = std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
            // The program's last output may still be on its way through the terminal, so it is
            // gathered before returning.
            readFor(20ms);
            return status;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return -1;
        }
        readAvailable(10ms);
    }
}

void PseudoTerminal::resize(unsigned short rows, unsigned short columns) const {
    winsize size{};
    size.ws_row = rows;
    size.ws_col = columns;
    // A changed size makes the kernel send SIGWINCH to the terminal's foreground group. The model
    // window follows, so that later cursor answers fit the new size.
    if (ioctl(master_, TIOCSWINSZ, &size) != 0) {
        ADD_FAILURE() << "TIOCSWINSZ: " << std::strerror(errno);
    }
    if (window_) {
        window_->resize(columns);
        window_->setHeight(rows);
    }
}

void PseudoTerminal::closeMaster() {
    close(master_);
    // Keeps the destructor from closing the descriptor twice. poll ignores a negative descriptor,
    // so later waits simply run out their time.
    master_ = -1;
}

void PseudoTerminal::changeSettings(const std::function<void(termios&)>& change) const {
    // Starts from the settings in force, so whatever `change` leaves alone stays as the program
    // set it.
    termios settings = currentSettings();
    change(settings);
    if (tcsetattr(slave_, TCSANOW, &settings) != 0) {
        ADD_FAILURE() << "tcsetattr: " << std::strerror(errno);
    }
}

termios PseudoTerminal::currentSettings() const {
    termios settings{};
    tcgetattr(slave_, &settings);
    return settings;
}

void asBashLineEditorLeavesIt(termios& settings) {
    // Without ICANON bytes arrive at once instead of by line, and without ICRNL the Enter key
    // reaches the program as "\r", not "\n".
    settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
}

void withReadsThatTimeOut(termios& settings) {
    settings.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    // VTIME counts tenths of a second. With VMIN at 0, a read that gets no byte within 0.5 s
    // returns 0, the same result as an end of file.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 5;
}

bool sameSettings(const termios& a, const termios& b) {
    // Compared field by field, because a memcmp of the whole structure would also take in any
    // padding. Line speeds kept outside these fields are not compared.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

} // namespace goblins::testing
