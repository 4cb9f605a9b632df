#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the PNG kinds the preview must show as the full decode does, into the current folder: every
colour type and bit depth, palettes and colours made transparent (tRNS), a gamma chunk, interlaced
images (some so small that passes are empty), each chunk written here with zlib. Run once; the files are
kept beside this script."""
import struct
import zlib

W, H = 37, 23


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def pack_row(samples, depth):
    """The samples of one row as bytes, several to a byte below 8 bits, most significant first."""
    if depth == 8:
        return bytes(samples)
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    out, acc, bits = bytearray(), 0, 0
    for s in samples:
        acc = (acc << depth) | s
        bits += depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


# Adam7: (first row, first column, row step, column step) of each pass
PASSES = [(0, 0, 8, 8), (0, 4, 8, 8), (4, 0, 8, 4), (0, 2, 4, 4), (2, 0, 4, 2), (0, 1, 2, 2), (1, 0, 2, 1)]


def image_data(pixels, width, height, channels, depth, interlaced):
    """pixels[y][x] is a tuple of channel samples; each row gets filter type 0."""
    raw = bytearray()
    passes = PASSES if interlaced else [(0, 0, 1, 1)]
    for y0, x0, dy, dx in passes:
        columns = range(x0, width, dx)
        if not columns:
            continue
        for y in range(y0, height, dy):
            samples = [s for x in columns for s in pixels[y][x]]
            raw += b"\0" + pack_row(samples, depth)
    return zlib.compress(bytes(raw), 9)


def write_png(name, pixels, color_type, depth, interlaced=False, palette=None, trns=None, gamma=None):
    height, width = len(pixels), len(pixels[0])
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[color_type]
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, 1 if interlaced else 0))
    if gamma is not None:
        out += chunk(b"gAMA", struct.pack(">I", gamma))
    if palette is not None:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns is not None:
        out += chunk(b"tRNS", trns)
    out += chunk(b"IDAT", image_data(pixels, width, height, channels, depth, interlaced))
    out += chunk(b"IEND", b"")
    with open(name, "wb") as f:
        f.write(out)


def rgb8(x, y, w=W, h=H):
    """A picture with gradients and a disc, so that every pixel's place shows."""
    r = x * 255 // max(w - 1, 1)
    g = y * 255 // max(h - 1, 1)
    b = 255 - (r + g) // 2
    if (x - w // 2) ** 2 + (y - h // 2) ** 2 < (h // 3) ** 2:
        r, g, b = 250, 220, 20
    return r, g, b


def widen(v, x, y):
    """An 8-bit sample made 16-bit with a varying low byte, so that rounding to 8 bits is exercised."""
    return (v << 8) | ((x * 53 + y * 29) & 0xFF)


def alpha8(x, y):
    """Opaque, half and wholly transparent areas, and a band of transparent pixels of odd colours."""
    if x % 9 == 4:
        return 0
    return min(255, 40 + y * 10)


def grid(fn, w=W, h=H):
    return [[fn(x, y) for x in range(w)] for y in range(h)]


def main():
    write_png("rgb8.png", grid(rgb8), 2, 8)
    write_png("rgb16.png", grid(lambda x, y: tuple(widen(v, x, y) for v in rgb8(x, y))), 2, 16)
    write_png("rgba8.png", grid(lambda x, y: rgb8(x, y) + (alpha8(x, y),)), 6, 8)
    write_png("rgba16.png", grid(lambda x, y: tuple(widen(v, x, y) for v in rgb8(x, y) + (alpha8(x, y),))), 6, 16)
    for depth in (1, 2, 4, 8):
        write_png(f"grey{depth}.png", grid(lambda x, y: (((x // 2) + y * 3) % (1 << depth),)), 0, depth)
    write_png("grey16.png", grid(lambda x, y: (widen((x * 7 + y * 5) % 256, x, y),)), 0, 16)
    write_png("grey-alpha8.png", grid(lambda x, y: (sum(rgb8(x, y)) // 3, alpha8(x, y))), 4, 8)
    write_png("grey-alpha16.png", grid(lambda x, y: (widen(sum(rgb8(x, y)) // 3, x, y), widen(alpha8(x, y), y, x))),
              4, 16)
    # palettes of every depth, with colours that differ in each channel
    for depth in (1, 2, 4, 8):
        count = 1 << depth
        palette = [((i * 67) % 256, (i * 151 + 40) % 256, (255 - i * 29) % 256) for i in range(count)]
        write_png(f"palette{depth}.png", grid(lambda x, y: ((x // 3 + y // 2) % count,)), 3, depth,
                  palette=palette)
    palette = [rgb8(i % W, (i * 7) % H) for i in range(200)]
    trns = bytes([0, 128, 255, 60] + [255] * 10 + [0])
    write_png("palette8-trns.png", grid(lambda x, y: ((x * 5 + y * 3) % 200,)), 3, 8, palette=palette, trns=trns)
    write_png("grey8-trns.png", grid(lambda x, y: ((x * 11 + y * 5) % 64,)), 0, 8, trns=struct.pack(">H", 33))
    write_png("grey4-trns.png", grid(lambda x, y: ((x + y) % 16,)), 0, 4, trns=struct.pack(">H", 7))
    pixels = grid(rgb8)
    write_png("rgb8-trns.png", pixels, 2, 8, trns=struct.pack(">HHH", *pixels[0][0]))
    pixels16 = grid(lambda x, y: tuple(widen(v, x, y) for v in rgb8(x, y)))
    write_png("rgb16-trns.png", pixels16, 2, 16, trns=struct.pack(">HHH", *pixels16[5][7]))
    write_png("rgb8-gamma.png", grid(rgb8), 2, 8, gamma=100000)
    # interlaced: each of the seven passes puts its pixels in their places
    write_png("rgb8-interlaced.png", grid(rgb8), 2, 8, interlaced=True)
    write_png("rgba16-interlaced.png",
              grid(lambda x, y: tuple(widen(v, x, y) for v in rgb8(x, y) + (alpha8(x, y),))), 6, 16, interlaced=True)
    write_png("grey1-interlaced.png", grid(lambda x, y: ((x // 2 + y) % 2,)), 0, 1, interlaced=True)
    palette = [((i * 67) % 256, (i * 151 + 40) % 256, (255 - i * 29) % 256) for i in range(16)]
    write_png("palette4-interlaced.png", grid(lambda x, y: ((x // 3 + y // 2) % 16,)), 3, 4, interlaced=True,
              palette=palette)
    # so small that some passes hold no pixel and are left out of the file
    for w, h in ((1, 1), (3, 1), (1, 6), (5, 3)):
        write_png(f"rgb8-interlaced-{w}x{h}.png", grid(lambda x, y: rgb8(x, y, w, h), w, h), 2, 8, interlaced=True)
    # two blocks when reduced to 2 x 1: opaque red beside transparent green; two greys, the second block
    # taking the column left over
    red, clear_green, grey100, grey200 = (255, 0, 0, 255), (0, 255, 0, 0), (100,) * 3 + (255,), (200,) * 3 + (255,)
    row = [red, clear_green, red, grey100, grey100, grey200, grey200]
    write_png("blocks.png", [row, row], 6, 8)
    # damaged: the image data cut short, a wrong checksum in the image data
    with open("rgb8.png", "rb") as f:
        whole = f.read()
    idat = whole.index(b"IDAT")
    with open("damaged-cut.png", "wb") as f:
        f.write(whole[: idat + 200])
    with open("damaged-crc.png", "wb") as f:
        end = idat + 4 + struct.unpack(">I", whole[idat - 4 : idat])[0]
        f.write(whole[:end] + bytes(b ^ 0xFF for b in whole[end : end + 4]) + whole[end + 4 :])
    # sizes beyond what is decoded: a side over 65535 pixels, more than 64 Mi pixels in all
    for w, h in ((65536, 2), (9000, 9000)):
        with open(f"claims-{w}x{h}.png", "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(b"\0" * 64)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    main()
