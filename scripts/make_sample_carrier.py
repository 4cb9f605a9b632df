#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a carrier image: an image file followed by an unprotected, uncompressed payload.

Usage: make_sample_carrier.py IMAGE OUTPUT NAME=TEXT...
Each NAME=TEXT becomes one hidden file with TEXT (UTF-8) as its content, stored in one chunk.
"""
import struct
import sys


def payload(files):
    verifier = b""
    header = struct.pack(">bbH", 0, 0, len(verifier) + 1) + verifier + b"\0"
    header += struct.pack(">H", len(files))
    for name, data in files:
        encoded = name.encode("cp1252")
        header += struct.pack(">B", len(encoded) + 1) + encoded + b"\0" + struct.pack(">i", len(data))
    header = struct.pack(">I", len(header) + 4) + header
    streams = b""
    for _, data in files:
        streams += struct.pack(">H", 1) + struct.pack(">i", len(data)) + data
    body = header + streams
    return body + b"RT5093" + struct.pack(">I", len(body) + 11) + b"\0"


def main():
    image, output, *pairs = sys.argv[1:]
    files = [(p.split("=", 1)[0], p.split("=", 1)[1].encode()) for p in pairs]
    with open(image, "rb") as f:
        data = f.read()
    with open(output, "wb") as f:
        f.write(data + payload(files))


if __name__ == "__main__":
    main()
