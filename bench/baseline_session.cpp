// SPDX-License-Identifier: MIT
// The start-up and memory baseline: a minimal C++ program that writes the game's
// start-up text, reads the keys up to a confirmed quit, and says goodbye.
#include <iostream>
#include <string>

int main() {
    std::cout << "What's your name: " << std::flush;
    std::string name;
    std::getline(std::cin, name);
    std::cout << "\n*****************************************\n"
                 "*    Welcome to the text based game     *\n"
                 "*****************************************\n"
                 "A) Attack\nS) Status\nI) Inventory\nC) Create item\n?) this menu\nQ) Quit\n\n"
              << std::flush;
    bool quitting = false;
    for (char key = 0; std::cin.get(key);) {
        if (quitting && (key == 'y' || key == 'Y')) {
            std::cout << "\nGoodbye\n";
            break;
        }
        if (key == 'q' || key == 'Q') {
            std::cout << "Are you sure you wish to quit?\n" << std::flush;
            quitting = true;
        }
    }
    return 0;
}
