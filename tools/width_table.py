#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes the columns a code point takes at the player's terminal, as sorted ranges
# of code points whose columns are not 1:
#   python3 tools/width_table.py glibc /usr/share/unicode > src/console/width_table.hpp
#   python3 tools/width_table.py xterm node_modules/@xterm/addon-unicode11/src/UnicodeV11.ts \
#       > src/console/width_table_web.hpp
#   python3 tools/width_table.py --check   (exit status 1 if either file is stale; the xterm
#       table from the addon `npm ci` installs)
# "glibc" follows wcwidth in C.UTF-8 of glibc 2.36 (Debian 12), which tmux, GNU screen
# and most terminal programs use, from Debian's unicode-data files; "xterm" follows
# the xterm.js addon the web page loads, from the addon's own tables.
import os
import re
import sys

LAST = 0x10FFFF
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
# Each table: its source's kind, where that source is, and the file written from it
# (relative paths from the checkout's root).
TABLES = [
    ("glibc", "/usr/share/unicode", "src/console/width_table.hpp"),
    ("xterm", "node_modules/@xterm/addon-unicode11/src/UnicodeV11.ts", "src/console/width_table_web.hpp"),
]
# glibc 2.36 has the width tables of Unicode 14.0.0: what came later is not printable there.
GLIBC_UNICODE = (14, 0)


def entries(path):
    """(first, last, value) for each data line."""
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            data = line.split("#", 1)[0].strip()
            if data:
                field, value = [part.strip() for part in data.split(";")[:2]]
                yield span(field) + (value,)


def span(field):
    first, _, last = field.partition("..")
    return int(first, 16), int(last or first, 16)


def fill(columns, first, last, value):
    columns[first:last + 1] = [value] * (last - first + 1)


def glibc(folder):
    """wcwidth as glibc's localedata/unicode-gen derives it, -1 where not printable."""
    columns = [1] * (LAST + 1)
    for first, last, value in entries(f"{folder}/EastAsianWidth.txt"):
        if value in ("W", "F"):
            fill(columns, first, last, 2)
    category = ["Cn"] * (LAST + 1)
    for first, last, value in entries(f"{folder}/extracted/DerivedGeneralCategory.txt"):
        fill(category, first, last, value)
    for point in range(LAST + 1):
        if category[point] in ("Mn", "Me", "Cf"):
            columns[point] = 0
    printable = [True] * (LAST + 1)
    for first, last, value in entries(f"{folder}/PropList.txt"):
        if value == "Prepended_Concatenation_Mark":
            fill(columns, first, last, 1)  # a mark that stands before its number, visibly
        elif value == "Noncharacter_Code_Point":
            fill(printable, first, last, False)
    columns[0x00AD] = 1  # the soft hyphen shows as a hyphen
    fill(columns, 0x1160, 0x11FF, 0)  # Hangul vowels and final consonants join the syllable
    fill(columns, 0xD7B0, 0xD7FF, 0)
    fill(columns, 0x3248, 0x324F, 2)  # circled numbers on black squares, ambiguous, taken wide
    fill(columns, 0x4DC0, 0x4DFF, 2)  # the Yijing hexagrams, wide as the ideographs around them
    assigned = [False] * (LAST + 1)
    for first, last, value in entries(f"{folder}/DerivedAge.txt"):
        if tuple(int(part) for part in value.split(".")) <= GLIBC_UNICODE:
            fill(assigned, first, last, True)
    for point in range(LAST + 1):
        if not assigned[point] or not printable[point] or category[point] in ("Cc", "Cs", "Zl", "Zp"):
            columns[point] = -1
    columns[0] = 0
    version = ".".join(str(part) for part in GLIBC_UNICODE)
    return columns, f"glibc 2.36's wcwidth in C.UTF-8 (Unicode {version}.0 widths)"


def xterm(source):
    """The addon's wcwidth: its combining ranges 0, its wide ones 2, controls 0, else 1."""
    text = open(source, encoding="utf-8").read()

    def table(name):
        body = re.search(name + r"\s*=\s*\[(.*?)\];", text, re.S).group(1)
        return [(int(a, 16), int(b, 16)) for a, b in re.findall(r"\[\s*0x([0-9A-Fa-f]+)\s*,\s*0x([0-9A-Fa-f]+)\s*\]", body)]

    columns = [1] * (LAST + 1)
    fill(columns, 0, 0x1F, 0)
    fill(columns, 0x7F, 0x9F, 0)
    # In the Basic Multilingual Plane wide wins over combining; above it, combining over wide.
    for first, last in table("BMP_COMBINING"):
        fill(columns, first, last, 0)
    for first, last in table("BMP_WIDE"):
        fill(columns, first, last, 2)
    for first, last in table("HIGH_WIDE"):
        fill(columns, first, last, 2)
    for first, last in table("HIGH_COMBINING"):
        fill(columns, first, last, 0)
    version = re.search(r'"version":\s*"([^"]+)"',
                        open(source.rsplit("/src/", 1)[0] + "/package.json", encoding="utf-8").read()).group(1)
    return columns, f"xterm.js's @xterm/addon-unicode11 {version}"


def ranges(columns):
    found, start = [], 0
    for point in range(1, LAST + 2):
        if point > LAST or columns[point] != columns[start]:
            if columns[start] != 1:
                found.append((start, point - 1, columns[start]))
            start = point
    return found


def text(kind, path):
    columns, source = glibc(path) if kind == "glibc" else xterm(path)
    lines = [
        "// SPDX-License-Identifier: MIT",
        f"// The columns a code point takes, as {source},",
        "// written by tools/width_table.py: sorted ranges of code points whose columns are",
        "// not 1, and -1 where the terminal shows none (not printable).",
        "#pragma once",
        "",
        '#include "console/width_range.hpp"',
        "",
        "namespace goblins::widths {",
        "",
        "// clang-format off",
        "inline constexpr Range notOneColumn[] = {",
    ]
    lines += [f"    {{0x{a:05X}, 0x{b:05X}, {c}}}," for a, b, c in ranges(columns)]
    lines += ["};", "// clang-format on", "", "} // namespace goblins::widths"]
    return "\n".join(lines) + "\n"


def check():
    stale = []
    for kind, source, table in TABLES:
        if not os.path.exists(os.path.join(ROOT, source)):
            sys.exit(f"{source} is missing, which {table} is written from (npm ci installs the addon)")
        with open(os.path.join(ROOT, table), encoding="utf-8") as committed:
            if committed.read() != text(kind, os.path.join(ROOT, source)):
                stale.append(f"{table} is stale: python3 tools/width_table.py {kind} {source} > {table}")
    if stale:
        sys.exit("\n".join(stale))


def main(arguments):
    if arguments == ["--check"]:
        check()
        return
    sys.stdout.write(text(arguments[0], arguments[1]))


if __name__ == "__main__":
    main(sys.argv[1:])
