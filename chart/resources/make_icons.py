#!/usr/bin/env python3
"""Draws the chart's icons (IC1 ... IC41, IC100, 16 x 16), the formula tree's
node icons GS92 (a category) and GS93 (a formula), and the line-drawing
cursor BB (32 x 32) as PNG files next to this script, in icons/.

Standard library only: shapes are rasterised with 4 x 4 supersampling and
written as RGBA PNGs. Run it again after changing a picture and commit the
PNGs; the build only packs them (chart_icons.qrc).
"""
import math
import os
import struct
import zlib

SS = 4  # supersampling per axis

RED = (255, 40, 40)
GREEN = (0, 210, 60)
YELLOW = (255, 230, 0)
CYAN = (0, 230, 230)
MAGENTA = (230, 0, 230)
ORANGE = (255, 140, 0)
WHITE = (250, 250, 250)
BLUE = (40, 110, 255)
BLACK = (0, 0, 0)
PURPLE = (150, 60, 220)

# 5 x 7 glyphs for the letter and digit icons.
GLYPHS = {
    "B": ["1110", "1001", "1001", "1110", "1001", "1001", "1110"],
    "S": ["0111", "1000", "1000", "0110", "0001", "0001", "1110"],
    "!": ["1", "1", "1", "1", "1", "0", "1"],
    "?": ["0110", "1001", "0001", "0010", "0100", "0000", "0100"],
    "1": ["010", "110", "010", "010", "010", "010", "111"],
    "2": ["0110", "1001", "0001", "0010", "0100", "1000", "1111"],
    "3": ["1110", "0001", "0001", "0110", "0001", "0001", "1110"],
    "4": ["0010", "0110", "1010", "1010", "1111", "0010", "0010"],
    "5": ["1111", "1000", "1110", "0001", "0001", "1001", "0110"],
    "6": ["0110", "1000", "1000", "1110", "1001", "1001", "0110"],
    "7": ["1111", "0001", "0010", "0010", "0100", "0100", "0100"],
    "8": ["0110", "1001", "1001", "0110", "1001", "1001", "0110"],
    "9": ["0110", "1001", "1001", "0111", "0001", "0001", "0110"],
}


class Canvas:
    def __init__(self, size):
        self.size = size
        n = size * SS
        self.n = n
        self.px = [[None] * n for _ in range(n)]  # colour per subsample

    def fill(self, inside, colour):
        n = self.n
        for sy in range(n):
            y = (sy + 0.5) / SS
            row = self.px[sy]
            for sx in range(n):
                if inside((sx + 0.5) / SS, y):
                    row[sx] = colour

    def polygon(self, pts, colour):
        def inside(x, y):
            c = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
                j = i
            return c
        self.fill(inside, colour)

    def circle(self, cx, cy, r, colour):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def ring(self, cx, cy, r, w, colour):
        self.fill(lambda x, y: (r - w) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def rect(self, x0, y0, x1, y1, colour):
        self.fill(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, colour)

    def frame(self, x0, y0, x1, y1, w, colour):
        self.fill(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1 and not (
            x0 + w <= x <= x1 - w and y0 + w <= y <= y1 - w), colour)

    def line(self, x0, y0, x1, y1, w, colour):
        dx, dy = x1 - x0, y1 - y0
        ll = dx * dx + dy * dy

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / ll))
            px, py = x0 + t * dx - x, y0 + t * dy - y
            return px * px + py * py <= (w / 2) ** 2
        self.fill(inside, colour)

    def glyph(self, ch, x0, y0, colour, scale=1):
        for r, bits in enumerate(GLYPHS[ch]):
            for c, b in enumerate(bits):
                if b == "1":
                    self.rect(x0 + c * scale, y0 + r * scale, x0 + (c + 1) * scale - 0.01,
                              y0 + (r + 1) * scale - 0.01, colour)

    def rgba(self):
        out = []
        for y in range(self.size):
            row = []
            for x in range(self.size):
                acc = [0, 0, 0]
                cnt = 0
                for sy in range(y * SS, (y + 1) * SS):
                    for sx in range(x * SS, (x + 1) * SS):
                        c = self.px[sy][sx]
                        if c is not None:
                            cnt += 1
                            for k in range(3):
                                acc[k] += c[k]
                if cnt == 0:
                    row.append((0, 0, 0, 0))
                else:
                    row.append(tuple(round(a / cnt) for a in acc) + (round(255 * cnt / (SS * SS)),))
            out.append(row)
        return out


def write_png(path, pixels):
    h = len(pixels)
    w = len(pixels[0])
    raw = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def arrow(c, direction, colour):
    # direction: "up", "down", "left", "right"
    pts = [(8, 1), (15, 8), (10.5, 8), (10.5, 15), (5.5, 15), (5.5, 8), (1, 8)]
    if direction == "down":
        pts = [(x, 16 - y) for x, y in pts]
    elif direction == "left":
        pts = [(y, x) for x, y in pts]
    elif direction == "right":
        pts = [(16 - y, x) for x, y in pts]
    c.polygon(pts, colour)


def star(c, colour):
    pts = []
    for k in range(10):
        r = 7.5 if k % 2 == 0 else 3.2
        a = -math.pi / 2 + k * math.pi / 5
        pts.append((8 + r * math.cos(a), 8.4 + r * math.sin(a)))
    c.polygon(pts, colour)


def flag(c, colour):
    c.rect(2.5, 1, 4, 15, WHITE)
    c.polygon([(4, 1.5), (14.5, 4.5), (4, 8.5)], colour)


def boxed(c, text, back, fore):
    c.rect(0.5, 0.5, 15.5, 15.5, back)
    width = sum(len(GLYPHS[ch][0]) for ch in text) * 2 + 2 * (len(text) - 1)
    x = (16 - width) / 2
    for ch in text:
        c.glyph(ch, x, 1, fore, scale=2)
        x += len(GLYPHS[ch][0]) * 2 + 2


def digit(c, d):
    c.circle(8, 8, 7.6, BLUE)
    w = len(GLYPHS[d][0]) * 2
    c.glyph(d, (16 - w) / 2, 1, WHITE, scale=2)


def heart(c, colour):
    c.circle(5, 6, 3.6, colour)
    c.circle(11, 6, 3.6, colour)
    c.polygon([(1.6, 7.4), (14.4, 7.4), (8, 14.8)], colour)


ICONS = {
    1: lambda c: arrow(c, "up", RED),
    2: lambda c: arrow(c, "down", GREEN),
    3: lambda c: c.circle(8, 8, 7, YELLOW),
    4: lambda c: c.ring(8, 8, 7.2, 2.2, CYAN),
    5: lambda c: c.rect(2, 2, 14, 14, MAGENTA),
    6: lambda c: c.polygon([(8, 0.5), (15.5, 8), (8, 15.5), (0.5, 8)], ORANGE),
    7: lambda c: c.polygon([(8, 1), (15.5, 14.5), (0.5, 14.5)], RED),
    8: lambda c: c.polygon([(0.5, 1.5), (15.5, 1.5), (8, 15)], GREEN),
    9: lambda c: star(c, YELLOW),
    10: lambda c: (c.line(2, 2, 14, 14, 3, RED), c.line(14, 2, 2, 14, 3, RED)),
    11: lambda c: (c.rect(6.5, 1, 9.5, 15, GREEN), c.rect(1, 6.5, 15, 9.5, GREEN)),
    12: lambda c: flag(c, RED),
    13: lambda c: flag(c, GREEN),
    14: lambda c: (c.line(2, 8.5, 6.5, 13, 3, GREEN), c.line(6.5, 13, 14.5, 3, 3, GREEN)),
    15: lambda c: boxed(c, "B", RED, WHITE),
    16: lambda c: boxed(c, "S", GREEN, WHITE),
    17: lambda c: arrow(c, "up", YELLOW),
    18: lambda c: arrow(c, "down", CYAN),
    19: lambda c: arrow(c, "left", WHITE),
    20: lambda c: arrow(c, "right", WHITE),
    21: lambda c: star(c, RED),
    22: lambda c: star(c, GREEN),
    23: lambda c: c.circle(8, 8, 7, RED),
    24: lambda c: c.circle(8, 8, 7, GREEN),
    25: lambda c: c.polygon([(8, 0.5), (15.5, 8), (8, 15.5), (0.5, 8)], CYAN),
    26: lambda c: c.frame(1, 1, 15, 15, 2, WHITE),
    27: lambda c: c.polygon([(8, 1), (15.5, 14.5), (0.5, 14.5)], YELLOW),
    28: lambda c: c.polygon([(0.5, 1.5), (15.5, 1.5), (8, 15)], MAGENTA),
    29: lambda c: heart(c, RED),
    30: lambda c: c.polygon([(10, 0.5), (3, 9), (7.5, 9), (5, 15.5), (13, 6.5), (8.5, 6.5), (11.5, 0.5)],
                          YELLOW),
    31: lambda c: digit(c, "1"),
    32: lambda c: digit(c, "2"),
    33: lambda c: digit(c, "3"),
    34: lambda c: digit(c, "4"),
    35: lambda c: digit(c, "5"),
    36: lambda c: digit(c, "6"),
    37: lambda c: digit(c, "7"),
    38: lambda c: digit(c, "8"),
    39: lambda c: digit(c, "9"),
    40: lambda c: (c.polygon([(8, 0.5), (15.8, 15), (0.2, 15)], YELLOW), c.glyph("!", 7.5, 5, BLACK, scale=1.3)),
    41: lambda c: boxed(c, "?", PURPLE, WHITE),
    100: lambda c: (c.rect(0.5, 0.5, 15.5, 15.5, ORANGE), c.ring(7.5, 7.5, 5.6, 2, BLACK),
                    c.line(9, 9.5, 14, 14.5, 2.4, BLACK)),
}


def folder(c):
    c.polygon([(0.5, 3), (6, 3), (7.5, 4.5), (15.5, 4.5), (15.5, 14), (0.5, 14)], (200, 150, 20))
    c.polygon([(0.5, 6.5), (15.5, 6.5), (15.5, 14), (0.5, 14)], (255, 205, 60))


def formula_sheet(c):
    c.rect(2, 0.5, 14, 15.5, (120, 120, 120))
    c.rect(3, 1.5, 13, 14.5, WHITE)
    c.line(4, 12, 7, 7.5, 1.4, RED)
    c.line(7, 7.5, 9.5, 10, 1.4, RED)
    c.line(9.5, 10, 12, 4, 1.4, RED)
    c.line(4, 4, 8, 4, 1, BLUE)


# The formula tree's node pictures (image indices 92 and 93).
TREE_ICONS = {
    92: folder,
    93: formula_sheet,
}


def cursor_bb():
    # A pencil pointing to the lower left; the hot spot is its tip (0, 31).
    c = Canvas(32)
    c.polygon([(1, 31), (3, 23), (24, 2), (30, 8), (9, 29)], BLACK)
    c.polygon([(2.5, 29.5), (4.2, 23.8), (24, 4), (28, 8), (8.2, 27.8)], YELLOW)
    c.polygon([(2.5, 29.5), (4.2, 23.8), (8.2, 27.8)], (230, 200, 160))
    c.polygon([(1, 31), (2.2, 27.2), (4.8, 29.8)], BLACK)
    c.polygon([(21, 7), (24, 4), (28, 8), (25, 11)], (255, 120, 120))
    return c


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "icons")
    os.makedirs(out, exist_ok=True)
    for n, draw in ICONS.items():
        c = Canvas(16)
        draw(c)
        write_png(os.path.join(out, "IC%d.png" % n), c.rgba())
    for n, draw in TREE_ICONS.items():
        c = Canvas(16)
        draw(c)
        write_png(os.path.join(out, "GS%d.png" % n), c.rgba())
    write_png(os.path.join(out, "BB.png"), cursor_bb().rgba())


if __name__ == "__main__":
    main()
