// SPDX-License-Identifier: MIT
// Where a typed line's characters go at the terminal's width, and the moves between places.
#include "console/line_layout.hpp"

#include "console/line_text.hpp"

#include <algorithm>

namespace goblins {

namespace {

std::string controlSequence(std::int32_t count, char final) {
    return "\x1b[" + std::to_string(count) + final;
}

} // namespace

Position LineLayout::afterPrompt(std::string_view prompt) const {
    Position cursor{0, 0};
    for (std::size_t at = 0; at < prompt.size();) {
        const ShownCharacter shown = shownCharacterAt(prompt, at);
        if (prompt[at] == '\t') {
            // The terminal's own tab stops short of the right margin.
            cursor.column = nextTabStop(cursor.column);
            cursor.column = width_ > 0 ? std::min(cursor.column, width_ - 1) : cursor.column;
        } else if (shown.columns > 0) {
            place(cursor, shown.columns);
        }
        at += shown.length;
    }
    return cursor;
}

// As the terminal places each code point: a letter that does not fit on this row starts the next.
std::int32_t LineLayout::placePiece(Position& cursor, const ShownPiece& piece, std::string_view bytes,
                                    Position& at, const TextReader& reader, std::string* echo) const {
    if (piece.kind == Shown::tab) {
        return placeTab(cursor, at, echo);
    }
    if (echo != nullptr) {
        reader.appendShown(*echo, bytes, piece);
    }
    if (piece.kind == Shown::control) {
        // ^ and X are two letters, which the margin may part.
        at = place(cursor, 1);
        place(cursor, 1);
        return 2;
    }
    at = piece.columns > 0 ? place(cursor, piece.columns) : cursor;
    return piece.columns;
}

// Where a letter this wide starts: on the next row if it does not fit on this one.
Position LineLayout::place(Position& cursor, std::int32_t columns) const {
    if (width_ > 0 && cursor.column + columns > width_) {
        cursor = {cursor.row + 1, 0};
    }
    const Position start = cursor;
    cursor.column += columns;
    return start;
}

std::int32_t LineLayout::placeTab(Position& cursor, Position& at, std::string* echo) const {
    const std::int32_t stop = nextTabStop(cursor.column);
    if (width_ == 0 || stop < width_) {
        at = cursor;
        const std::int32_t columns = stop - cursor.column;
        cursor.column = stop;
        if (echo != nullptr) {
            *echo += '\t';
        }
        return columns;
    }
    // The terminal's tab would stop short of the right margin, and would not
    // wrap: spaces fill the row, or start the next.
    const std::int32_t from = cursor.column < width_ ? cursor.column : 0;
    const std::int32_t columns = std::min(nextTabStop(from), width_) - from;
    at = place(cursor, columns);
    if (echo != nullptr) {
        echo->append(static_cast<std::size_t>(columns), ' ');
    }
    return columns;
}

std::string LineLayout::moveTo(Position from, Position target) {
    std::string move;
    if (from.row > target.row) {
        move += controlSequence(from.row - target.row, 'A');
    }
    move += '\r';
    if (target.column > 0) {
        move += controlSequence(target.column, 'C');
    }
    return move;
}

void LineLayout::settle(Cluster& cluster, std::string_view bytes, Position& cursor) const {
    if (drawn_ == nullptr || !cluster.disputed || cluster.at.row != cluster.end.row) {
        return;
    }
    const std::int32_t seen = drawn_->columnsOf(bytes);
    if (seen < 0 || seen == cluster.columns) {
        return;
    }
    if (width_ > 0 && cluster.at.column + seen > width_) {
        cluster.at = {cluster.at.row + 1, 0};
    }
    cluster.columns = seen;
    cluster.end = {cluster.at.row, cluster.at.column + seen};
    cursor = cluster.end;
}

template <typename AtClusterStart>
LaidOut LineLayout::layOut(std::string_view text, const Resume& from, std::size_t end, std::string* echo,
                           AtClusterStart atClusterStart) const {
    LaidOut laidOut{std::nullopt, from.cursor, from.reader};
    std::optional<Cluster>& cluster = laidOut.last;
    Position& cursor = laidOut.cursor;
    TextReader& reader = laidOut.reader;
    for (std::size_t at = from.start; at < end;) {
        const TextReader before = reader;
        const ShownPiece piece = reader.take(text, at);
        const std::string_view bytes = text.substr(at, piece.length);
        Position first{0, 0};
        if (piece.startsCluster || !cluster) {
            if (cluster) {
                settle(*cluster, text.substr(cluster->start, at - cluster->start), cursor);
            }
            atClusterStart(at, cursor, before);
            const std::int32_t columns = placePiece(cursor, piece, bytes, first, reader, echo);
            cluster = Cluster{at, first, cursor, columns, piece.unsure, piece.disputed, before};
        } else {
            cluster->columns += placePiece(cursor, piece, bytes, first, reader, echo);
            cluster->end = cursor;
            cluster->unsure = cluster->unsure || piece.unsure;
            cluster->disputed = cluster->disputed || piece.disputed;
        }
        at += piece.length;
    }
    if (cluster) {
        settle(*cluster, text.substr(cluster->start, end - cluster->start), cursor);
    }
    return laidOut;
}

namespace {

void noNote(std::size_t /*start*/, Position /*cursor*/, const TextReader& /*before*/) {
}

} // namespace

LaidOut LineLayout::measure(std::string_view text, const Resume& from, std::size_t end) const {
    return layOut(text, from, end, nullptr, noNote);
}

LaidOut LineLayout::draw(std::string_view text, const Resume& from, std::size_t end,
                         std::string& echo) const {
    return layOut(text, from, end, &echo, noNote);
}

LaidOut LineLayout::drawNotingResumes(KeptText& text, std::string& echo) const {
    // The bytes stay as they are: only resume points are added on the way.
    const std::string& bytes = text.bytes();
    return layOut(bytes, text.first(), bytes.size(), &echo,
                  [&text](std::size_t start, Position cursor, const TextReader& before) {
                      text.noteClusterStart(start, cursor, before);
                  });
}

} // namespace goblins
