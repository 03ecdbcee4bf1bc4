#!/usr/bin/env python3
"""Makes the flight radio's voice clips: each line spoken by espeak-ng, then passed through a
radio filter (band-pass 300-3000 Hz, soft clipping, a little hiss, squelch clicks) and written
as 16 kHz mono 16-bit WAV to data/audio/radio/<key>.wav. Also writes the looping background
chatter "background.wav". Needs espeak-ng (Debian package espeak-ng) only to run; the clips it
made are committed, so a build needs no speech package.

    tools/make_radio_clips.py [--out data/audio/radio] [--seed 7]
"""
import argparse
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 16000

# One line per radio key the flights use.
LINES = {
    "flycarrier": "Proceed to the carrier. Follow the target marker.",
    "landcarrier": "Cleared to land on the carrier. Gear and hook down, call the ball.",
    "takeoffcarrier": "Cleared for catapult launch. Full power and launch.",
    "flyairbase": "Proceed to the airbase. Follow the target marker.",
    "landairbase": "Cleared to land. Gear down, wind is calm.",
    "takeoffairbase": "Cleared for take off, runway in use.",
    "flytotarget": "Proceed to the target.",
    "flynextwaypoint": "Proceed to the next waypoint.",
    "avoidradars500": "Stay below five hundred feet to avoid the radars.",
    "approachrecord": "Approach the target and start recording.",
    "recordingcomplete": "Recording complete. Good job.",
    "approachrefuel": "Approach the tanker from behind for refuelling.",
    "failure": "Mayday, mayday. Engine failure.",
    "land": "Cleared to land.",
    "ok1": "Roger.",
    "ok2": "Copy that.",
    "ok3": "Affirmative.",
    "ok4": "Roger, wilco.",
}


def speak(text, path):
    subprocess.run(["espeak-ng", "-v", "en-us", "-s", "165", "-p", "40", "-w", path, text], check=True)


def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise SystemExit(path + ": 16-bit samples expected")
        n, ch, rate = w.getnframes(), w.getnchannels(), w.getframerate()
        raw = struct.unpack("<%dh" % (n * ch), w.readframes(n))
    return [raw[i * ch] / 32768.0 for i in range(n)], rate


def resample(x, src, dst):
    if src == dst:
        return list(x)
    n = int(len(x) * dst / src)
    out = []
    for i in range(n):
        t = i * src / dst
        j = int(t)
        f = t - j
        a = x[j] if j < len(x) else 0.0
        b = x[j + 1] if j + 1 < len(x) else 0.0
        out.append(a + (b - a) * f)
    return out


def biquad(x, kind, f0, q=0.707):
    w0 = 2 * math.pi * f0 / RATE
    c, s = math.cos(w0), math.sin(w0)
    alpha = s / (2 * q)
    if kind == "hp":
        b = [(1 + c) / 2, -(1 + c), (1 + c) / 2]
    else:
        b = [(1 - c) / 2, 1 - c, (1 - c) / 2]
    a = [1 + alpha, -2 * c, 1 - alpha]
    b = [v / a[0] for v in b]
    a1, a2 = a[1] / a[0], a[2] / a[0]
    y, x1, x2, y1, y2 = [], 0.0, 0.0, 0.0, 0.0
    for v in x:
        o = b[0] * v + b[1] * x1 + b[2] * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, o
        y.append(o)
    return y


def band(x):
    for _ in range(2):  # fourth order each side
        x = biquad(x, "hp", 300.0)
        x = biquad(x, "lp", 3000.0)
    return x


def radio(x, rng):
    x = band(x)
    peak = max(1e-6, max(abs(v) for v in x))
    x = [math.tanh(2.5 * v / peak) / math.tanh(2.5) for v in x]  # light distortion
    hiss = band([rng.uniform(-1, 1) for _ in range(len(x))])
    x = [0.8 * v + 0.04 * h for v, h in zip(x, hiss)]
    # squelch: a short click and a burst of open-channel noise at each end
    burst = int(0.12 * RATE)
    noise = band([rng.uniform(-1, 1) for _ in range(burst)])
    head = [0.25 * n for n in noise]
    head[0:40] = [0.5 * math.sin(i * 0.9) for i in range(40)]
    tail = [0.2 * n * (1 - i / burst) for i, n in enumerate(noise)]
    return head + x + tail


def write_wav(path, x):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32000)) for v in x))


def background(rng, seconds=6.0):
    # open-channel hiss with faint far-off bursts of band-limited noise; loops without a seam
    n = int(seconds * RATE)
    x = [0.05 * v for v in band([rng.uniform(-1, 1) for _ in range(n)])]
    for _ in range(5):
        start, length = rng.randrange(0, n), rng.randrange(RATE // 3, RATE)
        for i in range(length):
            k = (start + i) % n
            env = math.sin(math.pi * i / length)
            x[k] += 0.06 * env * math.sin(2 * math.pi * (180 + 40 * math.sin(i / 900.0)) * i / RATE) * rng.uniform(0.5, 1)
    return band(x)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "data", "audio", "radio"))
    ap.add_argument("--seed", type=int, default=7)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    rng = random.Random(args.seed)
    with tempfile.TemporaryDirectory() as tmp:
        for key, text in LINES.items():
            raw = os.path.join(tmp, key + ".wav")
            speak(text, raw)
            x, rate = read_wav(raw)
            write_wav(os.path.join(args.out, key + ".wav"), radio(resample(x, rate, RATE), rng))
            print(key, file=sys.stderr)
    write_wav(os.path.join(args.out, "background.wav"), background(rng))
    return 0


if __name__ == "__main__":
    sys.exit(main())
