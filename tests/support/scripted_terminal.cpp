// SPDX-License-Identifier: MIT
// The model screen's drawing and the scripted terminal's reads.
#include "support/scripted_terminal.hpp"

#include "console/text.hpp"

#include <algorithm>
#include <utility>

namespace goblins::testing {

namespace {

// Plays a terminal for console tests: text written to it is drawn into a grid of cells, and reads
// are served from a queue of scripted events. Drawn bytes pass from feed through feedOne to the
// control, escape or printable handling, which all act on one shared cursor. Answers to questions
// found in the drawn text travel the other way, from the screen to the next suitable read.
// Sequences on which terminals differ are reported through refuse instead of being given a made-up
// effect. The script is queued first, and each read then consumes steps from its front.
constexpr std::int32_t tabStop = 8;
constexpr unsigned char escapeByte = 0x1B;
// More digits than any move on a screen needs: refused rather than overflowed.
constexpr std::size_t longestParameter = 6;

bool isDigit(char byte) {
    return byte >= '0' && byte <= '9';
}

} // namespace

ModelScreen::ModelScreen(std::int32_t width, bool utf8, Refusal refuse)
    : width_(width), utf8_(utf8), refuse_(std::move(refuse)) {
}

// Bytes may arrive split anywhere. What feedOne cannot finish stays in partial_ and is tried again
// from its first byte when more comes: "ESC [" followed later by "5C" acts as one move.
void ModelScreen::feed(std::string_view bytes) {
    partial_ += bytes;
    std::size_t at = 0;
    while (at < partial_.size()) {
        const std::size_t used = feedOne(std::string_view(partial_).substr(at));
        // Zero means the rest is an unfinished sequence or character, so nothing is consumed and
        // the loop must stop here or it would spin.
        if (used == 0) {
            break;
        }
        at += used;
    }
    partial_.erase(0, at);
}

// Writes real blank cells through put, unlike the tab in control, which only moves the cursor.
void ModelScreen::blankToTabStop() {
    if (cursor_.wrapPending) {
        newRow(true);
    }
    // Integer division finds the next stop strictly to the right: column 3 gives 8, and column 8
    // gives 16. At width 10 the latter is cut to 10.
    std::int32_t stop = (cursor_.column / tabStop + 1) * tabStop;
    stop = width_ > 0 ? std::min(stop, width_) : stop;
    // A blank in the last column leaves the cursor at width_ - 1 with the wrap pending, still
    // short of stop. Without the second test the loop would wrap and go on forever.
    while (cursor_.column < stop && !cursor_.wrapPending) {
        put(" ", 1);
    }
}

// Each run of rows wrapped into one another is one line of cells, cut again at the new width.
void ModelScreen::rewrap(std::int32_t width) {
    const std::size_t count = std::max(rows_.size(), static_cast<std::size_t>(cursor_.row) + 1);
    rows_.resize(count);
    continued_.resize(count);
    std::vector<std::vector<Cell>> rows;
    std::vector<bool> continued;
    Cursor cursor = cursor_;
    for (std::size_t first = 0; first < count;) {
        std::size_t last = first;
        while (last + 1 < count && continued_[last]) {
            ++last;
        }
        std::vector<Cell> cells;
        std::int64_t cursorAt = -1;
        for (std::size_t r = first; r <= last; ++r) {
            std::vector<Cell> row = rows_[r];
            if (r < last) {
                // A wrapped row counts as exactly the old width: this drops the spare cells that
                // row() adds and fills in a column left empty by a wide letter that moved down.
                row.resize(static_cast<std::size_t>(width_));
            } else {
                // Only cells that were not written are dropped at the line's end. A typed blank
                // holds " " and stays, so it still takes up room when the line is cut again.
                while (!row.empty() && row.back().glyph.empty() && !row.back().rightHalf) {
                    row.pop_back();
                }
            }
            if (r == static_cast<std::size_t>(cursor_.row)) {
                // The cursor becomes an offset into the joined line. A pending wrap stands one
                // past the last cell, hence the extra 1: column 9 of width 10 gives offset 10.
                cursorAt =
                    static_cast<std::int64_t>(cells.size()) + cursor_.column + (cursor_.wrapPending ? 1 : 0);
            }
            cells.insert(cells.end(), row.begin(), row.end());
        }
        const auto cut = static_cast<std::size_t>(width);
        std::size_t pieces = std::max<std::size_t>(1, (cells.size() + cut - 1) / cut);
        if (cursorAt >= 0) {
            // The cursor may stand past the last cell and then needs a row of its own: 10 cells
            // cut at 5 make two rows, but offset 10 asks for a third.
            pieces = std::max(pieces, static_cast<std::size_t>(cursorAt) / cut + 1);
            // rows holds only the lines before this one so far, so its size is the row where this
            // line begins. The pieces must be added after this.
            cursor.row = static_cast<std::int32_t>(rows.size() + static_cast<std::size_t>(cursorAt) / cut);
            cursor.column = static_cast<std::int32_t>(static_cast<std::size_t>(cursorAt) % cut);
            cursor.wrapPending = false;
        }
        for (std::size_t piece = 0; piece < pieces; ++piece) {
            const std::size_t from = std::min(cells.size(), piece * cut);
            const std::size_t to = std::min(cells.size(), from + cut);
            rows.emplace_back(cells.begin() + static_cast<std::ptrdiff_t>(from),
                              cells.begin() + static_cast<std::ptrdiff_t>(to));
            continued.push_back(piece + 1 < pieces);
        }
        first = last + 1;
    }
    rows_ = std::move(rows);
    continued_ = std::move(continued);
    cursor_ = cursor;
    width_ = width;
    // The window's top row must not lie below the cursor, which may have moved up when rows were
    // joined.
    top_ = std::min(top_, cursor_.row);
}

// Rows already drawn keep their cells and their breaks; only the cursor is brought inside the new
// width.
void ModelScreen::resize(std::int32_t width) {
    width_ = width;
    if (width_ > 0 && cursor_.column >= width_) {
        cursor_.column = width_ - 1;
        cursor_.wrapPending = false;
    }
}

void ModelScreen::drawAs(const std::string& cluster, std::int32_t columns) {
    drawnAs_.emplace_back(cluster, columns);
}

void ModelScreen::answerQuestions() {
    questions_ = Questions::answered;
}

void ModelScreen::endClustersAtQuestions() {
    questionsEndClusters_ = true;
}

void ModelScreen::refuseQuestions() {
    questions_ = Questions::refused;
}

void ModelScreen::setHeight(std::int32_t rows) {
    height_ = rows;
}

// Starts from rows(), which reaches at least to the cursor's row, so empty rows above the cursor
// are shown as empty strings. With no height set, nothing is cut off at the bottom.
std::vector<std::string> ModelScreen::windowRows() const {
    std::vector<std::string> all = rows();
    const auto top = static_cast<std::size_t>(std::min(top_, static_cast<std::int32_t>(all.size())));
    std::vector<std::string> shown(all.begin() + static_cast<std::ptrdiff_t>(top), all.end());
    if (height_ > 0 && shown.size() > static_cast<std::size_t>(height_)) {
        shown.resize(static_cast<std::size_t>(height_));
    }
    return shown;
}

std::string ModelScreen::takeAnswers() {
    // The exchange leaves the store empty, so an answer is handed over once.
    return std::exchange(answersGiven_, {});
}

// Places past what was drawn read as a blank. The right half of a wide letter keeps its empty
// glyph, so a caller can tell it from a blank.
ModelScreen::Cell ModelScreen::cell(std::int32_t row, std::int32_t column) const {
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

std::int32_t ModelScreen::widest() const {
    std::size_t widest = 0;
    for (const auto& row : rows_) {
        widest = std::max(widest, row.size());
    }
    return static_cast<std::int32_t>(widest);
}

std::vector<std::string> ModelScreen::rows() const {
    const std::size_t count = std::max(rows_.size(), static_cast<std::size_t>(cursor_.row) + 1);
    std::vector<std::string> shown(count);
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        for (const Cell& cell : rows_[row]) {
            // The left half carries the whole glyph, so a right half adds nothing.
            shown[row] += cell.rightHalf ? "" : cell.glyph.empty() ? " " : cell.glyph;
        }
        // For a row of blanks alone find_last_not_of gives npos, and adding 1 wraps it to 0, so
        // the whole row is erased.
        shown[row].erase(shown[row].find_last_not_of(' ') + 1);
    }
    return shown;
}

// Takes one byte, escape sequence or character; 0 when it is not all here yet.
std::size_t ModelScreen::feedOne(std::string_view bytes) {
    const auto byte = static_cast<unsigned char>(bytes[0]);
    // Set anew for each byte or sequence taken up, so after feed it speaks of the last one.
    endsWithNewline_ = byte == '\n';
    if (byte == escapeByte) {
        return feedEscape(bytes);
    }
    if (byte < 0x20 || byte == 0x7F) {
        control(byte);
        return 1;
    }
    return feedPrintable(bytes);
}

// Decides the glyph and its width. Refused bytes still return their length, so that feed moves
// past them.
std::size_t ModelScreen::feedPrintable(std::string_view bytes) {
    const auto byte = static_cast<unsigned char>(bytes[0]);
    if (!utf8_) {
        if (byte >= 0x80 && byte < 0xA0) {
            refuse("no C1 control byte is drawn");
        } else {
            put(std::string(1, static_cast<char>(byte)), 1);
        }
        return 1;
    }
    const Utf8Step step = stepUtf8(bytes, 0);
    if (step.cutShort) {
        // The character's remaining bytes are still to come; feed keeps these until then.
        return 0;
    }
    if (!step.wellFormed) {
        refuse("the echo is well-formed UTF-8");
        return step.length;
    }
    const ShownCharacter shown = shownCharacterAt(bytes, 0);
    if (shown.kind != Shown::letter && shown.kind != Shown::mark) {
        refuse("no C1 control is drawn");
        return step.length;
    }
    putCodePoint(std::string(bytes.substr(0, step.length)), shown.columns);
    return step.length;
}

// A code point that goes on with the cluster just drawn makes it one cluster, which a
// terminal with widths of its own draws again whole.
void ModelScreen::putCodePoint(const std::string& bytes, std::int32_t columns) {
    const auto drawnAs = [this](const std::string& cluster) -> std::int32_t {
        for (const auto& [text, width] : drawnAs_) {
            if (text == cluster) {
                return width;
            }
        }
        return -1;
    };
    bool continues = false;
    // Joining needs the cursor exactly where the last cluster left it. The cluster is read again
    // by a fresh reader to bring it to the right state, and only then is it asked whether the new
    // code point starts a cluster.
    if (!lastCluster_.empty() && cursor_ == afterLastCluster_) {
        TextReader reader;
        std::size_t at = 0;
        while (at < lastCluster_.size()) {
            at += reader.take(lastCluster_, at).length;
        }
        continues = !reader.take(bytes, 0).startsCluster;
    }
    // The exchange comes first in the test so that the flag is used up by the next code point,
    // whether that is a mark or not.
    if (std::exchange(clusterEnded_, false) && columns == 0) {
        columns = 1;
    }
    const std::string cluster = continues ? lastCluster_ + bytes : bytes;
    const std::int32_t own = drawnAs(cluster);
    if (continues && own >= 0) {
        // The cluster drawn again from its first cell.
        auto& cells = row();
        for (std::int32_t i = 0; i < lastClusterColumns_; ++i) {
            cells[static_cast<std::size_t>(lastClusterAt_.column + i)] = {" "};
        }
        cursor_ = lastClusterAt_;
        put(cluster, own);
    } else if (continues) {
        put(bytes, columns);
    } else {
        put(bytes, own >= 0 ? own : columns);
    }
    if (!continues) {
        // Where it went: the cursor before it, or the next row's start if it wrapped.
        const std::int32_t width = own >= 0 ? own : columns;
        lastClusterAt_ = cursor_;
        lastClusterAt_.wrapPending = false;
        // With the wrap pending the cursor is held at the last column, so the start is counted
        // from the margin: a two-column letter ending a row of width 10 starts at 10 - 2 = 8. The
        // row is read after drawing because put may have wrapped.
        lastClusterAt_.column = cursor_.wrapPending ? width_ - width : cursor_.column - width;
        lastClusterColumns_ = 0;
    }
    lastCluster_ = cluster;
    // A width from drawAs is for the whole cluster and replaces the sum; otherwise each code point
    // adds its own columns, and a mark adds 0.
    lastClusterColumns_ = own >= 0 ? own : lastClusterColumns_ + columns;
    afterLastCluster_ = cursor_;
}

// A control sequence "ESC [ digits final"; only the moves and erases a line editor sends.
std::size_t ModelScreen::feedEscape(std::string_view bytes) {
    if (bytes.size() < 2) {
        return 0;
    }
    if (bytes[1] != '[') {
        refuse("only control sequences are sent");
        // Only the escape byte is consumed, so what follows it is taken as ordinary input.
        return 1;
    }
    std::size_t end = 2;
    while (end < bytes.size() && isDigit(bytes[end])) {
        ++end;
    }
    // Digits alone do not end a sequence; it waits for its final byte.
    if (end == bytes.size()) {
        return 0;
    }
    const std::size_t digits = end - 2;
    if (digits > longestParameter) {
        refuse("a move as long as a screen");
        return end + 1;
    }
    const std::int32_t parameter = digits > 0 ? std::stoi(std::string(bytes.substr(2, digits))) : -1;
    // A question draws nothing: the cluster drawn last may still grow.
    if (bytes[end] == 'n' || bytes[end] == 'c') {
        answer(bytes[end], parameter);
        if (questionsEndClusters_ && !lastCluster_.empty() && cursor_ == afterLastCluster_) {
            // Clearing the cluster stops the next code point from joining it, and the flag makes
            // putCodePoint give a following mark a column of its own.
            clusterEnded_ = true;
            lastCluster_.clear();
        }
    } else {
        obey(bytes[end], parameter);
        lastCluster_.clear();
        clusterEnded_ = false;
    }
    return end + 1;
}

// `parameter` is -1 when none was given.
void ModelScreen::obey(char final, std::int32_t parameter) {
    // A missing count and a count of 0 both move by one.
    const std::int32_t count = std::max(parameter, 1);
    if (final == 'K' || final == 'J') {
        if (parameter > 0) {
            refuse("only erases from the cursor on are sent");
            return;
        }
        eraseToEndOfRow();
        if (final == 'J') {
            // Rows below the cursor are dropped; eraseToEndOfRow has dealt with the cursor's own
            // row.
            rows_.resize(std::min(rows_.size(), static_cast<std::size_t>(cursor_.row) + 1));
        }
        return;
    }
    // A move starts from the column where the cursor is held: at width 10 with the wrap pending,
    // one step left goes from 9 to 8.
    cursor_.wrapPending = false;
    switch (final) {
    case 'A': cursor_.row -= count; break;
    case 'B': cursor_.row += count; break;
    case 'C':
        cursor_.column = width_ > 0 ? std::min(cursor_.column + count, width_ - 1) : cursor_.column + count;
        break;
    case 'D': cursor_.column = std::max(cursor_.column - count, 0); break;
    // The column is given counting from 1, so 5 means column 4 here.
    case 'G': cursor_.column = width_ > 0 ? std::min(count - 1, width_ - 1) : count - 1; break;
    default: refuse("only cursor moves and erases are sent"); return;
    }
    if (cursor_.row < top_) {
        refuse(top_ > 0 ? "no move above the window's top row" : "no move above the first row");
        // After the refusal the cursor is put back in the window, which keeps row indexes from
        // going negative.
        cursor_.row = top_;
    }
}

// A question moves nothing: its answer is what the terminal types back.
void ModelScreen::answer(char final, std::int32_t parameter) {
    if (questions_ == Questions::refused) {
        refuse("no question is asked of a terminal that cannot answer");
        return;
    }
    if (questions_ == Questions::ignored) {
        return;
    }
    if (final == 'n' && parameter == 6) {
        // Places are counted from 1 and from the window's top: with top_ at 2, a cursor at row 4,
        // column 7 is reported as "3;8". A pending wrap is not visible in the answer.
        const std::int32_t row = cursor_.row - top_ + 1;
        answersGiven_ += "\x1b[" + std::to_string(row) + ";" + std::to_string(cursor_.column + 1) + "R";
    } else if (final == 'c' && parameter <= 0) {
        answersGiven_ += "\x1b[?62;22c";
    } else {
        refuse("only the cursor's place and the attributes are asked");
    }
}

void ModelScreen::control(unsigned char byte) {
    // A control byte breaks the cluster, so a mark after it is not joined to the letter before.
    lastCluster_.clear();
    switch (byte) {
    case '\b':
        if (cursor_.wrapPending) {
            refuse("no Backspace with the wrap pending");
        } else if (cursor_.column == 0) {
            refuse("no Backspace at the left edge");
        } else {
            // Backspace moves the cursor and leaves the cell as it was.
            --cursor_.column;
        }
        break;
    case '\r':
        cursor_.column = 0;
        cursor_.wrapPending = false;
        break;
    case '\n':
        // Saved before the move, so cursorAtLastNewline tells where the line ended, including a
        // pending wrap.
        atNewline_ = cursor_;
        newRow();
        break;
    case '\t':
        if (cursor_.wrapPending) {
            refuse("no tab with the wrap pending");
            break;
        }
        cursor_.column = (cursor_.column / tabStop + 1) * tabStop;
        // A tab stops in the last column without a pending wrap: at width 10, column 8 goes to 9.
        cursor_.column = width_ > 0 ? std::min(cursor_.column, width_ - 1) : cursor_.column;
        break;
    default: refuse("no other control byte is drawn");
    }
}

// `wrapped` records in continued_ that the row runs on into the next, which rewrap relies on to
// join them. A newline passes false and adds no such link.
void ModelScreen::newRow(bool wrapped) {
    if (wrapped) {
        if (continued_.size() <= static_cast<std::size_t>(cursor_.row)) {
            continued_.resize(static_cast<std::size_t>(cursor_.row) + 1);
        }
        continued_[static_cast<std::size_t>(cursor_.row)] = true;
    }
    ++cursor_.row;
    cursor_.column = 0;
    cursor_.wrapPending = false;
    // Below the window's last row, the window scrolls.
    if (height_ > 0) {
        // At height 3, reaching row 3 makes row 1 the top. The max keeps the window from sliding
        // back when the cursor has moved up.
        top_ = std::max(top_, cursor_.row - (height_ - 1));
    }
}

// Grows the grid so that the cell at the cursor and the one after it exist. The reference holds
// only until rows_ grows again, so put calls newRow before asking for it.
std::vector<ModelScreen::Cell>& ModelScreen::row() {
    if (rows_.size() <= static_cast<std::size_t>(cursor_.row)) {
        rows_.resize(static_cast<std::size_t>(cursor_.row) + 1);
    }
    auto& found = rows_[static_cast<std::size_t>(cursor_.row)];
    if (found.size() < static_cast<std::size_t>(cursor_.column) + 2) {
        found.resize(static_cast<std::size_t>(cursor_.column) + 2);
    }
    return found;
}

// The one place where glyphs take up columns. It wraps late: a full row only sets wrapPending, and
// the next letter makes the new row.
void ModelScreen::put(const std::string& glyph, std::int32_t columns) {
    if (columns == 0) {
        addMark(glyph);
        return;
    }
    // Must come before the wrap, since a new row would not make such a letter fit.
    if (width_ > 0 && columns > width_) {
        refuse("a letter wider than the screen");
        return;
    }
    // The second test moves a wide letter down whole: at width 10 and column 9, two columns would
    // end at 11, so column 9 stays empty.
    if (cursor_.wrapPending || (width_ > 0 && cursor_.column + columns > width_)) {
        newRow(true);
    }
    auto& cells = row();
    const auto column = static_cast<std::size_t>(cursor_.column);
    // Writing over half of a wide letter clears its other half.
    if (cells[column].rightHalf) {
        cells[column - 1] = {" "};
    }
    const std::size_t last = column + static_cast<std::size_t>(columns) - 1;
    // Covering the left half of a wide letter leaves its right half just after the new glyph; it
    // becomes a blank.
    if (last + 1 < cells.size() && cells[last + 1].rightHalf) {
        cells[last + 1] = {" "};
    }
    if (cells.size() < last + 2) {
        cells.resize(last + 2);
    }
    cells[column] = {glyph};
    for (std::size_t half = column + 1; half <= last; ++half) {
        cells[half] = {"", true};
    }
    cursor_.column += columns;
    if (width_ > 0 && cursor_.column == width_) {
        cursor_.column = width_ - 1;
        cursor_.wrapPending = true;
    }
}

// A mark goes on the cell just drawn.
void ModelScreen::addMark(const std::string& glyph) {
    // With the wrap pending the cursor still stands on the letter just drawn; otherwise it is one
    // past it.
    const std::int32_t on = cursor_.wrapPending ? cursor_.column : cursor_.column - 1;
    if (on < 0) {
        refuse("a mark has a cell to sit on");
        return;
    }
    auto& cells = row();
    auto target = static_cast<std::size_t>(on);
    if (cells[target].rightHalf) {
        // The glyph is kept in the left half: for a wide letter in columns 4 and 5, the mark goes
        // to 4.
        --target;
    }
    cells[target].glyph += glyph;
}

// Terminals disagree on whether an erase clears the pending wrap: the line editor moves first.
void ModelScreen::eraseToEndOfRow() {
    if (cursor_.wrapPending) {
        refuse("no erase with the wrap pending");
        return;
    }
    auto& cells = row();
    const auto column = static_cast<std::size_t>(cursor_.column);
    // Erasing from the right half on would leave half a letter, so the left half becomes a blank.
    if (cells[column].rightHalf) {
        cells[column - 1] = {" "};
    }
    cells.resize(column);
}

// Reports and returns, so each caller settles what the screen does next.
void ModelScreen::refuse(const char* what) {
    if (refuse_) {
        refuse_(what);
    } else {
        refusals_.emplace_back(what);
    }
}

// screen_ is built from settings_, not from the moved parameter, which works because settings_ is
// declared before it.
ScriptedTerminal::ScriptedTerminal(Settings settings)
    : settings_(std::move(settings)), screen_(settings_.columns, settings_.utf8, settings_.refuse) {
    for (const auto& [cluster, columns] : settings_.drawnAs) {
        screen_.drawAs(cluster, columns);
    }
    if (settings_.questionsEndClusters) {
        screen_.endClustersAtQuestions();
    }
    if (settings_.answersQueries) {
        screen_.answerQuestions();
    } else {
        screen_.refuseQuestions();
    }
    screen_.setHeight(settings_.rows);
}

ScriptedTerminal& ScriptedTerminal::answer() {
    script_.push_back({Event::answer, {}});
    return *this;
}

ScriptedTerminal& ScriptedTerminal::type(std::string_view bytes) {
    script_.push_back({Event::bytes, std::string(bytes)});
    return *this;
}

// Ten bytes with size 4 make reads of 4, 4 and 2. `size` must be above zero, as the loop advances
// by it. No bytes add no step, whereas type adds one even for empty text.
ScriptedTerminal& ScriptedTerminal::typeInReadsOf(std::size_t size, std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size(); at += size) {
        type(bytes.substr(at, size));
    }
    return *this;
}

ScriptedTerminal& ScriptedTerminal::pause() {
    script_.push_back({Event::pause, {}});
    return *this;
}

ScriptedTerminal& ScriptedTerminal::interrupt() {
    script_.push_back({Event::interrupt, {}});
    return *this;
}

ScriptedTerminal& ScriptedTerminal::stopAndContinue() {
    script_.push_back({Event::stopAndContinue, {}});
    return *this;
}

ScriptedTerminal& ScriptedTerminal::resize(std::int32_t columns) {
    script_.push_back({Event::resize, {}, columns});
    return *this;
}

ScriptedTerminal& ScriptedTerminal::end() {
    script_.push_back({Event::end, {}});
    return *this;
}

// Serves one read. Steps that give this read nothing are used up and the loop goes on to the next
// one.
ByteTerminal::Read ScriptedTerminal::readBytes(std::deque<unsigned char>& queue,
                                               std::chrono::milliseconds wait) {
    for (;;) {
        // Waiting answers go ahead of the script and use up no step, so they arrive even when the
        // script has run out.
        if (!answers_.empty() && !settings_.answersWhenScripted) {
            queue.insert(queue.end(), answers_.begin(), answers_.end());
            answers_.clear();
            return Read::bytes;
        }
        if (script_.empty()) {
            ended_ = true;
            return Read::ended;
        }
        const Step step = std::move(script_.front());
        script_.pop_front();
        switch (step.event) {
        case Event::bytes:
            queue.insert(queue.end(), step.bytes.begin(), step.bytes.end());
            return Read::bytes;
        case Event::pause:
            if (wait != waitForInput) {
                // The pause is spent either way: a timed wait ends here, and the next read starts
                // at the following step.
                return Read::timedOut;
            }
            break; // a wait without a limit goes on to what is typed next
        case Event::interrupt: return Read::interrupted;
        case Event::stopAndContinue: continueAfterStop(); return Read::interrupted;
        case Event::resize:
            // The width is changed before the read returns, so columns() already gives the new one
            // when the console handles the interruption.
            settings_.columns = step.columns;
            // A width of 0 means unknown and cannot be used to cut rows, so it goes to resize.
            if (settings_.rewraps && step.columns > 0) {
                screen_.rewrap(step.columns);
            } else {
                screen_.resize(step.columns);
            }
            return Read::interrupted;
        // Later steps stay in the script, and a further read would go on with them, while ended_
        // stays set.
        case Event::end: ended_ = true; return Read::ended;
        case Event::answer:
            if (answers_.empty()) {
                // With no answer waiting, the step is passed over without ending the read.
                break;
            }
            queue.insert(queue.end(), answers_.begin(), answers_.end());
            answers_.clear();
            return Read::bytes;
        }
    }
}

// Output sent elsewhere is still recorded for output() and written(), but does not move the
// screen's cursor.
void ScriptedTerminal::writeOutput(std::string_view text) {
    keep(false, text);
    if (settings_.keepsOutput && settings_.outputOnEchoScreen) {
        draw(text);
    }
}

void ScriptedTerminal::writeEcho(std::string_view text) {
    keep(true, text);
    if (settings_.keepsOutput) {
        draw(text);
    }
}

void ScriptedTerminal::draw(std::string_view text) {
    for (std::size_t at = text.find("\x1b[6n"); at != std::string_view::npos;
         at = text.find("\x1b[6n", at + 1)) {
        ++questionsAsked_;
    }
    screen_.feed(text);
    // Collected right after drawing, so the answers reflect the cursor as it stood at each
    // question and are ready for the next read.
    answers_ += screen_.takeAnswers();
}

void ScriptedTerminal::keep(bool echo, std::string_view text) {
    // Counted even when nothing is kept, so bytesWritten() works in timing runs.
    bytesWritten_ += text.size();
    if (settings_.keepsOutput) {
        written_ += text;
        writes_.push_back({echo, std::string(text)});
    }
}

// The signal is recorded in any case; only a suspend under job control also runs the stop and
// continue, before this returns.
void ScriptedTerminal::raise(LineSignal signal) {
    raised_.push_back(signal);
    if (signal == LineSignal::suspend && settings_.jobControl) {
        continueAfterStop();
    }
}

void ScriptedTerminal::continueAfterStop() {
    if (settings_.keepsOutput) {
        // Fed straight to the screen, past keep and draw: it moves the cursor but is not part of
        // written() or the count of questions.
        screen_.feed(settings_.shownWhileStopped);
    }
    ++continuations_;
}

// Rebuilt from the recorded writes, so it is empty when keepsOutput is false.
std::string ScriptedTerminal::output() const {
    std::string text;
    for (const Write& write : writes_) {
        text += write.echo ? "" : write.text;
    }
    return text;
}

std::string ScriptedTerminal::echoed() const {
    std::string text;
    for (const Write& write : writes_) {
        text += write.echo ? write.text : "";
    }
    return text;
}

} // namespace goblins::testing
