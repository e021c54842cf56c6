// SPDX-License-Identifier: MIT
// Yes/no answers, read as single keys.
#include "screens/yes_no.hpp"

namespace goblins {

Answer askYesNo(Console& console) {
    for (;;) {
        const Key key = console.readKey();
        if (key == 'Y' || key == 'y') {
            return Answer::yes;
        }
        if (key == 'N' || key == 'n') {
            return Answer::no;
        }
        if (key == endOfInput) {
            return Answer::inputEnded;
        }
    }
}

} // namespace goblins
