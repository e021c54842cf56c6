#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes a zip whose bytes depend only on the files' names and contents: the names in
# sorted order, every file dated DATE (RFC 2822, as debian/changelog writes it) and
# readable by all, with no owner, access time or other extra field.
#   python3 cmake/zip.py OUT.zip DATE PREFIX FOLDER FILE...
# stores FOLDER/FILE as PREFIX/FILE.
import datetime
import email.utils
import os
import sys
import zipfile


def main():
    out, date, prefix, folder, *files = sys.argv[1:]
    when = email.utils.parsedate_to_datetime(date).astimezone(datetime.timezone.utc)
    with zipfile.ZipFile(out, "w") as archive:
        for name in sorted(files):
            entry = zipfile.ZipInfo(prefix + "/" + name, when.timetuple()[:6])
            entry.create_system = 3  # Unix, so that the mode below counts
            entry.external_attr = 0o100644 << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(folder, name), "rb") as source:
                archive.writestr(entry, source.read(), compresslevel=9)


if __name__ == "__main__":
    main()
