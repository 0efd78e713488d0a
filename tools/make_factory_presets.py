#!/usr/bin/env python3
"""Writes src/resources/FactoryPresets.zip: the factory preset library that the program installs
into the user's preset folder on its first start.

Seven category folders, in archive order Keys, Basics, Xtra, Pads, User, Insanity and Bass. Each
file is a complete state tree as the program saves it: root "Quorvane" with its properties, one PARAM child per host parameter in host order
(plus the retired ids "cursorMode_I" and "cursorMode_II", which loading ignores), and the SAMPLES,
WAVES, POTENTIALS and MODS sub-trees. The default state "Init" (the one User preset) and all Bass
presets but the last were saved before the band-limit switches existed and carry no PARAM for
them, so loading one keeps the switches as they are; at bass pitches every harmonic fits below
half the sample rate anyway.

The sounds are described below with the building blocks of preset_tools.py; the comment of each
says what makes it move.

Usage: make_factory_presets.py [path of quorvane_layout_dump]   (default: build/tools/...)
Needs only Python 3 and its standard library. The build never runs this script; its output is
committed. Re-running it writes the same bytes.
"""

import math
import os
import sys
import zipfile

import resource_paths
from preset_tools import (
    AMP, AX, CG, COMBINE, CP, CUT_A, CUT_B, D_FMDEPTH, D_FMRATIO, D_GAIN, D_PAN, D_PITCH, D_POTENTIAL, D_PREGAIN,
    D_REVERSE, D_SPEED, D_STEPS, D_STRETCH, D_WARP, D_WIDTH, DG, DW, EDGE, ENV1, ENV2, HT, KEY, LAT, LFO1, LFO2,
    MODW, PP, PR, RES, SB, SHAPE, SPRAY1, SPRAY2, SYNC, TL, VEL, VOICES, AFTER, Z_ANGLE, ROOT, Preset, add,
    angle, auto_ms, builtin, coupling, dest, drive, fm_depth, fm_ratio, glide, level, noise_wave, packet,
    partials, peak_real, plane, read_destinations, read_layout, saw_wave, seconds, semitones, sine_wave, square_wave, steps,
    strength)

OUTPUT = resource_paths.out("FactoryPresets.zip")
INIT_STATE = resource_paths.out("Init.xml")
CATEGORIES = ["Keys", "Basics", "Xtra", "Pads", "User", "Insanity", "Bass"]
ZIP_TIME = (2024, 1, 1, 0, 0, 0)
I, II = 0, 1

# Master gain corrections that bring every preset to about the same loudness: the held C major
# seventh at velocity 100 of tests/unit/FactoryPresetSoundTest.cpp measures about -24 dBFS RMS,
# peaks kept below -6 dBFS (a correction is limited by the peak and by the top of the master
# gain). Re-measure a sound after changing it.
LEVEL_TRIM_DB = {
    # Keys
    "Bell Tree Keys": 6.3,
    "Cathedral Organ": 11.7,
    "Celesta Trap": 2.9,
    "Chorus EP": -0.4,
    "Clavinet Collapse": 2.8,
    "Crystal EP": -0.5,
    "Dulcimer Grating": 10.8,
    "Electric Grand": 2.1,
    "FM Bell Piano": -2.1,
    "Felt Piano": 1.0,
    "Glass Piano": 5.2,
    "Hammer Harmonics": 1.5,
    "Harpsi Lattice": 10.5,
    "Honky Drift": 1.1,
    "Jazz Organ Click": 7.2,
    "Kalimba Spike": 3.8,
    "Lo-Fi Keys": 2.3,
    "Marimba Mirror": 10.1,
    "Mellow Mallets": -1.3,
    "Music Box Lens": 7.7,
    "Phase Plate Piano": -0.9,
    "Pluck Keys": 0.1,
    "Quantum Rhodes": -2.8,
    "Reed Organ": 4.2,
    "Soft Pulse Keys": -3.6,
    "Stage Tines": -0.8,
    "Tine Drift": -0.2,
    "Toy Piano Tunnel": 16.8,
    "Upright Particle": 0.9,
    "Vibes Orbit": -2.6,
    "Vintage Clav Wah": 20.7,
    "Wurli Well": 5.9,
    "Drawbar Organ 888": 8.6,
    # Basics
    "Basic Packet": 6.6,
    "Basic Pulse": 3.6,
    "Basic Saw": 8.0,
    "Basic Sine": 5.1,
    # Xtra
    "Auto Reinit Arp": 4.5,
    "Beam Splitter Lead": 7.9,
    "Brass Field": 2.8,
    "Chiptune Square": 7.5,
    "Detuned Supersaw": 8.6,
    "Flute Packet": 3.2,
    "Gated Lattice": -7.7,
    "Glitch Steps": 6.6,
    "Laser Tunnel": 15.9,
    "Noise Sweep": 19.4,
    "Particle Lead": 7.5,
    "Quantum Sync Lead": 12.7,
    "Resonant Ping": 12.3,
    "Reverse Evolution": 10.8,
    "Ring Mod Cross": 8.6,
    "Sample Hold Bleeps": 13.2,
    "Sci-Fi Scanner": 10.5,
    "Sitar Prism": 15.5,
    "Steel Drum": 11.0,
    "Stepped Filter Seq": 3.1,
    "Strings Ensemble": 7.9,
    "Tick Tock Reinit": 19.7,
    "Tremolo Guitar": 7.1,
    "Uncertainty Pluck": 6.7,
    "Vocal Formant": 13.2,
    "Whistle Trap": 5.6,
    "Wind Chimes": 9.1,
    "Pizzicato": 8.8,
    # Pads
    "Axicon Halo": 11.8,
    "Chirp Aurora": 10.2,
    "Cold Vacuum": 6.4,
    "Cross Phase Pad": 9.7,
    "Cubic Drift": 8.0,
    "Double Well Choir": 7.0,
    "Entangled Strings": 7.4,
    "Evolving Interference": 5.9,
    "Glacier Warp": 9.2,
    "Harmonic Oscillator": 10.0,
    "Lattice Bloom": 5.9,
    "Momentum Glass": 25.7,
    "Night Eigenstate": 15.0,
    "Orbital Choir": 7.2,
    "Phase Plate Warmth": 10.6,
    "Prism Light": 10.7,
    "Quantum Foam": 21.8,
    "Schrodinger Strings": 8.5,
    "Slow Collapse": 8.3,
    "Spin Echo": 8.5,
    "Stretch Field": 6.8,
    "Superposition Pad": 3.3,
    "Thin Lens Focus": 5.1,
    "Tunneling Haze": 7.5,
    "Warm Density": 9.7,
    "Wavefunction Sweep": 3.2,
    # Insanity
    "Alien Transmission": 9.7,
    "Angle Grinder": 9.3,
    "Black Hole": 15.2,
    "Broken Time": 13.5,
    "Chaos Coupling": 14.2,
    "Dimensional Rift": 18.7,
    "Entropy Engine": 12.3,
    "Event Horizon": 13.0,
    "Fold Singularity": 11.3,
    "Glitch Potential": 16.8,
    "Harmonic Mean Horror": 12.4,
    "Heisenberg Riot": 10.7,
    "Infinite Collapse": 10.4,
    "Log Storm": 15.9,
    "Modulo Shredder": 15.2,
    "Multiverse Split": 8.3,
    "Overdrive Universe": 7.0,
    "Particle Accelerator": 9.8,
    "Power Tower": 8.1,
    "Quantum Feedback": 8.5,
    "Ratio Error": 10.0,
    "Schrodinger Cat Scream": 16.9,
    "Strange Attractor": 9.4,
    "Tunnel Vision": 15.1,
    "Wavefunction Meltdown": 17.8,
    "Zero Point Noise": 26.3,
    "Decoherence": 11.2,
    # Bass
    "Acid Wavefunction": 8.5,
    "Analog Mono": 6.9,
    "Bit Bass": 4.5,
    "Collapse Pluck Bass": 4.6,
    "Cross Bass": 8.0,
    "Deep Momentum": 8.8,
    "Dubstep Stretch": 8.8,
    "Eigen Sub": 16.6,
    "Finger Bass": -0.5,
    "Fold Bass": 6.9,
    "Ground State Bass": 7.1,
    "Growl Compress": 6.9,
    "Hollow Square Bass": 7.5,
    "Key Track Bass": 10.6,
    "Pulse Width Bass": 8.3,
    "Reese Entangle": 7.4,
    "Rubber Potential": 6.3,
    "Slap Grating": -0.8,
    "Smooth Operator": 7.8,
    "Sync Bass": 11.5,
    "Thump Bass": 0.4,
    "Trap Bass": 6.6,
    "Tunnel Sub": 4.5,
    "Velocity Bass": 1.3,
    "Warp Bass": 10.1,
    "Wobble Lattice": 9.7,
}


class Library:
    """Collects the presets in the order they are described."""

    def __init__(self, layout, destinations):
        self.layout = layout
        self.destinations = destinations
        self.presets = []

    def new(self, category, name, created=("0.1.1", 257), **glob):
        p = Preset(name, category, self.layout, self.destinations, created)
        p.glob(mainGain=-10.0)
        p.glob(**glob)
        self.presets.append(p)
        return p


# ---------------------------------------------------------------------------------------------
# Recurring gestures


def second_source(p, **kw):
    p.src(II, enabledSource=1, **kw)
    return p


def single(p, index, w, **kw):
    """The source plays the real part of its wave (its imaginary part with useImaginary)."""
    p.src(index, valueMode=1, **kw)
    p.wave(index, w)
    return p


def density(p, index, w, mode="r2+i2", amp="normalize", **kw):
    """The source plays a combination of both parts, by default the probability density."""
    p.src(index, valueMode=0, combinedMode=COMBINE[mode], ampMode=AMP[amp], **kw)
    p.wave(index, w)
    return p


def velocity(p, gain=0.1, sources=(I,), cutoff=0.0):
    for s in sources:
        p.route(VEL, dest(D_GAIN, s), gain)
    if cutoff:
        p.route(VEL, CUT_A, cutoff)
    return p


def vibrato(p, rate=5.2, cents=12.0, sources=(I, II), lfo=2):
    p.lfo(lfo, "sine", rate, retrig=False)
    for s in sources:
        p.route(LFO2 if lfo == 2 else LFO1, dest(D_PITCH, s), semitones(cents / 100.0))
    return p


def detune(p, cents):
    p.src(I, fineTuning=-cents / 100.0)
    p.src(II, fineTuning=cents / 100.0)
    return p


def filter_env(p, a, d, s, r, amount, target=CUT_A, env=1):
    p.env(env, a, d, s, r)
    p.route(ENV1 if env == 1 else ENV2, target, amount)
    return p


def mono(p, glide_seconds=0.0):
    p.glob(activeVoices=VOICES[1], portamento=glide(glide_seconds) if glide_seconds > 0 else 0.0)
    return p


def centred_trap(p, index, trap=0.25, depth=0.5):
    """A harmonic trap around the middle of the grid: a packet there breathes instead of spreading."""
    p.place(index, (256, HT), trap=trap)
    p.src(index, potentialStrength=depth)
    return p


# ---------------------------------------------------------------------------------------------
# Keys: struck and plucked, velocity-sensitive, decaying; twelve voices


def keys(lib):
    def new(name, **glob):
        p = lib.new("Keys", name, activeVoices=VOICES[12], mainGain=-9.0)
        p.glob(**glob)
        p.both(edgeFade=0.0)
        return p

    tine_body = partials([(1, 1.0), (2, 0.22), (3, 0.07), (4, 0.035), (5, 0.02)])

    # Electric piano: a steady body with a short bell-like tine an octave above; velocity drives the
    # body's soft clip (bark) and the tine's level; a slow auto-pan.
    p = new("Quantum Rhodes", stereoSpread=0.1)
    single(p, I, peak_real(tine_body, 0.85), simSpeed=0.06, gain=level(-8), ampEnvA=seconds(0.002),
           ampEnvD=seconds(4.0), ampEnvS=0.0, ampEnvR=seconds(0.45))
    second_source(p)
    single(p, II, peak_real(partials([(7, 1.0), (1, 0.3)]), 0.8), simSpeed=0.0, transpose=12, gain=level(-17))
    p.amp_env(II, 0.001, 0.35, 0.0, 0.2)
    p.filt("A", "LP", 5000, 0.7)
    p.route(VEL, dest(D_PREGAIN, I), 0.1).route(VEL, dest(D_GAIN, I), 0.08).route(VEL, dest(D_GAIN, II), 0.15)
    p.route(KEY, CUT_A, 0.1)
    p.lfo(1, "sine", 4.2, retrig=False).route(LFO1, dest(D_PAN, I), 0.2).route(LFO1, dest(D_PAN, II), -0.2)

    # Standing partials swell and fade at their own rates: the tone shimmers as it decays.
    p = new("Tine Drift", stereoSpread=0.35)
    single(p, I, peak_real(partials([(1, 1.0), (2, 0.4), (3, 0.15), (6, 0.08)], travelling=False), 0.85),
           simSpeed=0.12, gain=level(-7))
    p.amp_env(I, 0.003, 3.0, 0.15, 0.6)
    p.filt("A", "LP", 2800, 0.8)
    velocity(p, 0.12)

    # A narrow density bump held in a trap: glassy, bright, and it stays bright.
    p = new("Glass Piano")
    density(p, I, packet(256, 7, 0, 1.2), simSpeed=0.2, gain=level(-9))
    centred_trap(p, I, trap=0.35, depth=0.6)
    p.amp_env(I, 0.001, 2.2, 0.0, 0.5)
    second_source(p)
    single(p, II, sine_wave(0.8), transpose=12, simSpeed=0.0, gain=level(-18))
    p.amp_env(II, 0.001, 3.0, 0.0, 0.8)
    p.filt("A", "LP", 7000, 0.7)
    velocity(p, 0.1, cutoff=0.15)

    # A packet in one well of a double well tunnels to the other: a reedy tone that beats slowly.
    p = new("Wurli Well")
    single(p, I, packet(205, 18, 6, 1.0), simSpeed=0.08, preGain=drive(8), gain=level(-10), potentialStrength=strength(0.015))
    p.place(I, (256, DW), well=0.6)
    p.amp_env(I, 0.002, 2.0, 0.25, 0.25)
    p.filt("A", "LP12", 3200, 0.8)
    p.lfo(1, "sine", 5.5, retrig=False).route(LFO1, dest(D_GAIN, I), 0.05)
    velocity(p, 0.1).route(VEL, dest(D_PREGAIN, I), 0.08)

    # Clavinet: a collapsed square-shaped packet through a band-pass that snaps open with the attack.
    p = new("Clavinet Collapse")
    single(p, I, packet(256, 24, 10, 0.9, "square"), collapseMode=1, collapseShape=SHAPE["square"],
           ampMode=AMP["normalize"], simSpeed=0.1, gain=level(-9))
    p.amp_env(I, 0.001, 0.9, 0.25, 0.12)
    p.filt("A", "BP12", 1600, 1.5)
    filter_env(p, 0.0, 0.25, 0.0, 0.1, 0.25)
    velocity(p, 0.1, cutoff=0.15)

    # Harpsichord: saw strings over a lattice that makes them jangle; a quiet 4-foot register.
    p = new("Harpsi Lattice", mainGain=-11.0)
    single(p, I, saw_wave(60, 0.85), simSpeed=0.1, gain=level(-8), potentialStrength=strength(0.001))
    p.place(I, (128, LAT), (384, LAT), lattice=0.4)
    p.amp_env(I, 0.001, 1.6, 0.0, 0.25)
    second_source(p)
    single(p, II, saw_wave(40, 0.8), transpose=12, fineTuning=0.06, simSpeed=0.08, gain=level(-17))
    p.amp_env(II, 0.001, 1.2, 0.0, 0.2)
    p.filt("A", "HP", 180, 0.7)

    # Celesta: a wide density bump (nearly a sine) in a trap, with a hammer ping two octaves up.
    p = new("Celesta Trap")
    density(p, I, packet(256, 30, 0, 1.1), transpose=12, simSpeed=0.15, gain=level(-9))
    centred_trap(p, I)
    p.amp_env(I, 0.001, 1.8, 0.0, 1.2)
    second_source(p)
    single(p, II, plane(4, 0.8), transpose=12, simSpeed=0.0, gain=level(-20))
    p.amp_env(II, 0.001, 0.4, 0.0, 0.2)
    p.filt("A", "LP", 6000, 0.7)
    velocity(p, 0.1, sources=(I, II))

    # Vibraphone: fundamental, the fourth and tenth partials, and the motor's tremolo.
    p = new("Vibes Orbit", stereoSpread=0.2)
    single(p, I, peak_real(partials([(1, 1.0), (4, 0.35), (10, 0.08)]), 0.85), simSpeed=0.05, gain=level(-7))
    p.amp_env(I, 0.002, 3.5, 0.0, 1.5)
    p.filt("A", "LP", 6000, 0.7)
    p.lfo(1, "sine", 5.5, retrig=False).route(LFO1, dest(D_GAIN, I), 0.06)
    velocity(p, 0.12)

    # Marimba: a packet running between mirrored edges; short, woody, brighter when hit harder.
    p = new("Marimba Mirror")
    single(p, I, packet(128, 20, 8, 1.0), edgeMode=EDGE["mirror"], simSpeed=0.2, gain=level(-6))
    p.amp_env(I, 0.001, 0.7, 0.0, 0.35)
    p.filt("A", "LP", 3000, 0.7)
    velocity(p, 0.1, cutoff=0.2)

    # Drawbar organ 888000000: three equal drawbars, frozen, with a fast rotary speaker.
    p = new("Drawbar Organ 888", stereoSpread=0.4)
    single(p, I, peak_real(partials([(1, 1.0), (2, 1.0), (3, 1.0)]), 0.8), simSpeed=0.0, preGain=drive(-5),
           gain=level(-6))
    p.amp_env(I, 0.004, 0.1, 1.0, 0.05)
    p.filt("A", "LP", 5000, 0.7)
    p.lfo(1, "sine", 6.5, retrig=False).route(LFO1, dest(D_PAN, I), 0.25).route(LFO1, dest(D_GAIN, I), 0.03)

    # Jazz organ: key click from a short pre-gain spike, third-harmonic percussion on source II.
    p = new("Jazz Organ Click", stereoSpread=0.3)
    single(p, I, peak_real(partials([(1, 1.0), (2, 0.7), (4, 0.5)]), 0.8), simSpeed=0.0, preGain=drive(-4),
           gain=level(-7))
    p.amp_env(I, 0.002, 0.1, 1.0, 0.04)
    second_source(p)
    single(p, II, plane(3, 0.8), simSpeed=0.0, gain=level(-10))
    p.amp_env(II, 0.001, 0.35, 0.0, 0.05)
    p.env(2, 0.0, 0.012, 0.0, 0.01).route(ENV2, dest(D_PREGAIN, I), 0.2)
    p.lfo(1, "sine", 0.8, retrig=False).route(LFO1, dest(D_PAN, I), 0.2)
    p.filt("A", "LP", 6000, 0.7)

    # Pipe organ: a principal chorus with a pedal an octave down and a long room release.
    p = new("Cathedral Organ", stereoSpread=0.5, mainGain=-11.0)
    chorus = [(1, 1.0), (2, 0.8), (3, 0.4), (4, 0.5), (6, 0.25), (8, 0.3), (12, 0.12), (16, 0.1)]
    single(p, I, peak_real(partials(chorus), 0.8), simSpeed=0.02, preGain=drive(-5), gain=level(-7))
    p.amp_env(I, 0.06, 0.2, 1.0, 2.2)
    second_source(p)
    single(p, II, peak_real(partials(chorus[:4]), 0.8), transpose=-12, fineTuning=0.03, simSpeed=0.02,
           preGain=drive(-5), gain=level(-10))
    p.amp_env(II, 0.08, 0.2, 1.0, 2.2)
    p.filt("A", "LP", 7000, 0.7)

    # Harmonium: square-ish reeds, two ranks apart by a few cents, breathing bellows.
    p = new("Reed Organ")
    single(p, I, square_wave(25, 0.8), simSpeed=0.04, preGain=drive(-4), gain=level(-9))
    p.amp_env(I, 0.05, 0.3, 0.9, 0.2)
    second_source(p)
    single(p, II, square_wave(25, 0.8), simSpeed=0.05, preGain=drive(-4), gain=level(-11))
    p.amp_env(II, 0.05, 0.3, 0.9, 0.2)
    detune(p, 6)
    p.filt("A", "LP", 2200, 1.0)
    p.lfo(1, "sine", 0.3, retrig=False).route(LFO1, CUT_A, 0.03)

    # Toy piano: a high-wavenumber packet that tunnels through two barriers, with a clangy bend.
    p = new("Toy Piano Tunnel")
    single(p, I, packet(256, 10, 40, 1.0), transpose=12, simSpeed=0.3, fmDepth=fm_depth(12), fmRatio=fm_ratio(3),
           gain=level(-9), potentialStrength=strength(1.0))
    p.place(I, (220, SB), (292, SB), barrier=0.55)
    p.amp_env(I, 0.001, 0.9, 0.0, 0.5)
    p.filt("A", "LP", 8000, 0.7)
    velocity(p, 0.1)

    # FM bell piano: a sine whose shape is phase-modulated at four times its rate; brighter at the attack.
    p = new("FM Bell Piano")
    single(p, I, sine_wave(0.85), simSpeed=0.0, fmDepth=fm_depth(20), fmRatio=fm_ratio(4), gain=level(-8))
    p.amp_env(I, 0.001, 2.8, 0.0, 0.8)
    filter_env(p, 0.0, 1.2, 0.0, 0.5, 0.25, target=dest(D_FMDEPTH, I))
    p.filt("A", "LP", 9000, 0.7)
    velocity(p, 0.12).route(VEL, dest(D_FMDEPTH, I), 0.1)

    # Lo-fi keys: a quantised, smoothed piano wave with tape wow.
    p = new("Lo-Fi Keys")
    single(p, I, builtin("Piano", 0.85), simSpeed=0.05, waveStep=steps(12), waveSmooth=0.2, gain=level(-8))
    p.amp_env(I, 0.002, 2.5, 0.2, 0.4)
    p.filt("A", "LP", 2000, 0.7)
    p.lfo(1, "perlin", 0.5, retrig=False).route(LFO1, dest(D_PITCH, I), semitones(0.08))
    velocity(p, 0.1)

    # Upright piano from the built-in piano wave; velocity and key open the filter, strings in pairs.
    p = new("Upright Particle")
    single(p, I, builtin("Piano", 0.85), simSpeed=0.05, gain=level(-8))
    p.amp_env(I, 0.001, 4.5, 0.0, 0.35)
    second_source(p)
    single(p, II, builtin("Piano", 0.85), fineTuning=0.04, simSpeed=0.06, gain=level(-12))
    p.amp_env(II, 0.001, 4.0, 0.0, 0.35)
    p.filt("A", "LP", 1200, 0.7)
    filter_env(p, 0.0, 1.5, 0.2, 0.3, 0.2)
    p.route(VEL, CUT_A, 0.25).route(KEY, CUT_A, 0.15)
    velocity(p, 0.08, sources=(I, II))

    # Felt piano: the same wave smoothed and muffled, with a soft attack.
    p = new("Felt Piano", stereoSpread=0.3)
    single(p, I, builtin("Piano", 0.85), simSpeed=0.04, waveSmooth=0.3, gain=level(-6))
    p.amp_env(I, 0.008, 5.0, 0.0, 0.6)
    p.filt("A", "LP", 700, 0.6)
    p.route(VEL, CUT_A, 0.2)
    velocity(p, 0.08)

    # Honky-tonk: two piano waves detuned against each other.
    p = new("Honky Drift", mainGain=-11.0)
    single(p, I, builtin("Piano", 0.85), simSpeed=0.08, gain=level(-8))
    second_source(p)
    single(p, II, builtin("Piano", 0.85), simSpeed=0.11, gain=level(-8))
    detune(p, 18)
    for s in (I, II):
        p.amp_env(s, 0.001, 3.2, 0.0, 0.4)
    p.filt("A", "LP", 4000, 0.7)
    velocity(p, 0.1, sources=(I, II))

    # Electric piano body with a glittering FM bell on top.
    p = new("Crystal EP", stereoSpread=0.25)
    single(p, I, peak_real(partials([(1, 1.0), (2, 0.15), (3, 0.05)]), 0.85), simSpeed=0.05, gain=level(-8))
    p.amp_env(I, 0.002, 3.5, 0.0, 0.5)
    second_source(p)
    single(p, II, sine_wave(0.8), transpose=12, simSpeed=0.0, fmDepth=fm_depth(30), fmRatio=1.0, gain=level(-16))
    p.amp_env(II, 0.001, 0.8, 0.0, 0.4)
    p.filt("A", "LP", 8000, 0.7)
    velocity(p, 0.1, sources=(I, II))

    # Stage piano pushed into the master drive; velocity adds bark.
    p = new("Stage Tines", distortion=0.3, mainGain=-12.0)
    single(p, I, peak_real(tine_body, 0.85), simSpeed=0.07, preGain=drive(5), gain=level(-9))
    p.amp_env(I, 0.002, 3.0, 0.1, 0.4)
    p.filt("A", "LP12", 4000, 0.8)
    p.route(VEL, dest(D_PREGAIN, I), 0.12)
    p.lfo(1, "sine", 4.8, retrig=False).route(LFO1, dest(D_PAN, I), 0.25)
    velocity(p, 0.08)

    # Synth pluck: a dispersing packet (darker as it spreads) through a plucked resonant low-pass.
    p = new("Pluck Keys")
    density(p, I, packet(256, 12, 4, 1.2), simSpeed=0.35, gain=level(-7))
    p.amp_env(I, 0.001, 1.2, 0.0, 0.3)
    p.filt("A", "LP", 900, 2.5)
    filter_env(p, 0.0, 0.35, 0.0, 0.2, 0.45)
    velocity(p, 0.1)

    # Kalimba: a fluttering high tone with a click from a very narrow bump.
    p = new("Kalimba Spike")
    single(p, I, peak_real(partials([(1, 1.0), (3, 0.12), (6, 0.08)], travelling=False), 0.85), transpose=12,
           simSpeed=0.15, gain=level(-8))
    p.amp_env(I, 0.001, 1.0, 0.0, 0.6)
    second_source(p)
    density(p, II, packet(256, 4, 0, 1.2), transpose=12, simSpeed=0.0, gain=level(-14))
    p.amp_env(II, 0.001, 0.03, 0.0, 0.02)
    p.filt("A", "LP", 5000, 0.7)
    velocity(p, 0.1, sources=(I, II))

    # Hammered dulcimer: doubled saw courses over a diffraction grating that ripples their spectrum.
    p = new("Dulcimer Grating")
    for s, cents in ((I, -9), (II, 9)):
        if s == II:
            second_source(p)
        single(p, s, saw_wave(30, 0.8), simSpeed=0.12, fineTuning=cents / 100.0, gain=level(-10),
               potentialStrength=strength(0.01))
        p.place(s, (256, DG), grating=0.6)
        p.amp_env(s, 0.001, 2.2, 0.0, 0.8)
    p.filt("A", "BP", 2500, 0.5)
    velocity(p, 0.1, sources=(I, II))

    # Music box: a wide bump refocused again and again by a thin lens; brightness pulses as it rings.
    p = new("Music Box Lens", stereoSpread=0.4)
    density(p, I, packet(256, 40, 0, 1.1), transpose=24, simSpeed=0.2, gain=level(-9), potentialStrength=strength(0.6))
    p.place(I, (256, TL), lens=0.6)
    p.amp_env(I, 0.001, 1.4, 0.0, 1.5)
    p.filt("A", "LP", 9000, 0.7)

    # Pulse-width keys: the peak-width stage swept slowly makes a sine pulse-like and back.
    p = new("Soft Pulse Keys")
    single(p, I, sine_wave(0.95), simSpeed=0.0, peakWidth=0.6, gain=level(-7))
    p.amp_env(I, 0.005, 1.8, 0.4, 0.5)
    p.lfo(1, "tri", 0.6, retrig=False).route(LFO1, dest(D_WIDTH, I), 0.2)
    p.filt("A", "LP", 3000, 0.8)
    velocity(p, 0.1)

    # Hammer: a burst of shape FM at the strike, then a saw string under a velocity filter.
    p = new("Hammer Harmonics")
    single(p, I, saw_wave(24, 0.85), simSpeed=0.05, gain=level(-7))
    p.amp_env(I, 0.001, 3.0, 0.0, 0.4)
    p.env(2, 0.0, 0.08, 0.0, 0.05).route(ENV2, dest(D_FMDEPTH, I), 0.5)
    p.filt("A", "LP", 1000, 0.8)
    p.route(VEL, CUT_A, 0.3)
    velocity(p, 0.08)

    # Clavinet through an auto-wah.
    p = new("Vintage Clav Wah")
    single(p, I, packet(256, 20, 12, 0.9, "square"), collapseMode=1, collapseShape=SHAPE["square"],
           ampMode=AMP["normalize"], simSpeed=0.12, gain=level(-9))
    p.amp_env(I, 0.001, 1.0, 0.3, 0.12)
    p.filt("A", "BP", 900, 3.0)
    p.lfo(1, "tri", 1.6, retrig=True).route(LFO1, CUT_A, 0.18)
    velocity(p, 0.1)

    # Electric grand: piano wave plus a bright octave, a touch of drive.
    p = new("Electric Grand", distortion=0.1)
    single(p, I, builtin("Piano", 0.85), simSpeed=0.05, gain=level(-8))
    second_source(p)
    single(p, II, peak_real(partials([(h, 1.0 / h ** 0.8) for h in range(1, 9)]), 0.8), transpose=12,
           fineTuning=0.08, simSpeed=0.05, gain=level(-15))
    for s in (I, II):
        p.amp_env(s, 0.001, 3.8, 0.0, 0.35)
    p.filt("A", "LP", 2800, 0.7)
    p.route(VEL, CUT_A, 0.2)
    velocity(p, 0.08, sources=(I, II))

    # Soft mallets: a smoothed near-sine; each stroke lands a hair off pitch.
    p = new("Mellow Mallets")
    single(p, I, peak_real(partials([(1, 1.0), (3, 0.08)]), 0.85), simSpeed=0.03, waveSmooth=0.5, gain=level(-6))
    p.amp_env(I, 0.004, 1.4, 0.0, 0.9)
    p.filt("A", "LP", 1600, 0.7)
    p.route(SPRAY1, dest(D_PITCH, I), semitones(0.05))
    velocity(p, 0.12)

    # Bell tree: bright FM bells, every note a different brightness and place.
    p = new("Bell Tree Keys", stereoSpread=0.5)
    single(p, I, sine_wave(0.8), transpose=12, simSpeed=0.0, fmDepth=fm_depth(35), fmRatio=fm_ratio(6), gain=level(-11))
    p.amp_env(I, 0.001, 2.5, 0.0, 2.0)
    p.route(SPRAY1, dest(D_FMDEPTH, I), 0.1).route(SPRAY2, dest(D_PAN, I), 0.3)
    p.filt("A", "LP", 12000, 0.7)

    # Chorused electric piano: two bodies detuned and swept against each other.
    p = new("Chorus EP", stereoSpread=0.6)
    for s in (I, II):
        if s == II:
            second_source(p)
        single(p, s, peak_real(tine_body, 0.85), simSpeed=0.06, gain=level(-10))
        p.amp_env(s, 0.002, 3.5, 0.05, 0.5)
    detune(p, 8)
    p.lfo(1, "sine", 0.7, retrig=False).route(LFO1, dest(D_PITCH, I), semitones(0.08)).route(LFO1, dest(D_PITCH, II), -semitones(0.08))
    p.filt("A", "LP", 4500, 0.7)
    velocity(p, 0.1, sources=(I, II))

    # A packet kicked by a phase plate: its spectrum shifts as it spreads and comes back.
    p = new("Phase Plate Piano")
    density(p, I, packet(256, 16, 6, 1.2), simSpeed=0.1, gain=level(-8), potentialStrength=strength(0.1))
    p.place(I, (256, PP), plate=0.7)
    p.amp_env(I, 0.001, 3.0, 0.1, 0.5)
    p.filt("A", "LP", 3500, 0.7)
    p.route(VEL, CUT_A, 0.15)
    velocity(p, 0.1)


# ---------------------------------------------------------------------------------------------
# Basics: one clear waveform each, nothing moving


def basics(lib):
    def new(name):
        p = lib.new("Basics", name, mainGain=-12.0)
        p.both(edgeFade=0.0)
        p.src(I, simSpeed=0.0, gain=level(-6), preGain=drive(-3))
        p.amp_env(I, 0.003, 0.2, 1.0, 0.15)
        return p

    single(new("Basic Saw"), I, saw_wave(64, 0.9))
    single(new("Basic Pulse"), I, square_wave(63, 0.9))
    single(new("Basic Sine"), I, sine_wave(0.9))
    # The simulation at its plainest: a density bump moving through a trap.
    p = new("Basic Packet")
    density(p, I, packet(200, 20, 8, 1.2), simSpeed=0.25)
    centred_trap(p, I)


# ---------------------------------------------------------------------------------------------
# Pads: slow attacks, long releases, waves that keep evolving under their potentials


def pads(lib):
    def new(name, attack=0.6, release=2.2, spread=0.5, **glob):
        p = lib.new("Pads", name, activeVoices=VOICES[8], stereoSpread=spread, mainGain=-10.0)
        p.glob(**glob)
        p.amp_env(I, attack, 1.0, 0.85, release)
        p.amp_env(II, attack, 1.0, 0.85, release)
        return p

    # Interference of three plane waves: the density's peaks drift through each other.
    p = new("Superposition Pad")
    density(p, I, add(plane(1, 0.6), plane(3, 0.5), plane(5, 0.4)), simSpeed=0.18, gain=level(-9))
    second_source(p)
    density(p, II, add(plane(2, 0.6), plane(4, 0.5), plane(7, 0.4)), simSpeed=0.14, transpose=12, fineTuning=0.05,
            gain=level(-14))
    p.filt("A", "LP", 2500, 0.7)

    # Two saw strings rotated into each other a little every simulation cycle.
    p = new("Entangled Strings", attack=0.35, release=1.8, spread=0.6, zavrinMode=1, zavrinContinuous=1,
            zavrinAngle=angle(1.5))
    for s in (I, II):
        if s == II:
            second_source(p)
        single(p, s, saw_wave(40, 0.85), simSpeed=0.1, gain=level(-11))
    detune(p, 6)
    p.filt("A", "LP", 3000, 0.7)

    # A displaced packet swinging in a harmonic trap; the warp makes its position audible.
    p = new("Harmonic Oscillator")
    density(p, I, packet(200, 14, 0, 1.2), simSpeed=0.15, waveWarp=0.35, gain=level(-9))
    centred_trap(p, I, depth=0.5)
    second_source(p)
    density(p, II, packet(312, 14, 0, 1.2), simSpeed=0.15, waveWarp=0.65, transpose=-12, gain=level(-12))
    centred_trap(p, II, depth=0.5)
    p.filt("A", "LP", 2000, 0.7)

    # A choir wave in a double well, sung through two formant band-passes that drift between vowels.
    p = new("Double Well Choir", attack=0.5, release=2.5)
    single(p, I, builtin("Choir", 0.85), simSpeed=0.08, gain=level(-6), toFilterB=0.0, potentialStrength=strength(0.01))
    p.place(I, (256, DW), well=0.55)
    p.filt("A", "BP", 700, 4.0).filt("B", "BP", 1150, 4.0)
    p.lfo(1, "sine", 0.15, retrig=False).route(LFO1, CUT_A, 0.05).route(LFO1, CUT_B, -0.05)

    # A packet spreading through a lattice, the filter blooming open over two seconds.
    p = new("Lattice Bloom", attack=0.8)
    density(p, I, packet(256, 25, 16, 1.2), simSpeed=0.12, gain=level(-8), potentialStrength=strength(0.002))
    p.place(I, (128, LAT), (384, LAT), lattice=0.35)
    p.filt("A", "LP", 600, 1.2)
    filter_env(p, 2.0, 2.0, 0.6, 2.0, 0.35)

    # A packet bouncing between two spike barriers; noisy edges add haze.
    p = new("Tunneling Haze", attack=0.8, release=3.0)
    density(p, I, packet(256, 16, 12, 1.2), simSpeed=0.3, dirtyEdges=1, gain=level(-9), potentialStrength=strength(1.0))
    p.place(I, (160, SB), (352, SB), barrier=0.6)
    p.filt("A", "LP", 3000, 0.7)

    # Saw strings with real and imaginary part on left and right.
    p = new("Schrodinger Strings", attack=0.45, release=1.6, spread=0.3)
    for s in (I, II):
        if s == II:
            second_source(p)
        single(p, s, saw_wave(48, 0.85), stereoPlanes=1, simSpeed=0.1, gain=level(-11))
    detune(p, 10)
    vibrato(p, 4.8, 8)
    p.filt("A", "LP", 4000, 0.7)

    # A prism accelerates the wave: a chord of harmonies chirping slowly in stereo.
    p = new("Prism Light")
    single(p, I, builtin("Harmony", 0.85), stereoPlanes=1, simSpeed=0.08, gain=level(-8), potentialStrength=strength(0.01))
    p.place(I, (256, PR), prism=0.4)
    p.filt("A", "LP", 5000, 0.7)

    # Two packets meeting in an axicon's V, folded as the mean of both parts.
    p = new("Axicon Halo", spread=0.7)
    density(p, I, add(packet(180, 18, 5, 0.9), packet(332, 18, -5, 0.9)), mode="mean", amp="soft", preGain=drive(6),
            simSpeed=0.07, waveSmooth=0.3, gain=level(-8), potentialStrength=strength(0.01))
    p.place(I, (256, AX), axicon=0.5)
    p.filt("A", "LP", 3500, 0.7)

    # A cubic plate bends the packet along an accelerating path; a slow stretch wanders with it.
    p = new("Cubic Drift")
    density(p, I, packet(300, 22, -6, 1.2), simSpeed=0.15, gain=level(-9), potentialStrength=strength(0.05))
    p.place(I, (256, CP), cubic=0.45)
    p.lfo(2, "perlin", 0.2, retrig=False).route(LFO2, dest(D_STRETCH, I), 0.15)
    p.filt("A", "LP", 3000, 0.7)

    # The ocean wave under a chirped grating, very wide, the filter breathing.
    p = new("Chirp Aurora", spread=0.8)
    single(p, I, builtin("Ocean", 0.85), stereoPlanes=1, simSpeed=0.2, gain=level(-8), potentialStrength=strength(0.5))
    p.place(I, (256, CG), chirp=0.5)
    p.filt("A", "LP", 6000, 1.0)
    p.lfo(1, "sine", 0.07, retrig=False).route(LFO1, CUT_A, 0.15)

    # A wide bump focused again and again by a thin lens: brightness swells in a slow pulse.
    p = new("Thin Lens Focus")
    density(p, I, packet(256, 60, 0, 1.2), simSpeed=0.22, gain=level(-9), potentialStrength=strength(0.5))
    p.place(I, (256, TL), lens=0.45)
    p.filt("A", "LP", 4000, 0.7)

    # Warm partials under a phase plate, folded by softmax into a rounded, moving shape.
    p = new("Phase Plate Warmth", attack=0.7, release=2.5)
    density(p, I, partials([(h, 0.5 / h) for h in range(1, 7)]), mode="softmax", amp="soft", simSpeed=0.14,
            gain=level(-8), potentialStrength=strength(0.02))
    p.place(I, (256, PP), plate=0.55)
    p.filt("A", "LP", 1200, 0.7)

    # The played wave is the wave collapsed to a skew-saw packet at its peak; the speed drifts.
    p = new("Slow Collapse")
    density(p, I, add(packet(150, 20, 6, 1.0), packet(360, 30, -4, 0.8)), amp="soft", collapseMode=1,
            collapseShape=SHAPE["skewsaw"], simSpeed=0.1, gain=level(-8))
    p.lfo(1, "sine", 0.1, retrig=False).route(LFO1, dest(D_SPEED, I), 0.1)
    p.filt("A", "LP", 2500, 0.7)

    # Momentum collapse: a narrow band of the spectrum plays, glassy and stereo.
    p = new("Momentum Glass", release=3.0)
    single(p, I, saw_wave(40, 0.8), stereoPlanes=1, collapseMode=2, collapseShape=SHAPE["sine"], simSpeed=0.25,
           gain=level(-3))
    p.filt("A", "BP", 2200, 1.2)

    # Dark noise density in a low resonant filter that barely moves.
    p = new("Cold Vacuum", attack=1.0, release=3.5)
    density(p, I, noise_wave(11, 1, 12, 1.5, 1.2), dirtyEdges=1, simSpeed=0.2, gain=level(-8))
    p.filt("A", "LP", 450, 2.0)
    p.lfo(1, "sine", 0.05, retrig=False).route(LFO1, CUT_A, 0.1)

    # Saw and a packet averaged into one warm shape, chorused.
    p = new("Warm Density")
    density(p, I, add(saw_wave(30, 0.7), packet(256, 30, 3, 0.6)), mode="mean", amp="soft", simSpeed=0.12, gain=level(-8))
    second_source(p)
    density(p, II, add(saw_wave(30, 0.7), packet(256, 30, -3, 0.6)), mode="mean", amp="soft", simSpeed=0.1, gain=level(-10))
    detune(p, 7)
    p.filt("A", "LP", 1500, 0.7)

    # The evolution itself speeds up and slows down.
    p = new("Evolving Interference")
    density(p, I, add(plane(1, 0.6), plane(2, 0.5), plane(6, 0.4), plane(9, 0.3)), simSpeed=0.2, gain=level(-9))
    second_source(p)
    density(p, II, add(plane(1, 0.6), plane(4, 0.5), plane(5, 0.4)), simSpeed=0.2, transpose=-12, gain=level(-12))
    p.lfo(1, "tri", 0.08, retrig=False).route(LFO1, dest(D_SPEED, I), 0.15).route(LFO1, dest(D_SPEED, II), -0.15)
    p.filt("A", "LP", 3000, 0.7)

    # A choir doubled and spread; the mod wheel opens it.
    p = new("Orbital Choir", attack=0.5, release=2.5, spread=0.6)
    for s in (I, II):
        if s == II:
            second_source(p)
        single(p, s, builtin("Choir", 0.85), stereoPlanes=1, simSpeed=0.1, gain=level(-10))
    detune(p, 9)
    vibrato(p, 5.0, 10)
    p.filt("A", "LP", 1800, 0.9)
    p.route(MODW, CUT_A, 0.3)

    # A saw pad whose ladder low-pass opens over three seconds.
    p = new("Wavefunction Sweep", attack=0.4, release=2.0)
    single(p, I, saw_wave(50, 0.85), simSpeed=0.08, gain=level(-8))
    second_source(p)
    single(p, II, saw_wave(50, 0.85), simSpeed=0.09, gain=level(-9))
    detune(p, 5)
    p.filt("A", "LP24", 400, 2.0)
    filter_env(p, 3.0, 2.0, 0.8, 2.0, 0.45)

    # Noise-shaped packets in a fast, noisy-edged simulation: foam.
    p = new("Quantum Foam", attack=0.7, spread=1.0)
    density(p, I, add(packet(128, 20, 4, 1.0, "noise"), packet(384, 20, -4, 1.0, "noise")), dirtyEdges=1,
            simSpeed=0.5, gain=level(-9))
    p.filt("A", "BP", 2000, 0.8)

    # The simulation runs forward and back, so the timbre goes and returns.
    p = new("Spin Echo")
    density(p, I, packet(256, 18, 10, 1.2), simSpeed=0.2, gain=level(-9), potentialStrength=strength(0.002))
    p.place(I, (128, LAT), (384, LAT), lattice=0.3)
    p.lfo(1, "rect", 0.25, retrig=True).route(LFO1, dest(D_REVERSE, I), 0.3)
    p.filt("A", "LP", 3000, 0.7)

    # Each wave's phase modulated by the other's density.
    p = new("Cross Phase Pad", zavrinMode=2, zavrinAB=coupling(0.3), zavrinBA=coupling(0.3))
    single(p, I, saw_wave(40, 0.85), simSpeed=0.12, gain=level(-10))
    second_source(p)
    density(p, II, packet(256, 24, 6, 1.2), simSpeed=0.15, gain=level(-11))
    detune(p, 5)
    p.filt("A", "LP", 3000, 0.7)

    # Strings stretched to and fro: a slow formant sweep.
    p = new("Stretch Field")
    single(p, I, builtin("Strings", 0.85), simSpeed=0.08, gain=level(-7))
    p.lfo(1, "sine", 0.2, retrig=False).route(LFO1, dest(D_STRETCH, I), 0.25)
    p.filt("A", "LP", 4000, 0.7)

    # A harmony wave warped very slowly over a sub.
    p = new("Glacier Warp", attack=0.9, release=3.0, spread=0.8)
    single(p, I, builtin("Harmony", 0.85), simSpeed=0.06, gain=level(-8))
    p.lfo(2, "sine", 0.11, retrig=False).route(LFO2, dest(D_WARP, I), 0.2)
    second_source(p)
    single(p, II, sine_wave(0.8), transpose=-12, simSpeed=0.0, gain=level(-14))
    p.filt("A", "LP", 2000, 0.7)

    # The trap's ground state: a stationary bump, steady and pure, softened by the filter.
    p = new("Night Eigenstate")
    density(p, I, packet(256, 6.7, 0, 1.2), simSpeed=0.2, gain=level(-8))
    centred_trap(p, I, trap=0.25, depth=0.5)
    vibrato(p, 4.5, 6, sources=(I,))
    p.filt("A", "LP", 900, 0.8)


# ---------------------------------------------------------------------------------------------
# Bass: an octave down, mostly mono with glide; saved before the band-limit switches existed


def bass(lib):
    def new(name, voices=1, glide_seconds=0.0, **glob):
        p = lib.new("Bass", name, created=("0.1.0", 256), mainGain=-9.0)
        p.with_bandlimit = False
        p.glob(activeVoices=VOICES[voices], **glob)
        if voices == 1:
            mono(p, glide_seconds)
        p.both(transpose=-12, edgeFade=0.0)
        return p

    # A sine with a little second harmonic: round, in tune, glides.
    p = new("Ground State Bass", glide_seconds=0.04)
    single(p, I, peak_real(partials([(1, 1.0), (2, 0.3)]), 0.9), simSpeed=0.0, gain=level(-4))
    p.amp_env(I, 0.002, 0.8, 0.7, 0.12)
    p.filt("A", "LP", 800, 0.7)

    # A packet oscillating in a trap, so every note wobbles in brightness; plucked ladder filter.
    p = new("Trap Bass", voices=4)
    density(p, I, packet(230, 10, 0, 1.2), simSpeed=0.25, gain=level(-5))
    centred_trap(p, I)
    p.amp_env(I, 0.001, 0.6, 0.6, 0.1)
    p.filt("A", "LP24", 350, 2.0)
    filter_env(p, 0.0, 0.25, 0.1, 0.1, 0.4)

    # Acid: saw into a screaming ladder, envelope and accent on the cutoff, some drive.
    p = new("Acid Wavefunction", glide_seconds=0.08, distortion=0.35, mainGain=-13.0)
    single(p, I, saw_wave(60, 0.85), simSpeed=0.05, gain=level(-6))
    p.amp_env(I, 0.001, 0.5, 0.8, 0.08)
    p.filt("A", "LP24", 300, 12.0)
    filter_env(p, 0.0, 0.18, 0.0, 0.1, 0.45)
    p.route(VEL, CUT_A, 0.2)

    # A sub-octave sine under a packet tunnelling through a barrier.
    p = new("Tunnel Sub")
    single(p, I, sine_wave(0.9), transpose=-12, simSpeed=0.0, gain=level(-4))
    p.amp_env(I, 0.003, 0.5, 0.9, 0.15)
    second_source(p)
    density(p, II, packet(200, 10, 14, 1.2), simSpeed=0.35, transpose=0, gain=level(-16), potentialStrength=strength(1.0))
    p.place(II, (256, SB), barrier=0.5)
    p.amp_env(II, 0.003, 0.5, 0.7, 0.15)
    p.filt("A", "LP", 1200, 0.7)

    # The wave collapsed to a square packet, plucked.
    p = new("Collapse Pluck Bass", voices=4)
    density(p, I, packet(256, 18, 6, 1.2), amp="soft", preGain=drive(6), collapseMode=1, collapseShape=SHAPE["square"],
            simSpeed=0.2, gain=level(-5))
    p.amp_env(I, 0.001, 0.5, 0.3, 0.1)
    p.filt("A", "LP", 600, 1.2)
    filter_env(p, 0.0, 0.2, 0.0, 0.1, 0.35)

    # A sine folded over itself; the fold deepens with the attack and settles: growl.
    p = new("Fold Bass")
    single(p, I, sine_wave(0.9), simSpeed=0.0, ampMode=AMP["fold"], preGain=drive(8), gain=level(-7))
    p.amp_env(I, 0.001, 0.6, 0.8, 0.1)
    filter_env(p, 0.0, 0.3, 0.2, 0.1, 0.15, target=dest(D_PREGAIN, I))
    p.filt("A", "LP", 1200, 0.8)

    # Reese: two detuned saws swapping energy through a slow beam rotation.
    p = new("Reese Entangle", zavrinMode=1, zavrinContinuous=1, zavrinAngle=angle(1.0))
    for s in (I, II):
        if s == II:
            second_source(p)
        single(p, s, saw_wave(50, 0.85), simSpeed=0.06, gain=level(-9))
        p.amp_env(s, 0.003, 0.5, 0.9, 0.12)
    detune(p, 15)
    p.filt("A", "LP24", 500, 1.5)

    # Wobble: a lattice-shaped saw through a ladder swept in eighths.
    p = new("Wobble Lattice")
    single(p, I, saw_wave(50, 0.85), simSpeed=0.05, gain=level(-7), potentialStrength=strength(0.001))
    p.place(I, (128, LAT), (384, LAT), lattice=0.2)
    p.amp_env(I, 0.002, 0.4, 0.9, 0.1)
    p.filt("A", "LP24", 400, 6.0)
    p.lfo(1, "sine", sync="8n", retrig=True).route(LFO1, CUT_A, 0.3)

    # Finger bass: a few harmonics, a soft pluck on the filter.
    p = new("Finger Bass", voices=4)
    single(p, I, peak_real(partials([(1, 1.0), (2, 0.5), (3, 0.25), (4, 0.12)]), 0.9), simSpeed=0.03, gain=level(-4))
    p.amp_env(I, 0.002, 1.2, 0.35, 0.08)
    p.filt("A", "LP", 900, 0.8)
    filter_env(p, 0.0, 0.15, 0.0, 0.1, 0.15)
    velocity(p, 0.1)

    # Slap: a grating-rippled saw with a snapping filter and a click.
    p = new("Slap Grating", voices=4)
    single(p, I, saw_wave(40, 0.85), simSpeed=0.2, gain=level(-5), potentialStrength=strength(0.01))
    p.place(I, (256, DG), grating=0.5)
    p.amp_env(I, 0.001, 0.9, 0.4, 0.1)
    second_source(p)
    density(p, II, packet(256, 4, 0, 1.2), transpose=12, simSpeed=0.0, gain=level(-12))
    p.amp_env(II, 0.0005, 0.03, 0.0, 0.02)
    p.filt("A", "LP", 700, 1.0)
    filter_env(p, 0.0, 0.06, 0.0, 0.05, 0.5)
    velocity(p, 0.12, sources=(I, II))

    # Rubbery: a packet in a double well, long glides.
    p = new("Rubber Potential", glide_seconds=0.15)
    density(p, I, packet(210, 16, 4, 1.2), simSpeed=0.1, gain=level(-5), potentialStrength=strength(0.05))
    p.place(I, (256, DW), well=0.6)
    p.amp_env(I, 0.003, 0.6, 0.8, 0.1)
    p.filt("A", "LP", 1000, 3.0)

    # A chirped packet in momentum space: deep and vocal.
    p = new("Deep Momentum")
    single(p, I, saw_wave(30, 0.85), collapseMode=2, collapseShape=SHAPE["chirp"], simSpeed=0.15, gain=level(-5))
    p.amp_env(I, 0.003, 0.6, 0.8, 0.12)
    p.filt("A", "LP", 400, 1.5)

    # Sync-like sweep: the shape FM's ratio glides down with the envelope.
    p = new("Sync Bass")
    single(p, I, saw_wave(40, 0.85), simSpeed=0.0, fmDepth=fm_depth(40), fmRatio=fm_ratio(2), gain=level(-7))
    p.amp_env(I, 0.001, 0.5, 0.8, 0.1)
    filter_env(p, 0.0, 0.35, 0.0, 0.1, 0.4, target=dest(D_FMRATIO, I))
    p.filt("A", "LP", 2000, 0.8)

    # Hollow odd harmonics through a two-pole ladder.
    p = new("Hollow Square Bass", glide_seconds=0.03)
    single(p, I, square_wave(31, 0.85), simSpeed=0.0, gain=level(-6))
    p.amp_env(I, 0.002, 0.6, 0.8, 0.1)
    p.filt("A", "LP12", 1100, 1.2)

    # Compressed and driven, peaks narrowed in sixteenths.
    p = new("Growl Compress", distortion=0.2, mainGain=-11.0)
    single(p, I, saw_wave(40, 0.85), simSpeed=0.1, ampMode=AMP["compress"], compressThreshold=-30.0, preGain=drive(10),
           gain=level(-10))
    p.amp_env(I, 0.002, 0.5, 0.9, 0.1)
    p.lfo(1, "tri", sync="16n", retrig=True).route(LFO1, dest(D_WIDTH, I), 0.2)
    p.filt("A", "LP", 1500, 1.0)

    # Stretch and cutoff swept together in eighths.
    p = new("Dubstep Stretch")
    single(p, I, saw_wave(50, 0.85), simSpeed=0.05, gain=level(-7))
    p.amp_env(I, 0.002, 0.5, 0.9, 0.1)
    p.lfo(1, "ramp", sync="8n", retrig=True).route(LFO1, dest(D_STRETCH, I), 0.4).route(LFO1, CUT_A, 0.2)
    p.filt("A", "LP24", 700, 4.0)

    # Analog mono: saw with a square sub, ladder and envelope.
    p = new("Analog Mono", glide_seconds=0.05)
    single(p, I, saw_wave(60, 0.85), simSpeed=0.0, gain=level(-7))
    second_source(p)
    single(p, II, square_wave(31, 0.85), transpose=-24, simSpeed=0.0, gain=level(-12))
    for s in (I, II):
        p.amp_env(s, 0.002, 0.6, 0.8, 0.1)
    p.filt("A", "LP24", 600, 3.0)
    filter_env(p, 0.0, 0.3, 0.2, 0.1, 0.3)

    # A square in six levels: chip bass.
    p = new("Bit Bass", voices=4)
    single(p, I, square_wave(31, 0.85), simSpeed=0.0, waveStep=steps(6), gain=level(-9))
    p.amp_env(I, 0.001, 0.4, 0.7, 0.05)
    p.filt("A", "LP", 3000, 0.7)

    # Two densities modulating each other's phase.
    p = new("Cross Bass", zavrinMode=2, zavrinAB=coupling(0.6), zavrinBA=coupling(-0.4))
    density(p, I, packet(256, 14, 4, 1.2), simSpeed=0.2, gain=level(-8))
    second_source(p)
    density(p, II, packet(256, 20, -6, 1.2), simSpeed=0.25, gain=level(-9))
    for s in (I, II):
        p.amp_env(s, 0.002, 0.5, 0.8, 0.1)
    p.filt("A", "LP", 1000, 1.0)

    # Smooth, round, low.
    p = new("Smooth Operator", glide_seconds=0.06)
    single(p, I, saw_wave(20, 0.85), simSpeed=0.0, waveSmooth=0.6, gain=level(-4))
    p.amp_env(I, 0.004, 0.8, 0.9, 0.15)
    p.filt("A", "LP", 500, 0.7)

    # Pulse-width modulation from the peak-width stage.
    p = new("Pulse Width Bass")
    single(p, I, sine_wave(0.95), simSpeed=0.0, peakWidth=0.35, ampMode=AMP["hard"], preGain=drive(6), gain=level(-9))
    p.amp_env(I, 0.002, 0.5, 0.85, 0.1)
    p.lfo(1, "sine", 0.5, retrig=False).route(LFO1, dest(D_WIDTH, I), 0.15)
    p.filt("A", "LP", 1500, 0.8)

    # Harder notes are brighter and more metallic.
    p = new("Velocity Bass", voices=4)
    single(p, I, saw_wave(30, 0.85), simSpeed=0.0, fmRatio=fm_ratio(2), gain=level(-6))
    p.amp_env(I, 0.001, 0.7, 0.6, 0.1)
    p.filt("A", "LP", 500, 1.0)
    p.route(VEL, CUT_A, 0.35).route(VEL, dest(D_FMDEPTH, I), 0.2)
    velocity(p, 0.08)

    # The warp pulls the saw's shape with each note.
    p = new("Warp Bass")
    single(p, I, saw_wave(40, 0.85), simSpeed=0.0, gain=level(-7))
    p.amp_env(I, 0.002, 0.6, 0.8, 0.1)
    filter_env(p, 0.0, 0.4, 0.0, 0.1, 0.3, target=dest(D_WARP, I))
    p.filt("A", "LP", 1400, 1.0)

    # A kick-like pitch drop into a sub.
    p = new("Thump Bass", voices=4)
    single(p, I, sine_wave(0.9), simSpeed=0.0, gain=level(-4))
    p.amp_env(I, 0.001, 0.7, 0.6, 0.1)
    p.env(2, 0.0, 0.05, 0.0, 0.03).route(ENV2, dest(D_PITCH, I), semitones(24))
    p.filt("A", "LP", 600, 0.7)

    # Higher notes open the filter.
    p = new("Key Track Bass", voices=4)
    density(p, I, packet(256, 12, 6, 1.2), simSpeed=0.1, gain=level(-6))
    centred_trap(p, I, depth=0.4)
    p.amp_env(I, 0.002, 0.6, 0.8, 0.1)
    p.filt("A", "LP12", 500, 1.0)
    p.route(KEY, CUT_A, 0.3)

    # The trap's ground state two octaves down, with a breath of noise at the attack. Saved after
    # the band-limit switches came.
    p = new("Eigen Sub")
    p.created = ("0.1.1", 257)
    p.with_bandlimit = True
    density(p, I, packet(256, 6.7, 0, 1.2), transpose=-12, simSpeed=0.2, gain=level(-5))
    centred_trap(p, I)
    p.amp_env(I, 0.003, 0.5, 0.9, 0.2)
    second_source(p)
    density(p, II, noise_wave(21, 8, 60, 0.5, 1.2), transpose=0, simSpeed=0.6, gain=level(-16))
    p.amp_env(II, 0.001, 0.08, 0.0, 0.05)
    p.filt("A", "LP", 700, 0.7)


# ---------------------------------------------------------------------------------------------
# Xtra: leads, plucks, rhythmic and synthetic colours, effects


def xtra(lib):
    def new(name, voices=8, **glob):
        p = lib.new("Xtra", name, activeVoices=VOICES[voices], mainGain=-10.0)
        p.glob(**glob)
        return p

    # Mono lead: saw and square, vibrato, mod wheel and pressure open it.
    p = new("Particle Lead", voices=1, portamento=glide(0.06), distortion=0.15)
    single(p, I, saw_wave(50, 0.85), simSpeed=0.05, gain=level(-8))
    second_source(p)
    single(p, II, square_wave(31, 0.85), simSpeed=0.05, gain=level(-11))
    detune(p, 5)
    for s in (I, II):
        p.amp_env(s, 0.005, 0.5, 0.9, 0.2)
    p.filt("A", "LP", 2500, 2.0)
    vibrato(p, 5.5, 14)
    p.route(MODW, CUT_A, 0.3).route(AFTER, CUT_A, 0.2)

    # Hard-sync-like lead: the shape FM sweeps down with each note.
    p = new("Quantum Sync Lead", voices=1, portamento=glide(0.04))
    single(p, I, saw_wave(50, 0.85), simSpeed=0.0, fmDepth=fm_depth(30), fmRatio=fm_ratio(2), gain=level(-8))
    p.amp_env(I, 0.003, 0.5, 0.9, 0.2)
    filter_env(p, 0.0, 0.6, 0.1, 0.2, 0.5, target=dest(D_FMRATIO, I))
    p.filt("A", "LP", 4000, 1.0)
    vibrato(p, 5.0, 10, sources=(I,))

    # Every pluck lands at its own brightness and place.
    p = new("Uncertainty Pluck", stereoSpread=0.3)
    density(p, I, packet(256, 10, 6, 1.2), simSpeed=0.3, gain=level(-7))
    p.amp_env(I, 0.001, 0.6, 0.0, 0.3)
    p.filt("A", "LP", 1500, 2.0)
    filter_env(p, 0.0, 0.2, 0.0, 0.1, 0.3)
    p.route(SPRAY1, CUT_A, 0.2).route(SPRAY2, dest(D_PAN, I), 0.3)

    # The wave is reset to its start every sixteenth and disperses again: a pulse from one held chord.
    p = new("Auto Reinit Arp")
    density(p, I, packet(256, 6, 10, 1.2), simSpeed=0.6, autoReinit=1, autoReinitSync=1,
            autoReinitTimeSync=SYNC["16n"], gain=level(-8))
    p.amp_env(I, 0.002, 0.3, 0.8, 0.3)
    p.filt("A", "LP", 3000, 1.5)

    # Eighth-note resets of a stepped lattice wave.
    p = new("Tick Tock Reinit")
    single(p, I, packet(256, 12, 20, 1.0), ampMode=AMP["normalize"], simSpeed=0.5, waveStep=steps(10), autoReinit=1,
           autoReinitSync=1, autoReinitTimeSync=SYNC["8n"], gain=level(-10), potentialStrength=strength(0.005))
    p.place(I, (128, LAT), (384, LAT), lattice=0.5)
    p.amp_env(I, 0.002, 0.3, 0.8, 0.2)
    p.filt("A", "BP", 1800, 1.0)

    # A lattice saw chopped into sixteenths.
    p = new("Gated Lattice")
    single(p, I, saw_wave(40, 0.85), simSpeed=0.1, gain=level(-6), potentialStrength=strength(0.001))
    p.place(I, (128, LAT), (384, LAT), lattice=0.4)
    p.amp_env(I, 0.002, 0.3, 0.9, 0.2)
    p.lfo(1, "rect", sync="16n", retrig=True).route(LFO1, dest(D_GAIN, I), 0.2)
    p.filt("A", "LP", 4000, 0.8)

    # A zap: the pitch falls three octaves as a packet tunnels out of its cage.
    p = new("Laser Tunnel")
    density(p, I, packet(256, 8, 30, 1.2), simSpeed=0.5, gain=level(-9), potentialStrength=strength(1.0))
    p.place(I, (220, SB), (292, SB), barrier=0.5)
    p.amp_env(I, 0.001, 0.4, 0.0, 0.2)
    p.env(1, 0.0, 0.35, 0.0, 0.1).route(ENV1, dest(D_PITCH, I), semitones(36))
    p.filt("A", "LP", 8000, 0.7)

    # Sample-and-hold on steps and warp: glitching in sixteenths.
    p = new("Glitch Steps")
    single(p, I, saw_wave(40, 0.85), simSpeed=0.1, waveStep=steps(16), gain=level(-8))
    p.amp_env(I, 0.002, 0.4, 0.9, 0.2)
    p.lfo(1, "noise", sync="16n", retrig=True).route(LFO1, dest(D_STEPS, I), 0.4).route(LFO1, dest(D_WARP, I), 0.2)
    p.filt("A", "LP", 5000, 0.7)

    # A noise riser.
    p = new("Noise Sweep", stereoSpread=0.6)
    density(p, I, noise_wave(5, 1, 100, 0.3, 1.2), dirtyEdges=1, simSpeed=0.7, gain=level(-8))
    p.amp_env(I, 0.3, 1.0, 0.9, 1.0)
    p.filt("A", "BP", 1000, 4.0)
    filter_env(p, 0.6, 1.0, 0.8, 1.0, 0.4)

    # A narrow pulse ringing a resonator.
    p = new("Resonant Ping")
    density(p, I, packet(256, 3, 0, 1.2), simSpeed=0.0, gain=level(-6))
    p.amp_env(I, 0.001, 0.5, 0.0, 0.3)
    p.filt("A", "Res", 1800, 8.0)
    p.route(KEY, CUT_A, 0.25)

    # Chiptune: a four-level square with a fast vibrato.
    p = new("Chiptune Square", voices=4)
    single(p, I, square_wave(15, 0.85), simSpeed=0.0, waveStep=steps(4), gain=level(-12))
    p.amp_env(I, 0.001, 0.2, 0.8, 0.05)
    vibrato(p, 7.0, 20, sources=(I,))
    p.filt("A", "LP", 8000, 0.7)

    # Brass: the filter and the soft clip swell with each note.
    p = new("Brass Field")
    single(p, I, saw_wave(50, 0.85), simSpeed=0.05, gain=level(-7))
    p.amp_env(I, 0.04, 0.4, 0.85, 0.2)
    p.filt("A", "LP12", 900, 0.9)
    filter_env(p, 0.06, 0.4, 0.6, 0.2, 0.3)
    p.route(ENV1, dest(D_PREGAIN, I), 0.1)
    vibrato(p, 5.2, 6, sources=(I,))

    # String ensemble: two stereo saw sections wandering against each other.
    p = new("Strings Ensemble", stereoSpread=0.7)
    for s in (I, II):
        if s == II:
            second_source(p)
        single(p, s, saw_wave(48, 0.85), stereoPlanes=1, simSpeed=0.08, gain=level(-11))
        p.amp_env(s, 0.25, 1.0, 0.9, 0.8)
    detune(p, 9)
    p.lfo(1, "sine", 0.6, retrig=False).route(LFO1, dest(D_PITCH, I), semitones(0.06))
    p.lfo(2, "sine", 0.9, retrig=False).route(LFO2, dest(D_PITCH, II), semitones(0.06))
    p.filt("A", "LP", 5000, 0.7)

    # Flute: a sine with breath noise through a band-pass on filter B.
    p = new("Flute Packet")
    single(p, I, sine_wave(0.85), simSpeed=0.0, gain=level(-7))
    p.amp_env(I, 0.08, 0.3, 0.9, 0.25)
    second_source(p)
    density(p, II, noise_wave(17, 20, 120, 0.2, 1.2), simSpeed=0.8, toFilterA=-70.0, toFilterB=0.0, gain=level(-14))
    p.amp_env(II, 0.05, 0.3, 0.6, 0.2)
    p.filt("A", "LP", 6000, 0.7).filt("B", "BP", 2500, 1.5)
    vibrato(p, 5.0, 8, sources=(I,))

    # A saw sung through two formants that wander between vowels.
    p = new("Vocal Formant")
    single(p, I, saw_wave(50, 0.85), simSpeed=0.05, gain=level(-4), toFilterB=0.0)
    p.amp_env(I, 0.05, 0.5, 0.9, 0.3)
    p.filt("A", "BP", 600, 5.0).filt("B", "BP", 1800, 5.0)
    p.lfo(1, "tri", 0.3, retrig=False).route(LFO1, CUT_A, 0.06).route(LFO1, CUT_B, 0.08)
    vibrato(p, 5.0, 10, sources=(I,))

    # Perlin noise stretching and warping a packet: a scanner from a film.
    p = new("Sci-Fi Scanner", stereoSpread=0.5)
    density(p, I, packet(256, 10, 8, 1.2), simSpeed=0.2, gain=level(-9))
    p.amp_env(I, 0.05, 0.5, 0.9, 0.6)
    p.lfo(1, "perlin", 0.4, retrig=False).route(LFO1, dest(D_STRETCH, I), 0.3)
    p.lfo(2, "perlin", 0.7, retrig=False).route(LFO2, dest(D_WARP, I), 0.3)
    p.filt("A", "LP", 5000, 1.0)

    # Wind chimes: bright bells, each a different brightness and place, long tails.
    p = new("Wind Chimes", stereoSpread=0.8)
    single(p, I, sine_wave(0.8), transpose=24, simSpeed=0.0, fmDepth=fm_depth(25), fmRatio=fm_ratio(5), gain=level(-13))
    p.amp_env(I, 0.001, 3.0, 0.0, 3.0)
    p.route(SPRAY1, dest(D_FMDEPTH, I), 0.15).route(SPRAY2, dest(D_PAN, I), 0.4)
    p.filt("A", "LP", 12000, 0.7)

    # A plucked packet through a tremolo.
    p = new("Tremolo Guitar")
    single(p, I, packet(256, 30, 8, 1.0), simSpeed=0.15, gain=level(-5))
    p.amp_env(I, 0.001, 1.8, 0.2, 0.5)
    p.lfo(1, "sine", 6.0, retrig=False).route(LFO1, dest(D_GAIN, I), 0.1)
    p.filt("A", "LP", 2500, 0.8)

    # Sitar: a prism bends a buzzing wave through a band-pass.
    p = new("Sitar Prism")
    single(p, I, saw_wave(60, 0.85), simSpeed=0.2, fmDepth=fm_depth(8), fmRatio=fm_ratio(7), gain=level(-7),
           potentialStrength=strength(0.01))
    p.place(I, (256, PR), prism=0.5)
    p.amp_env(I, 0.001, 2.5, 0.1, 0.5)
    p.filt("A", "BP", 1500, 1.2)

    # Steel drum: an FM tone at twice its rate, short.
    p = new("Steel Drum")
    single(p, I, sine_wave(0.85), simSpeed=0.0, fmDepth=fm_depth(22), fmRatio=fm_ratio(2), gain=level(-8))
    p.amp_env(I, 0.001, 0.9, 0.0, 0.4)
    filter_env(p, 0.0, 0.3, 0.3, 0.2, 0.2, target=dest(D_FMDEPTH, I))
    p.filt("A", "LP", 6000, 0.7)

    # Pizzicato strings.
    p = new("Pizzicato")
    single(p, I, saw_wave(40, 0.85), simSpeed=0.05, gain=level(-6))
    p.amp_env(I, 0.001, 0.25, 0.0, 0.15)
    p.filt("A", "LP", 2000, 0.8)
    velocity(p, 0.1)

    # Ring-modulated colour: two waves a fifth apart phase-modulating each other.
    p = new("Ring Mod Cross", zavrinMode=2, zavrinAB=coupling(1.0), zavrinBA=coupling(-1.0))
    density(p, I, packet(256, 20, 3, 1.2), simSpeed=0.2, gain=level(-9))
    second_source(p)
    density(p, II, packet(256, 14, 9, 1.2), transpose=7, simSpeed=0.2, gain=level(-10))
    for s in (I, II):
        p.amp_env(s, 0.005, 0.8, 0.7, 0.3)
    p.filt("A", "LP", 4000, 0.7)

    # Two waves trading places every simulation cycle: a buzzing mono lead.
    p = new("Beam Splitter Lead", voices=1, portamento=glide(0.05), zavrinMode=1, zavrinContinuous=1,
            zavrinAngle=angle(90.0))
    single(p, I, saw_wave(40, 0.85), simSpeed=0.05, gain=level(-9))
    second_source(p)
    single(p, II, square_wave(25, 0.85), simSpeed=0.05, gain=level(-9))
    for s in (I, II):
        p.amp_env(s, 0.005, 0.4, 0.9, 0.2)
    p.filt("A", "LP", 3000, 1.5)
    vibrato(p, 5.5, 10)

    # Random pitches in sixteenths from one held chord.
    p = new("Sample Hold Bleeps")
    single(p, I, square_wave(15, 0.85), simSpeed=0.0, gain=level(-10))
    p.amp_env(I, 0.002, 0.3, 0.8, 0.2)
    p.lfo(1, "noise", sync="16n", retrig=True).route(LFO1, dest(D_PITCH, I), semitones(12))
    p.filt("A", "Res", 2000, 3.0)

    # Supersaw: two stereo saw sections far apart.
    p = new("Detuned Supersaw", stereoSpread=0.8)
    for s in (I, II):
        if s == II:
            second_source(p)
        single(p, s, saw_wave(60, 0.85), stereoPlanes=1, simSpeed=0.06, gain=level(-12))
        p.amp_env(s, 0.01, 0.5, 0.9, 0.4)
    detune(p, 20)
    p.filt("A", "LP", 6000, 0.7)

    # A whistle: a pure high tone in a trap with a wide vibrato.
    p = new("Whistle Trap")
    density(p, I, packet(256, 40, 0, 1.1), transpose=24, simSpeed=0.1, gain=level(-10))
    centred_trap(p, I, depth=0.3)
    p.amp_env(I, 0.05, 0.3, 0.9, 0.2)
    vibrato(p, 6.0, 25, sources=(I,))
    p.filt("A", "LP", 8000, 0.7)

    # The filter envelope repeats endlessly in eighths of a second: a sequence from one chord.
    p = new("Stepped Filter Seq")
    single(p, I, saw_wave(50, 0.85), simSpeed=0.05, gain=level(-6))
    p.amp_env(I, 0.002, 0.3, 0.9, 0.2)
    p.env(1, 0.0, 0.125, 0.0, 0.05, reps=17).route(ENV1, CUT_A, 0.4)
    p.filt("A", "LP24", 500, 5.0)

    # The simulation runs backwards and restarts every 800 ms.
    p = new("Reverse Evolution")
    density(p, I, packet(256, 14, 8, 1.2), simReverse=1, simSpeed=0.3, autoReinit=1, autoReinitSync=0,
            autoReinitTimeMs=auto_ms(800), gain=level(-9), potentialStrength=strength(0.02))
    p.place(I, (128, LAT), (384, LAT), lattice=0.3)
    p.amp_env(I, 0.05, 0.5, 0.9, 0.5)
    p.filt("A", "LP", 4000, 0.8)


# ---------------------------------------------------------------------------------------------
# Insanity: the simulation pushed to its limits; quieter master to leave headroom


def insanity(lib):
    def new(name, voices=8, **glob):
        p = lib.new("Insanity", name, activeVoices=VOICES[voices], mainGain=-14.0)
        p.glob(**glob)
        p.amp_env(I, 0.01, 1.0, 0.9, 0.5)
        p.amp_env(II, 0.01, 1.0, 0.9, 0.5)
        return p

    p = new("Wavefunction Meltdown")
    density(p, I, packet(256, 10, 20, 1.2), amp="fold", preGain=drive(15), simSpeed=1.0, simFramerate=RES["H"],
            gain=level(-10), potentialStrength=strength(1.0))
    p.place(I, (128, LAT), (256, LAT), (384, LAT), lattice=0.6)
    p.filt("A", "LP", 5000, 0.7)

    p = new("Infinite Collapse")
    density(p, I, packet(256, 12, 12, 1.2), collapseMode=2, collapseShape=SHAPE["noise"], simSpeed=0.7, gain=level(-10))
    p.filt("A", "LP", 6000, 0.7)

    p = new("Entropy Engine")
    density(p, I, noise_wave(31, 1, 60, 0.7, 1.2), dirtyEdges=1, simSpeed=0.5, gain=level(-10))
    p.lfo(1, "noise", 8.0, retrig=False).route(LFO1, dest(D_SPEED, I), 0.4)
    p.filt("A", "LP", 5000, 0.7)

    p = new("Tunnel Vision")
    density(p, I, packet(256, 8, 25, 1.2), simSpeed=0.8, gain=level(-10), potentialStrength=strength(1.0))
    p.place(I, *[(x, SB) for x in (40, 120, 200, 312, 392, 472)], barrier=0.6)
    p.lfo(1, "rect", 2.0, retrig=True).route(LFO1, dest(D_REVERSE, I), 0.3)
    p.filt("A", "LP", 6000, 0.7)

    p = new("Heisenberg Riot", stereoSpread=0.6)
    single(p, I, saw_wave(40, 0.85), simSpeed=0.3, gain=level(-10))
    p.route(SPRAY1, dest(D_PITCH, I), semitones(7)).route(SPRAY2, dest(D_WARP, I), 0.3)
    p.route(SPRAY1, dest(D_STRETCH, I), -0.3).route(SPRAY2, dest(D_FMDEPTH, I), 0.4).route(SPRAY2, dest(D_PAN, I), 0.4)
    p.filt("A", "LP", 6000, 0.7)

    p = new("Chaos Coupling", zavrinMode=2, zavrinContinuous=1, zavrinAB=coupling(1.0), zavrinBA=coupling(-1.0))
    density(p, I, packet(200, 14, 10, 1.2), simSpeed=0.6, gain=level(-10))
    second_source(p)
    density(p, II, packet(312, 10, -14, 1.2), simSpeed=0.6, transpose=12, gain=level(-12))
    p.filt("A", "LP", 5000, 0.7)

    p = new("Quantum Feedback", zavrinMode=1, zavrinContinuous=1, zavrinAngle=angle(10.0))
    single(p, I, saw_wave(40, 0.85), simSpeed=0.4, gain=level(-10))
    second_source(p)
    density(p, II, packet(256, 10, 10, 1.2), simSpeed=0.4, gain=level(-10))
    p.lfo(1, "sine", 0.3, retrig=False).route(LFO1, Z_ANGLE, 0.3)
    p.filt("A", "LP", 5000, 0.7)

    p = new("Black Hole")
    density(p, I, packet(180, 10, 0, 1.2), simSpeed=0.5, gain=level(-8))
    centred_trap(p, I, trap=1.0, depth=1.0)
    p.env(1, 2.0, 1.0, 1.0, 1.0).route(ENV1, dest(D_PITCH, I), -semitones(24))
    p.filt("A", "LP", 700, 3.0)

    p = new("Glitch Potential")
    single(p, I, packet(256, 20, 16, 1.0), ampMode=AMP["hard"], preGain=drive(6), waveStep=steps(8), simSpeed=0.6,
           gain=level(-12), potentialStrength=strength(1.0))
    p.place(I, *[(x, SB) for x in range(32, 512, 64)], barrier=0.5)
    p.lfo(1, "noise", sync="32n", retrig=True).route(LFO1, dest(D_WARP, I), 0.4).route(LFO1, dest(D_STEPS, I), 0.3)
    p.filt("A", "LP", 7000, 0.7)

    p = new("Fold Singularity")
    single(p, I, sine_wave(0.9), ampMode=AMP["fold"], preGain=drive(12), simSpeed=0.3, gain=level(-12))
    p.lfo(1, "tri", 0.5, retrig=True).route(LFO1, dest(D_PREGAIN, I), 0.2)
    p.filt("A", "LP", 5000, 0.7)

    p = new("Power Tower")
    density(p, I, add(packet(200, 20, 4, 1.5), plane(3, 0.8)), mode="r^i", amp="soft", simSpeed=0.3, gain=level(-12))
    p.filt("A", "LP", 5000, 0.7)

    p = new("Log Storm")
    density(p, I, add(packet(256, 24, 6, 1.2), plane(2, 0.5)), mode="log", amp="soft", preGain=drive(-10), simSpeed=0.4,
            gain=level(-12))
    p.filt("A", "LP", 5000, 0.7)

    p = new("Modulo Shredder")
    density(p, I, add(saw_wave(20, 1.5), plane(1, 0.6)), mode="r%i", amp="soft", simSpeed=0.35, gain=level(-13))
    p.filt("A", "LP", 6000, 0.7)

    p = new("Angle Grinder", distortion=0.6, mainGain=-18.0)
    density(p, I, add(packet(256, 16, 12, 1.0), plane(1, 0.7)), mode="angle", amp="soft", simSpeed=0.5, gain=level(-10))
    p.filt("A", "LP", 6000, 0.7)

    p = new("Harmonic Mean Horror")
    density(p, I, add(packet(256, 20, 5, 1.2), plane(2, 0.6)), mode="hm", amp="hard", simSpeed=0.4, gain=level(-14))
    p.filt("A", "LP", 5000, 0.7)

    p = new("Ratio Error")
    density(p, I, add(packet(256, 18, 7, 1.0), plane(1, 0.9)), mode="r/i", amp="hard", simSpeed=0.3, gain=level(-14))
    p.filt("A", "LP", 5000, 0.7)

    p = new("Alien Transmission", stereoSpread=0.5)
    single(p, I, sine_wave(0.85), simSpeed=0.0, fmDepth=fm_depth(20), gain=level(-10))
    p.lfo(1, "sine", 0.7, retrig=False).route(LFO1, dest(D_FMDEPTH, I), 0.5)
    p.lfo(2, "perlin", 0.3, retrig=False).route(LFO2, dest(D_FMRATIO, I), 0.4)
    p.filt("A", "LP", 8000, 0.7)

    p = new("Particle Accelerator")
    density(p, I, packet(256, 10, 10, 1.2), simSpeed=0.1, gain=level(-10))
    p.env(1, 1.5, 1.0, 1.0, 1.0).route(ENV1, dest(D_SPEED, I), 0.6).route(ENV1, dest(D_PITCH, I), semitones(12))
    p.filt("A", "LP", 6000, 0.7)

    p = new("Dimensional Rift", stereoSpread=0.7)
    single(p, I, saw_wave(40, 0.85), stereoPlanes=1, simSpeed=0.7, gain=level(-11), potentialStrength=strength(1.0))
    p.place(I, (170, CG), (340, CP), chirp=0.7, cubic=0.7)
    p.filt("A", "LP", 7000, 0.7)

    p = new("Broken Time")
    density(p, I, packet(256, 12, 14, 1.2), simSpeed=0.6, gain=level(-10), potentialStrength=strength(0.8))
    p.place(I, (128, DW), (384, DW), well=0.7)
    p.lfo(1, "rect", sync="8n", retrig=True).route(LFO1, dest(D_REVERSE, I), 0.4)
    p.filt("A", "LP", 6000, 0.7)

    p = new("Event Horizon")
    single(p, I, saw_wave(40, 0.85), simSpeed=0.2, waveStretch=0.05, waveWarp=0.9, gain=level(-10))
    p.env(1, 0.0, 1.5, 0.0, 0.5).route(ENV1, dest(D_STRETCH, I), 0.9).route(ENV1, dest(D_WARP, I), -0.8)
    p.filt("A", "LP", 6000, 0.7)

    p = new("Decoherence")
    density(p, I, packet(256, 8, 16, 1.2), amp="soft", preGain=drive(10), waveDamp=0.4, simSpeed=0.5, autoReinit=1,
            autoReinitSync=0, autoReinitTimeMs=auto_ms(150), gain=level(-6))
    p.filt("A", "LP", 6000, 0.7)

    p = new("Zero Point Noise", stereoSpread=0.8)
    density(p, I, noise_wave(41, 1, 200, 0.0, 1.2), dirtyEdges=1, simSpeed=0.9, gain=level(-12))
    p.lfo(1, "perlin", 0.5, retrig=False).route(LFO1, CUT_A, 0.3)
    p.filt("A", "BP", 1500, 2.0)

    p = new("Strange Attractor", stereoSpread=0.5)
    density(p, I, packet(256, 12, 8, 1.2), simSpeed=0.4, gain=level(-10), potentialStrength=strength(0.7))
    p.place(I, (256, HT), (128, SB), (384, SB), trap=0.4, barrier=0.45)
    p.lfo(1, "perlin", 0.6, retrig=False).lfo(2, "perlin", 1.1, retrig=False)
    p.route(LFO1, dest(D_SPEED, I), 0.3).route(LFO2, dest(D_POTENTIAL, I), -0.4).route(LFO1, dest(D_WARP, I), 0.3)
    p.route(LFO2, dest(D_STRETCH, I), 0.3).route(LFO1, CUT_A, 0.2)
    p.filt("A", "LP", 4000, 1.5)

    p = new("Overdrive Universe", distortion=1.0, mainGain=-22.0)
    single(p, I, saw_wave(40, 0.85), ampMode=AMP["fold"], preGain=drive(10), simSpeed=0.4, gain=level(-8))
    p.filt("A", "LP", 4000, 1.0)

    p = new("Schrodinger Cat Scream", mainGain=-16.0)
    single(p, I, saw_wave(30, 0.85), transpose=24, simSpeed=0.3, gain=level(-14))
    p.filt("A", "Res", 3000, 6.0)
    vibrato(p, 7.0, 60, sources=(I,))
    p.route(KEY, CUT_A, 0.2)

    p = new("Multiverse Split", stereoSpread=1.0, zavrinMode=1, zavrinContinuous=1, zavrinAngle=angle(45.0))
    single(p, I, saw_wave(40, 0.85), stereoPlanes=1, simSpeed=0.5, gain=level(-11))
    second_source(p)
    single(p, II, square_wave(25, 0.85), stereoPlanes=1, simSpeed=0.5, transpose=-12, gain=level(-12))
    p.filt("A", "LP", 5000, 0.7)


# ---------------------------------------------------------------------------------------------
# User: the default state itself


class DefaultState:
    """"Init" in category "User": the file the program loads as its default state."""

    name, category = "Init", "User"
    waves, routes = [], {}

    def xml(self):
        with open(INIT_STATE, encoding="utf-8") as f:
            return f.read()


def user(lib):
    lib.presets.append(DefaultState())


def define_presets(layout, destinations):
    lib = Library(layout, destinations)
    for category in (keys, basics, xtra, pads, user, insanity, bass):
        category(lib)
    for p in lib.presets:
        if p.name in LEVEL_TRIM_DB:
            p.glob(mainGain=min(10.0, p.values["mainGain_"] + LEVEL_TRIM_DB[p.name]))
    return lib.presets


# ---------------------------------------------------------------------------------------------


def check(presets, layout):
    ids = {ident for ident, _ in layout}
    for required in ("bandlimit_I", "bandlimit_II", "iPhaseWave_I", "iPhaseWave_II", "editRevision"):
        if required not in ids:
            sys.exit("the layout has no parameter " + required)
    seen = set()
    for p in presets:
        if p.name in seen:
            sys.exit("two presets named " + p.name)
        seen.add(p.name)
        if p.category not in CATEGORIES:
            sys.exit("%s: no category %s" % (p.name, p.category))
        for re, im in p.waves:
            if any(not math.isfinite(x) for x in re + im):
                sys.exit(p.name + ": a wave is not finite")
    for category in CATEGORIES:
        if not any(p.category == category for p in presets):
            sys.exit("no preset in " + category)


def write_archive(presets, path):
    with zipfile.ZipFile(path, "w") as archive:
        for category in CATEGORIES:
            folder = zipfile.ZipInfo(category + "/", ZIP_TIME)
            folder.external_attr = (0o40755 << 16) | 0x10
            archive.writestr(folder, b"")
            for p in presets:
                if p.category == category:
                    entry = zipfile.ZipInfo("%s/%s.quorvanePreset" % (category, p.name), ZIP_TIME)
                    entry.external_attr = 0o100644 << 16
                    archive.writestr(entry, p.xml().encode("utf-8"), zipfile.ZIP_DEFLATED, 9)


def main():
    dump = sys.argv[1] if len(sys.argv) > 1 else resource_paths.DEFAULT_DUMP
    layout = read_layout(dump)
    presets = define_presets(layout, read_destinations(dump))
    check(presets, layout)
    write_archive(presets, OUTPUT)
    print("wrote %d presets to %s" % (len(presets), os.path.relpath(OUTPUT, ROOT)))


if __name__ == "__main__":
    main()
