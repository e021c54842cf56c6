// The pseudo-terminal harness: forkpty-style start, typing, reading and waiting.
#include "support/pseudo_terminal.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace goblins::testing {

PseudoTerminal::PseudoTerminal(const std::string& program) {
    // The harness keeps the slave open so that its settings can be read at any time.
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "openpty: " << std::strerror(errno);
        return;
    }
    tcgetattr(slave_, &atStart_);
    pid_ = fork();
    if (pid_ == 0) {
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        dup2(slave_, STDIN_FILENO);
        dup2(slave_, STDOUT_FILENO);
        dup2(slave_, STDERR_FILENO);
        close(master_);
        close(slave_);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
}

PseudoTerminal::~PseudoTerminal() {
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) {
        close(master_);
    }
    if (slave_ >= 0) {
        close(slave_);
    }
}

void PseudoTerminal::type(std::string_view keys) {
    while (!keys.empty()) {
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
    if (poll(&request, 1, static_cast<int>(timeout.count())) <= 0) {
        return false;
    }
    char buffer[4096];
    const ssize_t count = read(master_, buffer, sizeof buffer);
    if (count <= 0) {
        return false;
    }
    raw_.append(buffer, static_cast<std::size_t>(count));
    return true;
}

bool PseudoTerminal::waitFor(std::string_view text, std::chrono::milliseconds timeout, std::size_t from) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (screen().find(text, from) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        if (!readAvailable(left)) {
            std::this_thread::sleep_for(5ms);
        }
    }
    return true;
}

void PseudoTerminal::readFor(std::chrono::milliseconds time) {
    const auto deadline = std::chrono::steady_clock::now() + time;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return;
        }
        if (!readAvailable(left)) {
            std::this_thread::sleep_for(5ms);
        }
    }
}

std::string PseudoTerminal::screen() const {
    std::string text;
    text.reserve(raw_.size());
    for (std::size_t i = 0; i < raw_.size(); ++i) {
        if (raw_[i] == '\r' && i + 1 < raw_.size() && raw_[i + 1] == '\n') {
            continue;
        }
        text += raw_[i];
    }
    return text;
}

int PseudoTerminal::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            reaped_ = true;
            readFor(20ms);
            return status;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return -1;
        }
        readAvailable(10ms);
    }
}

void PseudoTerminal::closeMaster() {
    close(master_);
    master_ = -1;
}

termios PseudoTerminal::currentSettings() const {
    termios settings{};
    tcgetattr(slave_, &settings);
    return settings;
}

bool sameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

} // namespace goblins::testing
