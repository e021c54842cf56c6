// SPDX-License-Identifier: MIT
// The command line where the C runtime already hands it over in UTF-8: POSIX
// systems and the web page.
#include "platform/platform.hpp"

namespace goblins {

CommandLineConventions commandLineConventions() {
    return {};
}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): the C runtime's own array.
    return {argc > 0 ? argv + 1 : argv, argv + argc};
}

int putStandardText(const std::string& text, std::FILE* stream) {
    return putUtf8Text(text, stream);
}

} // namespace goblins
