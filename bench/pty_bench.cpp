// Measures a program at a pseudo-terminal: key-to-screen time, the fight's
// pause, idle CPU time and the time to end once input ends.
//   pty_bench keys PROGRAM PRESSES    -> median and 99th percentile, microseconds
//   pty_bench pause PROGRAM PAUSES    -> mean error, spread and drift of the pause, milliseconds
//   pty_bench idle PROGRAM            -> CPU ticks used in 5 s of waiting for a key
//   pty_bench ended PROGRAM           -> milliseconds from the end of piped input to exit
//   pty_bench drain PROGRAM           -> runs PROGRAM with its output on a terminal
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string menuEnd = "Q) Quit\r\n\r\n";
const std::string statusEnd = " Con: 15\r\n\r\n\r\n";

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "pty_bench: %s\n", what);
    std::exit(1);
}

struct Terminal {
    pid_t pid = -1;
    int master = -1;
    std::string seen;

    explicit Terminal(const char* program) {
        int slave = -1;
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
            fail("openpty");
        pid = fork();
        if (pid == 0) {
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
            dup2(slave, 0);
            dup2(slave, 1);
            dup2(slave, 2);
            close(master);
            close(slave);
            execl(program, program, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(slave);
    }
    ~Terminal() {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(master);
    }

    void type(const std::string& keys) const {
        if (write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
            fail("write");
    }
    // One read, or false after the timeout.
    bool readOnce(std::chrono::milliseconds timeout, std::string* chunk = nullptr) {
        pollfd request{master, POLLIN, 0};
        if (poll(&request, 1, static_cast<int>(timeout.count())) <= 0)
            return false;
        char buffer[8192];
        const ssize_t count = read(master, buffer, sizeof buffer);
        if (count <= 0)
            return false;
        seen.append(buffer, static_cast<std::size_t>(count));
        if (chunk != nullptr)
            chunk->assign(buffer, static_cast<std::size_t>(count));
        return true;
    }
    void waitFor(const std::string& text, std::size_t from = 0) {
        const auto deadline = Clock::now() + 30s;
        while (seen.find(text, from) == std::string::npos) {
            if (Clock::now() > deadline)
                fail(("never saw: " + text).c_str());
            readOnce(100ms);
        }
    }
    void start() {
        waitFor("What's your name: ");
        type("Hero\r");
        waitFor(menuEnd);
    }
};

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

int keys(const char* program, int presses) {
    Terminal terminal(program);
    terminal.start();
    std::vector<double> times;
    for (int press = -50; press < presses; ++press) { // the first 50 warm up
        const std::size_t from = terminal.seen.size();
        const auto before = Clock::now();
        terminal.type("s");
        while (terminal.seen.size() < from + statusEnd.size() ||
               terminal.seen.compare(terminal.seen.size() - statusEnd.size(), statusEnd.size(), statusEnd) !=
                   0) {
            if (!terminal.readOnce(5s))
                fail("no status screen");
        }
        if (press >= 0)
            times.push_back(microseconds(Clock::now() - before));
    }
    terminal.type("qy");
    std::sort(times.begin(), times.end());
    std::printf("%.1f %.1f\n", times[times.size() / 2], times[times.size() * 99 / 100]);
    return 0;
}

bool endsWithBriefStatus(const std::string& chunk) {
    const auto line = chunk.rfind("Goblin: ");
    return line != std::string::npos && chunk.size() >= 2 &&
           chunk.compare(chunk.size() - 2, 2, "\r\n") == 0 &&
           chunk.find_first_not_of("-0123456789", line + 8) == chunk.size() - 2;
}

int pause(const char* program, int pauses) {
    Terminal terminal(program);
    terminal.start();
    std::vector<double> errors;
    while (static_cast<int>(errors.size()) < pauses) {
        terminal.type("a");
        Clock::time_point statusAt{};
        bool pausing = false;
        for (;;) {
            std::string chunk;
            if (!terminal.readOnce(5s, &chunk))
                fail("the fight stalled");
            const auto now = Clock::now();
            if (pausing && chunk.rfind("\r\n(", 0) == 0) {
                errors.push_back(std::chrono::duration<double, std::milli>(now - statusAt).count() - 1000.0);
            }
            pausing = endsWithBriefStatus(chunk);
            statusAt = now;
            if (chunk.find("arrives***") != std::string::npos)
                break;
            if (chunk.find("Kills: ") != std::string::npos) {
                terminal.type("r");
                break;
            }
        }
        terminal.readOnce(100ms);
    }
    double sum = 0;
    for (const double e : errors)
        sum += e;
    const double mean = sum / static_cast<double>(errors.size());
    double spread = 0;
    for (const double e : errors)
        spread += (e - mean) * (e - mean);
    spread = std::sqrt(spread / static_cast<double>(errors.size()));
    // Drift: the mean error of the second half less that of the first.
    const std::size_t half = errors.size() / 2;
    double first = 0;
    double second = 0;
    for (std::size_t i = 0; i < errors.size(); ++i)
        (i < half ? first : second) += errors[i];
    const double drift =
        second / static_cast<double>(errors.size() - half) - first / static_cast<double>(half);
    std::printf("%zu %.3f %.3f %.3f\n", errors.size(), mean, spread, drift);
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
        if (index == 14)
            utime = std::stol(field);
        if (index == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

int idle(const char* program) {
    Terminal terminal(program);
    terminal.start();
    const long before = cpuTicks(terminal.pid);
    std::this_thread::sleep_for(5s);
    std::printf("%ld\n", cpuTicks(terminal.pid) - before);
    return 0;
}

int ended(const char* program) {
    int input[2];
    int output[2];
    if (pipe(input) != 0 || pipe(output) != 0)
        fail("pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(input[0], 0);
        dup2(output[1], 1);
        close(input[1]);
        close(output[0]);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    close(output[1]);
    if (write(input[1], "Hero\n", 5) != 5)
        fail("write");
    std::string seen;
    char buffer[4096];
    while (seen.find("Q) Quit\n\n") == std::string::npos) {
        const ssize_t count = read(output[0], buffer, sizeof buffer);
        if (count <= 0)
            fail("no menu");
        seen.append(buffer, static_cast<std::size_t>(count));
    }
    std::this_thread::sleep_for(100ms);
    const auto before = Clock::now();
    close(input[1]);
    waitpid(pid, nullptr, 0);
    std::printf("%.2f\n", std::chrono::duration<double, std::milli>(Clock::now() - before).count());
    return 0;
}

int drain(const char* program) {
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        fail("openpty");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(slave, 1);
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
    if (argc >= 3) {
        const std::string what = argv[1];
        if (what == "keys" && argc == 4)
            return keys(argv[2], std::atoi(argv[3]));
        if (what == "pause" && argc == 4)
            return pause(argv[2], std::atoi(argv[3]));
        if (what == "idle")
            return idle(argv[2]);
        if (what == "ended")
            return ended(argv[2]);
        if (what == "drain")
            return drain(argv[2]);
    }
    std::fprintf(stderr, "usage: see the top of pty_bench.cpp\n");
    return 2;
}
