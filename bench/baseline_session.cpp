// SPDX-License-Identifier: MIT
// The start-up and memory baseline in C++: the C one's text through iostream, so
// that beside it the figure shows what the language's runtime costs.
#include "support/screens.hpp"

#include <iostream>
#include <string>

int main() {
    using namespace goblins::testing;
    std::cout << nameQuestion << std::flush;
    std::string name;
    std::getline(std::cin, name);
    std::cout << banner << aliveMenu << std::flush;
    bool quitting = false;
    for (char key = 0; std::cin.get(key);) {
        if (quitting && (key == 'y' || key == 'Y')) {
            std::cout << goodbye;
            break;
        }
        if (key == 'q' || key == 'Q') {
            std::cout << quitQuestion << std::flush;
            quitting = true;
        }
    }
    return 0;
}
