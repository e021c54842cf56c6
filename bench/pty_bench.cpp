// SPDX-License-Identifier: MIT
// Measures a program at a pseudo-terminal, with the tests' own harness:
//   pty_bench keys GAME BASELINE PRESSES
//                                     -> for each key the game answers with a fixed screen, the
//                                        game's and the baseline's median and 99th percentile,
//                                        microseconds, the two pressed in turn key by key
//   pty_bench counted PROGRAM ROUNDS CALLGRIND-FILE
//                                     -> presses every key of the key figure ROUNDS times, one by
//                                        one, the program under callgrind writing its counts to
//                                        the file, and prints how many presses (two counts'
//                                        difference is what the presses between them cost)
//   pty_bench typed PROGRAM COMMANDS [STRACE-FILE]
//                                     -> types COMMANDS commands (s, ?, i, Enter) ahead, 100 at a
//                                        time; the program's writes counted by strace into the file
//   pty_bench paste PROGRAM KIND BYTES -> pastes a name of KIND (ascii, cjk, combining, invalid,
//                                        tabs) at the prompt, its echo read: nanoseconds a byte
//                                        and peak resident bytes a byte
//   pty_bench pause PROGRAM PAUSES    -> count, mean error, spread and drift of the pause, milliseconds
//   pty_bench idle PROGRAM            -> CPU ticks used in 5 s of waiting for a key
//   pty_bench ended PROGRAM           -> milliseconds from the end of piped input to exit
//   pty_bench startup INPUT RUNS PROGRAM...
//                                     -> each program's median time from start to exit, standard
//                                        input from INPUT and output to /dev/null, milliseconds, the
//                                        programs run in turn
//   pty_bench drain PROGRAM           -> runs PROGRAM with its output on a terminal
#include "support/pseudo_terminal.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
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

// A key and the end of the game's answer to it. C and Q ask a question that N answers.
struct Press {
    const char* key;
    const char* answerEnd;
};
const Press presses[] = {
    {"\r", "\n"},
    {"?", menuEnd.c_str()},
    {"/", menuEnd.c_str()},
    {"s", statusEnd.c_str()},
    {"S", statusEnd.c_str()},
    {"i", "inventory is empty\n"},
    {"I", "inventory is empty\n"},
    {"c", "inventory?:\n\n"},
    {"n", "Cancelled\n"},
    {"C", "inventory?:\n\n"},
    {"N", "Cancelled\n"},
    {"q", "wish to quit?\n"},
    {"n", "stay then\n\n"},
    {"Q", "wish to quit?\n"},
    {"N", "stay then\n\n"},
    {"r", "empty exp.\n\n"},
    {"R", "empty exp.\n\n"},
};

double timePress(PseudoTerminal& terminal, const Press& press) {
    const std::size_t from = terminal.screen().size();
    const auto before = Clock::now();
    terminal.type(press.key);
    if (!terminal.waitFor(press.answerEnd, 5s, from)) {
        fail(std::string("no answer to ") + press.key);
    }
    return microseconds(Clock::now() - before);
}

double percentileOf(std::vector<double> times, double share) {
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1,
                          static_cast<std::size_t>(static_cast<double>(times.size()) * share))];
}

// The game and the baseline side by side, each press of the one followed by the same
// press of the other, which goes first changing every round of the keys.
int keys(const char* game, const char* baseline, int rounds) {
    PseudoTerminal gameTerminal(game);
    PseudoTerminal baseTerminal(baseline);
    start(gameTerminal);
    start(baseTerminal);
    std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> times;
    std::vector<std::string> order;
    for (int round = -10; round < rounds; ++round) { // the first 10 warm up
        for (const Press& press : presses) {
            const std::string key = press.key[0] == '\r' ? "Enter" : press.key;
            double gameTime = 0;
            double baseTime = 0;
            if (round % 2 == 0) {
                gameTime = timePress(gameTerminal, press);
                baseTime = timePress(baseTerminal, press);
            } else {
                baseTime = timePress(baseTerminal, press);
                gameTime = timePress(gameTerminal, press);
            }
            if (round >= 0) {
                auto& [gameTimes, baseTimes] = times[key];
                if (gameTimes.empty()) {
                    order.push_back(key);
                }
                gameTimes.push_back(gameTime);
                baseTimes.push_back(baseTime);
            }
        }
    }
    gameTerminal.type("qy");
    baseTerminal.type("qy");
    gameTerminal.waitForExit(30s);
    baseTerminal.waitForExit(30s);
    for (const std::string& key : order) {
        const auto& [gameTimes, baseTimes] = times[key];
        std::printf("%s %.1f %.1f %.1f %.1f\n", key.c_str(), percentileOf(gameTimes, 0.5),
                    percentileOf(baseTimes, 0.5), percentileOf(gameTimes, 0.99),
                    percentileOf(baseTimes, 0.99));
    }
    return 0;
}

// The keys of the key figure pressed ROUNDS times, each answer waited for, under callgrind:
// instructions are counted alike on a quiet machine and a busy one.
int counted(const char* program, int rounds, const std::string& callgrindFile) {
    goblins::testing::Options options;
    options.throughShell =
        "exec valgrind --tool=callgrind --callgrind-out-file='" + callgrindFile + "' \"$@\"";
    PseudoTerminal terminal(program, options);
    start(terminal);
    for (int round = 0; round < rounds; ++round) {
        for (const Press& press : presses) {
            const std::size_t from = terminal.screen().size();
            terminal.type(press.key);
            if (!terminal.waitFor(press.answerEnd, 60s, from)) {
                fail(std::string("no answer to ") + press.key);
            }
        }
    }
    terminal.type("qy");
    std::printf("%d\n", rounds * static_cast<int>(std::size(presses)));
    return terminal.waitForExit(60s) == -1 ? 1 : 0;
}

// Commands typed ahead at the terminal, a hundred at a time, each batch waited for.
int typed(const char* program, int commands, const std::string& straceFile) {
    goblins::testing::Options options;
    if (!straceFile.empty()) {
        options.throughShell = "exec strace -c -e trace=write,writev -o '" + straceFile + "' \"$@\"";
    }
    PseudoTerminal terminal(program, options);
    start(terminal);
    std::string batch;
    for (int i = 0; i < 25; ++i) {
        batch += "s?i\r";
    }
    for (int done = 0; done < commands; done += 100) {
        const std::size_t from = terminal.screen().size();
        terminal.type(batch);
        // The batch ends with Enter after the inventory: its answer is the last to come.
        std::size_t at = from;
        for (int answer = 0; answer < 25; ++answer) {
            if (!terminal.waitFor("inventory is empty\n\n", 10s, at)) {
                fail("a batch of commands went unanswered");
            }
            at = terminal.screen().find("inventory is empty\n\n", at) + 1;
        }
    }
    terminal.type("qy");
    return terminal.waitForExit(10s) == -1 ? 1 : 0;
}

std::string pasted(const std::string& kind, std::size_t size) {
    const std::map<std::string, std::string> units = {
        {"ascii", "goblin "},     {"cjk", "\u6f22\u5b57"}, {"combining", "e\u0301"},
        {"invalid", "\xff\xc3("}, {"tabs", "\t"},
    };
    const auto unit = units.find(kind);
    if (unit == units.end()) {
        fail("no such paste: " + kind);
    }
    std::string text;
    text.reserve(size);
    while (text.size() + unit->second.size() <= size) {
        text += unit->second;
    }
    text.append(size - text.size(), 'x');
    return text;
}

long peakResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// A name pasted at the prompt, from its first byte typed to the banner after it;
// the paste goes in from a thread of its own, so that the echo is read meanwhile.
int paste(const char* program, const std::string& kind, std::size_t size) {
    const std::string name = pasted(kind, size);
    goblins::testing::Options options;
    options.rows = 24;
    options.columns = 80;
    // No pasted kind holds a character the game asks the terminal about: the echo need not be drawn.
    options.answersQuestions = false;
    PseudoTerminal terminal(program, options);
    if (!terminal.waitFor("What's your name: ", 30s)) {
        fail("no name prompt");
    }
    const long before = peakResidentKiB(terminal.pid());
    const auto started = Clock::now();
    std::thread typist([&] {
        constexpr std::size_t piece = 4096;
        for (std::size_t at = 0; at < name.size(); at += piece) {
            terminal.type(std::string_view(name).substr(at, piece));
        }
        terminal.type("\r");
    });
    const bool shown = terminal.waitFor("text based game", 600s);
    const auto took = Clock::now() - started;
    typist.join();
    if (!shown) {
        fail("no banner after the pasted name");
    }
    const long peak = peakResidentKiB(terminal.pid());
    terminal.type("qy");
    std::printf("%.1f %.2f %ld\n",
                std::chrono::duration<double, std::nano>(took).count() / static_cast<double>(size),
                static_cast<double>(peak - before) * 1024.0 / static_cast<double>(size), peak);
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

// One run of the program, from fork to its exit, in milliseconds.
double runOnce(const std::string& program, const std::string& input) {
    const auto before = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(input.c_str(), O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail(program + " did not end well");
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - before).count();
}

int startup(const std::string& input, int runs, const std::vector<std::string>& programs) {
    std::vector<std::vector<double>> times(programs.size());
    for (int run = -10; run < runs; ++run) { // the first 10 warm up
        for (std::size_t i = 0; i < programs.size(); ++i) {
            // Which goes first changes every run.
            const std::size_t which = run % 2 == 0 ? i : programs.size() - 1 - i;
            const double took = runOnce(programs[which], input);
            if (run >= 0) {
                times[which].push_back(took);
            }
        }
    }
    for (const auto& each : times) {
        std::printf("%.3f ", percentileOf(each, 0.5));
    }
    std::printf("\n");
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
        if (what == "keys" && args.size() == 5) {
            return keys(program, args[3].c_str(), std::stoi(args[4]));
        }
        if (what == "counted" && args.size() == 5) {
            return counted(program, std::stoi(args[3]), args[4]);
        }
        if (what == "typed" && (args.size() == 4 || args.size() == 5)) {
            return typed(program, std::stoi(args[3]), args.size() == 5 ? args[4] : "");
        }
        if (what == "paste" && args.size() == 5) {
            return paste(program, args[3], std::stoul(args[4]));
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
        if (what == "startup" && args.size() >= 5) {
            return startup(args[2], std::stoi(args[3]), {std::next(args.begin(), 4), args.end()});
        }
        if (what == "drain") {
            return drain(program);
        }
    }
    std::fprintf(stderr, "usage: see the top of pty_bench.cpp\n");
    return 2;
}
