#!/usr/bin/env python3
"""Composes the menu music by synthesis (standard library only): four short pieces, each a chord
progression with bass, pad and melody, written as 16 kHz mono 16-bit WAV to
data/audio/music/<name>.wav (the radio clips' format, which the game's WAV reader takes).

    clip 0  menu_intro.wav  played once on arriving in the menu, leads into clip 1
    clip 1  menu.wav        the menu loop
    clip 2  briefing.wav    the loop of a flight's start screen
    clip 3  gameover.wav    the game-over loop

Loops end exactly on a bar line with every note released, so they repeat without a gap; the
mix is normalised to a peak of -3 dBFS with 10 ms fades at both ends (no click).

    tools/make_menu_music.py [--out data/audio/music]
"""
import argparse
import math
import os
import struct
import wave

RATE = 16000
PEAK = 10 ** (-3 / 20)  # -3 dBFS of headroom

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def freq(name):
    """'A4' -> 440 Hz; sharps as 'F#4', flats as 'Bb3'."""
    step = NOTE[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        step, rest = step + 1, rest[1:]
    elif rest.startswith("b"):
        step, rest = step - 1, rest[1:]
    midi = 12 * (int(rest) + 1) + step
    return 440.0 * 2 ** ((midi - 69) / 12)


def add_note(buf, start, dur, f, amp, kind, attack=0.01, release=0.08):
    """Adds one note whose envelope is back at zero by start + dur."""
    n0 = int(start * RATE)
    n = int(dur * RATE)
    a = max(1, int(attack * RATE))
    r = max(1, int(min(release, dur / 2) * RATE))
    w = 2 * math.pi * f / RATE
    for i in range(n):
        if n0 + i >= len(buf):
            break
        env = min(1.0, i / a, (n - i) / r)
        if kind == "pad":  # soft detuned pair with a slow swell
            env *= 0.6 + 0.4 * math.sin(math.pi * i / n)
            s = math.sin(w * i) + 0.5 * math.sin(w * 1.003 * i) + 0.2 * math.sin(2 * w * i)
        elif kind == "bass":  # round, a touch of the octave
            s = math.sin(w * i) + 0.3 * math.sin(2 * w * i)
        else:  # melody: plucked, decaying, a little vibrato
            env *= math.exp(-2.5 * i / RATE)
            vib = 0.003 * math.sin(2 * math.pi * 5 * i / RATE) * min(1.0, i / (0.2 * RATE))
            ph = w * i * (1 + vib)
            s = math.sin(ph) + 0.35 * math.sin(2 * ph) + 0.12 * math.sin(3 * ph)
        buf[n0 + i] += amp * env * s


CHORDS = {  # three pad tones and a bass root
    "C": ("C4", "E4", "G4", "C2"), "Am": ("A3", "C4", "E4", "A1"), "F": ("F3", "A3", "C4", "F1"),
    "G": ("G3", "B3", "D4", "G1"), "Em": ("E3", "G3", "B3", "E2"), "Dm": ("D3", "F3", "A3", "D2"),
    "Bb": ("Bb3", "D4", "F4", "Bb1"), "Gm": ("G3", "Bb3", "D4", "G1"), "Eb": ("Eb3", "G3", "Bb3", "Eb2"),
    "Cm": ("C3", "Eb3", "G3", "C2"), "Ab": ("Ab3", "C4", "Eb4", "Ab1"),
}

# name -> (tempo bpm, chords one per bar of 4 beats, melody as (beat, beats, note)).
PIECES = {
    "menu_intro": (96, ["C", "G", "Am", "F", "C", "G"],
                   [(0, 2, "E5"), (2, 2, "G5"), (4, 3, "D5"), (7, 1, "B4"), (8, 2, "C5"), (10, 2, "E5"),
                    (12, 4, "A4"), (16, 2, "G4"), (18, 2, "C5"), (20, 4, "D5")]),
    "menu": (96, ["C", "Am", "F", "G", "C", "Em", "F", "G"],
             [(0, 1, "G4"), (1, 1, "C5"), (2, 2, "E5"), (4, 2, "D5"), (6, 2, "C5"), (8, 3, "A4"),
              (11, 1, "C5"), (12, 2, "D5"), (14, 2, "B4"), (16, 1, "G4"), (17, 1, "C5"), (18, 2, "G5"),
              (20, 2, "E5"), (22, 2, "B4"), (24, 3, "C5"), (27, 1, "A4"), (28, 4, "B4")]),
    "briefing": (84, ["Dm", "Bb", "F", "C"],
                 [(0, 2, "A4"), (2, 1, "D5"), (3, 1, "F5"), (4, 3, "D5"), (7, 1, "Bb4"), (8, 2, "C5"),
                  (10, 2, "A4"), (12, 4, "G4")]),
    "gameover": (66, ["Cm", "Ab", "Eb", "G"],
                 [(0, 3, "G4"), (3, 1, "Eb4"), (4, 4, "C4"), (8, 2, "G4"), (10, 2, "Bb4"), (12, 4, "B4")]),
}


def compose(name):
    bpm, chords, melody = PIECES[name]
    beat = 60.0 / bpm
    bar = 4 * beat
    buf = [0.0] * int(round(len(chords) * bar * RATE))
    for k, c in enumerate(chords):
        t = k * bar
        *pad, root = CHORDS[c]
        for p in pad:
            add_note(buf, t, bar, freq(p), 0.10, "pad", attack=0.25, release=0.3)
        for b in range(4):  # bass on every beat, the root and its fifth
            f = freq(root) * (1.5 if b == 2 else 1.0)
            add_note(buf, t + b * beat, beat * 0.9, f, 0.30, "bass", release=0.06)
    for start, beats, note in melody:
        add_note(buf, start * beat, beats * beat, freq(note), 0.22, "lead", release=0.1)
    return buf


def finish(buf):
    peak = max(abs(s) for s in buf) or 1.0
    g = PEAK / peak
    out = [s * g for s in buf]
    f = int(0.01 * RATE)
    for i in range(f):
        out[i] *= i / f
        out[-1 - i] *= i / f
    return out


def write_wav(path, x):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(s * 32767))) for s in x))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--out", default=os.path.join(here, "..", "data", "audio", "music"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name in PIECES:
        x = finish(compose(name))
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, x)
        print(f"{path}: {len(x) / RATE:.2f} s, peak {max(abs(s) for s in x):.3f}")


if __name__ == "__main__":
    main()
