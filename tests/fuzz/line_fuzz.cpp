// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes, at a window width taken from the input, through the
// key-mode console (key decoding, the line editor, the typed-input stream),
// and checks after every line that what the echo drew on a model terminal is
// the text kept, shown as the game shows it.
#include "console/key_mode_console.hpp"
#include "console/text.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace goblins;

constexpr int maxLines = 200;
constexpr std::int32_t tabStop = 8;
const std::string prompt = "Name: ";

void require(bool holds, const char* invariant) {
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", invariant);
        std::abort();
    }
}

// A terminal as xterm and its kin draw: deferred wrap at the right margin, a
// wide letter that does not fit moves to the next row, no reverse wrap. What
// terminals disagree on (Backspace or a tab with the wrap pending, Backspace
// at the left edge, other controls) is refused.
class ModelTerminal {
public:
    struct Cell {
        std::string glyph;
        bool rightHalf = false;
        bool operator==(const Cell& other) const {
            return glyph == other.glyph && rightHalf == other.rightHalf;
        }
    };
    struct Cursor {
        std::int32_t row = 0;
        std::int32_t column = 0;
        bool wrapPending = false;
        bool operator==(const Cursor& other) const {
            return row == other.row && column == other.column && wrapPending == other.wrapPending;
        }
    };

    ModelTerminal(std::int32_t width, bool utf8) : width_(width), utf8_(utf8) {}

    void feed(std::string_view bytes) {
        partial_ += bytes;
        std::size_t at = 0;
        while (at < partial_.size()) {
            const std::size_t used = feedOne(std::string_view(partial_).substr(at));
            if (used == 0) {
                break;
            }
            at += used;
        }
        partial_.erase(0, at);
    }

    // What a tab in the text shows: blanks to the next tab stop or the right margin.
    void blankToTabStop() {
        if (cursor_.wrapPending) {
            newRow();
        }
        std::int32_t stop = (cursor_.column / tabStop + 1) * tabStop;
        stop = width_ > 0 ? std::min(stop, width_) : stop;
        while (cursor_.column < stop && !cursor_.wrapPending) {
            put(" ", 1);
        }
    }

    const Cursor& cursor() const { return cursor_; }
    const Cursor& cursorAtLastNewline() const { return atNewline_; }
    bool endsWithNewline() const { return endsWithNewline_; }
    bool incomplete() const { return !partial_.empty(); }
    Cell cell(std::int32_t row, std::int32_t column) const {
        if (row < 0 || row >= static_cast<std::int32_t>(rows_.size()) ||
            column >= static_cast<std::int32_t>(rows_[static_cast<std::size_t>(row)].size())) {
            return {" "};
        }
        Cell found = rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
        if (found.glyph.empty() && !found.rightHalf) {
            found.glyph = " ";
        }
        return found;
    }
    std::int32_t widest() const {
        std::size_t widest = 0;
        for (const auto& row : rows_) {
            widest = std::max(widest, row.size());
        }
        return static_cast<std::int32_t>(widest);
    }

private:
    // Takes one byte, escape sequence or character; 0 when it is not all here yet.
    std::size_t feedOne(std::string_view bytes) {
        const auto byte = static_cast<unsigned char>(bytes[0]);
        endsWithNewline_ = byte == '\n';
        if (byte == 0x1B) {
            return feedEscape(bytes);
        }
        if (byte < 0x20 || byte == 0x7F) {
            control(byte);
            return 1;
        }
        if (!utf8_) {
            require(byte < 0x80 || byte >= 0xA0, "no C1 control byte is drawn");
            put(std::string(1, static_cast<char>(byte)), 1);
            return 1;
        }
        const Utf8Step step = stepUtf8(bytes, 0);
        if (step.cutShort) {
            return 0;
        }
        require(step.wellFormed, "the echo is well-formed UTF-8");
        const ShownCharacter shown = shownCharacterAt(bytes, 0);
        require(shown.kind == Shown::letter || shown.kind == Shown::mark, "no C1 control is drawn");
        put(std::string(bytes.substr(0, step.length)), shown.columns);
        return step.length;
    }

    std::size_t feedEscape(std::string_view bytes) {
        if (bytes.size() < 2) {
            return 0;
        }
        require(bytes[1] == '[', "only cursor moves are sent");
        std::size_t end = 2;
        while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') {
            ++end;
        }
        if (end == bytes.size()) {
            return 0;
        }
        const std::int32_t count = end > 2 ? std::stoi(std::string(bytes.substr(2, end - 2))) : 1;
        cursor_.wrapPending = false;
        switch (bytes[end]) {
        case 'A': cursor_.row -= count; break;
        case 'C':
            cursor_.column =
                width_ > 0 ? std::min(cursor_.column + count, width_ - 1) : cursor_.column + count;
            break;
        case 'D': cursor_.column = std::max(cursor_.column - count, 0); break;
        default: require(false, "only cursor moves are sent");
        }
        require(cursor_.row >= 0, "no move above the first row");
        return end + 1;
    }

    void control(unsigned char byte) {
        switch (byte) {
        case '\b':
            require(!cursor_.wrapPending, "no Backspace with the wrap pending");
            require(cursor_.column > 0, "no Backspace at the left edge");
            --cursor_.column;
            break;
        case '\r':
            cursor_.column = 0;
            cursor_.wrapPending = false;
            break;
        case '\n':
            atNewline_ = cursor_;
            newRow();
            break;
        case '\t':
            require(!cursor_.wrapPending, "no tab with the wrap pending");
            cursor_.column = (cursor_.column / tabStop + 1) * tabStop;
            cursor_.column = width_ > 0 ? std::min(cursor_.column, width_ - 1) : cursor_.column;
            break;
        default: require(false, "no other control byte is drawn");
        }
    }

    void newRow() {
        ++cursor_.row;
        cursor_.column = 0;
        cursor_.wrapPending = false;
    }

    std::vector<Cell>& row() {
        if (rows_.size() <= static_cast<std::size_t>(cursor_.row)) {
            rows_.resize(static_cast<std::size_t>(cursor_.row) + 1);
        }
        auto& found = rows_[static_cast<std::size_t>(cursor_.row)];
        if (found.size() < static_cast<std::size_t>(cursor_.column) + 2) {
            found.resize(static_cast<std::size_t>(cursor_.column) + 2);
        }
        return found;
    }

    void put(const std::string& glyph, std::int32_t columns) {
        if (columns == 0) {
            addMark(glyph);
            return;
        }
        if (cursor_.wrapPending || (width_ > 0 && cursor_.column + columns > width_)) {
            newRow();
        }
        auto& cells = row();
        const auto column = static_cast<std::size_t>(cursor_.column);
        // Writing over half of a wide letter clears its other half.
        if (cells[column].rightHalf) {
            cells[column - 1] = {" "};
        }
        const std::size_t last = column + static_cast<std::size_t>(columns) - 1;
        if (last + 1 < cells.size() && cells[last + 1].rightHalf) {
            cells[last + 1] = {" "};
        }
        cells[column] = {glyph};
        if (columns == 2) {
            cells[column + 1] = {"", true};
        }
        cursor_.column += columns;
        if (width_ > 0 && cursor_.column == width_) {
            cursor_.column = width_ - 1;
            cursor_.wrapPending = true;
        }
    }

    // A mark goes on the cell just drawn.
    void addMark(const std::string& glyph) {
        const std::int32_t on = cursor_.wrapPending ? cursor_.column : cursor_.column - 1;
        require(on >= 0, "a mark has a cell to sit on");
        auto& cells = row();
        auto target = static_cast<std::size_t>(on);
        if (cells[target].rightHalf) {
            --target;
        }
        cells[target].glyph += glyph;
    }

    std::int32_t width_;
    bool utf8_;
    std::string partial_;
    std::vector<std::vector<Cell>> rows_;
    Cursor cursor_;
    Cursor atNewline_;
    bool endsWithNewline_ = false;
};

// The terminal's side: the typed bytes in small reads, the output drawn on the model.
class FuzzTerminal final : public ByteTerminal {
public:
    FuzzTerminal(std::string_view typed, std::int32_t width, ModelTerminal& screen)
        : typed_(typed), width_(width), screen_(screen) {}

    Read readBytes(std::deque<unsigned char>& queue, std::chrono::milliseconds /*wait*/) override {
        if (at_ == typed_.size()) {
            ended_ = true;
            return Read::ended;
        }
        const std::size_t end = std::min(typed_.size(), at_ + 5);
        queue.insert(queue.end(), typed_.begin() + static_cast<std::ptrdiff_t>(at_),
                     typed_.begin() + static_cast<std::ptrdiff_t>(end));
        at_ = end;
        return Read::bytes;
    }
    void writeOutput(std::string_view text) override { screen_.feed(text); }
    void raise(LineSignal /*signal*/) override {}
    std::int32_t columns() const override { return width_; }
    bool ended() const { return ended_; }

private:
    std::string_view typed_;
    std::size_t at_ = 0;
    std::int32_t width_;
    ModelTerminal& screen_;
    bool ended_ = false;
};

// The prompt and the line as the game shows a line being typed: tabs as blanks.
ModelTerminal shownLine(const std::string& line, std::int32_t width, bool utf8) {
    ModelTerminal shown(width, utf8);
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
ModelTerminal::Cursor placeOfNext(ModelTerminal::Cursor cursor) {
    if (cursor.wrapPending) {
        return {cursor.row + 1, 0, false};
    }
    return cursor;
}

// The last rows drawn hold exactly the prompt and the line, the cursor after them.
void checkLine(const ModelTerminal& screen, const std::string& line, std::int32_t width, bool utf8) {
    require(!screen.incomplete(), "the echo ends on a whole character");
    const ModelTerminal expected = shownLine(line, width, utf8);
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
    ModelTerminal screen(width, utf8);
    FuzzTerminal terminal(data.substr(std::min<std::size_t>(1, data.size())), width, screen);
    EditingKeys keys;
    keys.utf8 = utf8;
    KeyModeConsole console(terminal, keys);
    for (int i = 0; i < maxLines && !terminal.ended(); ++i) {
        console.write("\n" + prompt);
        std::string line;
        console.readLine(line);
        console.flush();
        checkLine(screen, line, width, utf8);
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
