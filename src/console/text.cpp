// SPDX-License-Identifier: MIT
// UTF-8 characters, their clusters, shown form and width, and UTF-8 to and from UTF-16.
#include "console/text.hpp"

#include "console/ambiguous_table.hpp"
#include "console/grapheme_table.hpp"

#include <algorithm>
#include <iterator>

namespace goblins {

namespace {

constexpr char32_t replacement = 0xFFFD;
constexpr char32_t firstSupplementary = 0x10000;
constexpr char16_t firstHighSurrogate = 0xD800;
constexpr char16_t firstLowSurrogate = 0xDC00;
constexpr char16_t lastLowSurrogate = 0xDFFF;

// What a UTF-8 lead byte starts: the sequence's length (0 if none), its value
// bits, and the range its second byte must be in. That range rules out
// overlong forms, surrogates and values above U+10FFFF.
struct Lead {
    std::size_t length;
    char32_t bits;
    unsigned char secondLow;
    unsigned char secondHigh;
};

// The ranges are tested in ascending order, so each test relies on those before it. For 0xE2 the
// result is length 3, value bits 0x02 and a second byte from 0x80 to 0xBF.
Lead leadOf(unsigned char byte) {
    if (byte < 0x80) {
        return {1, byte, 0, 0};
    }
    // 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could only begin overlong forms of
    // ASCII, so none of them starts one.
    if (byte < 0xC2) {
        return {0, 0, 0, 0};
    }
    if (byte < 0xE0) {
        return {2, byte & 0x1FU, 0x80, 0xBF};
    }
    if (byte < 0xF0) {
        // After 0xE0 a second byte below 0xA0 would encode a value under 0x800, which fits in two
        // bytes. After 0xED one above 0x9F would encode a surrogate, U+D800 to U+DFFF.
        const unsigned char low = byte == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = byte == 0xED ? 0x9F : 0xBF;
        return {3, byte & 0x0FU, low, high};
    }
    if (byte < 0xF5) {
        // After 0xF0 a second byte below 0x90 would encode a value under 0x10000, and after 0xF4
        // one above 0x8F would pass U+10FFFF.
        const unsigned char low = byte == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = byte == 0xF4 ? 0x8F : 0xBF;
        return {4, byte & 0x07U, low, high};
    }
    return {0, 0, 0, 0};
}

// Values from U+10000 up are split into two halves of ten bits. For U+1F600 the offset is 0xF600:
// its upper bits 0x3D give 0xD83D and its lower bits 0x200 give 0xDE00.
void appendUtf16(std::u16string& out, char32_t value) {
    if (value < firstSupplementary) {
        out += static_cast<char16_t>(value);
        return;
    }
    const char32_t offset = value - firstSupplementary;
    out += static_cast<char16_t>(firstHighSurrogate + (offset >> 10U));
    out += static_cast<char16_t>(firstLowSurrogate + (offset & 0x3FFU));
}

bool isSurrogate(char16_t unit) {
    return unit >= firstHighSurrogate && unit <= lastLowSurrogate;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= firstLowSurrogate && unit <= lastLowSurrogate;
}

// The code point at `at`, which moves past it; an unpaired surrogate gives U+FFFD.
char32_t decodeUtf16(std::u16string_view text, std::size_t& at) {
    const char16_t unit = text[at];
    ++at;
    if (!isSurrogate(unit)) {
        return unit;
    }
    // The end of the text is tested before the next unit is read. On failure `at` has moved past
    // one unit only, so a valid character after a lone high surrogate is still decoded.
    if (!isHighSurrogate(unit) || at == text.size() || !isLowSurrogate(text[at])) {
        return replacement;
    }
    const char32_t value = firstSupplementary + ((static_cast<char32_t>(unit - firstHighSurrogate) << 10U) |
                                                 static_cast<char32_t>(text[at] - firstLowSurrogate));
    ++at;
    return value;
}

constexpr char32_t deleteCode = 0x7F;
constexpr char32_t zeroWidthJoiner = 0x200D;
constexpr char32_t emojiPresentation = 0xFE0F;
constexpr char tab = '\t';

// Finds the last range that begins at or before the value, then checks that the value does not lie
// past its end. The binary search needs the table sorted by `first`, with no overlaps. The test
// against the beginning comes first because std::prev may not step before the array.
template <typename Range, std::size_t size>
const Range* rangeOf(const Range (&ranges)[size], char32_t value) {
    const auto* after = std::upper_bound(std::begin(ranges), std::end(ranges), value,
                                         [](char32_t v, const Range& range) { return v < range.first; });
    if (after == std::begin(ranges) || value > std::prev(after)->last) {
        return nullptr;
    }
    return std::prev(after);
}

bool isLineOrControl(Break kind) {
    return kind == Break::control || kind == Break::carriageReturn || kind == Break::lineFeed;
}

// Hangul syllables: a leading consonant, vowels, trailing consonants.
bool hangulJoins(Break previous, Break next) {
    // A syllable only moves forward, from leading consonants to vowels to trailing consonants. A
    // vowel after a trailing consonant therefore does not join, and a new cluster begins there.
    switch (previous) {
    case Break::leadingJamo:
        return next == Break::leadingJamo || next == Break::vowelJamo || next == Break::syllableLV ||
               next == Break::syllableLVT;
    case Break::syllableLV:
    case Break::vowelJamo: return next == Break::vowelJamo || next == Break::trailingJamo;
    case Break::syllableLVT:
    case Break::trailingJamo: return next == Break::trailingJamo;
    default: return false;
    }
}

bool isPrintableAscii(unsigned char byte) {
    return byte >= 0x20 && byte < deleteCode;
}

// Printable ASCII and tabs, most of what the game shows: each is shown as it is, in one
// column or to the next tab stop, with no table to search.
bool isPlainAscii(std::string_view text) {
    // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative when
    // compared.
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return isPrintableAscii(byte) || byte == tab;
    });
}

bool isJamo(Break kind) {
    return kind == Break::leadingJamo || kind == Break::vowelJamo || kind == Break::trailingJamo;
}

} // namespace

bool isEastAsianAmbiguous(char32_t value) {
    const auto* after =
        std::upper_bound(std::begin(ambiguous::spans), std::end(ambiguous::spans), value,
                         [](char32_t v, const ambiguous::Span& span) { return v < span.first; });
    return after != std::begin(ambiguous::spans) && value <= std::prev(after)->last;
}

namespace {

constexpr char32_t firstSkinTone = 0x1F3FB;
constexpr char32_t lastSkinTone = 0x1F3FF;
// The Yijing hexagrams, neutral by Unicode and wide in some terminals' own tables.
constexpr char32_t firstHexagram = 0x4DC0;
constexpr char32_t lastHexagram = 0x4DFF;

// Code points whose columns terminals in use disagree on, whatever comes around them.
bool isDisputed(char32_t value, Break kind, std::int32_t columns) {
    // Control bytes arrive here with kind control and two columns for their ^X form, and would
    // pass for a shown format control below. Their width is the game's own text, so nothing is
    // disputed.
    if (value < 0xA0) {
        return false;
    }
    const bool skinTone = value >= firstSkinTone && value <= lastSkinTone;
    const bool hexagram = value >= firstHexagram && value <= lastHexagram;
    // A format control or a prepended sign drawn in a column of its own: the soft hyphen, U+0600.
    const bool shownControl = (kind == Break::control || kind == Break::prepend) && columns > 0;
    return skinTone || hexagram || shownControl || isJamo(kind) ||
           (columns == 1 && isEastAsianAmbiguous(value));
}

} // namespace

// The value's length class picks the lead byte, and each following byte carries six bits. U+20AC
// gives 0xE2, 0x82, 0xAC.
void appendUtf8(std::string& out, char32_t value) {
    if (value < 0x80) {
        out += static_cast<char>(value);
    } else if (value < 0x800) {
        out += static_cast<char>(0xC0U | (value >> 6U));
        out += static_cast<char>(0x80U | (value & 0x3FU));
    } else if (value < firstSupplementary) {
        out += static_cast<char>(0xE0U | (value >> 12U));
        out += static_cast<char>(0x80U | ((value >> 6U) & 0x3FU));
        out += static_cast<char>(0x80U | (value & 0x3FU));
    } else {
        out += static_cast<char>(0xF0U | (value >> 18U));
        out += static_cast<char>(0x80U | ((value >> 12U) & 0x3FU));
        out += static_cast<char>(0x80U | ((value >> 6U) & 0x3FU));
        out += static_cast<char>(0x80U | (value & 0x3FU));
    }
}

Break breakOf(char32_t value) {
    // ASCII is settled without a table search. CR and LF get kinds of their own because the pair
    // CR LF stays in one cluster while other controls stand alone.
    if (value < 0x80) {
        if (value == '\r') {
            return Break::carriageReturn;
        }
        if (value == '\n') {
            return Break::lineFeed;
        }
        return value < 0x20 || value == deleteCode ? Break::control : Break::other;
    }
    const auto* range = rangeOf(graphemes::breaks, value);
    return range == nullptr ? Break::other : range->kind;
}

// The rules' numbers are the annex's.
bool ClusterBreaks::joins(Break previous, Break next) const {
    // The first rule that matches wins, so the order counts: CR LF must be caught before the rule
    // that breaks around controls, and that rule must come before the one for extenders, or a mark
    // would join a control.
    if (previous == Break::carriageReturn && next == Break::lineFeed) {
        return true; // GB3
    }
    if (isLineOrControl(previous) || isLineOrControl(next)) {
        return false; // GB4, GB5
    }
    if (hangulJoins(previous, next)) {
        return true; // GB6 to GB8
    }
    if (next == Break::extend || next == Break::zeroWidthJoiner || next == Break::spacingMark ||
        previous == Break::prepend) {
        return true; // GB9 to GB9b
    }
    if (previous == Break::zeroWidthJoiner && next == Break::pictographic) {
        return joinedPictograph_; // GB11
    }
    if (previous == Break::regionalIndicator && next == Break::regionalIndicator) {
        return oddIndicators_; // GB12, GB13
    }
    return false; // GB999
}

// Must be called once for each code point, in text order. The join is decided on the state left by
// the previous ones, and only then is the state updated. With four regional indicators in a row,
// the first starts a cluster and sets oddIndicators_, the second joins and clears it, the third
// starts again and the fourth joins: two flags.
bool ClusterBreaks::startsCluster(Break next) {
    const Break previous = previous_;
    const bool joined = joins(previous, next);
    // Read before pictographRun_ is updated in the next statement: the joiner itself ends the run,
    // so the other order would never see one.
    joinedPictograph_ = next == Break::zeroWidthJoiner && pictographRun_;
    pictographRun_ = next == Break::pictographic || (next == Break::extend && pictographRun_);
    oddIndicators_ =
        next == Break::regionalIndicator && !(previous == Break::regionalIndicator && oddIndicators_);
    previous_ = next;
    return !joined;
}

ShownPiece TextReader::take(std::string_view text, std::size_t at) {
    const auto first = static_cast<unsigned char>(text[at]);
    if (charset_ == Charset::eightBit) {
        return takeEightBit(first);
    }
    // Control bytes, DEL and tabs fall through to the longer path. The break state is still fed
    // here, so that a mark after this letter joins it.
    if (isPrintableAscii(first)) {
        // Most text is ASCII: no table to search.
        const bool starts = breaks_.startsCluster(Break::other);
        afterLetter_ = true;
        letterInCluster_ = true;
        return {Shown::letter, 1, 1, starts, false, false};
    }
    const Utf8Step step = stepUtf8(text, at);
    if (!step.wellFormed) {
        // A broken part is a character of its own, as the decoder takes it.
        breaks_.startsCluster(Break::control);
        afterLetter_ = false;
        letterInCluster_ = false;
        return {Shown::standIn, step.length, 1, true, false, false};
    }
    return takeCodePoint(step.value, step.length);
}

// Each byte is a character and a cluster of its own. Feeding the break state a control keeps any
// byte from joining the one before.
ShownPiece TextReader::takeEightBit(unsigned char byte) {
    breaks_.startsCluster(Break::control);
    afterLetter_ = false;
    if (byte == tab) {
        return {Shown::tab, 1, 0, true, false, false};
    }
    if (byte < 0x20 || byte == deleteCode) {
        return {Shown::control, 1, 2, true, false, false};
    }
    if (isC1Control(byte)) {
        return {Shown::standIn, 1, 1, true, false, false};
    }
    return {Shown::letter, 1, 1, true, false, false};
}

ShownPiece TextReader::takeCodePoint(char32_t value, std::size_t length) {
    const Break kind = breakOf(value);
    const bool starts = breaks_.startsCluster(kind);
    // Cleared before the piece is judged, so that letterInCluster_ speaks only of earlier code
    // points in the same cluster.
    if (starts) {
        letterInCluster_ = false;
    }
    // C0 controls and DEL are drawn as ^X, two columns, whatever the terminal's width table says
    // of them.
    const std::int32_t columns = value < 0x20 || value == deleteCode ? 2 : codePointColumns(value);
    ShownPiece piece{Shown::letter, length, columns, starts, false, false};
    if (value == static_cast<unsigned char>(tab)) {
        piece = {Shown::tab, length, 0, starts, false, false};
    } else if (value < 0x20 || value == deleteCode) {
        piece.kind = Shown::control;
    } else if (columns < 0 || isC1Control(value) || (columns == 0 && kind == Break::control)) {
        // Unprintable, or an invisible format control (a bidirectional mark, a
        // zero-width space), which would sit unseen between clusters.
        piece = {Shown::standIn, length, 1, starts, false, false};
    } else if (columns == 0) {
        // A mark sits on a letter of its own cluster, or on nothing.
        const bool onLetter = afterLetter_ && !starts;
        piece.kind = onLetter ? Shown::mark : Shown::standIn;
        piece.columns = onLetter ? 0 : 1;
    }
    const bool letter = piece.kind == Shown::letter || piece.kind == Shown::mark;
    const bool joining =
        value == zeroWidthJoiner || value == emojiPresentation || kind == Break::regionalIndicator;
    // The second half catches a further code point with columns in a cluster that already has one,
    // since terminals may add the widths or draw a single glyph. It must be read before
    // letterInCluster_ takes in this piece.
    piece.unsure = joining || (piece.columns > 0 && letterInCluster_);
    piece.disputed = piece.kind != Shown::standIn && (isDisputed(value, kind, piece.columns) ||
                                                      (piece.unsure && kind != Break::regionalIndicator));
    letterInCluster_ = letterInCluster_ || piece.columns > 0;
    afterLetter_ = letter;
    return piece;
}

void TextReader::appendShown(std::string& out, std::string_view bytes, const ShownPiece& piece) const {
    switch (piece.kind) {
    case Shown::letter:
    case Shown::mark:
    case Shown::tab: out += bytes; break;
    case Shown::control: out += controlPicture(static_cast<unsigned char>(bytes[0])); break;
    case Shown::standIn: out += charset_ == Charset::utf8 ? standIn : "?"; break;
    }
}

bool isHighSurrogate(char16_t unit) {
    return unit >= firstHighSurrogate && unit < firstLowSurrogate;
}

// `at` must lie inside the text, as its byte is read at once. The length is at least 1 even for
// broken input, so a caller that advances by it always gets to the end.
Utf8Step stepUtf8(std::string_view text, std::size_t at) {
    const Lead lead = leadOf(static_cast<unsigned char>(text[at]));
    if (lead.length == 0) {
        return {replacement, 1, false, false};
    }
    char32_t value = lead.bits;
    for (std::size_t i = 1; i < lead.length; ++i) {
        // All bytes so far were valid and the text ran out: 0xE2 0x82 at the end gives length 2
        // and cutShort.
        if (at + i == text.size()) {
            return {replacement, i, false, true};
        }
        const auto byte = static_cast<unsigned char>(text[at + i]);
        const unsigned char low = i == 1 ? lead.secondLow : 0x80;
        const unsigned char high = i == 1 ? lead.secondHigh : 0xBF;
        // The offending byte is not consumed, as it may start a character itself: in 0xE2 0x28 the
        // broken part has length 1 and 0x28 is read next as "(".
        if (byte < low || byte > high) {
            return {replacement, i, false, false};
        }
        value = (value << 6U) | (byte & 0x3FU);
    }
    return {value, lead.length, true, false};
}

char32_t decodeUtf8(std::string_view text, std::size_t& at) {
    const Utf8Step step = stepUtf8(text, at);
    at += step.length;
    return step.value;
}

// Decodes the bytes with `next` added and asks whether the first step covers them all, complete or
// cut short. 0xE2 then 0x82 gives length 2 of 2, so it continues; 0xE2 then 0x28 gives 1 of 2, so
// it does not.
bool continuesUtf8(std::string_view bytes, unsigned char next) {
    std::string longer(bytes);
    longer += static_cast<char>(next);
    return stepUtf8(longer, 0).length == longer.size();
}

// Keeps no state between calls, unlike TextReader: a zero-width code point is reported as a mark
// without asking what it sits on.
ShownCharacter shownCharacterAt(std::string_view text, std::size_t at) {
    const Utf8Step step = stepUtf8(text, at);
    if (!step.wellFormed || isC1Control(step.value)) {
        return {Shown::standIn, step.length, 1};
    }
    if (step.value < 0x20 || step.value == deleteCode) {
        return {Shown::control, step.length, 2};
    }
    const std::int32_t columns = codePointColumns(step.value);
    if (columns < 0) {
        return {Shown::standIn, step.length, 1};
    }
    return {columns == 0 ? Shown::mark : Shown::letter, step.length, columns};
}

// Flipping bit 0x40 turns 0x01 into "A", 0x1B into "[" and DEL, 0x7F, into "?".
std::string controlPicture(unsigned char byte) {
    return {'^', static_cast<char>(byte ^ 0x40U)};
}

std::string shownText(std::string_view text, Charset charset) {
    if (isPlainAscii(text)) {
        return std::string(text);
    }
    std::string shown;
    shown.reserve(text.size());
    TextReader reader(charset);
    for (std::size_t at = 0; at < text.size();) {
        const ShownPiece piece = reader.take(text, at);
        reader.appendShown(shown, text.substr(at, piece.length), piece);
        at += piece.length;
    }
    return shown;
}

namespace {

// Each cluster as wide as the screen was seen to draw it, where it was.
std::int32_t drawnWidth(std::string_view text, Charset charset, std::int32_t column,
                        const DrawnWidths& drawn) {
    const std::int32_t start = column;
    TextReader reader(charset);
    std::size_t clusterStart = 0;
    std::int32_t clusterColumns = 0;
    bool inCluster = false;
    const auto closeCluster = [&](std::size_t end) {
        if (inCluster) {
            // A negative answer means no width was seen for this cluster, and the sum of its
            // pieces' columns is used instead.
            const std::int32_t seen = drawn.columnsOf(text.substr(clusterStart, end - clusterStart));
            column += seen >= 0 ? seen : clusterColumns;
        }
        inCluster = false;
    };
    for (std::size_t at = 0; at < text.size();) {
        const ShownPiece piece = reader.take(text, at);
        // The cluster before the tab must be counted first, because the distance to the next stop
        // depends on the column reached.
        if (piece.kind == Shown::tab) {
            closeCluster(at);
            column = nextTabStop(column);
        } else if (piece.startsCluster || !inCluster) {
            closeCluster(at);
            clusterStart = at;
            clusterColumns = piece.columns;
            inCluster = true;
        } else {
            clusterColumns += piece.columns;
        }
        at += piece.length;
    }
    // Clusters are closed by what follows them, so the last one has to be closed here or its
    // columns would be lost.
    closeCluster(text.size());
    return column - start;
}

} // namespace

// Returns the columns taken, not the column reached. For "a", a tab and "b" from column 3, the
// letter reaches 4, the tab 8 and the last letter 9, so the width is 6.
std::int32_t displayWidth(std::string_view text, Charset charset, std::int32_t column,
                          const DrawnWidths* drawn) {
    const std::int32_t start = column;
    if (isPlainAscii(text)) {
        for (const char c : text) {
            column = c == tab ? nextTabStop(column) : column + 1;
        }
        return column - start;
    }
    // Comes after the ASCII shortcut, so seen widths are consulted only for text with something
    // beyond printable ASCII and tabs.
    if (drawn != nullptr) {
        return drawnWidth(text, charset, column, *drawn);
    }
    TextReader reader(charset);
    for (std::size_t at = 0; at < text.size();) {
        const ShownPiece piece = reader.take(text, at);
        column = piece.kind == Shown::tab ? nextTabStop(column) : column + piece.columns;
        at += piece.length;
    }
    return column - start;
}

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for the whole result: no sequence yields more UTF-16 units than it has bytes, four
    // bytes giving two units and a broken part one.
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        appendUtf16(out, decodeUtf8(text, at));
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // Only a starting size, since one unit can become three bytes; the string grows as needed.
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        appendUtf8(out, decodeUtf16(text, at));
    }
    return out;
}

} // namespace goblins
