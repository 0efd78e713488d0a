#!/usr/bin/env python3
"""Writes the embedded single-cycle waves into src/resources/waves/.

The 24 built-in waves of the wave tool and the three LFO waves "Vyr1" to "Vyr3" are drawn here
from formulas: 16-bit PCM WAV at 44100 Hz, one cycle per file (the wave tool reads channel 0,
the LFO import resamples the whole file to one period). Everything is deterministic: random
parts use fixed seeds, so a re-run writes the same bytes.

Needs only Python 3 and its standard library. The build never runs this script; its outputs
are committed.
"""

import math
import os
import random
import struct
import sys

import resource_paths

SAMPLE_RATE = 44100
PEAK = 0.891  # -1 dBFS, leaves room for the wave tool's interpolation
TAU = 2.0 * math.pi


def harmonics(t, partials, phase_shift=0.0):
    """Sum of sines; partials is a list of (harmonic number, amplitude[, phase])."""
    total = 0.0
    for p in partials:
        n, a = p[0], p[1]
        ph = p[2] if len(p) > 2 else 0.0
        total += a * math.sin(TAU * n * t + ph + phase_shift * n)
    return total


def saw(t):
    return 2.0 * (t % 1.0) - 1.0


def periodic_noise(seed, count, tilt, lowest=1):
    """Random-phase partials 1..count with amplitude 1/n^tilt: noise that repeats every cycle."""
    rng = random.Random(seed)
    partials = [(n, n ** -tilt, rng.uniform(0.0, TAU)) for n in range(lowest, count + 1)]
    return lambda t: harmonics(t, partials)


def formant_partials(formants, count, tilt, seed):
    """Harmonic amplitudes shaped by resonance peaks (centre harmonic, width, gain)."""
    rng = random.Random(seed)
    partials = []
    for n in range(1, count + 1):
        gain = sum(g / (1.0 + ((n - c) / w) ** 2) for c, w, g in formants)
        partials.append((n, gain * n ** -tilt, rng.uniform(0.0, TAU)))
    return partials


# --- the built-in waves -------------------------------------------------------------------

def choir(channel):
    # An "ah" sung at about 110 Hz: formants near 700, 1200 and 2600 Hz.
    formants = [(6.4, 1.6, 1.0), (11.0, 2.2, 0.55), (23.5, 3.0, 0.22)]
    if channel:
        formants = [(c * 1.06, w, g) for c, w, g in formants]  # a second, slightly brighter voice
    partials = formant_partials(formants, 40, 0.3, 11 + channel)
    partials.insert(0, (1, 0.35))
    return lambda t: harmonics(t, partials)


def fmy(_):
    return lambda t: math.sin(TAU * t + 2.4 * math.sin(TAU * 2 * t) + 0.8 * math.sin(TAU * 5 * t))


def harmonic(_):
    partials = [(n, n ** -0.85, (n % 2) * math.pi / 2) for n in range(1, 17)]
    return lambda t: harmonics(t, partials)


def harmony(channel):
    # A major triad over its root two octaves down: partials 4, 5 and 6 with octave support.
    partials = [(1, 0.25), (2, 0.5), (4, 1.0), (5, 0.85), (6, 0.75), (8, 0.3), (10, 0.22), (12, 0.18)]
    return lambda t: harmonics(t, partials, phase_shift=0.35 * channel)


def harsh(_):
    return lambda t: math.tanh(5.0 * (saw(t) + 0.6 * math.sin(TAU * 7 * t) + 0.3 * math.sin(TAU * 13 * t)))


def line_and_bump(_):
    def f(t):
        if t < 0.5:  # the line: a slow straight rise
            return -0.75 + 0.5 * (t / 0.5)
        if t < 0.9:  # the bump: a raised cosine up to the top
            u = (t - 0.5) / 0.4
            return -0.25 + 1.25 * 0.5 * (1.0 - math.cos(TAU * u))
        return -0.25 - 0.5 * ((t - 0.9) / 0.1)  # back down to where the line starts
    return f


def multi_cycle(_):
    # Three cycles that grow from a sine into a bright, pulse-like shape.
    def f(t):
        k = min(int(t * 3), 2)
        bright = (0.0, 0.45, 0.9)[k]
        x = TAU * 3 * t
        return math.sin(x) + bright * (0.5 * math.sin(2 * x) + 0.33 * math.sin(3 * x) + 0.25 * math.sin(4 * x))
    return f


def noisy(_):
    rng = random.Random(7)
    table = [rng.uniform(-1.0, 1.0) for _ in range(600)]
    return lambda t: 0.7 * math.sin(TAU * t) + 0.45 * table[int(t * 600) % 600]


def ocean(channel):
    swell = periodic_noise(23 + channel, 90, 1.1)
    return lambda t: swell(t) * (0.75 + 0.25 * math.sin(TAU * t + channel))


def organ(_):
    # Drawbar registration 16', 8', 5 1/3', 4', 2 2/3', 2': harmonics 1, 2, 3, 4, 6 and 8.
    partials = [(1, 1.0), (2, 0.9), (3, 0.65), (4, 0.55), (6, 0.35), (8, 0.3)]
    return lambda t: harmonics(t, partials)


def piano(_):
    # A string struck at one eighth of its length: every eighth partial is missing.
    partials = [(n, abs(math.sin(math.pi * n / 8.0)) / n ** 1.1, 0.15 * n) for n in range(1, 30)]
    return lambda t: harmonics(t, partials)


def round_teeth(_):
    # Three teeth of falling height, each a rounded rise and a sharp drop.
    heights = (1.0, 0.7, 0.45)
    def f(t):
        k = min(int(t * 3), 2)
        u = t * 3 - k
        return -0.8 + (0.8 + heights[k] * 0.9) * math.sqrt(1.0 - (1.0 - u) ** 2)
    return f


def saw_line(_):
    return lambda t: saw(t * 2) if t < 0.5 else 0.0


def saw_nasty(_):
    # A saw hard-synced at 2.6 times its rate, folded back where it overshoots.
    def f(t):
        x = 1.6 * saw(2.6 * t) * (1.0 - 0.5 * t) + 0.4 * saw(t)
        while abs(x) > 1.0:
            x = math.copysign(2.0, x) - x
        return x
    return f


def saw_soft(_):
    partials = [(n, 0.8 ** n / n) for n in range(1, 9)]
    return lambda t: -harmonics(t, partials)


def sine_chipped(_):
    # A sine with chips knocked out: a flattened crest, two held notches on its flanks and a
    # trough cut off lower down.
    def f(t):
        if 0.10 <= t < 0.15:
            t = 0.10
        elif 0.62 <= t < 0.68:
            t = 0.62
        s = math.sin(TAU * t)
        return max(-0.75, min(0.93, s))
    return f


def sine_wavy(_):
    return lambda t: 0.85 * math.sin(TAU * t) + 0.18 * math.sin(TAU * 9 * t)


def sine(_):
    return lambda t: math.sin(TAU * t)


def square(_):
    return lambda t: 1.0 if t < 0.5 else -1.0


def steppy(_):
    # A sine held in eight steps per half cycle.
    return lambda t: round(math.sin(TAU * (math.floor(t * 16) + 0.5) / 16) * 4) / 4


def strings(channel):
    # A bowed saw spectrum through body resonances; the second channel has other phases.
    formants = [(3.0, 1.2, 0.6), (7.0, 2.0, 0.45), (12.0, 3.0, 0.3)]
    rng = random.Random(31 + channel)
    partials = [(n, (0.9 + sum(g / (1.0 + ((n - c) / w) ** 2) for c, w, g in formants)) / n,
                 math.pi + (rng.uniform(-0.3, 0.3) if channel else 0.0)) for n in range(1, 40)]
    return lambda t: harmonics(t, partials)


def toothy(_):
    # Five sharp saw teeth with alternating heights.
    def f(t):
        k = min(int(t * 5), 4)
        u = t * 5 - k
        h = 1.0 if k % 2 == 0 else 0.55
        return -0.9 + (0.9 + h) * u
    return f


def tuba(_):
    # A round, low brass tone: strong lower partials falling off fast, gently saturated.
    partials = [(1, 1.0), (2, 0.8, 0.4), (3, 0.45, 0.8), (4, 0.22, 1.2), (5, 0.1, 1.6), (6, 0.05, 2.0)]
    return lambda t: math.tanh(1.2 * harmonics(t, partials))


def wavy_ramp(_):
    return lambda t: 0.8 * saw(t) + 0.2 * math.sin(TAU * 6 * t)


# name, frames, channels, generator (called with the channel index)
BUILT_IN = [
    ("Choir", 600, 2, choir),
    ("FMy", 600, 1, fmy),
    ("Harmonic", 600, 1, harmonic),
    ("Harmony", 600, 2, harmony),
    ("Harsh", 337, 1, harsh),
    ("Line and Bump", 600, 1, line_and_bump),
    ("Multi Cycle", 600, 1, multi_cycle),
    ("Noisy", 600, 1, noisy),
    ("Ocean", 600, 2, ocean),
    ("Organ", 600, 1, organ),
    ("Piano", 600, 1, piano),
    ("Round Teeth", 337, 1, round_teeth),
    ("Saw Line", 600, 1, saw_line),
    ("Saw Nasty", 168, 1, saw_nasty),
    ("Saw Soft", 600, 1, saw_soft),
    ("Sine Chipped", 600, 1, sine_chipped),
    ("Sine Wavy", 600, 1, sine_wavy),
    ("Sine", 600, 1, sine),
    ("Square", 600, 1, square),
    ("Steppy", 337, 1, steppy),
    ("Strings", 600, 2, strings),
    ("Toothy", 168, 1, toothy),
    ("Tuba", 600, 1, tuba),
    ("Wavy Ramp", 600, 1, wavy_ramp),
]


# --- the LFO waves --------------------------------------------------------------------------

def vyr1(_):
    # A pluck: a quick rise, then an exponential fall with a soft undershoot.
    def f(t):
        if t < 0.06:
            return -1.0 + 2.0 * math.sin(0.5 * math.pi * t / 0.06)
        u = (t - 0.06) / 0.94
        return 1.0 - 2.0 * (1.0 - math.exp(-5.0 * u)) / (1.0 - math.exp(-5.0)) \
            - 0.25 * math.sin(math.pi * u) * (1.0 - u)
    return f


def vyr2(_):
    # A breathing swell: slow inhale, quicker exhale, a small flutter on top.
    return lambda t: math.sin(TAU * t) + 0.38 * math.sin(2 * TAU * t - math.pi / 2) \
        + 0.08 * math.sin(7 * TAU * t)


def vyr3(_):
    # Eight held random levels joined by short glides.
    levels = [0.2, 0.9, -0.55, 0.45, -1.0, 0.7, -0.2, -0.75]
    def f(t):
        x = t * 8
        k = int(x) % 8
        u = x - int(x)
        a, b = levels[k - 1], levels[k]
        glide = min(u / 0.18, 1.0)
        glide = glide * glide * (3.0 - 2.0 * glide)
        return a + (b - a) * glide
    return f


LFO = [("Vyr1", vyr1), ("Vyr2", vyr2), ("Vyr3", vyr3)]
LFO_FRAMES = 600
LFO_FILE_SIZE = 1344  # the size the LFO import was laid out for


# --- WAV writing ----------------------------------------------------------------------------

def render(frames, channels, generator):
    chans = []
    for c in range(channels):
        f = generator(c)
        chans.append([f(i / frames) for i in range(frames)])
    # Remove each channel's offset and bring it to the peak level: the wave tool reads channel
    # 0 alone, so that channel must be at full scale by itself.
    out = []
    for ch in chans:
        mean = sum(ch) / len(ch)
        ch = [v - mean for v in ch]
        peak = max(abs(v) for v in ch)
        gain = PEAK / peak if peak > 0 else 1.0
        out.append([v * gain for v in ch])
    return out


def chunk(tag, payload):
    if len(payload) % 2:
        payload += b"\0"
    return tag + struct.pack("<I", len(payload)) + payload


def wav_bytes(name, chans, file_size=None):
    channels, frames = len(chans), len(chans[0])
    fmt = chunk(b"fmt ", struct.pack("<HHIIHH", 1, channels, SAMPLE_RATE,
                                     SAMPLE_RATE * channels * 2, channels * 2, 16))
    samples = bytearray()
    for i in range(frames):
        for ch in chans:
            samples += struct.pack("<h", max(-32767, min(32767, round(ch[i] * 32767))))
    data = chunk(b"data", bytes(samples))
    title = name.encode("ascii") + b"\0"
    software = b"Quorvane\0"
    if file_size is not None:
        # Pad the software note so that the file has exactly the requested size.
        fixed = 12 + len(fmt) + len(data) + 12 + len(chunk(b"INAM", title)) + 8
        software = software.ljust(file_size - fixed, b"\0")
    info = chunk(b"LIST", b"INFO" + chunk(b"INAM", title) + chunk(b"ISFT", software))
    body = b"WAVE" + fmt + info + data
    out = b"RIFF" + struct.pack("<I", len(body)) + body
    if file_size is not None and len(out) != file_size:
        sys.exit("%s: %d bytes instead of %d" % (name, len(out), file_size))
    return out


def main():
    out = resource_paths.out("waves")
    os.makedirs(out, exist_ok=True)
    for name, frames, channels, generator in BUILT_IN:
        with open(os.path.join(out, name + ".wav"), "wb") as f:
            f.write(wav_bytes(name, render(frames, channels, generator)))
    for name, generator in LFO:
        with open(os.path.join(out, name + ".wav"), "wb") as f:
            f.write(wav_bytes(name, render(LFO_FRAMES, 1, generator), LFO_FILE_SIZE))
    print("wrote %d waves into %s" % (len(BUILT_IN) + len(LFO), out))


if __name__ == "__main__":
    main()
