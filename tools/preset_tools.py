"""Building blocks of the factory preset generator (make_factory_presets.py): the state-tree file
format of a preset, parameter values from musical units, and initial waves.

The parameter list comes from the built layout (quorvane_layout_dump prints every host parameter
with its default, in host order), so preset files cannot fall behind the parameters; every preset
starts from the defaults and sets what its sound needs.
"""

import cmath
import math
import os
import random
import struct
import wave

from make_init_state import float32_bytes, memory_block_text, read_layout, run_dump, shortest_text  # noqa: F401

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
WAVE_FOLDER = os.path.join(ROOT, "src", "resources", "waves")


GRID = 512
TAU = 2.0 * math.pi

# ---------------------------------------------------------------------------------------------
# Parameter values from the units a sound designer thinks in (the inverses of the value texts)


def seconds(t):
    """Envelope and amplitude times: 20 v^3 seconds."""
    return (t / 20.0) ** (1.0 / 3.0)


def hz(f):
    """Filter cutoff: note 15.49 + 119.58623 v."""
    note = 69.0 + 12.0 * math.log2(f / 440.0)
    return min(1.0, max(0.0, (note - 15.49) / 119.58623))


def q(value):
    """Filter Q: 0.01 + 24.99 v^3."""
    return ((value - 0.01) / 24.99) ** (1.0 / 3.0)


def level(db):
    """Source gain: 80 v - 70 dB."""
    return (db + 70.0) / 80.0


def drive(db):
    """Pre-gain: 100 v - 70 dB."""
    return (db + 70.0) / 100.0


def lfo_hz(f):
    """Free LFO rate: 20 v^2 Hz."""
    return math.sqrt(f / 20.0)


def glide(t):
    """Portamento: 5 v^3 seconds."""
    return (t / 5.0) ** (1.0 / 3.0)


def fm_depth(points):
    return math.sqrt(points / 100.0)


def fm_ratio(r):
    return ((r - 1.0) / 7.0) ** (1.0 / 3.0)


def angle(degrees):
    """Coupling angle: 360 a / (a + b) degrees with a = v^3, b = (1 - v)^3."""
    p = degrees / 360.0
    if p <= 0.0:
        return 0.0
    if p >= 1.0:
        return 1.0
    r = (p / (1.0 - p)) ** (1.0 / 3.0)
    return r / (1.0 + r)


def coupling(strength):
    """Coupling strength: (2 v - 1)^3."""
    u = math.copysign(abs(strength) ** (1.0 / 3.0), strength)
    return (u + 1.0) / 2.0


def steps(n):
    """Wave steps: 25 - v levels (25 = off)."""
    return 25 - n


def auto_ms(ms):
    """Free auto-reinit period: 20 + 19980 (1 - v)^3 ms."""
    return 1.0 - ((ms - 20.0) / 19980.0) ** (1.0 / 3.0)


def strength(v):
    """Kinetic and potential strength: 8 v^3, of which the engine uses at most 1."""
    return (v / 8.0) ** (1.0 / 3.0)


SYNC = {name: i for i, name in enumerate(
    ["16b", "12b", "8b", "6b", "4b", "3b", "2b", "1.5b", "1b", "1.5n", "2n", "3n", "4n", "6n", "8n",
     "12n", "16n", "24n", "32n", "48n", "64n", "96n", "128n"])}

VOICES = {1: 0, 2: 1, 4: 2, 6: 3, 8: 4, 12: 5, 16: 6}
FILTER = {name: i for i, name in enumerate(["LP", "HP", "BP", "KN", "Res", "LP24", "HP12", "BP12", "LP12", "KN2", "Bell"])}
COMBINE = {name: i for i, name in enumerate(["r2+i2", "r-i", "r/i", "r^i", "log", "r%i", "mean", "angle", "max", "hm", "softmax"])}
AMP = {name: i for i, name in enumerate(["hard", "soft", "fold", "normalize", "compress"])}
SHAPE = {name: i for i, name in enumerate(["sine", "ramp", "tri", "square", "noise", "chirp", "jump", "lobes", "flip", "logistic", "skewsaw"])}
LFO = {name: i for i, name in enumerate(["sine", "ramp", "tri", "rect", "noise", "vyr1", "vyr2", "vyr3", "perlin"])}
EDGE = {"wrap": 0, "mirror": 1, "scroll": 2}
RES = {"H": 0, "M": 1, "L": 2}

# Potential types
SB, HT, LAT, DW, TL, DG, PP, LS, PR, AX, CP, CG = range(12)
POTENTIAL_STRENGTH = ["potBarrierStrength_", "potTrapStrength_", "potLatticeFreq_", "potWellDepth_",
                      "potLensStrength_", "potGratingDepth_", "potPlateHeight_", "potSlopeStrength_",
                      "potPrismStrength_", "potAxiconStrength_", "potCubicStrength_", "potChirpRate_"]

# Modulation sources, numbered as params/ModulationTypes.h stores them.
LFO1, LFO2, ENV1, ENV2, SPRAY1, SPRAY2, KEY, VEL, AFTER, MODW, SLIDE, PRESS = range(12)

# Modulation destinations by the names the program gives them; their stored numbers come from
# the program itself (read_destinations), never from here. A source's own by its name without
# the source's suffix, which dest() adds.
D_GAIN, D_PAN, D_PITCH, D_SPEED, D_KINETIC, D_POTENTIAL, D_REVERSE, D_PREGAIN, D_FMDEPTH, D_FMRATIO, \
    D_STRETCH, D_WARP, D_STEPS, D_WIDTH, D_SMOOTH, D_AUTORATE = (
        "Gain", "Pan", "Pitch", "Speed", "Kinetic", "Potential", "Reverse", "PreGain", "FM Depth", "FM Ratio",
        "Stretch", "Warp", "Steps", "Width", "Smooth", "Auto Rate")
CUT_A, Q_A, CUT_B, Q_B, Z_ANGLE, Z_AB, Z_BA, LFO_RATE1, LFO_RATE2 = (
    "Filter Cut A", "Filter Q A", "Filter Cut B", "Filter Q B", "Zavrin Angle", "Zavrin AB", "Zavrin BA",
    "LFO Rate 1", "LFO Rate 2")


def dest(name, source):
    """A source's own destination `name` for source 0 (I) or 1 (II)."""
    return name + (" I", " II")[source]


def read_destinations(dump):
    """The program's stored number of each destination, by name (quorvane_layout_dump --destinations)."""
    out = run_dump(dump, "--destinations")
    return {name: int(number) for number, name in (line.split("\t") for line in out.splitlines())}


def semitones(n):
    """Pitch modulation amount for n semitones at full source value (96 semitones span 0..1)."""
    return n / 96.0


# ---------------------------------------------------------------------------------------------
# Initial waves: (real, imaginary) lists of 512 values


def zero_wave():
    return [0.0] * GRID, [0.0] * GRID


def plane(h, amp=1.0, phase=0.0):
    """One travelling plane wave of h cycles: a sine in either part whose phase drifts as it evolves."""
    k = TAU * h / GRID
    return [amp * math.cos(k * j + phase) for j in range(GRID)], [amp * math.sin(k * j + phase) for j in range(GRID)]


def standing(h, amp=1.0, phase=0.0):
    """A real cosine of h cycles: two opposed plane waves, so its level swells and fades as it evolves."""
    k = TAU * h / GRID
    return [amp * math.cos(k * j + phase) for j in range(GRID)], [0.0] * GRID


def partials(components, travelling=True):
    """Sum of harmonics; components is [(harmonic, amplitude[, phase])]."""
    total = zero_wave()
    for item in components:
        h, a = item[0], item[1]
        ph = item[2] if len(item) > 2 else 0.0
        total = add(total, plane(h, a, ph) if travelling else standing(h, a, ph))
    return total


def packet(centre, sigma, cycles, amp=1.0, shape="sine", offset=0.0):
    """A Gaussian wave packet as the particle tool draws it: envelope exp(-d^2 / 2 sigma^2),
    wavenumber of `cycles` turns per grid, shape as the particle shapes."""
    k = TAU * cycles / GRID
    rng = random.Random(int(centre * 1000 + sigma * 10 + cycles))
    re, im = [], []
    for j in range(GRID):
        d = j - centre
        a = amp * math.exp(-d * d / (2.0 * sigma * sigma))
        t = k * d
        t2 = t + offset
        if shape == "sine":
            r, i = math.cos(t), math.sin(t2)
        elif shape == "square":
            r, i = math.copysign(1.0, math.cos(t)), math.copysign(1.0, math.sin(t2))
        elif shape == "saw":
            x, y = t / TAU, (t2 + math.pi / 2) / TAU
            r, i = 2 * (x - math.floor(x + 0.5)), 2 * (y - math.floor(y + 0.5))
        elif shape == "chirp":
            r, i = math.cos(t + 0.005 * d * d), math.sin(t2 + 0.005 * d * d)
        elif shape == "noise":
            r, i = 2 * rng.random() - 1, 2 * rng.random() - 1
        else:
            raise ValueError(shape)
        re.append(a * r)
        im.append(a * i)
    return re, im


def add(*waves):
    re = [sum(w[0][j] for w in waves) for j in range(GRID)]
    im = [sum(w[1][j] for w in waves) for j in range(GRID)]
    return re, im


def scaled(w, factor):
    return [x * factor for x in w[0]], [x * factor for x in w[1]]


def peak_real(w, target):
    m = max(abs(x) for x in w[0]) or 1.0
    return scaled(w, target / m)


def peak_magnitude(w, target):
    m = max(math.hypot(r, i) for r, i in zip(*w)) or 1.0
    return scaled(w, target / m)


def noise_wave(seed, lowest, highest, tilt, amp=1.0):
    """Random-phase travelling harmonics lowest..highest with amplitude 1/h^tilt."""
    rng = random.Random(seed)
    components = [(h, 1.0 / h ** tilt, rng.uniform(0, TAU)) for h in range(lowest, highest + 1)]
    return peak_magnitude(partials(components), amp)


def dft(values):
    n = len(values)
    twiddle = [cmath.exp(-2j * math.pi * k / n) for k in range(n)]
    return [sum(values[j] * twiddle[(j * k) % n] for j in range(n)) for k in range(n)]


_builtin_cache = {}


def builtin(name, amp=0.9):
    """A built-in single-cycle wave as a travelling wave: its own shape in the real part and the
    matching quadrature in the imaginary part, so that it keeps its timbre as it evolves."""
    if name not in _builtin_cache:
        with wave.open(os.path.join(WAVE_FOLDER, name + ".wav")) as f:
            channels, frames = f.getnchannels(), f.getnframes()
            raw = struct.unpack("<%dh" % (channels * frames), f.readframes(frames))
        samples = [raw[i * channels] / 32768.0 for i in range(frames)]
        table = []
        for j in range(GRID):
            pos = j * frames / GRID
            i0 = int(pos)
            frac = pos - i0
            table.append(samples[i0 % frames] * (1 - frac) + samples[(i0 + 1) % frames] * frac)
        spectrum = dft(table)
        components = []
        for h in range(1, 128):
            c = spectrum[h] * 2.0 / GRID
            if abs(c) > 1e-4:
                components.append((h, abs(c), cmath.phase(c)))
        _builtin_cache[name] = partials(components)
    return peak_real(_builtin_cache[name], amp)


SINE_PHASE = -math.pi / 2.0  # a partial of this phase is a sine in the real part


def saw_wave(count=40, amp=0.9, travelling=True):
    return peak_real(partials([(h, 1.0 / h, SINE_PHASE) for h in range(1, count + 1)], travelling), amp)


def square_wave(count=39, amp=0.9, travelling=True):
    return peak_real(partials([(h, 1.0 / h, SINE_PHASE) for h in range(1, count + 1, 2)], travelling), amp)


def sine_wave(amp=0.9, h=1):
    return plane(h, amp)


# ---------------------------------------------------------------------------------------------
# Presets


class Preset:
    def __init__(self, name, category, layout, destinations, created=("0.1.1", 257)):
        self.name = name
        self.category = category
        self.layout = layout
        self.destinations = destinations
        self.values = {ident: default for ident, default in layout}
        self.created = created
        self.waves = [zero_wave(), zero_wave()]
        self.potentials = [[], []]
        self.routes = {}
        self.with_bandlimit = True

    def set(self, ident, value):
        if ident not in self.values:
            raise KeyError("%s: no parameter %s" % (self.name, ident))
        self.values[ident] = float(value)

    def glob(self, **kw):
        for stem, v in kw.items():
            self.set(stem + "_", v)
        return self

    def src(self, index, **kw):
        suffix = ("I", "II")[index]
        for stem, v in kw.items():
            self.set(stem + "_" + suffix, v)
        return self

    def both(self, **kw):
        self.src(0, **kw)
        self.src(1, **kw)
        return self

    def amp_env(self, index, a, d, s, r):
        return self.src(index, ampEnvA=seconds(a), ampEnvD=seconds(d), ampEnvS=s, ampEnvR=seconds(r))

    def filt(self, letter, kind="LP", cutoff_hz=20000.0, resonance=0.79, on=True):
        self.set("filterEnabled_" + letter, 1.0 if on else 0.0)
        self.set("shapeMode_" + letter, FILTER[kind])
        self.set("cutoff_" + letter, hz(cutoff_hz))
        self.set("q_" + letter, q(resonance))
        return self

    def lfo(self, n, shape="sine", rate_hz=None, sync=None, retrig=True, offset=0.0):
        i = str(n)
        self.set("lfoMode_" + i, LFO[shape])
        if sync is not None:
            self.set("lfoSync_" + i, 1)
            self.set("lfoFreqSync_" + i, SYNC[sync])
        else:
            self.set("lfoSync_" + i, 0)
            self.set("lfoFreqHz_" + i, lfo_hz(rate_hz if rate_hz is not None else 1.0))
        self.set("lfoRetrig_" + i, 1 if retrig else 0)
        self.set("lfoPhaseOffset_" + i, offset)
        return self

    def env(self, n, a, d, s, r, reps=0, legato=False):
        i = str(n)
        self.set("envAttack_" + i, seconds(a))
        self.set("envDecay_" + i, seconds(d))
        self.set("envSustain_" + i, s)
        self.set("envRelease_" + i, seconds(r))
        self.set("envReps_" + i, reps)
        self.set("envLegato_" + i, 1 if legato else 0)
        return self

    def route(self, source, destination, amount):
        """Adds a route from source (LFO1...) to the destination of that name (dest(), CUT_A...)."""
        if destination not in self.destinations:
            raise KeyError("%s: the program has no destination %s" % (self.name, destination))
        self.routes.setdefault(source, []).append((self.destinations[destination], amount))
        return self

    def wave(self, index, w):
        self.waves[index] = w
        return self

    def place(self, index, *entries, **strengths):
        """Places potentials (position, type) on a source and sets strengths by type name."""
        self.potentials[index] = list(entries)
        if len(self.potentials[index]) > 24:
            raise ValueError(self.name + ": more than 24 potentials")
        suffix = ("I", "II")[index]
        names = {"barrier": SB, "trap": HT, "lattice": LAT, "well": DW, "lens": TL, "grating": DG,
                 "plate": PP, "slope": LS, "prism": PR, "axicon": AX, "cubic": CP, "chirp": CG}
        for key, v in strengths.items():
            self.set(POTENTIAL_STRENGTH[names[key]] + suffix, v)
        return self

    # -- the file

    def xml(self):
        props = [("presetName", self.name), ("version", "0.1.0"), ("presetCategory", self.category),
                 ("presetSchema", "1"), ("createdWith", self.created[0]), ("buildCode", str(self.created[1]))]
        lines = ['<?xml version="1.0" encoding="UTF-8"?>', ""]
        lines.append("<Quorvane %s>" % " ".join('%s="%s"' % (k, escape(v)) for k, v in props))
        for ident, _ in self.layout:
            if ident.startswith("bandlimit_") and not self.with_bandlimit:
                continue
            lines.append('  <PARAM id="%s" value="%s"/>' % (ident, shortest_text(self.values[ident])))
            if ident.startswith("iPhaseWave_"):
                lines.append('  <PARAM id="cursorMode_%s" value="0"/>' % ident.split("_")[1])
        lines.append('  <SAMPLES version="1">')
        for suffix in ("I", "II"):
            lines.append('    <SRC_%s_SAMPLE path=""/>' % suffix)
        lines.append("  </SAMPLES>")
        lines.append('  <WAVES version="1">')
        for suffix, (re, im) in zip(("I", "II"), self.waves):
            lines.append('    <SRC_%s_INITIAL version="1" size="512" real_b64="%s" imag_b64="%s"/>'
                         % (suffix, memory_block_text(float32_bytes(re)), memory_block_text(float32_bytes(im))))
        lines.append("  </WAVES>")
        lines.append('  <POTENTIALS version="1">')
        for suffix, entries in zip(("I", "II"), self.potentials):
            positions = [p % GRID for p, _ in entries] + [0] * (24 - len(entries))
            types = [t for _, t in entries] + [0] * (24 - len(entries))
            lines.append('    <SRC_%s_POTENTIALS version="2" potsN="24" numPotentials="%d" potPos_b64="%s" potType_b64="%s"/>'
                         % (suffix, len(entries), memory_block_text(struct.pack("<24i", *positions)),
                            memory_block_text(struct.pack("<24i", *types))))
        lines.append("  </POTENTIALS>")
        lines.append('  <MODS version="1">')
        for source in range(12):
            attrs = "".join(' d_%d="%s"' % (d, shortest_text(a)) for d, a in self.routes.get(source, []) if abs(a) > 1e-6)
            lines.append('    <MOD index="%d"%s/>' % (source, attrs))
        lines.append("  </MODS>")
        lines.append("</Quorvane>")
        return "\n".join(lines) + "\n"


def escape(text):
    return text.replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;").replace(">", "&gt;")


