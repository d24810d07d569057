#!/usr/bin/env python3
"""Draws Pictavo's own artwork: the app logo, the white mark, the tray icon template, the tray's
recording and paused icons, and the desktop icon at each size of the hicolor theme.

Standard library only (PNG through zlib). Shapes are signed distance fields, so every edge is
anti-aliased analytically; each pixel is also sampled 4 times for the gradient and the joins.
Run from anywhere: `python3 scripts/make_artwork.py` rewrites assets/images/*.png and
assets/icons/*.png.
"""

import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "images")
ICONS = os.path.join(ROOT, "assets", "icons")
# The sizes desktops look up in the hicolor theme.
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)

# Brand colours: brandPrimary, brandSecondary, the light accent and ink.
DEEP = (0x0F, 0x7A, 0x90)
PRIMARY = (0x1F, 0x97, 0xB0)
SECONDARY = (0x3F, 0xBC, 0xC9)
WHITE = (0xFF, 0xFF, 0xFF)
BLACK = (0, 0, 0)


def write_png(path, width, height, rgba_rows):
    """rgba_rows: list of bytearrays, straight (non-premultiplied) RGBA8."""
    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# --- signed distances, in the unit square (0..1 across the image) -------------------------------


def sd_round_rect(x, y, cx, cy, half, radius):
    qx = abs(x - cx) - half + radius
    qy = abs(y - cy) - half + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def sd_segment(x, y, ax, ay, bx, by):
    px, py = x - ax, y - ay
    dx, dy = bx - ax, by - ay
    h = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * h, py - dy * h)


def sd_brackets(x, y, inner, arm, stroke):
    """Four viewfinder corners (L shapes with round caps) around the square [inner, 1-inner]."""
    lo, hi = inner, 1.0 - inner
    best = 1e9
    for cx, sx in ((lo, 1), (hi, -1)):
        for cy, sy in ((lo, 1), (hi, -1)):
            best = min(best,
                       sd_segment(x, y, cx, cy, cx + sx * arm, cy),
                       sd_segment(x, y, cx, cy, cx, cy + sy * arm))
    return best - stroke / 2


def sd_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def coverage(d, px):
    """Pixel coverage of a shape from its signed distance (px = one pixel in unit coordinates)."""
    return max(0.0, min(1.0, 0.5 - d / px))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def render(size, shade):
    """shade(x, y, px) -> (r, g, b, a) with floats 0..255 / 0..1, sampled 2x2 per pixel."""
    rows = []
    px = 1.0 / size
    offsets = (0.25, 0.75)
    for j in range(size):
        row = bytearray()
        for i in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for oy in offsets:
                for ox in offsets:
                    r, g, b, a = shade((i + ox) / size, (j + oy) / size, px)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            a = acc[3] / 4
            if a > 0:
                rgb = [min(255, round(acc[k] / acc[3])) for k in range(3)]
            else:
                rgb = [0, 0, 0]
            row += bytes(rgb + [round(a * 255)])
        rows.append(row)
    return rows


# --- the mark ----------------------------------------------------------------------------------

INNER, ARM, STROKE, DOT = 0.27, 0.15, 0.062, 0.078


def mark_alpha(x, y, px, stroke=STROKE, dot=DOT):
    brackets = coverage(sd_brackets(x, y, INNER, ARM, stroke), px)
    dot = coverage(sd_circle(x, y, 0.5, 0.5, dot), px)
    return max(brackets, dot)


def logo_shade(x, y, px):
    return logo_shade_with_mark(x, y, px, STROKE, DOT)


def small_logo_shade(x, y, px):
    # Below 32 px the regular strokes fall under one pixel and blur into the tile; bolder ones
    # keep the viewfinder readable in menus and panels.
    return logo_shade_with_mark(x, y, px, max(STROKE, 1.7 * px), max(DOT, 1.6 * px))


def logo_shade_with_mark(x, y, px, stroke, dot):
    tile = coverage(sd_round_rect(x, y, 0.5, 0.5, 0.47, 0.23), px)
    if tile <= 0:
        return (0, 0, 0, 0.0)
    # Diagonal brand gradient, deep teal at the top left to the light brand teal at the bottom right.
    t = max(0.0, min(1.0, (x * 0.87 + y * 0.5 - 0.1) / 1.2))
    base = mix(DEEP, PRIMARY, t / 0.55) if t < 0.55 else mix(PRIMARY, SECONDARY, (t - 0.55) / 0.45)
    # A soft sheen from the top left keeps the tile from looking flat.
    sheen = max(0.0, 1.0 - math.hypot(x - 0.18, y - 0.1) / 0.75) ** 2 * 0.22
    base = mix(base, WHITE, sheen)
    ink = mark_alpha(x, y, px, stroke, dot)
    colour = mix(base, WHITE, ink)
    return (*colour, tile)


def white_shade(x, y, px):
    return (*WHITE, mark_alpha(x, y, px))


def sd_tray_mark(x, y):
    # Thicker strokes for 22 logical px: about 1.9 px per stroke at 1x, crisp at 2x.
    return min(sd_brackets(x, y, 0.12, 0.25, 0.095), sd_circle(x, y, 0.5, 0.5, 0.12))


def tray_shade(x, y, px):
    return (*BLACK, coverage(sd_tray_mark(x, y), px))


# The colour icons shown while recording are not tinted by the tray, so they carry the look the
# template is given on Linux: a light glyph with a dark outline, which reads on any panel. The
# badge sits over the bottom-right bracket, cut out of the glyph by its own outline.
GLYPH = (0xF5, 0xF5, 0xF5)
OUTLINE = (0x1A, 0x1A, 0x1A)
OUTLINE_ALPHA = 0xD0 / 255
OUTLINE_WIDTH = 2 / 44
RECORDING_RED = (0xE5, 0x48, 0x4D)
PAUSED_AMBER = (0xF5, 0xA5, 0x24)
BADGE_X, BADGE_Y, BADGE_R = 0.77, 0.77, 0.2


def over(top, bottom):
    """Straight-alpha `top` composited over `bottom`, both (r, g, b, a) with a in 0..1."""
    a = top[3] + bottom[3] * (1 - top[3])
    if a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    rgb = [(top[i] * top[3] + bottom[i] * bottom[3] * (1 - top[3])) / a for i in range(3)]
    return (*rgb, a)


def sd_pause_bars(x, y):
    bar = 0.045
    return min(sd_segment(x, y, BADGE_X + dx, BADGE_Y - 0.07, BADGE_X + dx, BADGE_Y + 0.07)
               for dx in (-0.055, 0.055)) - bar / 2


def badged_tray_shade(colour, paused):
    def shade(x, y, px):
        badge = sd_circle(x, y, BADGE_X, BADGE_Y, BADGE_R)
        # The glyph gives way to the badge and its outline.
        room = max(0.0, min(1.0, (badge - OUTLINE_WIDTH) / px + 0.5))
        mark = sd_tray_mark(x, y)
        layer = (*OUTLINE, coverage(mark - OUTLINE_WIDTH, px) * OUTLINE_ALPHA * room)
        layer = over((*GLYPH, coverage(mark, px) * room), layer)
        layer = over((*OUTLINE, coverage(badge - OUTLINE_WIDTH, px) * OUTLINE_ALPHA), layer)
        layer = over((*colour, coverage(badge, px)), layer)
        if paused:
            layer = over((*OUTLINE, coverage(sd_pause_bars(x, y), px)), layer)
        return layer

    return shade


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, size, shade in (("app_logo.png", 256, logo_shade),
                              ("pictavo_white.png", 256, white_shade),
                              ("tray_icon_template.png", 44, tray_shade),
                              ("tray_icon_recording.png", 44,
                               badged_tray_shade(RECORDING_RED, False)),
                              ("tray_icon_paused.png", 44, badged_tray_shade(PAUSED_AMBER, True))):
        write_png(os.path.join(OUT, name), size, size, render(size, shade))
        print("wrote", os.path.join("assets", "images", name))
    os.makedirs(ICONS, exist_ok=True)
    for size in ICON_SIZES:
        name = "app_icon_%d.png" % size
        shade = small_logo_shade if size < 32 else logo_shade
        write_png(os.path.join(ICONS, name), size, size, render(size, shade))
        print("wrote", os.path.join("assets", "icons", name))


if __name__ == "__main__":
    main()
