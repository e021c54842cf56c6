#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes src/console/width_table.hpp, the columns a code point takes at a
# terminal, from the Unicode data files of Debian's unicode-data package:
#   python3 tools/width_table.py /usr/share/unicode > src/console/width_table.hpp
import re
import sys

LAST = 0x10FFFF


def entries(path):
    """(first, last, value) for each data line, and the @missing defaults first."""
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            missing = re.match(r"#\s*@missing:\s*([0-9A-F.]+)\s*;\s*(\w+)", line)
            data = line.split("#", 1)[0].strip()
            if missing:
                yield span(missing.group(1)) + (missing.group(2),)
            elif data:
                field, value = [part.strip() for part in data.split(";")[:2]]
                yield span(field) + (value,)


def span(field):
    first, _, last = field.partition("..")
    return int(first, 16), int(last or first, 16)


def marked(path, wanted):
    points = bytearray(LAST + 1)
    for first, last, value in entries(path):
        if value in wanted:
            points[first:last + 1] = b"\1" * (last - first + 1)
    return points


def ranges(points):
    found, start = [], None
    for point in range(LAST + 2):
        on = point <= LAST and points[point]
        if on and start is None:
            start = point
        elif not on and start is not None:
            found.append((start, point - 1))
            start = None
    return found


def main(folder):
    wide_values = {"W", "F", "Wide", "Fullwidth"}
    eaw = bytearray(LAST + 1)
    for first, last, value in entries(f"{folder}/extracted/DerivedEastAsianWidth.txt"):
        eaw[first:last + 1] = (b"\1" if value in wide_values else b"\0") * (last - first + 1)
    emoji = marked(f"{folder}/emoji/emoji-data.txt", {"Emoji_Presentation"})
    zero = marked(f"{folder}/extracted/DerivedGeneralCategory.txt", {"Mn", "Me", "Cf"})
    zero[0x00AD] = 0  # the soft hyphen shows as a hyphen
    zero[0x1160:0x1200] = b"\1" * 0xA0  # Hangul vowels and final consonants join the syllable
    zero[0xD7B0:0xD800] = b"\1" * 0x50
    wide = bytearray(a and not b for a, b in zip(bytearray(x or y for x, y in zip(eaw, emoji)), zero))
    first_line = open(f"{folder}/extracted/DerivedGeneralCategory.txt", encoding="utf-8").readline()
    version = re.search(r"\d+\.\d+\.\d+", first_line).group(0)
    print("// SPDX-License-Identifier: MIT")
    print(f"// The code points a terminal shows in two columns and in none, from the Unicode {version} data,")
    print("// written by tools/width_table.py. Sorted ranges of first and last code point.")
    print("#pragma once\n")
    print("namespace goblins::widths {\n")
    print("struct Range {\n    char32_t first;\n    char32_t last;\n};\n")
    for name, points in (("twoColumns", wide), ("noColumns", zero)):
        print(f"inline constexpr Range {name}[] = {{")
        found = ranges(points)
        for i in range(0, len(found), 5):
            row = ", ".join(f"{{0x{a:05X}, 0x{b:05X}}}" for a, b in found[i:i + 5])
            print(f"    {row},")
        print("};\n")
    print("} // namespace goblins::widths")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode")
