#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes cmake/cross-presets.json, the linux-<arch> presets that CMakePresets.json
# includes, from the one table below: a configure, build, test and workflow preset
# per Debian architecture, each cross-built and tested under qemu-user.
#   python3 tools/cross_presets.py > cmake/cross-presets.json
#   python3 tools/cross_presets.py --check   (exit status 1 if the file is stale)
import json
import os
import sys

# Debian architecture, GNU triple, qemu-user's name for it, what it is.
ARCHITECTURES = [
    ("i386", "i686-linux-gnu", "i386", "32-bit x86 (x87 arithmetic, no SSE2)"),
    ("arm64", "aarch64-linux-gnu", "aarch64", "64-bit Arm"),
    ("armhf", "arm-linux-gnueabihf", "arm", "32-bit Arm, hard float"),
    ("armel", "arm-linux-gnueabi", "arm", "32-bit Arm, soft float"),
    ("ppc64el", "powerpc64le-linux-gnu", "ppc64le", "64-bit POWER, little-endian"),
    ("s390x", "s390x-linux-gnu", "s390x", "64-bit IBM Z, big-endian"),
    ("mips64el", "mips64el-linux-gnuabi64", "mips64el", "64-bit MIPS, little-endian"),
    ("riscv64", "riscv64-linux-gnu", "riscv64", "64-bit RISC-V"),
]

BASE = "linux-cross"


def presets():
    names = ["linux-" + arch for arch, _, _, _ in ARCHITECTURES]
    configure = [{
        "name": BASE,
        "hidden": True,
        "generator": "Ninja",
        "binaryDir": "${sourceDir}/build-${presetName}",
        "toolchainFile": "${sourceDir}/cmake/linux-cross.cmake",
        "cacheVariables": {"CMAKE_BUILD_TYPE": "RelWithDebInfo"},
    }]
    for name, (_, triple, qemu, what) in zip(names, ARCHITECTURES):
        configure.append({
            "name": name,
            "inherits": BASE,
            "displayName": "Linux on %s, tested under qemu-user" % what,
            "cacheVariables": {"GOBLINS_TRIPLE": triple, "GOBLINS_QEMU": qemu},
        })
    # Two tests at a time: qemu-user is slow to start, and the terminal tests wait.
    test = [{
        "name": BASE,
        "hidden": True,
        "output": {"outputOnFailure": True},
        "execution": {"jobs": 2},
    }]
    test += [{"name": name, "inherits": BASE, "configurePreset": name} for name in names]
    return {
        "version": 6,
        "configurePresets": configure,
        "buildPresets": [{"name": name, "configurePreset": name} for name in names],
        "testPresets": test,
        "workflowPresets": [{
            "name": name,
            "steps": [{"type": step, "name": name} for step in ("configure", "build", "test")],
        } for name in names],
    }


def text():
    # JSON has no comments: the licence and the warning go where CMake lets a project
    # keep its own notes.
    written = presets()
    written["vendor"] = {"goblins": {
        "license": "SPDX-License-Identifier: MIT",
        "note": "Written by tools/cross_presets.py: edit that, not this file."}}
    return json.dumps(written, indent=2) + "\n"


def main():
    if sys.argv[1:] == ["--check"]:
        path = os.path.join(os.path.dirname(__file__), "..", "cmake", "cross-presets.json")
        with open(path, encoding="utf-8") as written:
            if written.read() != text():
                sys.exit("cmake/cross-presets.json is stale: python3 tools/cross_presets.py > cmake/cross-presets.json")
        return
    sys.stdout.write(text())


if __name__ == "__main__":
    main()
