#!/usr/bin/env python3
"""Writes the UI font as the web build ships it: the same TrueType file with only what
stb_truetype reads (cmap, head, hhea, hmtx, loca, glyf, maxp, with OS/2, name and gasp kept as
they are) and the outlines of the scripts and symbols the game's text uses, without their hinting
instructions. Every other glyph
keeps its number and advance but has no outline, so the cmap and metrics stay as they were; the
layout tables (kerning, substitutions) and the hinting programs are left out, as the atlas uses
none of them. This takes the font from about 760 KB to well under a fifth of that, which is what
lets the first download of the page stay small.
Known limit: a character outside the ranges below draws as the atlas's fallback on the web (as a
character missing from the font does everywhere).
Usage: tools/web_font.py IN.ttf OUT.ttf
"""
import struct
import sys

# Latin (with Latin-1 and the extended blocks), general punctuation, currency, arrows, geometric
# shapes, miscellaneous symbols and dingbats (the restart arrow, the close cross, the star).
KEPT = [(0x20, 0x24F), (0x2000, 0x206F), (0x20A0, 0x20CF), (0x2190, 0x21FF), (0x25A0, 0x27BF)]
TABLES = [b"OS/2", b"cmap", b"gasp", b"glyf", b"head", b"hhea", b"hmtx", b"loca", b"maxp", b"name", b"post"]


def tables_of(data):
    count = struct.unpack(">H", data[4:6])[0]
    out = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        out[tag] = data[offset:offset + length]
    return out


def cmap_glyphs(cmap):
    """Glyph ids of the kept code points, from the Unicode format 4 subtable."""
    count = struct.unpack(">H", cmap[2:4])[0]
    for i in range(count):
        platform, encoding, offset = struct.unpack(">HHI", cmap[4 + 8 * i:12 + 8 * i])
        if (platform, encoding) in ((3, 1), (0, 3)) and struct.unpack(">H", cmap[offset:offset + 2])[0] == 4:
            break
    else:
        sys.exit("web_font: no Unicode format 4 cmap")
    t = cmap[offset:]
    segs = struct.unpack(">H", t[6:8])[0] // 2
    ends = struct.unpack(">%dH" % segs, t[14:14 + 2 * segs])
    base = 16 + 2 * segs
    starts = struct.unpack(">%dH" % segs, t[base:base + 2 * segs])
    deltas = struct.unpack(">%dh" % segs, t[base + 2 * segs:base + 4 * segs])
    range_at = base + 4 * segs
    ranges = struct.unpack(">%dH" % segs, t[range_at:range_at + 2 * segs])
    glyphs = set()
    for s in range(segs):
        for code in range(starts[s], ends[s] + 1):
            if not any(lo <= code <= hi for lo, hi in KEPT):
                continue
            if ranges[s] == 0:
                glyph = (code + deltas[s]) & 0xFFFF
            else:
                at = range_at + 2 * s + ranges[s] + 2 * (code - starts[s])
                glyph = struct.unpack(">H", t[at:at + 2])[0]
                if glyph:
                    glyph = (glyph + deltas[s]) & 0xFFFF
            if glyph:
                glyphs.add(glyph)
    return glyphs


def components(glyph):
    """The glyph ids a composite glyph is made of."""
    if len(glyph) < 10 or struct.unpack(">h", glyph[0:2])[0] >= 0:
        return []
    out, at = [], 10
    while True:
        flags, index = struct.unpack(">HH", glyph[at:at + 4])
        out.append(index)
        at += 4 + (4 if flags & 0x1 else 2)
        at += 8 if flags & 0x80 else 4 if flags & 0x40 else 2 if flags & 0x8 else 0
        if not flags & 0x20:
            return out


def without_instructions(glyph):
    """The glyph with its hinting program left out (stb_truetype does not hint)."""
    if len(glyph) < 12:
        return glyph
    contours = struct.unpack(">h", glyph[0:2])[0]
    if contours >= 0:
        at = 10 + 2 * contours
        length = struct.unpack(">H", glyph[at:at + 2])[0]
        return glyph[:at] + b"\0\0" + glyph[at + 2 + length:]
    # A composite: its program, if any, follows the last component, which says so in a flag.
    out, at = bytearray(glyph), 10
    while True:
        flags = struct.unpack(">H", out[at:at + 2])[0]
        if not flags & 0x20:
            out[at:at + 2] = struct.pack(">H", flags & ~0x100)
        at += 4 + (4 if flags & 0x1 else 2)
        at += 8 if flags & 0x80 else 4 if flags & 0x40 else 2 if flags & 0x8 else 0
        if not flags & 0x20:
            return bytes(out[:at])


def subset(data):
    t = tables_of(data)
    missing = [tag for tag in TABLES if tag not in t]
    if missing:
        sys.exit("web_font: the font has no %s table" % b", ".join(missing).decode())
    long_loca = struct.unpack(">h", t[b"head"][50:52])[0] == 1
    glyph_count = struct.unpack(">H", t[b"maxp"][4:6])[0]
    if long_loca:
        loca = struct.unpack(">%dI" % (glyph_count + 1), t[b"loca"][:4 * (glyph_count + 1)])
    else:
        loca = [2 * v for v in struct.unpack(">%dH" % (glyph_count + 1), t[b"loca"][:2 * (glyph_count + 1)])]
    glyf = t[b"glyf"]
    keep = {0} | cmap_glyphs(t[b"cmap"])
    todo = list(keep)
    while todo:
        g = todo.pop()
        for c in components(glyf[loca[g]:loca[g + 1]]):
            if c not in keep:
                keep.add(c)
                todo.append(c)
    out_glyf, offsets = bytearray(), []
    for g in range(glyph_count):
        offsets.append(len(out_glyf))
        if g in keep:
            out_glyf += without_instructions(glyf[loca[g]:loca[g + 1]])
            out_glyf += b"\0" * (-len(out_glyf) % 4)
    offsets.append(len(out_glyf))
    t[b"glyf"] = bytes(out_glyf)
    t[b"loca"] = struct.pack(">%dI" % len(offsets), *offsets)
    head = bytearray(t[b"head"])
    head[8:12] = b"\0\0\0\0"  # checkSumAdjustment, set below
    head[50:52] = struct.pack(">h", 1)
    t[b"head"] = bytes(head)
    # Glyph names are not needed: post format 3 keeps only the header.
    t[b"post"] = struct.pack(">I", 0x00030000) + t[b"post"][4:32]
    return build(t), len(keep), glyph_count


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def build(t):
    count = len(TABLES)
    power = 1
    while power * 2 <= count:
        power *= 2
    header = struct.pack(">IHHHH", 0x00010000, count, power * 16, power.bit_length() - 1, count * 16 - power * 16)
    directory, body = bytearray(), bytearray()
    offset = 12 + 16 * count
    for tag in TABLES:
        data = t[tag]
        directory += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    font = bytearray(header + directory + body)
    head_at = 12 + 16 * count + sum(len(t[tag]) + (-len(t[tag]) % 4) for tag in TABLES[:TABLES.index(b"head")])
    font[head_at + 8:head_at + 12] = struct.pack(">I", (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF)
    return bytes(font)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    font, kept, total = subset(data)
    with open(sys.argv[2], "wb") as f:
        f.write(font)
    print("web_font: %s: %d of %d glyphs, %d -> %d bytes" % (sys.argv[1], kept, total, len(data), len(font)))


if __name__ == "__main__":
    main()
