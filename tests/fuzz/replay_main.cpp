// SPDX-License-Identifier: MIT
// Replays every file of the fuzzer's seed corpus, so that the corpus runs as an ordinary test.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, std::next(argv, argc));
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: goblins_fuzz_replay CORPUS-DIRECTORY\n");
        return 2;
    }
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(args[1])) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        // The fuzzer's own interface, which takes raw bytes.
        LLVMFuzzerTestOneInput(
            reinterpret_cast<const std::uint8_t*>(bytes.data()), // NOLINT(*-reinterpret-cast)
            bytes.size());
        ++replayed;
    }
    std::printf("replayed %d inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
