// SPDX-License-Identifier: MIT
// Runs the real game binary in a fresh pseudo-terminal, as a player's terminal would.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>
#include <termios.h>

namespace goblins::testing {

using namespace std::chrono_literals;

class ModelScreen;

enum class Launch {
    // The program leads a session of its own, as under a terminal emulator.
    sessionLeader,
    // The program is the foreground job of a small job-control parent, as under a shell.
    foregroundJob,
    // The same, started in the background (`goblins &`).
    backgroundJob,
};

struct Options {
    Launch launch = Launch::sessionLeader;
    // Changes the terminal's settings before the program starts.
    std::function<void(termios&)> settings;
    // Runs in the child, standard streams on the terminal, just before the program starts.
    std::function<void()> inChild;
    // Typed before the program starts.
    std::string typedBefore;
    // The window's size, if not the pseudo-terminal's own (0 by 0).
    unsigned short rows = 0;
    unsigned short columns = 0;
    // With a window of known size, the harness answers where the cursor stands
    // (ESC [ 6 n) and its attributes (ESC [ c), as every terminal emulator does.
    bool answersQuestions = true;
    // Runs the program inside this `sh -c` command line, where "$@" runs it:
    // a pipeline or a wrapper in the same process group. pid() is the shell's.
    std::string throughShell;
};

// Opens a fresh pseudo-terminal pair, on any POSIX system; false if none.
bool openPseudoTerminal(int& master, int& slave);

class PseudoTerminal {
public:
    explicit PseudoTerminal(const std::string& program, const Options& options = {});
    PseudoTerminal(const std::string& program, Launch launch) : PseudoTerminal(program, launched(launch)) {}
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Writes the keys to the terminal in one write, as fast as a paste.
    void type(std::string_view keys) const;
    // Reads until the screen text (line ends as "\n") holds `text` after `from`.
    bool waitFor(std::string_view text, std::chrono::milliseconds timeout = 10s, std::size_t from = 0);
    // Reads until `done` holds or the time is up; returns whether it held.
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Reads until the program has taken every byte typed and handled every signal sent
    // to it, and sleeps waiting for more (Linux's /proc tells), and then all it wrote
    // before; false after the timeout.
    bool waitUntilIdle(std::chrono::milliseconds timeout = 10s);
    // Reads whatever arrives within the time given.
    void readFor(std::chrono::milliseconds time);
    // Everything shown so far, with the terminal's "\r\n" turned back into "\n".
    // A lone carriage return shows once the byte after it has come.
    const std::string& screen() const { return screen_; }

    // The wait status once the program has ended, or -1 after the timeout.
    int waitForExit(std::chrono::milliseconds timeout = 10s);
    // CPU time, user and system, of the program once it has ended.
    std::chrono::microseconds cpuTime() const { return cpuTime_; }
    // For a job: the next wait status its parent saw (stopped, continued,
    // ended), or -1 after the timeout.
    int nextJobEvent(std::chrono::milliseconds timeout = 10s);
    // For a job: continue it in the foreground or in the background, as a
    // shell's `fg` and `bg` do. The parent takes the terminal back whenever
    // the job stops.
    void foreground() const;
    void background() const;
    // For a job running in the background: gives it the terminal and sends no
    // continue, as a shell's `fg` does for a job it thinks is running.
    void bringToFront() const;
    void closeMaster();
    // Sets the window's size, as a terminal emulator does when its window is resized.
    void resize(unsigned short rows, unsigned short columns) const;

    // Changes the terminal's settings now, as `stty` run from another window would.
    void changeSettings(const std::function<void(termios&)>& change) const;

    pid_t pid() const { return pid_; }
    const termios& settingsAtStart() const { return atStart_; }
    termios currentSettings() const;

private:
    static Options launched(Launch launch) {
        Options options;
        options.launch = launch;
        return options;
    }
    bool readAvailable(std::chrono::milliseconds timeout);
    void addToScreen(std::string_view arrived);
    void startJob(const std::string& program, const Options& options);
    void tellJobParent(char command) const;

    int master_ = -1;
    int slave_ = -1;
    int jobEvents_ = -1;
    int jobCommands_ = -1;
    pid_t jobParent_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    std::chrono::microseconds cpuTime_{0};
    termios atStart_{};
    std::string screen_;
    bool carriageReturnPending_ = false;
    // What the window shows, for the answers to the game's questions; none without a size.
    std::unique_ptr<ModelScreen> window_;
};

bool sameSettings(const termios& a, const termios& b);

// An environment variable's value; null for unset.
struct EnvironmentVariable {
    const char* name;
    const char* value;
};
// Sets each variable, unsetting those given as null (in a child, before the program starts).
void setVariables(const std::vector<EnvironmentVariable>& variables);

// The locale's variables, each null for unset.
struct LocaleVariables {
    const char* lcAll = nullptr;
    const char* lcCtype = nullptr;
    const char* lang = nullptr;
};
std::vector<EnvironmentVariable> variablesOf(const LocaleVariables& locale);

// Variables set for as long as it lives, in this process, then given back.
class ScopedVariables {
public:
    explicit ScopedVariables(const std::vector<EnvironmentVariable>& variables);
    ~ScopedVariables();
    ScopedVariables(const ScopedVariables&) = delete;
    ScopedVariables& operator=(const ScopedVariables&) = delete;

private:
    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved_;
};

// Settings a game may be started with: what bash's line editor leaves for a job
// brought back with `fg`, and reads that give up after half a second.
void asBashLineEditorLeavesIt(termios& settings);
void withReadsThatTimeOut(termios& settings);

// Everything that can be read from the descriptor, up to its end.
std::string readToEnd(int fd);

// A program's run outside a terminal: its wait status (-1 if it could not start)
// and all it wrote to the pipe it was given.
struct FinishedRun {
    int status;
    std::string written;
};
// Runs the program in a child whose standard streams `redirect` sets up, given the
// write end of a pipe, and reads that pipe to its end.
FinishedRun runToEnd(const std::string& program, const std::function<void(int pipeEnd)>& redirect);

// Replaces this (child) process with the program, run through the tests'
// emulator in a cross build; through `sh -c throughShell` if that is given.
[[noreturn]] void execProgram(const std::string& program, const std::string& throughShell = "");
// Whether the program runs under an emulator, which has signals of its own.
bool underEmulator();

} // namespace goblins::testing
