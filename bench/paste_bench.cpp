// SPDX-License-Identifier: MIT
// The cost of a pasted line per byte: tab-separated text of 10 KB, 100 KB and
// 1 MB, and tabs alone, typed at a prompt, through the key-mode console and its line editor.
#include "console/key_mode_console.hpp"
#include "support/scripted_terminal.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace goblins;
using goblins::testing::ScriptedTerminal;

// The paste is handed over in reads of 4 KB, as a terminal passes it on.
constexpr std::size_t readSize = 4096;

std::string tabSeparated(std::size_t size) {
    const std::string field = "goblin\t";
    std::string text;
    while (text.size() + field.size() <= size) {
        text += field;
    }
    text.append(size - text.size(), 'x');
    return text;
}

std::string tabs(std::size_t size) {
    return std::string(size, '\t');
}

// Seconds to read the pasted line after the prompt, best of `rounds`.
double secondsFor(const std::string& paste, std::int32_t columns, int rounds) {
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        // The echo is counted, not kept: only the console's own work is timed.
        ScriptedTerminal::Settings settings;
        settings.columns = columns;
        settings.keepsOutput = false;
        ScriptedTerminal terminal(settings);
        terminal.typeInReadsOf(readSize, paste + "\r");
        KeyModeConsole console(terminal, EditingKeys{});
        std::string line;
        const auto start = std::chrono::steady_clock::now();
        console.write("Name: ");
        console.readLine(line);
        console.flush();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (line.size() != paste.size() || terminal.bytesWritten() < paste.size()) {
            std::fprintf(stderr, "paste_bench: the line came back wrong\n");
            std::exit(1);
        }
        best = std::min(best, took.count());
    }
    return best;
}

void measure(const char* what, std::string (*text)(std::size_t), std::int32_t columns) {
    const std::size_t sizes[] = {10'000, 100'000, 1'000'000};
    std::vector<double> perByte;
    for (const std::size_t size : sizes) {
        const double seconds = secondsFor(text(size), columns, 5);
        perByte.push_back(seconds * 1e9 / static_cast<double>(size));
        std::printf("%8zu bytes of %s, %s: %9.4f s, %6.1f ns a byte\n", size, what,
                    columns > 0 ? "80 columns" : "width unknown", seconds, perByte.back());
    }
    const auto [fastest, slowest] = std::minmax_element(perByte.begin(), perByte.end());
    std::printf("slowest over fastest per byte: %.2fx (flat within 2x: %s)\n", *slowest / *fastest,
                *slowest <= 2 * *fastest ? "met" : "missed");
}

} // namespace

int main() {
    for (const std::int32_t columns : {80, 0}) {
        measure("tab-separated text", tabSeparated, columns);
        measure("tabs", tabs, columns);
    }
}
