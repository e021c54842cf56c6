/* SPDX-License-Identifier: MIT */
/* The key-to-screen baseline: the same start-up text, the same key mode, and
 * each S answered with the game's status screen in one write. */
#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

static const char startup[] = "\n*****************************************\n"
                              "*    Welcome to the text based game     *\n"
                              "*****************************************\n"
                              "A) Attack\nS) Status\nI) Inventory\nC) Create item\n?) this menu\nQ) Quit\n\n";

static const char status[] =
    "Hero\n----\n level: 1\n TNL: 500\n Hp: 100/100hp\n Str: 18\n Dex: 18\n Con: 15\n\n"
    "Goblin\n------\n level: 3\n TNL: 500\n Hp: 30/30hp\n Str: 20\n Dex: 13\n Con: 15\n\n\n";

static void put(const char* text, size_t size) {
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
    struct termios original, keys;
    unsigned char key;
    put("What's your name: ", 18);
    if (!fgets(name, sizeof name, stdin))
        return 0;
    put(startup, sizeof startup - 1);
    tcgetattr(STDIN_FILENO, &original);
    keys = original;
    keys.c_lflag &= ~(tcflag_t)(ECHO | ICANON | ISIG | IEXTEN);
    keys.c_iflag &= ~(tcflag_t)(IXON | ICRNL);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &keys);
    while (read(STDIN_FILENO, &key, 1) == 1 && key != 'q') {
        if (key == 's')
            put(status, sizeof status - 1);
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &original);
    return 0;
}
