#!/usr/bin/env python3
"""Writes the embedded SVG icons into src/resources/icons/.

Every icon is drawn in the single colour #00E5FF and nothing else: the selector, radio and
cursor code swaps exactly that colour for its own, so any other colour or an opacity would
survive the swap. The six simple wave shapes use fixed path data; the other particle shapes
are sampled from their formulas; the three LFO icons trace the embedded LFO waves, so
src/resources/waves/Vyr*.wav must exist (tools/make_waves.py) before this runs.

Needs only Python 3 and its standard library. The build never runs this script; its outputs
are committed.
"""

import math
import os
import struct
import wave

import resource_paths

COLOUR = "#00E5FF"
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = resource_paths.out("icons")
WAVES = resource_paths.out("waves")


def document(width, height, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            '{body}</svg>\n').format(w=width, h=height, body=body)


def stroked(d, width, round_ends):
    caps = ('stroke-linecap="round" stroke-linejoin="round"' if round_ends
            else 'stroke-linecap="butt" stroke-linejoin="miter"')
    return '  <path d="{d}" fill="none" stroke="{c}" stroke-width="{w}" {caps}/>\n'.format(
        d=d, c=COLOUR, w=fmt(width), caps=caps)


def filled(d):
    return '  <path d="{d}" fill="{c}" stroke="none"/>\n'.format(d=d, c=COLOUR)


def fmt(v):
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def polyline(points):
    return "M" + " L".join("%s %s" % (fmt(x), fmt(y)) for x, y in points)


def trace(f, x0, x1, y_mid, y_half, count=120, breaks=()):
    """Samples f(u) for u in 0..1 (values -1..1, up is positive) into path data; at each break
    the path jumps vertically instead of sloping between the samples around it."""
    def at(u):
        return (x0 + u * (x1 - x0), y_mid - y_half * f(u))

    points = []
    for i in range(count + 1):
        u = i / count
        if i > 0:
            for b in breaks:
                if (i - 1) / count < b <= u:
                    points += [at(b - 1e-9), at(b + 1e-9)]
        points.append(at(u))
    return polyline(points)


def wrap(theta):
    return (theta + math.pi) % (2.0 * math.pi) - math.pi


# --- wave-shape icons (48 x 24) ----------------------------------------------------------

FIXED_SHAPES = {
    "sine": ("M4 12 C 9 2, 19 2, 24 12 S 39 22, 44 12", True),
    "ramp": ("M4 22 L44 2 L44 22", False),
    "tri": ("M4 22 L24 2 L44 22", True),
    "square": ("M4 22 L4 2 L24 2 L24 22 L44 22", False),
    "noise": ("M4 22 L12 22 L12 10 L20 10 L20 18 L28 18 L28 6 L36 6 L36 20 L44 20", False),
    "perlin": ("M4 12 C 10 4, 14 20, 20 12 S 30 6, 36 18 S 42 20, 44 12", True),
}


def phase_jump(u):
    # Two cycles of a sine whose phase jumps by half a turn at the centre.
    return math.sin(4 * math.pi * u + (math.pi if u >= 0.5 else 0.0))


def alt_lobes(u):
    # Five half-cycle lobes whose heights alternate between full and small.
    lobe = min(int(u * 5), 4)
    return math.sin(5 * math.pi * u) * (1.0 if lobe % 2 == 0 else 0.45)


def phase_flip(u):
    # A drifting cosine whose sign flips with every half cycle of the carrier.
    theta = 3 * math.pi * u
    return (1.0 if math.sin(theta) >= 0 else -1.0) * math.cos(theta + 2.0 * (u - 0.5))


def logistic(u):
    q = (wrap(4 * math.pi * u) / math.pi + 1.0) / 2.0
    return 8.0 * q * (1.0 - q) - 1.0


def skew_saw(u):
    x = wrap(4 * math.pi * u + math.pi) / math.pi
    return x * (2.0 - abs(x))


SAMPLED_SHAPES = {
    "phase_jump": (phase_jump, (0.5,)),
    "alt_lobes": (alt_lobes, ()),
    "phase_flip": (phase_flip, (1 / 3, 2 / 3)),
    "logistic": (logistic, ()),
    "skew_saw": (skew_saw, (0.25, 0.75)),
}


def chirp_icon():
    # Its own small canvas: a sine whose rate rises from left to right.
    d = trace(lambda u: math.sin(2 * math.pi * (0.6 * u + 2.2 * u * u)), 1, 12, 4, 3, count=160)
    return document(13, 8, stroked(d, 0.55, True))


# --- LFO-wave icons (1920 x 960) -------------------------------------------------------------

def read_wave(name):
    with wave.open(os.path.join(WAVES, name + ".wav"), "rb") as w:
        n = w.getnframes()
        values = struct.unpack("<%dh" % (n * w.getnchannels()), w.readframes(n))
    samples = values[::w.getnchannels()]
    peak = max(abs(v) for v in samples) or 1
    return [v / peak for v in samples]


def lfo_icon(name):
    samples = read_wave(name)
    n = len(samples)
    count = 150
    points = []
    for i in range(count + 1):
        pos = i * (n - 1) / count
        k = int(pos)
        a, b = samples[k], samples[min(k + 1, n - 1)]
        points.append((160 + 1600 * i / count, 480 - 400 * (a + (b - a) * (pos - k))))
    return document(1920, 960, stroked(polyline(points), 80, True))


# --- tool cursors (32 x 32) ------------------------------------------------------------------

def draw_cursor():
    # A pencil with its tip at the lower left (the hotspot) and the ink it leaves.
    tip = (1.0, 28.0)
    ax, ay = math.sqrt(0.5), -math.sqrt(0.5)  # along the pencil, up and to the right
    nx, ny = -ay, ax
    half = 3.4

    def at(along, across):
        return (tip[0] + ax * along + nx * across, tip[1] + ay * along + ny * across)

    lead = polyline([tip, at(3.5, 1.2), at(3.5, -1.2)]) + " Z"
    cone = polyline([at(3.5, 1.2), at(8.0, half), at(8.0, -half), at(3.5, -1.2)])
    body = polyline([at(8.0, half), at(33.0, half), at(33.0, -half), at(8.0, -half)]) + " Z"
    band = polyline([at(28.5, half), at(28.5, -half)])
    ink = "M1 28 C 6 31, 10 31, 15 29 S 24 26, 31 29"
    return document(32, 32, filled(lead) + stroked(cone + " " + body + " " + band, 1.5, True)
                    + stroked(ink, 1.5, True))


def particle_cursor():
    # A target: the particle's dot in a ring with four sights.
    ring = "M16 8 A8 8 0 1 1 16 24 A8 8 0 1 1 16 8 Z"
    dot = "M16 13.5 A2.5 2.5 0 1 1 16 18.5 A2.5 2.5 0 1 1 16 13.5 Z"
    sights = "M16 1 L16 5 M16 27 L16 31 M1 16 L5 16 M27 16 L31 16"
    return document(32, 32, filled(dot) + stroked(ring + " " + sights, 1.5, True))


def potential_cursor():
    # A trap: a parabolic well around the placement mark at the centre.
    well = trace(lambda u: 1.0 - 2.0 * (2.0 * u - 1.0) ** 2, 3, 29, 16, -12, count=60)
    mark = "M12 16 L20 16 M16 12 L16 20"
    return document(32, 32, stroked(well, 1.5, True) + stroked(mark, 1.5, False))


def wave_cursor():
    # A wave packet through the hotspot, point-symmetric about it.
    packet = trace(lambda u: math.exp(-((u - 0.5) / 0.2) ** 2) * math.sin(2 * math.pi * 4 * (u - 0.5)),
                   2, 30, 16, 10, count=160)
    return document(32, 32, stroked(packet, 1.5, True))


# --- value-mode and routing icons (48 x 24) --------------------------------------------------

def circle(cx, cy, r):
    return "M{x} {t} A{r} {r} 0 1 1 {x} {b} A{r} {r} 0 1 1 {x} {t} Z".format(
        x=fmt(cx), t=fmt(cy - r), b=fmt(cy + r), r=fmt(r))


def combined_icon():
    # The real and imaginary planes together: two circles and their overlap.
    h = math.sqrt(36.0 - 16.0)
    lens = "M24 {t} A6 6 0 0 1 24 {b} A6 6 0 0 1 24 {t} Z".format(t=fmt(12 - h), b=fmt(12 + h))
    return document(48, 24, filled(lens) + stroked(circle(20, 12, 6) + " " + circle(28, 12, 6), 1, True))


def single_icon():
    return document(48, 24, stroked(circle(24, 12, 6), 1, True))


def box(x, y, w, h):
    return "M{x0} {y0} L{x1} {y0} L{x1} {y1} L{x0} {y1} Z".format(
        x0=fmt(x), y0=fmt(y), x1=fmt(x + w), y1=fmt(y + h))


def parallel_icon():
    # The signal splits into two filters side by side and joins again.
    boxes = box(17, 2.5, 14, 7) + " " + box(17, 14.5, 14, 7)
    wires = ("M3 12 L10 12 M10 6 L10 18 M10 6 L17 6 M10 18 L17 18 "
             "M31 6 L38 6 M31 18 L38 18 M38 6 L38 18 M38 12 L45 12")
    return document(48, 24, stroked(boxes, 1.5, False) + stroked(wires, 1.5, False))


def serial_icon():
    # The signal runs through one filter, then the other.
    boxes = box(8, 7, 12, 10) + " " + box(28, 7, 12, 10)
    wires = "M2 12 L8 12 M20 12 L28 12 M40 12 L46 12"
    return document(48, 24, stroked(boxes, 1.5, False) + stroked(wires, 1.5, False))


def main():
    os.makedirs(OUT, exist_ok=True)
    icons = {}
    for name, (d, round_ends) in FIXED_SHAPES.items():
        icons[name] = document(48, 24, stroked(d, 2, round_ends))
    for name, (f, breaks) in SAMPLED_SHAPES.items():
        icons[name] = document(48, 24, stroked(trace(f, 4, 44, 12, 9, breaks=breaks), 2, True))
    icons["chirp"] = chirp_icon()
    for k in (1, 2, 3):
        icons["vyr%d" % k] = lfo_icon("Vyr%d" % k)
    icons["draw"] = draw_cursor()
    icons["particle"] = particle_cursor()
    icons["potential"] = potential_cursor()
    icons["wave"] = wave_cursor()
    icons["combined"] = combined_icon()
    icons["single"] = single_icon()
    icons["parallel"] = parallel_icon()
    icons["serial"] = serial_icon()
    for name, text in icons.items():
        with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    print("wrote %d icons into %s" % (len(icons), OUT))


if __name__ == "__main__":
    main()
