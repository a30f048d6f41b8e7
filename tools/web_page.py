#!/usr/bin/env python3
"""Writes what the web build serves beside pellora.js/.wasm/.data: the page, the web app manifest,
the icons (192 and 512 px) and the service worker, whose cache is named after a hash of every file
it keeps, so a new build replaces the old cache.
Usage: tools/web_page.py PAGE_SOURCE_DIR BUILD_DIR
"""
import hashlib
import json
import math
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngfile import png  # noqa: E402

BACKGROUND = (0x1E, 0x2A, 0x3A)  # the loading screen's
SAMPLES = 3


def icon(size):
    """The app icon: a braid of three strands on the loading screen's colour, full bleed so that
    launchers may mask it to any shape."""
    strands = [(0xF2, 0xB2, 0x3A), (0xE8, 0x6A, 0x4A), (0xFF, 0xE2, 0x9A)]
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size - 0.5
                    y = (py + (sy + 0.5) / SAMPLES) / size - 0.5
                    colour = BACKGROUND
                    if abs(y) < 0.34:
                        for i, strand in enumerate(strands):
                            cx = 0.13 * math.sin(y * 18.0 + i * 2.094)
                            depth = math.cos(y * 18.0 + i * 2.094)
                            if abs(x - cx) < 0.055 + 0.012 * depth and depth > -0.2 * (i + 1):
                                colour = strand
                    for c in range(3):
                        acc[c] += colour[c]
            n = SAMPLES * SAMPLES
            row.append((round(acc[0] / n), round(acc[1] / n), round(acc[2] / n), 255))
        rows.append(row)
    return png(rows)


def main():
    source, build = sys.argv[1], sys.argv[2]
    shutil.copyfile(os.path.join(source, "index.html"), os.path.join(build, "index.html"))
    shutil.copyfile(os.path.join(source, "page.js"), os.path.join(build, "page.js"))
    for size in (192, 512):
        path = os.path.join(build, "icon-%d.png" % size)
        data = icon(size)
        if not os.path.exists(path) or open(path, "rb").read() != data:
            with open(path, "wb") as f:
                f.write(data)
    manifest = {
        "name": "Pellora",
        "short_name": "Pellora",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "orientation": "portrait",
        "background_color": "#1E2A3A",
        "theme_color": "#1E2A3A",
        "icons": [
            {"src": "icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any maskable"},
            {"src": "icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any maskable"},
        ],
    }
    with open(os.path.join(build, "manifest.webmanifest"), "w") as f:
        json.dump(manifest, f, indent=2)
    files = ["index.html", "page.js", "pellora.js", "pellora.wasm", "pellora.data", "manifest.webmanifest",
             "icon-192.png", "icon-512.png"]
    digest = hashlib.sha256()
    for name in files:
        with open(os.path.join(build, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    with open(os.path.join(source, "sw.js.in")) as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(["./"] + files))
    with open(os.path.join(build, "sw.js"), "w") as f:
        f.write(worker)


if __name__ == "__main__":
    main()
