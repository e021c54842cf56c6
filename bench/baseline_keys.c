/* SPDX-License-Identifier: MIT */
/* The key-to-screen baseline: the same start-up text, the same key mode, and
 * each key the game answers with a fixed screen answered with the same bytes in
 * one write. The texts come from tests/support/screens.json, as the tests' do.
 * Built a second time with BASELINE_POLLS, it waits for each key as the game does:
 * a poll on the terminal and on a pipe that a signal would write to, then a read,
 * so that beside the first it shows what that wait costs. */
#include "baseline_screens.h"

#ifdef BASELINE_POLLS
#include <poll.h>
#endif
#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

static void put(const char* text, size_t size) {
    while (size > 0) {
        ssize_t written = write(STDOUT_FILENO, text, size);
        if (written <= 0)
            return;
        text += written;
        size -= (size_t)written;
    }
}

static void say(const char* text) {
    put(text, strlen(text));
}

/* What a key at the menu says, in one write; after C or Q, Y and N answer the
 * question. Zero once the game would end. */
static int answer(unsigned char key, char* asked) {
    const char question = *asked;
    *asked = 0;
    if (question == 'c' && (key == 'n' || key == 'N'))
        say(itemCreationCancelled);
    else if (question == 'q' && (key == 'n' || key == 'N'))
        say(stayThen);
    else if (question == 'q' && (key == 'y' || key == 'Y')) {
        say(goodbye);
        return 0;
    } else if (question != 0)
        *asked = question;
    else if (key == '\r')
        say("\n");
    else if (key == '?' || key == '/')
        say(aliveMenu);
    else if (key == 's' || key == 'S')
        say(startupStatus);
    else if (key == 'i' || key == 'I')
        say(heroInventory);
    else if (key == 'r' || key == 'R')
        say(respawned);
    else if (key == 'c' || key == 'C') {
        say(addItemQuestion);
        *asked = 'c';
    } else if (key == 'q' || key == 'Q') {
        say(quitQuestion);
        *asked = 'q';
    }
    return 1;
}

#ifdef BASELINE_POLLS
static int wake[2] = {-1, -1};
#endif

static int readKey(unsigned char* key) {
#ifdef BASELINE_POLLS
    struct pollfd ready[2] = {{STDIN_FILENO, POLLIN, 0}, {wake[0], POLLIN, 0}};
    if (poll(ready, 2, -1) <= 0)
        return 0;
#endif
    return read(STDIN_FILENO, key, 1) == 1;
}

int main(void) {
    char name[256];
    struct termios original, keys;
    unsigned char key;
    char asked = 0;
    say(nameQuestion);
    if (!fgets(name, sizeof name, stdin))
        return 0;
    {
        char startup[1024] = "";
        strcat(startup, banner);
        strcat(startup, aliveMenu);
        say(startup);
    }
#ifdef BASELINE_POLLS
    if (pipe(wake) != 0)
        return 1;
#endif
    tcgetattr(STDIN_FILENO, &original);
    keys = original;
    keys.c_lflag &= ~(tcflag_t)(ECHO | ICANON | ISIG | IEXTEN);
    keys.c_iflag &= ~(tcflag_t)(IXON | ICRNL);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &keys);
    while (readKey(&key) && answer(key, &asked)) {
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &original);
    return 0;
}
