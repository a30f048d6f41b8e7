#!/usr/bin/env python3
"""Writes the small sprites of the feedback popups and the coin icon as PNG files.

  content/sprites/feedback/<Emoji>.png   one face per emoji type, 64 x 64
  content/prefabs/economy/CoinIcon.png   the coin of the currency panel, 64 x 64

Standard library only; the output is the same on every run.
Usage: tools/gen_feedback_sprites.py [content-dir]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngfile import png  # noqa: E402

SIZE = 64


def canvas():
    return [[(0, 0, 0, 0) for _ in range(SIZE)] for _ in range(SIZE)]


def disc(img, cx, cy, r, colour):
    for y in range(SIZE):
        for x in range(SIZE):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                img[y][x] = colour


def rect(img, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(SIZE, y1)):
        for x in range(max(0, x0), min(SIZE, x1)):
            img[y][x] = colour


def heart(img, cx, cy, s, colour):
    for y in range(SIZE):
        for x in range(SIZE):
            u = (x + 0.5 - cx) / s
            v = (cy - (y + 0.5)) / s
            if (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0:
                img[y][x] = colour


def smile(img, cy, r, colour, thickness=2.5):
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x + 0.5 - 32, y + 0.5 - cy)
            if abs(d - r) <= thickness / 2 and y + 0.5 > cy:
                img[y][x] = colour


YELLOW = (255, 204, 51, 255)
DARK = (70, 40, 20, 255)
PINK = (240, 120, 150, 255)
RED = (220, 40, 70, 255)
BLACK = (20, 20, 30, 255)
WHITE = (255, 255, 255, 255)


def face():
    img = canvas()
    disc(img, 32, 32, 30, YELLOW)
    return img


def shy():
    img = face()
    disc(img, 22, 26, 3, DARK)
    disc(img, 42, 26, 3, DARK)
    disc(img, 16, 38, 5, PINK)
    disc(img, 48, 38, 5, PINK)
    smile(img, 36, 8, DARK)
    return img


def lip_out():
    img = face()
    disc(img, 22, 24, 3, DARK)
    disc(img, 42, 24, 3, DARK)
    disc(img, 32, 44, 6, RED)
    return img


def heart_eyes():
    img = face()
    heart(img, 21, 25, 7, RED)
    heart(img, 43, 25, 7, RED)
    smile(img, 34, 12, DARK)
    return img


def glasses():
    img = face()
    rect(img, 12, 20, 30, 30, BLACK)
    rect(img, 34, 20, 52, 30, BLACK)
    rect(img, 28, 22, 36, 25, BLACK)
    smile(img, 36, 10, DARK)
    return img


def sphere_laugh():
    img = face()
    disc(img, 22, 24, 6, WHITE)
    disc(img, 42, 24, 6, WHITE)
    disc(img, 22, 24, 3, DARK)
    disc(img, 42, 24, 3, DARK)
    for y in range(34, 52):
        for x in range(SIZE):
            if math.hypot(x + 0.5 - 32, y + 0.5 - 34) <= 14:
                img[y][x] = DARK
    return img


def coin():
    img = canvas()
    disc(img, 32, 32, 30, (200, 140, 20, 255))
    disc(img, 32, 32, 24, (250, 200, 50, 255))
    rect(img, 29, 18, 35, 46, (200, 140, 20, 255))
    return img


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
    out = {
        "sprites/feedback/Shy.png": shy(),
        "sprites/feedback/LipOutFace.png": lip_out(),
        "sprites/feedback/HeartEyes.png": heart_eyes(),
        "sprites/feedback/GlassFace.png": glasses(),
        "sprites/feedback/SphereEyeLaugh.png": sphere_laugh(),
        "prefabs/economy/CoinIcon.png": coin(),
    }
    for path, pixels in out.items():
        file = os.path.join(root, path)
        os.makedirs(os.path.dirname(file), exist_ok=True)
        with open(file, "wb") as f:
            f.write(png(pixels))
        print(file)


if __name__ == "__main__":
    main()
