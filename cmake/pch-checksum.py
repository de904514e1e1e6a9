#!/usr/bin/env python3
"""Runs the compiles of a precompiled header's target. The one that makes the precompiled header
also writes <header>.sum beside it, which ccache hashes instead of the header itself
(CCACHE_PCH_EXTSUM).

clang's header (.pch) names the clone's folders, so another clone missed every compile that used
it: its checksum covers what the header is made from (the compile's options and every file it
read, as its dependency file lists them) with the build's folders taken out, so that a clone in
another folder hits what this one compiled. That compile is never taken from ccache: a header
made in another clone names that clone's files, and clang refuses it once they are gone.

g++'s header (.gch) names no folder, and ccache may keep it; its checksum is of the header's
bytes. Without it ccache read and hashed the whole header (80-110 MB) for every compile that
used it, hit or miss: about 0.07 processor-s each, in each of the build's five hundred compiles.

    pch-checksum.py FOLDER [FOLDER ...] -- COMPILE COMMAND ...
"""
import hashlib
import os
import re
import subprocess
import sys


def option_value(command, option):
    values = [command[i + 1] for i, arg in enumerate(command[:-1]) if arg == option]
    return values[-1] if values else None


def dependencies(depfile):
    with open(depfile, encoding="utf-8") as text:
        content = text.read().replace("\\\n", " ")
    # "target: dependency ..." with spaces in names written as "\ ".
    listed = content.split(": ", 1)[1] if ": " in content else ""
    return [name.replace("\\ ", " ") for name in re.split(r"(?<!\\)\s+", listed) if name]


def write_content_checksum(header):
    checksum = hashlib.sha256()
    with open(header, "rb") as made:
        for block in iter(lambda: made.read(1 << 20), b""):
            checksum.update(block)
    with open(header + ".sum", "w", encoding="ascii") as out:
        out.write(checksum.hexdigest() + "\n")


def write_checksum(header, depfile, command, folders):
    # The longest first: the build folder is usually inside the clone.
    folders = sorted(folders, key=len, reverse=True)

    def local(text):
        for folder in folders:
            text = text.replace(folder, "")
        return text.encode()

    checksum = hashlib.sha256()
    for arg in command:
        checksum.update(local(arg) + b"\0")
    for name in dependencies(depfile):
        checksum.update(local(name) + b"\0")
        with open(name, "rb") as source:
            checksum.update(hashlib.sha256(source.read()).digest())
    with open(header + ".sum", "w", encoding="ascii") as out:
        out.write(checksum.hexdigest() + "\n")


def main(argv):
    if "--" not in argv or argv.index("--") < 2 or argv.index("--") == len(argv) - 1:
        sys.stderr.write(__doc__)
        return 2
    split = argv.index("--")
    folders, command = argv[1:split], argv[split + 1:]
    header, depfile = option_value(command, "-o"), option_value(command, "-MF")
    made_by_gcc = header is not None and header.endswith(".gch")
    made_by_clang = header is not None and header.endswith(".pch") and depfile is not None
    if not (made_by_gcc or made_by_clang):
        return subprocess.run(command).returncode
    # Without a checksum ccache hashes the header itself: slower, never wrong. A stale one would
    # be wrong, so it goes before the header is made again.
    if os.path.exists(header + ".sum"):
        os.remove(header + ".sum")
    if made_by_gcc:
        result = subprocess.run(command).returncode
        if result == 0 and os.path.exists(header):
            write_content_checksum(header)
        return result
    result = subprocess.run(command, env=dict(os.environ, CCACHE_DISABLE="1")).returncode
    if result == 0 and os.path.exists(depfile):
        write_checksum(header, depfile, command, folders)
    return result


if __name__ == "__main__":
    sys.exit(main(sys.argv))
