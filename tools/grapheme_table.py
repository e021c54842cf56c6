#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes src/console/grapheme_table.hpp, each code point's part in Unicode's extended
# grapheme clusters (its Grapheme_Cluster_Break, and Extended_Pictographic), from the
# data files of Debian's unicode-data package:
#   python3 tools/grapheme_table.py /usr/share/unicode > src/console/grapheme_table.hpp
import re
import sys

LAST = 0x10FFFF
# The order of goblins::Break in text.cpp; Other is what no range names.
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


def main(folder):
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
    first_line = open(f"{folder}/auxiliary/GraphemeBreakProperty.txt", encoding="utf-8").readline()
    version = re.search(r"\d+\.\d+\.\d+", first_line).group(0)
    print("// SPDX-License-Identifier: MIT")
    print(f"// Each code point's part in extended grapheme clusters, from the Unicode {version} data,")
    print("// written by tools/grapheme_table.py: sorted ranges; a code point in none is Break::other.")
    print("#pragma once\n")
    print('#include "console/text.hpp"\n')
    print("namespace goblins::graphemes {\n")
    print("struct Range {\n    char32_t first;\n    char32_t last;\n    Break kind;\n};\n")
    print("inline constexpr Range breaks[] = {")
    for a, b, name in found:
        print(f"    {{0x{a:05X}, 0x{b:05X}, Break::{name}}},")
    print("};\n")
    print("} // namespace goblins::graphemes")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode")
