#!/usr/bin/env python3
"""Writes the icons of the game's windows as PNG files.

  content/sprites/ui/Hand.png   the tutorial's pointing hand, 128 x 160, fingertip at the top
  content/sprites/ui/Gear.png   the settings button's gear, 128 x 128

Shapes are signed distances, drawn back to front, each with its own outline, and sampled 4 x 4
per pixel for smooth edges. Standard library only; the output is the same on every run.
Usage: tools/gen_ui_sprites.py [content-dir]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngfile import png  # noqa: E402

SAMPLES = 4
OUTLINE = 4.0


def capsule(a, b, r):
    def d(x, y):
        px, py, bx, by = x - a[0], y - a[1], b[0] - a[0], b[1] - a[1]
        h = max(0.0, min(1.0, (px * bx + py * by) / (bx * bx + by * by)))
        return math.hypot(px - bx * h, py - by * h) - r
    return d


def round_box(centre, half, r):
    def d(x, y):
        qx = abs(x - centre[0]) - half[0] + r
        qy = abs(y - centre[1]) - half[1] + r
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return d


def circle(centre, r):
    return lambda x, y: math.hypot(x - centre[0], y - centre[1]) - r


def gear_shape(centre, inner, outer, teeth, tooth_half_width):
    """A disc of radius `inner` with `teeth` square teeth reaching `outer`."""
    def d(x, y):
        dx, dy = x - centre[0], y - centre[1]
        best = math.hypot(dx, dy) - inner
        for k in range(teeth):
            a = 2 * math.pi * k / teeth
            along = dx * math.cos(a) + dy * math.sin(a)
            across = -dx * math.sin(a) + dy * math.cos(a)
            # Each tooth starts well inside the disc so the two read as one outline.
            qx = abs(along - (inner - 10 + outer) / 2) - (outer - inner + 10) / 2 + 2
            qy = abs(across) - tooth_half_width
            box = math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0)
            best = min(best, box - 2)
        return best
    return d


def render(width, height, parts):
    """parts: (distance, fill colour, outline colour) back to front."""
    rows = []
    step = 1.0 / SAMPLES
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x, y = px + (sx + 0.5) * step, py + (sy + 0.5) * step
                    colour = None
                    for dist, fill, line in parts:
                        dv = dist(x, y)
                        if dv <= 0:
                            colour = fill if dv < -OUTLINE else line
                    if colour is not None:
                        for i in range(3):
                            acc[i] += colour[i] * colour[3]
                        acc[3] += colour[3]
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(acc[i] / acc[3]) for i in range(3)) + (round(alpha),))
        rows.append(row)
    return rows


SKIN = (255, 218, 178, 255)
SKIN_SHADE = (243, 190, 150, 255)
LINE = (96, 56, 36, 255)
CUFF = (86, 140, 230, 255)
WHITE = (255, 255, 255, 255)
GEAR_LINE = (40, 52, 80, 255)


def hand():
    # Pointing up, palm towards the viewer: the fingertip at (50, 9) is the touch point.
    parts = [
        (round_box((66, 148), (30, 11), 5), CUFF, LINE),
        (round_box((66, 110), (32, 31), 17), SKIN, LINE),
        (capsule((66, 126), (88, 126), 9), SKIN_SHADE, LINE),
        (capsule((64, 108), (92, 108), 10), SKIN_SHADE, LINE),
        (capsule((62, 90), (90, 90), 10), SKIN_SHADE, LINE),
        (capsule((38, 128), (24, 100), 11), SKIN, LINE),
        (capsule((50, 22), (50, 96), 13), SKIN, LINE),
    ]
    return 128, 160, render(128, 160, parts)


def gear():
    parts = [
        (gear_shape((64, 64), 42, 56, 8, 8), WHITE, GEAR_LINE),
        (circle((64, 64), 19), GEAR_LINE, GEAR_LINE),
    ]
    return 128, 128, render(128, 128, parts)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
    out = {
        "sprites/ui/Hand.png": hand(),
        "sprites/ui/Gear.png": gear(),
    }
    for path, (_, _, pixels) in out.items():
        file = os.path.join(root, path)
        os.makedirs(os.path.dirname(file), exist_ok=True)
        with open(file, "wb") as f:
            f.write(png(pixels))
        print(file)


if __name__ == "__main__":
    main()
