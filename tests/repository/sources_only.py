#!/usr/bin/env python3
"""The repository holds sources, never a build: fails when a tracked file
starts as an executable, a library or an object archive does (ELF, PE,
Mach-O, ar), whatever its mode or name, or lies in a folder named build...
Binary data that is none of these (the fuzz inputs) is fine.

    sources_only.py ROOT
"""
import os
import struct
import subprocess
import sys

MACH_O = (b"\xfe\xed\xfa\xce", b"\xfe\xed\xfa\xcf", b"\xce\xfa\xed\xfe", b"\xcf\xfa\xed\xfe")


def binary_kind(path):
    """What built binary the file is, or None."""
    with open(path, "rb") as f:
        head = f.read(64)
    if head.startswith(b"\x7fELF"):
        return "an ELF binary"
    if head.startswith(b"!<arch>\n"):
        return "an ar archive"
    if head[:4] in MACH_O:
        return "a Mach-O binary"
    if head.startswith(b"MZ") and len(head) >= 64:
        with open(path, "rb") as f:
            f.seek(struct.unpack_from("<I", head, 0x3C)[0])
            if f.read(4) == b"PE\0\0":
                return "a PE binary"
    return None


def main():
    root = os.path.abspath(sys.argv[1])
    listed = subprocess.run(["git", "-C", root, "ls-files", "-z"], capture_output=True, check=False)
    if listed.returncode != 0:
        print(f"{root} is not a git checkout; nothing to check")
        return 0
    faults = []
    names = [name for name in listed.stdout.decode("utf-8", "surrogateescape").split("\0") if name]
    for name in names:
        folders = name.split("/")[:-1]
        if any(folder.startswith("build") for folder in folders):
            faults.append(f"{name}: lies in a build folder")
            continue
        path = os.path.join(root, name)
        if os.path.isfile(path) and not os.path.islink(path):
            kind = binary_kind(path)
            if kind:
                faults.append(f"{name}: is {kind}, the output of a build")
    if faults:
        print("The repository tracks what a build makes; git rm --cached them:", file=sys.stderr)
        for fault in faults:
            print("  " + fault, file=sys.stderr)
        return 1
    print(f"{len(names)} tracked files, all sources")
    return 0


if __name__ == "__main__":
    sys.exit(main())
