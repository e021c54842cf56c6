#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes src/console/grapheme_table.hpp, each code point's part in Unicode's extended
# grapheme clusters (its Grapheme_Cluster_Break, and Extended_Pictographic), from the
# data files of Debian's unicode-data package:
#   python3 tools/grapheme_table.py /usr/share/unicode > src/console/grapheme_table.hpp
#   python3 tools/grapheme_table.py --check [/usr/share/unicode]   (exit status 1 if the file is stale)
import os
import re
import sys

LAST = 0x10FFFF
TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "console", "grapheme_table.hpp")
# The order of goblins::Break in console/grapheme_range.hpp; Other is what no range names.
NAMES = {
    "CR": "carriageReturn", "LF": "lineFeed", "Control": "control", "Extend": "extend",
    "ZWJ": "zeroWidthJoiner", "Regional_Indicator": "regionalIndicator", "Prepend": "prepend",
    "SpacingMark": "spacingMark", "L": "leadingJamo", "V": "vowelJamo", "T": "trailingJamo",
    "LV": "syllableLV", "LVT": "syllableLVT", "Extended_Pictographic": "pictographic",
}


def entries(path, wanted=None):
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            data = line.split("#", 1)[0].strip()
            if data:
                field, value = [part.strip() for part in data.split(";")[:2]]
                if wanted is None or value == wanted:
                    first, _, last = field.partition("..")
                    yield int(first, 16), int(last or first, 16), value


def ranges(folder):
    kinds = [None] * (LAST + 1)
    for first, last, value in entries(f"{folder}/auxiliary/GraphemeBreakProperty.txt"):
        kinds[first:last + 1] = [value] * (last - first + 1)
    for first, last, value in entries(f"{folder}/emoji/emoji-data.txt", "Extended_Pictographic"):
        for point in range(first, last + 1):
            # In this data no pictograph has a break property of its own.
            assert kinds[point] is None, hex(point)
            kinds[point] = value
    found, start = [], 0
    for point in range(1, LAST + 2):
        if point > LAST or kinds[point] != kinds[start]:
            if kinds[start] is not None:
                found.append((start, point - 1, NAMES[kinds[start]]))
            start = point
    return found


def text(folder):
    with open(f"{folder}/auxiliary/GraphemeBreakProperty.txt", encoding="utf-8") as data:
        version = re.search(r"\d+\.\d+\.\d+", data.readline()).group(0)
    lines = [
        "// SPDX-License-Identifier: MIT",
        f"// Each code point's part in extended grapheme clusters, from the Unicode {version} data,",
        "// written by tools/grapheme_table.py: sorted ranges; a code point in none is Break::other.",
        "#pragma once",
        "",
        '#include "console/grapheme_range.hpp"',
        "",
        "namespace goblins::graphemes {",
        "",
        "inline constexpr Range breaks[] = {",
    ]
    lines += [f"    {{0x{a:05X}, 0x{b:05X}, Break::{name}}}," for a, b, name in ranges(folder)]
    lines += ["};", "", "} // namespace goblins::graphemes"]
    return "\n".join(lines) + "\n"


def main(arguments):
    check = arguments[:1] == ["--check"]
    folder = (arguments[1:] if check else arguments)[:1] or ["/usr/share/unicode"]
    written = text(folder[0])
    if not check:
        sys.stdout.write(written)
        return
    with open(TABLE, encoding="utf-8") as committed:
        if committed.read() != written:
            sys.exit("src/console/grapheme_table.hpp is stale: "
                     "python3 tools/grapheme_table.py /usr/share/unicode > src/console/grapheme_table.hpp")


if __name__ == "__main__":
    main(sys.argv[1:])
