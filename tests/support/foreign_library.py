#!/usr/bin/env python3
"""Copies a library and marks the copy as built for ARM64, as a library
downloaded for the wrong machine is: everything else stays as it was.

    foreign_library.py SOURCE DESTINATION
"""
import struct
import sys

ELF_AARCH64 = 183
PE_ARM64 = 0xAA64


def mark_arm64(data):
    if data[:4] == b"\x7fELF":
        data[18:20] = struct.pack("<H", ELF_AARCH64)
    elif data[:2] == b"MZ":
        header = struct.unpack_from("<I", data, 0x3C)[0]
        data[header + 4:header + 6] = struct.pack("<H", PE_ARM64)
    else:
        raise SystemExit(f"{sys.argv[1]}: neither ELF nor PE")
    return data


def main():
    source, destination = sys.argv[1:3]
    with open(source, "rb") as file:
        data = mark_arm64(bytearray(file.read()))
    with open(destination, "wb") as file:
        file.write(data)


if __name__ == "__main__":
    main()
