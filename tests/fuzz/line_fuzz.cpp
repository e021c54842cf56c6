// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes, at a window width taken from the input, through the
// key-mode console (key decoding, the line editor, the typed-input stream),
// and checks after every line that what the echo drew on a model terminal is
// the text kept, shown as the game shows it.
#include "console/key_mode_console.hpp"
#include "console/text.hpp"
#include "support/scripted_terminal.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace goblins;
using goblins::testing::ModelScreen;
using goblins::testing::ScriptedTerminal;

constexpr int maxLines = 200;
// The typed bytes come in reads this small, so that sequences come apart between reads.
constexpr std::size_t readSize = 5;
const std::string prompt = "Name: ";

void require(bool holds, const char* invariant) {
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", invariant);
        std::abort();
    }
}

// What the model screen refuses to draw breaks an invariant too.
void refuse(const char* what) {
    require(false, what);
}

// The prompt and the line as the game shows a line being typed: tabs as blanks.
ModelScreen shownLine(const std::string& line, std::int32_t width, bool utf8) {
    ModelScreen shown(width, utf8, refuse);
    shown.feed(prompt);
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = std::min(line.find('\t', start), line.size());
        const std::string_view part = std::string_view(line).substr(start, tab - start);
        if (utf8) {
            shown.feed(shownText(part));
        } else {
            for (const char byte : part) {
                const auto value = static_cast<unsigned char>(byte);
                const bool control = value < 0x20 || value == 0x7F;
                const bool c1 = value >= 0x80 && value < 0xA0;
                shown.feed(control ? controlPicture(value) : c1 ? "?" : std::string(1, byte));
            }
        }
        if (tab == line.size()) {
            break;
        }
        shown.blankToTabStop();
        start = tab + 1;
    }
    return shown;
}

// The wrap pending at the right margin goes where the next row starts.
ModelScreen::Cursor placeOfNext(ModelScreen::Cursor cursor) {
    if (cursor.wrapPending) {
        return {cursor.row + 1, 0, false};
    }
    return cursor;
}

// The last rows drawn hold exactly the prompt and the line, the cursor after them.
void checkLine(const ModelScreen& screen, const std::string& line, std::int32_t width, bool utf8) {
    require(!screen.incomplete(), "the echo ends on a whole character");
    const ModelScreen expected = shownLine(line, width, utf8);
    const auto drawn = placeOfNext(screen.endsWithNewline() ? screen.cursorAtLastNewline() : screen.cursor());
    const auto end = placeOfNext(expected.cursor());
    require(drawn.column == end.column, "the cursor stands after the text");
    const std::int32_t firstRow = drawn.row - end.row;
    const std::int32_t columns = std::max(screen.widest(), expected.widest());
    for (std::int32_t row = 0; row <= end.row; ++row) {
        for (std::int32_t column = 0; column < columns; ++column) {
            require(screen.cell(firstRow + row, column) == expected.cell(row, column),
                    "the screen shows the text kept");
        }
    }
}

void typeLines(std::string_view data) {
    const auto setting = static_cast<unsigned char>(data.empty() ? 0 : data[0]);
    // 0: a width unknown, else 2 to 41 columns; the top bit turns UTF-8 off.
    const std::int32_t width = (setting & 0x3FU) == 0 ? 0 : 2 + (setting & 0x3FU) % 40;
    const bool utf8 = (setting & 0x80U) == 0;
    const bool keysBetween = (setting & 0x40U) != 0;
    ScriptedTerminal::Settings settings;
    settings.columns = width;
    settings.utf8 = utf8;
    settings.refuse = refuse;
    // At odd widths the terminal answers where its cursor stands, as the line editor may ask.
    settings.answersQueries = width % 2 == 1;
    // Ctrl+Z stops the game and continues it with nothing written: the hardest place to redraw from.
    ScriptedTerminal terminal(settings);
    terminal.typeInReadsOf(readSize, data.substr(std::min<std::size_t>(1, data.size())));
    EditingKeys keys;
    keys.utf8 = utf8;
    KeyModeConsole console(terminal, keys);
    for (int i = 0; i < maxLines && !terminal.ended(); ++i) {
        console.write("\n" + prompt);
        std::string line;
        console.readLine(line);
        console.flush();
        checkLine(terminal.screen(), line, width, utf8);
        if (keysBetween) {
            console.readKey();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The fuzzer's interface hands over raw bytes; everything after this works on a view.
    typeLines(std::string_view(reinterpret_cast<const char*>(data), size)); // NOLINT(*-reinterpret-cast)
    return 0;
}
