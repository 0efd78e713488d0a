#!/usr/bin/env python3
"""Writes the default state src/resources/Init.xml: the preset "Init" of category "User" that a
new instance loads when the host restores no state of its own.

The parameter list comes from the built layout (quorvane_layout_dump prints every host parameter
with its default, in host order), so the file cannot fall behind the parameters. On top of the
defaults the state sets the values below, leaves out the two "bandlimit_" parameters (a loaded
state without them keeps the current values) and carries two PARAM children for the retired ids
"cursorMode_I" and "cursorMode_II" (a loaded state ignores ids no parameter has).

Each source starts from a wave of its own: source I from a Gaussian wave packet at rest, source
II from one cycle of a plane wave (frozen: its simulation speed is 0). Neither travels round the
loop, which would shift the played pitch by the speed of travel: the packet spreads in place, so
the density that source I plays keeps its centre and the note stays in tune. Potentials: none
placed. Modulation: velocity to the gain of both sources.

Usage: make_init_state.py [path of quorvane_layout_dump]   (default: build/tools/...)
The build never runs this script; its output is committed.
"""

import decimal
import math
import os
import struct
import subprocess
import sys

import resource_paths

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
OUTPUT = resource_paths.out("Init.xml")

GRID = 512
ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"

ROOT_PROPERTIES = [
    ("presetName", "Init"),
    ("version", "0.1.0"),
    ("presetCategory", "User"),
    ("presetSchema", "1"),
    ("createdWith", "0.1.1"),
    ("buildCode", "257"),
]

# Values that differ from the layout defaults, as they are stored.
OVERRIDES = {
    "mainGain_": "-9.738569",
    "autoReinitTimeMs_I": "0.5",
    "autoReinitTimeMs_II": "0.5",
    "potChirpRate_I": "0.5",
    "potChirpRate_II": "0.5",
    "simSpeed_II": "0",
    "edgeFade_II": "0",
    "valueMode_II": "1",
    "editRevision": "73",
}

LEFT_OUT = {"bandlimit_I", "bandlimit_II"}

# Retired ids, each stored after the last editing parameter of its source.
RETIRED_AFTER = {"iPhaseWave_I": ("cursorMode_I", "0"), "iPhaseWave_II": ("cursorMode_II", "0")}

# Modulation source 7 ("Vel") to destination 0 ("Gain I") and 16 ("Gain II").
ROUTES = {7: [(0, "0.16369484"), (16, "0.15952778")]}


def memory_block_text(data):
    """The framework's memory-block text: byte count, ".", then 6 bits per character, LSB first."""
    bits = int.from_bytes(data, "little")
    count = (8 * len(data) + 5) // 6
    return "%d.%s" % (len(data), "".join(ALPHABET[(bits >> (6 * i)) & 63] for i in range(count)))


def float32_bytes(values):
    return struct.pack("<%df" % len(values), *values)


def as_float32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def shortest_text(value):
    """The shortest decimal text that reads back as the same single-precision value."""
    target = as_float32(value)
    for digits in range(1, 10):
        text = "%.*g" % (digits, value)
        if as_float32(float(text)) == target:
            return format(decimal.Decimal(text).normalize(), "f")
    return repr(value)


def gaussian_packet():
    """At rest: envelope exp(-d^2 / (2 sigma^2)) without a phase slope (no momentum), so it
    spreads symmetrically about its centre instead of moving."""
    centre, sigma = 256.0, 40.0
    real = [math.exp(-(j - centre) ** 2 / (2.0 * sigma * sigma)) for j in range(GRID)]
    return real, [0.0] * GRID


def plane_wave():
    """One cycle of e^(ikx) at amplitude 0.9: a sine in either plane."""
    k = 2.0 * math.pi / GRID
    return ([0.9 * math.cos(k * j) for j in range(GRID)], [0.9 * math.sin(k * j) for j in range(GRID)])


def run_dump(dump, *arguments):
    """What the layout dump prints; its own messages (a parameter it cannot lay out, say) reach the terminal."""
    try:
        result = subprocess.run([dump, *arguments], stdout=subprocess.PIPE, text=True)
    except OSError as error:
        sys.exit("cannot run the layout dump %s (%s): build first, or give its path" % (dump, error.strerror))
    if result.returncode < 0:
        sys.exit("the layout dump %s stopped on signal %d; its message is above" % (dump, -result.returncode))
    if result.returncode != 0:
        sys.exit("the layout dump %s failed (exit status %d); its message is above" % (dump, result.returncode))
    return result.stdout


def read_layout(dump):
    out = run_dump(dump)
    rows = []
    for line in out.splitlines():
        ident, default = line.split("\t")
        rows.append((ident, float(default)))
    if not rows:
        sys.exit("the layout dump printed no parameters")
    return rows


def element(name, attributes, indent):
    text = " ".join('%s="%s"' % (k, v) for k, v in attributes)
    return "%s<%s %s/>" % ("  " * indent, name, text) if text else "%s<%s/>" % ("  " * indent, name)


def build(rows):
    ids = {ident for ident, _ in rows}
    for ident in list(OVERRIDES) + list(LEFT_OUT) + list(RETIRED_AFTER):
        if ident not in ids:
            sys.exit("the layout has no parameter " + ident)

    lines = ['<?xml version="1.0" encoding="UTF-8"?>', ""]
    lines.append("<Quorvane %s>" % " ".join('%s="%s"' % p for p in ROOT_PROPERTIES))
    for ident, default in rows:
        if ident not in LEFT_OUT:
            lines.append(element("PARAM", [("id", ident), ("value", OVERRIDES.get(ident, shortest_text(default)))], 1))
        if ident in RETIRED_AFTER:
            retired, value = RETIRED_AFTER[ident]
            lines.append(element("PARAM", [("id", retired), ("value", value)], 1))

    lines.append('  <SAMPLES version="1">')
    for suffix in ("I", "II"):
        lines.append(element("SRC_%s_SAMPLE" % suffix, [("path", "")], 2))
    lines.append("  </SAMPLES>")

    lines.append('  <WAVES version="1">')
    for suffix, (real, imag) in (("I", gaussian_packet()), ("II", plane_wave())):
        lines.append(element("SRC_%s_INITIAL" % suffix,
                             [("version", "1"), ("size", str(GRID)),
                              ("real_b64", memory_block_text(float32_bytes(real))),
                              ("imag_b64", memory_block_text(float32_bytes(imag)))], 2))
    lines.append("  </WAVES>")

    empty_slots = memory_block_text(bytes(4 * 24))
    lines.append('  <POTENTIALS version="1">')
    for suffix in ("I", "II"):
        lines.append(element("SRC_%s_POTENTIALS" % suffix,
                             [("version", "2"), ("potsN", "24"), ("numPotentials", "0"),
                              ("potPos_b64", empty_slots), ("potType_b64", empty_slots)], 2))
    lines.append("  </POTENTIALS>")

    lines.append('  <MODS version="1">')
    for index in range(12):
        routes = [("d_%d" % destination, amount) for destination, amount in ROUTES.get(index, [])]
        lines.append(element("MOD", [("index", str(index))] + routes, 2))
    lines.append("  </MODS>")
    lines.append("</Quorvane>")
    return "\n".join(lines) + "\n"


def main():
    dump = sys.argv[1] if len(sys.argv) > 1 else resource_paths.DEFAULT_DUMP
    text = build(read_layout(dump))
    with open(OUTPUT, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    print("wrote %s (%d bytes)" % (os.path.relpath(OUTPUT, ROOT), len(text.encode("utf-8"))))


if __name__ == "__main__":
    main()
