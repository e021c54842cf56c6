// SPDX-License-Identifier: MIT
// Measures a program at a pseudo-terminal, with the tests' own harness:
//   pty_bench keys PROGRAM PRESSES    -> median and 99th percentile, microseconds
//   pty_bench pause PROGRAM PAUSES    -> count, mean error, spread and drift of the pause, milliseconds
//   pty_bench idle PROGRAM            -> CPU ticks used in 5 s of waiting for a key
//   pty_bench ended PROGRAM           -> milliseconds from the end of piped input to exit
//   pty_bench drain PROGRAM           -> runs PROGRAM with its output on a terminal
#include "support/pseudo_terminal.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using goblins::testing::PseudoTerminal;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string menuEnd = "Q) Quit\n\n";
const std::string statusEnd = " Con: 15\n\n\n";

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "pty_bench: %s\n", what.c_str());
    std::exit(1);
}

void start(PseudoTerminal& terminal) {
    if (!terminal.waitFor("What's your name: ", 30s)) {
        fail("no name prompt");
    }
    terminal.type("Hero\r");
    if (!terminal.waitFor(menuEnd, 30s)) {
        fail("no menu");
    }
}

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

int keys(const char* program, int presses) {
    PseudoTerminal terminal(program);
    start(terminal);
    std::vector<double> times;
    for (int press = -50; press < presses; ++press) { // the first 50 warm up
        const std::size_t from = terminal.screen().size();
        const auto before = Clock::now();
        terminal.type("s");
        if (!terminal.waitFor(statusEnd, 5s, from)) {
            fail("no status screen");
        }
        if (press >= 0) {
            times.push_back(microseconds(Clock::now() - before));
        }
    }
    terminal.type("qy");
    std::sort(times.begin(), times.end());
    std::printf("%.1f %.1f\n", times[times.size() / 2], times[times.size() * 99 / 100]);
    return 0;
}

struct PauseErrors {
    std::vector<double> errors;

    void print() const {
        double sum = 0;
        for (const double e : errors) {
            sum += e;
        }
        const auto count = static_cast<double>(errors.size());
        const double mean = sum / count;
        double spread = 0;
        for (const double e : errors) {
            spread += (e - mean) * (e - mean);
        }
        spread = std::sqrt(spread / count);
        // Drift: the mean error of the second half less that of the first.
        const std::size_t half = errors.size() / 2;
        double first = 0;
        double second = 0;
        for (std::size_t i = 0; i < errors.size(); ++i) {
            (i < half ? first : second) += errors[i];
        }
        const double drift =
            second / static_cast<double>(errors.size() - half) - first / static_cast<double>(half);
        std::printf("%zu %.3f %.3f %.3f\n", errors.size(), mean, spread, drift);
    }
};

// Times from each brief status to the exchange after it, over fights, until PAUSES are timed.
int pause(const char* program, int pauses) {
    PseudoTerminal terminal(program);
    start(terminal);
    PauseErrors measured;
    while (static_cast<int>(measured.errors.size()) < pauses) {
        terminal.type("a");
        std::size_t from = terminal.screen().size();
        for (;;) {
            // The brief status ends with the goblin's health; the next exchange starts with "(".
            if (!terminal.waitUntil(
                    [&] {
                        const std::string& shown = terminal.screen();
                        return shown.find("\nGoblin: ", from) != std::string::npos ||
                               shown.find("arrives***", from) != std::string::npos ||
                               shown.find("Kills: ", from) != std::string::npos;
                    },
                    30s)) {
                fail("the fight stalled");
            }
            const auto statusAt = Clock::now();
            const std::string& shown = terminal.screen();
            if (shown.find("arrives***", from) != std::string::npos) {
                break;
            }
            if (shown.find("Kills: ", from) != std::string::npos) {
                terminal.type("r");
                break;
            }
            from = shown.find("\nGoblin: ", from) + 1;
            if (!terminal.waitFor("\n(", 30s, from)) {
                fail("no exchange after the pause");
            }
            measured.errors.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - statusAt).count() - 1000.0);
            if (static_cast<int>(measured.errors.size()) == pauses) {
                break; // exactly the count asked for, even in the middle of a fight
            }
        }
        terminal.readFor(100ms);
    }
    measured.print();
    return 0;
}

long cpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) {
            utime = std::stol(field);
        }
        if (index == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

int idle(const char* program) {
    PseudoTerminal terminal(program);
    start(terminal);
    const long before = cpuTicks(terminal.pid());
    std::this_thread::sleep_for(5s);
    std::printf("%ld\n", cpuTicks(terminal.pid()) - before);
    return 0;
}

int ended(const char* program) {
    int input[2];
    int output[2];
    if (pipe(input) != 0 || pipe(output) != 0) {
        fail("pipe");
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        close(input[1]);
        close(output[0]);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    close(output[1]);
    if (write(input[1], "Hero\n", 5) != 5) {
        fail("write");
    }
    std::string seen;
    char buffer[4096];
    while (seen.find(menuEnd) == std::string::npos) {
        const ssize_t count = read(output[0], buffer, sizeof buffer);
        if (count <= 0) {
            fail("no menu");
        }
        seen.append(buffer, static_cast<std::size_t>(count));
    }
    std::this_thread::sleep_for(100ms);
    const auto before = Clock::now();
    close(input[1]);
    waitpid(pid, nullptr, 0);
    std::printf("%.2f\n", std::chrono::duration<double, std::milli>(Clock::now() - before).count());
    return 0;
}

// Standard input as given, standard output on a terminal that is read and dropped.
int drain(const char* program) {
    int master = -1;
    int slave = -1;
    if (!goblins::testing::openPseudoTerminal(master, slave)) {
        fail("openpty");
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(slave, STDOUT_FILENO);
        close(master);
        close(slave);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(slave);
    char buffer[8192];
    while (read(master, buffer, sizeof buffer) > 0) {
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, std::next(argv, argc));
    if (args.size() >= 3) {
        const std::string& what = args[1];
        const char* program = args[2].c_str();
        if (what == "keys" && args.size() == 4) {
            return keys(program, std::stoi(args[3]));
        }
        if (what == "pause" && args.size() == 4) {
            return pause(program, std::stoi(args[3]));
        }
        if (what == "idle") {
            return idle(program);
        }
        if (what == "ended") {
            return ended(program);
        }
        if (what == "drain") {
            return drain(program);
        }
    }
    std::fprintf(stderr, "usage: see the top of pty_bench.cpp\n");
    return 2;
}
