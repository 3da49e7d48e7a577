#!/usr/bin/env python3
"""Makes the game's sound effects and music loops into assets/audio/.

Every clip is synthesised here from sine, square and noise voices with simple
envelopes: nothing is downloaded and no source needs credit. The WAV files are
committed (22,050 Hz, mono, 16-bit), so building and playing need only this
repository; run the script again after changing a recipe:

    scripts/make-sounds.py [--out assets/audio]

The names are the clip names the game plays (an AudioSource's clip, the audio
manager's loops and attack and death clips).
"""

import argparse
import math
import os
import random
import struct
import wave

RATE = 22050


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def tone(freq, seconds, volume=0.5, shape="sine", attack=0.005, release=0.05, slide=0.0):
    """One note; `slide` moves the pitch by that many Hz over the note."""
    count = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(count):
        t = i / RATE
        f = freq + slide * (i / max(count - 1, 1))
        phase += 2 * math.pi * f / RATE
        if shape == "square":
            v = 1.0 if math.sin(phase) >= 0 else -1.0
            v *= 0.5
        elif shape == "triangle":
            v = 2 / math.pi * math.asin(math.sin(phase))
        else:
            v = math.sin(phase)
        env = 1.0
        if t < attack:
            env = t / attack
        left = seconds - t
        if left < release:
            env *= max(left / release, 0.0)
        out.append(v * env * volume)
    return out


def noise(seconds, volume=0.5, attack=0.002, decay=None, seed=1, lowpass=0.0):
    """White noise with an exponential decay; `lowpass` in [0, 1) smooths it."""
    rng = random.Random(seed)
    count = int(seconds * RATE)
    out = []
    last = 0.0
    for i in range(count):
        t = i / RATE
        v = rng.uniform(-1.0, 1.0)
        last = lowpass * last + (1 - lowpass) * v
        env = min(t / attack, 1.0) if attack > 0 else 1.0
        if decay:
            env *= math.exp(-t / decay)
        out.append(last * env * volume)
    return out


def mix(*tracks):
    length = max(len(t) for t in tracks)
    out = [0.0] * length
    for track in tracks:
        for i, v in enumerate(track):
            out[i] += v
    return out


def seq(*parts):
    out = []
    for part in parts:
        out.extend(part)
    return out


def at(offset, track, length=None):
    """The track starting `offset` seconds in."""
    out = silence(offset) + track
    if length is not None:
        out = (out + silence(length))[: int(length * RATE)]
    return out


def arpeggio(freqs, step, volume=0.35, shape="triangle"):
    return seq(*[tone(f, step, volume, shape, release=step * 0.6) for f in freqs])


NOTE = {
    "C3": 130.81, "D3": 146.83, "E3": 164.81, "F3": 174.61, "G3": 196.00, "A3": 220.00, "B3": 246.94,
    "C4": 261.63, "D4": 293.66, "E4": 329.63, "F4": 349.23, "G4": 392.00, "A4": 440.00, "B4": 493.88,
    "C5": 523.25, "D5": 587.33, "E5": 659.25, "G5": 783.99, "A5": 880.00, "C6": 1046.50,
}


def loop(chords, beat, bass_shape="triangle", lead=None, seed=3):
    """A music loop: one bar per chord, bass on the beats, a soft pad, an
    optional lead line; the end meets the start, so it loops without a click."""
    bars = []
    for i, chord in enumerate(chords):
        root, third, fifth = (NOTE[n] for n in chord)
        bar_len = beat * 4
        bass = seq(*[tone(root / 2, beat, 0.28, bass_shape, release=beat * 0.5) for _ in range(4)])
        pad = mix(tone(root, bar_len, 0.07, "sine", attack=0.2, release=0.2),
                  tone(third, bar_len, 0.06, "sine", attack=0.2, release=0.2),
                  tone(fifth, bar_len, 0.06, "sine", attack=0.2, release=0.2))
        hats = mix(*[at(beat * k + beat / 2, noise(0.04, 0.05, decay=0.01, seed=seed + i * 8 + k)) for k in range(4)])
        parts = [bass, pad, hats]
        if lead:
            melody = lead[i % len(lead)]
            parts.append(seq(*[tone(NOTE[n], beat, 0.12, "square", release=beat * 0.4) if n else silence(beat)
                               for n in melody]))
        bars.append(mix(*parts)[: int(bar_len * RATE)])
    return seq(*bars)


def hit(freq, seed, volume=0.6):
    return mix(noise(0.18, volume, decay=0.04, seed=seed, lowpass=0.5),
               tone(freq, 0.18, volume * 0.6, "sine", release=0.15, slide=-freq * 0.5))


RECIPES = {
    # Taps and pages.
    "ButtonTap": lambda: tone(1200, 0.05, 0.35, "sine", release=0.04),
    "PageSwipe": lambda: noise(0.22, 0.25, attack=0.05, decay=0.08, seed=2, lowpass=0.85),
    "Walking": lambda: seq(*[seq(noise(0.06, 0.25, decay=0.02, seed=s, lowpass=0.7), silence(0.24))
                             for s in range(4)]),
    # Strikes, one per class, and the enemy's.
    "WarriorAttackClip": lambda: hit(180, 11),
    "RogueAttackClip": lambda: mix(noise(0.12, 0.45, decay=0.02, seed=12),
                                   tone(2400, 0.1, 0.2, "sine", slide=-1600)),
    "WizardAttackClip": lambda: mix(tone(600, 0.35, 0.35, "sine", slide=900),
                                    tone(900, 0.35, 0.2, "triangle", slide=1200)),
    "ClericAttackClip": lambda: mix(tone(NOTE["E5"], 0.4, 0.25, "sine", release=0.3),
                                    tone(NOTE["A5"], 0.4, 0.2, "sine", release=0.3), hit(220, 13, 0.3)),
    "BardAttackClip": lambda: arpeggio([NOTE["C5"], NOTE["E5"], NOTE["G5"]], 0.08, 0.3),
    "GenericEnemyAttack": lambda: hit(110, 14, 0.7),
    # Deaths.
    "FemaleDeathClip": lambda: tone(520, 0.7, 0.35, "triangle", release=0.4, slide=-300),
    "MaleDeathClip": lambda: tone(260, 0.8, 0.4, "triangle", release=0.5, slide=-160),
    # Level-up, coins, potions, gear and the forge.
    "PrestigeSuccess": lambda: seq(arpeggio([NOTE["C5"], NOTE["E5"], NOTE["G5"]], 0.09, 0.3),
                                   tone(NOTE["C6"], 0.5, 0.3, "triangle", release=0.4)),
    "gold": lambda: seq(tone(NOTE["A5"] * 1.5, 0.06, 0.3, "square"), tone(NOTE["C6"] * 1.25, 0.25, 0.3, "square",
                                                                           release=0.2)),
    "Gold": lambda: RECIPES["gold"](),
    "drink_potion": lambda: seq(*[tone(300 + 120 * k, 0.07, 0.3, "sine", release=0.05) for k in range(4)]),
    "DropGear": lambda: hit(140, 21, 0.5),
    "forge_add": lambda: mix(hit(400, 22, 0.5), tone(NOTE["E5"], 0.5, 0.2, "triangle", release=0.45)),
    "drop_failed": lambda: seq(tone(220, 0.1, 0.35, "square"), tone(165, 0.18, 0.35, "square", release=0.1)),
    "thunder": lambda: mix(noise(1.2, 0.7, attack=0.01, decay=0.35, seed=31, lowpass=0.92),
                           noise(0.15, 0.5, decay=0.03, seed=32)),
    "forge_step_up": lambda: arpeggio([NOTE["G4"], NOTE["C5"], NOTE["E5"], NOTE["G5"]], 0.07, 0.3),
    "drag": lambda: noise(0.12, 0.2, attack=0.02, decay=0.05, seed=41, lowpass=0.8),
    "notice": lambda: seq(tone(NOTE["E5"], 0.1, 0.3, "sine"), tone(NOTE["A5"], 0.25, 0.3, "sine", release=0.2)),
    "chest_open": lambda: seq(noise(0.15, 0.3, decay=0.05, seed=51, lowpass=0.6),
                              arpeggio([NOTE["C5"], NOTE["G5"], NOTE["C6"]], 0.08, 0.25)),
    # The die clattering on the table: three knocks, each softer and quicker.
    "dice": lambda: seq(hit(900, 61, 0.5), silence(0.07), hit(1100, 62, 0.4), silence(0.05), hit(1000, 63, 0.3),
                        silence(0.04), hit(1200, 64, 0.2)),
    # Music, one loop per activity.
    "QuestingLoop": lambda: loop([("C4", "E4", "G4"), ("A3", "C4", "E4"), ("F3", "A3", "C4"), ("G3", "B3", "D4")],
                                 0.45, lead=[["E5", None, "G5", "E5"], ["C5", None, "E5", None],
                                             ["A4", "C5", None, "A4"], ["B4", None, "D5", None]]),
    "DungeonRunLoop": lambda: loop([("A3", "C4", "E4"), ("F3", "A3", "C4"), ("D3", "F3", "A3"), ("E3", "G3", "B3")],
                                   0.4, bass_shape="square", lead=[["A4", None, "C5", None], ["F4", None, "A4", "C5"],
                                                                   ["D5", None, "A4", None], ["B4", None, "E5", None]]),
    "TowerLoop": lambda: loop([("D3", "F3", "A3"), ("G3", "B3", "D4"), ("C4", "E4", "G4"), ("A3", "C4", "E4")],
                              0.5),
}


def write(path, samples):
    peak = max((abs(v) for v in samples), default=0.0)
    scale = 0.9 / peak if peak > 0.9 else 1.0
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v * scale)) * 32767)) for v in samples))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "audio"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, recipe in sorted(RECIPES.items()):
        path = os.path.join(args.out, name + ".wav")
        write(path, recipe())
        print(f"{path}: {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
