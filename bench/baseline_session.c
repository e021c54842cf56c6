/* SPDX-License-Identifier: MIT */
/* The start-up and memory baseline: a minimal C program that writes the game's
 * start-up text, reads the keys up to a confirmed quit, and says goodbye. */
#include "baseline_screens.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

static void say(const char* text) {
    size_t size = strlen(text);
    while (size > 0) {
        ssize_t written = write(STDOUT_FILENO, text, size);
        if (written <= 0)
            return;
        text += written;
        size -= (size_t)written;
    }
}

int main(void) {
    char name[256];
    char startup[1024] = "";
    int quitting = 0;
    int key;
    say(nameQuestion);
    if (!fgets(name, sizeof name, stdin))
        return 0;
    strcat(startup, banner);
    strcat(startup, aliveMenu);
    say(startup);
    while ((key = getchar()) != EOF) {
        if (quitting && (key == 'y' || key == 'Y')) {
            say(goodbye);
            break;
        }
        if (key == 'q' || key == 'Q') {
            say(quitQuestion);
            quitting = 1;
        }
    }
    return 0;
}
