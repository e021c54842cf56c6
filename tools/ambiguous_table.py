#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes src/console/ambiguous_table.hpp, the code points of East Asian Width "A"
# (ambiguous), which terminals set to draw them wide show in two columns, from
# Debian's unicode-data package:
#   python3 tools/ambiguous_table.py /usr/share/unicode > src/console/ambiguous_table.hpp
#   python3 tools/ambiguous_table.py --check   (fails when the committed table differs)
import os
import sys

TABLE = os.path.join(os.path.dirname(__file__), "..", "src", "console", "ambiguous_table.hpp")


def ranges(folder):
    spans = []
    with open(os.path.join(folder, "EastAsianWidth.txt"), encoding="utf-8") as lines:
        for line in lines:
            data = line.split("#", 1)[0].strip()
            if not data:
                continue
            field, value = [part.strip() for part in data.split(";")[:2]]
            if value != "A":
                continue
            first, _, last = field.partition("..")
            first, last = int(first, 16), int(last or first, 16)
            # The private use areas are left out: no terminal agrees on them either way.
            if first >= 0xE000:
                continue
            if spans and spans[-1][1] + 1 == first:
                spans[-1][1] = last
            else:
                spans.append([first, last])
    return spans


def table(folder):
    out = [
        "// SPDX-License-Identifier: MIT",
        "// East Asian ambiguous code points (below the private use area), written by",
        "// tools/ambiguous_table.py from Unicode's EastAsianWidth.txt.",
        "#pragma once",
        "",
        "namespace goblins::ambiguous {",
        "",
        "struct Span {",
        "    char32_t first;",
        "    char32_t last;",
        "};",
        "",
        "// clang-format off",
        "inline constexpr Span spans[] = {",
    ]
    for first, last in ranges(folder):
        out.append("    {0x%04X, 0x%04X}," % (first, last))
    out += ["};", "// clang-format on", "", "} // namespace goblins::ambiguous", ""]
    return "\n".join(out)


def main(args):
    if args and args[0] == "--check":
        folder = args[1] if len(args) > 1 else "/usr/share/unicode"
        with open(TABLE, encoding="utf-8") as committed:
            if committed.read() != table(folder):
                sys.exit("src/console/ambiguous_table.hpp is not what tools/ambiguous_table.py writes")
        return
    sys.stdout.write(table(args[0] if args else "/usr/share/unicode"))


main(sys.argv[1:])
