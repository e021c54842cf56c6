// Runs the real game binary in a fresh pseudo-terminal, as a player's terminal would.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include <sys/types.h>
#include <termios.h>

namespace goblins::testing {

using namespace std::chrono_literals;

class PseudoTerminal {
public:
    // Starts the program as the session leader of a new terminal.
    explicit PseudoTerminal(const std::string& program);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    void type(std::string_view keys);
    // Reads until the screen text (line ends as "\n") holds `text` after `from`.
    bool waitFor(std::string_view text, std::chrono::milliseconds timeout = 10s, std::size_t from = 0);
    // Reads whatever arrives within the time given.
    void readFor(std::chrono::milliseconds time);
    // Everything shown so far, with the terminal's "\r\n" turned back into "\n".
    std::string screen() const;

    // The wait status once the program has ended, or -1 after the timeout.
    int waitForExit(std::chrono::milliseconds timeout = 10s);
    void closeMaster();

    pid_t pid() const { return pid_; }
    const termios& settingsAtStart() const { return atStart_; }
    termios currentSettings() const;

private:
    bool readAvailable(std::chrono::milliseconds timeout);

    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    termios atStart_{};
    std::string raw_;
};

bool sameSettings(const termios& a, const termios& b);

} // namespace goblins::testing
