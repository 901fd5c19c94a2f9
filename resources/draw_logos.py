#!/usr/bin/env python3
"""Draws the two 40 x 55 logos (24-bit BMP, white is the transparent colour), the program icon
(PNG) and the icons the desktop shows at its usual sizes from simple shapes. Run it again to
remake them after changing a shape."""
import math
import os
import struct
import zlib

WHITE = (255, 255, 255)
INK = (58, 40, 0)
YELLOW = (255, 212, 0)
RED = (200, 40, 40)
BLUE = (40, 90, 190)
GREEN = (40, 150, 70)
PAPER = (250, 245, 225)


def inside_round_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def inside_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def bubble_logo(x, y):
    """A speech bubble with a smile above two books: quotes to read."""
    # books at the bottom
    if inside_round_rect(x, y, 5, 44, 35, 50, 1.5):
        return INK if (y < 44.8 or y > 49.2 or x < 5.8 or x > 34.2) else RED
    if inside_round_rect(x, y, 8, 38, 38, 44, 1.5):
        return INK if (y < 38.8 or y > 43.2 or x < 8.8 or x > 37.2) else BLUE
    if inside_round_rect(x, y, 5, 50, 35, 54, 1):
        return PAPER if 6 < x < 34 and 50.8 < y < 53.2 else INK
    # bubble
    outer = inside_round_rect(x, y, 1, 2, 39, 30, 9) or inside_triangle(x, y, (8, 26), (16, 28), (5, 36))
    inner = inside_round_rect(x, y, 2.6, 3.6, 37.4, 28.4, 7.6) or inside_triangle(x, y, (9.5, 27), (14, 28), (6.8, 33))
    if not outer:
        return None
    if not inner:
        return INK
    # face: eyes and a smile
    if (x - 14) ** 2 + (y - 12) ** 2 <= 4.5 or (x - 26) ** 2 + (y - 12) ** 2 <= 4.5:
        return INK
    d = math.hypot(x - 20, y - 12)
    if 9 <= d <= 11 and y > 15:
        return INK
    return YELLOW


def book_logo(x, y):
    """An open book under a smiling sun: the About logo."""
    d = math.hypot(x - 20, y - 14)
    if d <= 11.5:
        if d > 10:
            return INK
        if (x - 16) ** 2 + (y - 11) ** 2 <= 2.6 or (x - 24) ** 2 + (y - 11) ** 2 <= 2.6:
            return INK
        m = math.hypot(x - 20, y - 13)
        if 5.2 <= m <= 6.6 and y > 15:
            return INK
        return YELLOW
    for k in range(8):
        a = k * math.pi / 4
        px, py = 20 + 15 * math.cos(a), 14 + 15 * math.sin(a)
        if math.hypot(x - px, y - py) <= 1.6 and py < 27:
            return YELLOW
    # the book: two pages bent towards the spine
    if 28 <= y <= 52 and 2 <= x <= 38:
        top = 31 + 0.12 * abs(x - 20) ** 1.2 * (1 if x > 0 else 1)
        bottom = 49 + 0.08 * abs(x - 20)
        if top <= y <= bottom:
            if y < top + 1.3 or y > bottom - 1.3 or x < 3.3 or x > 36.7 or abs(x - 20) < 0.7:
                return INK
            if 6 < abs(x - 20) < 15 and int(y - top) % 4 == 2:
                return GREEN
            return PAPER
    return None


def render(shape, width, height, scale=1.0, samples=4):
    rows = []
    for j in range(height):
        row = []
        for i in range(width):
            acc = [0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (i + (sx + 0.5) / samples) / scale
                    y = (j + (sy + 0.5) / samples) / scale
                    c = shape(x, y) or WHITE
                    for k in range(3):
                        acc[k] += c[k]
            n = samples * samples
            row.append(tuple(round(a / n) for a in acc))
        rows.append(row)
    return rows


def render_rgba(shape, size, scale, samples=4):
    """Colour averaged over the covered samples, opacity from their share: edges blend into any
    background, light or dark."""
    rows = []
    for j in range(size):
        row = []
        for i in range(size):
            acc = [0, 0, 0]
            covered = 0
            for sy in range(samples):
                for sx in range(samples):
                    c = shape((i + (sx + 0.5) / samples) / scale, (j + (sy + 0.5) / samples) / scale)
                    if c:
                        covered += 1
                        for k in range(3):
                            acc[k] += c[k]
            if covered:
                row.append(tuple(round(a / covered) for a in acc) + (round(255 * covered / samples ** 2),))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def write_bmp(path, rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = b""
    for row in reversed(rows):
        line = b"".join(bytes((b, g, r)) for r, g, b in row)
        pixels += line + b"\0" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def write_png(path, rows):
    """RGBA rows as they are."""
    height, width = len(rows), len(rows[0])
    raw = b""
    for row in rows:
        raw += b"\0" + b"".join(bytes(pixel) for pixel in row)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(x, y):
    """The bubble alone, in a square."""
    return bubble_logo(x, y + 1) if y < 37 else None


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_bmp(os.path.join(here, "form1_imagelist1.bmp"), render(bubble_logo, 40, 55))
    write_bmp(os.path.join(here, "form2_imagelist1.bmp"), render(book_logo, 40, 55))
    write_png(os.path.join(here, "tarvik.png"), render_rgba(icon, 184, 184 / 40))
    icons = os.path.join(here, "..", "packaging", "icons")
    os.makedirs(icons, exist_ok=True)
    for size in (16, 24, 32, 48, 64, 128, 256):
        write_png(os.path.join(icons, "%dx%d.png" % (size, size)), render_rgba(icon, size, size / 40))
