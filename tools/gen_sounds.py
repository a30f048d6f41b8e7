#!/usr/bin/env python3
"""Synthesises the game's sound effects and music loop into content/sounds/ as 16-bit mono WAVs.

Deterministic: the noise comes from a fixed seed, so running it again gives the same bytes.
Usage: tools/gen_sounds.py [output folder]   (default: content/sounds next to this tool)
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2 * math.pi


def note(name):
    """Frequency of a note such as 'C5' or 'Eb4' (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semitone = steps[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        semitone, rest = semitone + 1, rest[1:]
    elif rest[0] == "b":
        semitone, rest = semitone - 1, rest[1:]
    return 440.0 * 2 ** ((semitone + 12 * (int(rest) - 4)) / 12)


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def tone(freq, seconds, shape="sine", glide_to=None, vibrato=0.0):
    """A tone whose frequency may glide linearly to `glide_to`."""
    n = int(round(seconds * RATE))
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        f = freq if glide_to is None else freq + (glide_to - freq) * t
        f *= 1 + vibrato * math.sin(TAU * 6 * i / RATE)
        phase = (phase + f / RATE) % 1.0
        if shape == "sine":
            v = math.sin(TAU * phase)
        elif shape == "square":
            v = 1.0 if phase < 0.5 else -1.0
        elif shape == "saw":
            v = 2 * phase - 1
        else:  # triangle
            v = 4 * abs(phase - 0.5) - 1
        out.append(v)
    return out


def noise(seconds, rng, smooth=0.0):
    """White noise, low-passed by a one-pole filter when `smooth` is above 0."""
    out, last = [], 0.0
    for _ in range(int(round(seconds * RATE))):
        last = last * smooth + rng.uniform(-1, 1) * (1 - smooth)
        out.append(last)
    return out


def envelope(samples, attack=0.005, release=0.05, decay=None):
    """Linear attack and release; `decay` (per second) adds an exponential fall."""
    n = len(samples)
    a, r = max(1, int(attack * RATE)), max(1, int(release * RATE))
    out = []
    for i, v in enumerate(samples):
        g = min(1.0, i / a, (n - 1 - i) / r if n - 1 - i < r else 1.0)
        if decay:
            g *= math.exp(-decay * i / RATE)
        out.append(v * max(0.0, g))
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def gain(samples, g):
    return [v * g for v in samples]


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def place(track, samples, at_seconds):
    start = int(round(at_seconds * RATE))
    for i, v in enumerate(samples):
        if start + i < len(track):
            track[start + i] += v


def normalise(samples, peak=0.8):
    top = max(abs(v) for v in samples) or 1.0
    return [v * peak / top for v in samples]


def write(folder, name, samples):
    path = os.path.join(folder, name + ".wav")
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    print(f"{path}: {len(samples) / RATE:.3f} s")


def click(rng):
    return envelope(mix(tone(1800, 0.03), gain(noise(0.008, rng), 0.5)), attack=0.0005, release=0.01, decay=120)


def collect(rng):
    first = envelope(tone(note("A5"), 0.08, "square", glide_to=note("C#6")), release=0.02)
    second = envelope(tone(note("E6"), 0.17, "square"), release=0.12, decay=12)
    return gain(concat(first, second), 0.5)


def cut(rng):
    snip = envelope(noise(0.12, rng, smooth=0.2), attack=0.001, release=0.1, decay=25)
    drop = envelope(tone(600, 0.3, "triangle", glide_to=140), attack=0.002, release=0.2, decay=6)
    return mix(snip, gain(drop, 0.7))


def shave(rng):
    buzz = tone(110, 0.5, "saw")
    rumble = noise(0.5, rng, smooth=0.6)
    wobble = [0.6 + 0.4 * math.sin(TAU * 30 * i / RATE) for i in range(len(buzz))]
    return envelope([(b * 0.6 + r * 0.5) * w for b, r, w in zip(buzz, rumble, wobble)], attack=0.03, release=0.12)


def arpeggio(names, step, last, shape):
    parts = [envelope(tone(note(n), step, shape), release=0.03) for n in names[:-1]]
    parts.append(envelope(tone(note(names[-1]), last, shape, vibrato=0.004), release=last * 0.6))
    return concat(*parts)


def win(rng):
    lead = arpeggio(["C5", "E5", "G5", "C6"], 0.13, 0.8, "triangle")
    sparkle = envelope(noise(len(lead) / RATE, rng, smooth=0.0), attack=0.4, release=0.6, decay=3)
    return mix(lead, gain(sparkle, 0.05))


def fail(rng):
    steps = [("G4", "Gb4"), ("Gb4", "F4"), ("F4", "C4")]
    parts = [envelope(tone(note(a), 0.22, "saw", glide_to=note(b)), release=0.05) for a, b in steps[:-1]]
    a, b = steps[-1]
    parts.append(envelope(tone(note(a), 0.55, "saw", glide_to=note(b), vibrato=0.01), release=0.35))
    return gain(concat(*parts), 0.6)


def toggle(up):
    lo, hi = 700, 1400
    return envelope(tone(lo if up else hi, 0.08, "sine", glide_to=hi if up else lo), release=0.03)


def coin(rng):
    return concat(envelope(tone(note("B5"), 0.06, "square"), release=0.01),
                  envelope(tone(note("E6"), 0.24, "square"), release=0.2, decay=8))


def panel(rng):
    """A short bright tick; the game raises its pitch panel by panel as the braid descends."""
    ping = envelope(tone(note("E6"), 0.09, "triangle"), attack=0.001, release=0.06, decay=30)
    return mix(ping, gain(envelope(noise(0.01, rng), attack=0.0005, release=0.008), 0.2))


def menu_loop(rng):
    """Four slow bars at 90 beats a minute, a soft pad under a music-box line; every note ends
    inside the loop, so it repeats cleanly."""
    beat = 60 / 90
    track = silence(12 * beat)
    chords = [("C3", ["E4", "G4", "C5"]), ("A2", ["E4", "A4", "C5"]), ("F2", ["F4", "A4", "C5"]), ("G2", ["D4", "G4", "B4"])]
    for bar, (bass, pad) in enumerate(chords):
        start = bar * 3 * beat
        place(track, gain(envelope(tone(note(bass), 3 * beat - 0.1, "sine"), attack=0.05, release=0.5), 0.35), start)
        chord = mix(*[tone(note(n), 3 * beat - 0.1) for n in pad])
        place(track, gain(envelope(chord, attack=0.4, release=0.8), 0.1), start)
    bell = ["G5", "E5", "C6", "E5", "A5", "C6", "A5", "E5", "C6", "A5", "F5", "A5", "B5", "G5", "D6", "G5"]
    step = 12 * beat / len(bell)
    for i, n in enumerate(bell):
        place(track, gain(envelope(tone(note(n), step * 0.9, "triangle"), attack=0.002, release=0.2, decay=6), 0.12),
              i * step)
    return track


def music_loop(rng):
    """Four bars at 120 beats a minute; every note ends inside the loop, so it repeats cleanly."""
    beat = 0.5
    track = silence(16 * beat)
    chords = [("A2", ["A3", "C4", "E4"]), ("F2", ["F3", "A3", "C4"]), ("C3", ["C4", "E4", "G4"]), ("G2", ["G3", "B3", "D4"])]
    for bar, (bass, pad) in enumerate(chords):
        start = bar * 4 * beat
        for b in range(4):
            place(track, gain(envelope(tone(note(bass), beat * 0.9, "triangle"), release=0.1), 0.45), start + b * beat)
        chord = mix(*[tone(note(n), 4 * beat - 0.05) for n in pad])
        place(track, gain(envelope(chord, attack=0.15, release=0.4), 0.12), start)
        for b in range(4):
            place(track, gain(envelope(noise(0.05, rng), attack=0.001, release=0.04, decay=60), 0.15),
                  start + b * beat + beat / 2)
    melody = ["E5", "G5", "A5", "G5", "C5", "A4", "C5", "D5", "E5", "D5", "C5", "G4", "B4", "D5", "B4", "A4"]
    for i, n in enumerate(melody):
        place(track, gain(envelope(tone(note(n), beat * 0.8, "square"), release=0.15, decay=3), 0.1), i * beat)
    return track


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "sounds"))
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(20240611)
    sounds = {
        "click": click(rng),
        "collect": collect(rng),
        "cut": cut(rng),
        "shave": shave(rng),
        "win": win(rng),
        "fail": fail(rng),
        "toggle_on": toggle(True),
        "toggle_off": toggle(False),
        "coin": coin(rng),
        "music_loop": music_loop(rng),
        "panel": panel(rng),
        "menu_loop": menu_loop(rng),
    }
    for name, samples in sounds.items():
        write(folder, name, normalise(samples, 0.5 if name.endswith("_loop") else 0.8))


if __name__ == "__main__":
    main()
