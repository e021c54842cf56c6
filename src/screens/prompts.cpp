// SPDX-License-Identifier: MIT
// The game's questions and its answers to what the player chose.
#include "screens/prompts.hpp"

#include "seams/seams.hpp"

namespace goblins {

// Each function writes a question and reads the reply through the same console. The yes/no
// questions hand the answer back and leave acting on it to the caller: nothing here quits or makes
// an item, and ended input is returned without a message.
void askName(Console& out, std::string& name) {
    out.write("What's your name: ");
    out.readLine(name);
}

Answer confirmQuit(Console& out) {
    out.write("Are you sure you wish to quit?\n");
    const Answer answer = askYesNo(out);
    switch (answer) {
    case Answer::yes: out.write("\nGoodbye\n"); break;
    case Answer::no:
        out.write("\nOk, stay then\n");
        out.write("\n");
        break;
    case Answer::inputEnded: break;
    }
    return answer;
}

Answer offerItemCreation(Console& out) {
    out.write("\nAdd item to inventory?:\n\n");
    const Answer answer = askYesNo(out);
    if (answer == Answer::no) {
        out.write("\nItem Creation Cancelled\n");
    }
    return answer;
}

} // namespace goblins
