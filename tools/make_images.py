#!/usr/bin/python3
"""Draws the editor's PNG artwork into src/resources/images/.

- bg.png (1536 x 1024): the main panel's face. It is stretched over the 1035 x 690 main panel,
  so this script lays its plates out from the panel's own layout at scale 1 and multiplies by
  1536 / 1035. The wave display's window is cut out (transparent), so that what the panel
  paints beneath (the LCD background and the two guide lines) shows through around the view.
- lcdRing.png (441 x 248): the bezel drawn over the wave view, which covers it exactly.
- lcdFrame.png (794 x 533): the frame around the modulation map; its window sits where the map
  lies inside the frame's bounds at scale 1.
- logo.png (1085 x 42): the product name, set in the embedded Michroma face.
- light0_0.png .. light7_1.png (1536 x 1024 each): the activity lights, stretched over a whole
  source panel (which has the main panel's bounds). Eight segments of a light guide that runs
  round the centre housing, clockwise from the top; suffix _0 in source I's colour, _1 in
  source II's. Nothing of a light falls inside the centre housing, so none covers the display.

Needs Debian's python3 with python3-pil (Pillow, built with FreeType). The fonts must be in
place first (tools/fetch_fonts.sh). The build never runs this script; its outputs are committed.
Every random texture uses a fixed seed, so a re-run draws the same pictures.
"""

import math
import os
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

import resource_paths

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = resource_paths.out("images")
MICHROMA = os.path.join(ROOT, "src", "resources", "fonts", "Michroma-Regular.ttf")

BG_SIZE = (1536, 1024)
MAIN_SIZE = (1035, 690)
K = BG_SIZE[0] / MAIN_SIZE[0]  # the same in both directions: both are 3:2

SOURCE_COLOURS = ((0xED, 0x9D, 0xE4), (0xA7, 0xCF, 0x93))
WAVE_A = (0x62, 0xCD, 0xC5)
SS = 4  # supersampling of drawn shapes


# --- layout of the main panel at scale 1 (the panels' own formulas) -------------------------

def layout():
    w, h = MAIN_SIZE
    p = lambda f: round(f * w)
    q = lambda f: round(f * h)
    rects = {}
    # Source panel.
    cw = p(0.287)
    cx = w // 2 - cw // 2 - p(0.001)
    rects["tools"] = (cx, h // 2 + q(0.01) - q(0.421) // 2, cw, q(0.421))
    rects["display"] = (cx, h // 2 + q(0.01) - q(0.242) // 2, cw, q(0.242))
    u, top, lw, lh = p(0.023), q(0.038), p(0.144), q(0.181)
    b = u + lw + p(0.012)
    c = lw + p(0.043)
    d, e, rh = u + p(0.005), p(0.23), q(0.242)
    row2 = top + lh + q(0.026)
    row3 = row2 + rh + q(0.023)
    rects["general"] = (u, top, lw, lh)
    rects["simulation"] = (b + p(0.001), top, c, lh)
    rects["values"] = (d, row2, e, rh)
    rects["save"] = (w - u - e, row2, e, rh)
    rects["reinit"] = (u, q(0.781), lw, lh - q(0.009))
    rects["mix"] = (b, q(0.781), c, lh - q(0.009))
    rects["settings"] = (d, row3, e, rh + q(0.002))
    # Main panel.
    a, gw, r, gh = round(0.038 * h), round(0.145 * w), round(0.975 * w), round(0.181 * h)
    gx = r - gw
    fw = gw + round(0.043 * w)
    fx = gx - fw - round(0.013 * w)
    zw, zh = round(0.215 * w), round(0.214 * h)
    rects["filter"] = (fx, a, fw, gh)
    rects["global"] = (gx, a, gw, gh)
    rects["zavrin"] = (r - zw, a + gh + zh + round(0.076 * h), zw, zh)
    rects["modulation"] = (fx + round(0.004 * w), round(0.711 * h), fw + gw + round(0.008 * w), round(0.243 * h))
    top2 = round(0.043 * h)
    c2 = w // 2 + round(0.001 * w)
    sx, fsx = c2 - round(0.114 * w), c2 + round(0.114 * w) - 44
    rects["selectors"] = (sx, top2, fsx + 44 - sx, 48)
    lw2 = round(0.2 * w)
    rects["logo"] = (round(0.4 * w), round(0.9354 * h), lw2, round(lw2 * 42 / 1085))
    return rects


def to_bg(rect, grow=0.0):
    x, y, w, h = rect
    return ((x - grow) * K, (y - grow) * K, (x + w + grow) * K, (y + h + grow) * K)


# --- drawing helpers -------------------------------------------------------------------------

def shape_mask(size, draw, ss=SS):
    """An antialiased 8-bit mask: draw(ImageDraw, scale) paints 255 on a supersampled canvas."""
    big = Image.new("L", (size[0] * ss, size[1] * ss), 0)
    draw(ImageDraw.Draw(big), ss)
    return big.resize(size, Image.LANCZOS)


def rounded(box, radius):
    def draw(d, s):
        d.rounded_rectangle([v * s for v in box], radius=radius * s, fill=255)
    return draw


def solid(size, colour):
    return Image.new("RGBA", size, colour + (255,) if len(colour) == 3 else colour)


def paint(canvas, colour, mask, opacity=1.0):
    """Composites a flat colour through a mask onto an RGBA canvas."""
    layer = solid(canvas.size, colour)
    if opacity != 1.0:
        mask = mask.point(lambda v: int(v * opacity + 0.5))
    layer.putalpha(mask)
    canvas.alpha_composite(layer)


def vertical_gradient(size, top, bottom):
    column = Image.new("RGBA", (1, size[1]))
    for y in range(size[1]):
        t = y / max(1, size[1] - 1)
        column.putpixel((0, y), tuple(int(round(a + (b - a) * t)) for a, b in zip(top, bottom)) + (255,))
    return column.resize(size, Image.BILINEAR)


def grain(size, seed, amount, streak=1):
    """Fine texture around mid-grey: 128 is neutral. A streak above 1 stretches it sideways,
    which reads as brushed metal."""
    rng = random.Random(seed)
    small = (max(1, size[0] // streak), size[1])
    data = bytes(max(0, min(255, int(128 + rng.gauss(0, amount)))) for _ in range(small[0] * small[1]))
    img = Image.frombytes("L", small, data)
    return img.resize(size, Image.BILINEAR) if streak > 1 else img


def apply_grain(canvas, texture):
    """Lightens or darkens the canvas by the texture's offset from mid-grey."""
    rgb = canvas.convert("RGB")
    light = texture.point(lambda v: max(0, v - 128))
    dark = texture.point(lambda v: max(0, 128 - v))
    rgb = ImageChops.add(rgb, Image.merge("RGB", (light,) * 3))
    rgb = ImageChops.subtract(rgb, Image.merge("RGB", (dark,) * 3))
    out = rgb.convert("RGBA")
    out.putalpha(canvas.getchannel("A"))
    return out


def inner_shadow(size, box, radius, depth, opacity):
    """Shadow cast inward from the edge of a rounded box (as seen in a recess)."""
    inside = shape_mask(size, rounded(box, radius))
    blurred = inside.filter(ImageFilter.GaussianBlur(depth))
    shade = ImageChops.subtract(inside, blurred)
    return shade.point(lambda v: min(255, int(v * 2.2 * opacity)))


def outer_glow(mask, radius, gain):
    return mask.filter(ImageFilter.GaussianBlur(radius)).point(lambda v: min(255, int(v * gain)))


def screw(canvas, cx, cy, r, angle):
    size = canvas.size
    paint(canvas, (0, 0, 0), outer_glow(shape_mask(size, lambda d, s: d.ellipse(
        [(cx - r) * s, (cy - r + 1.5) * s, (cx + r) * s, (cy + r + 1.5) * s], fill=255)), 1.5, 1.0), 0.7)
    head = shape_mask(size, lambda d, s: d.ellipse([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s], fill=255))
    face = vertical_gradient(size, (92, 98, 106), (38, 42, 48))
    face.putalpha(head)
    canvas.alpha_composite(face)
    dx, dy = math.cos(angle) * r * 0.72, math.sin(angle) * r * 0.72
    slot = shape_mask(size, lambda d, s: d.line([(cx - dx) * s, (cy - dy) * s, (cx + dx) * s, (cy + dy) * s],
                                                 fill=255, width=int(r * 0.32 * s)))
    paint(canvas, (18, 20, 23), slot)


def plate(canvas, box, radius):
    """A raised plate: soft drop shadow, a slightly lighter face, lit top edge, dark bottom edge."""
    size = canvas.size
    x0, y0, x1, y1 = box
    face = shape_mask(size, rounded(box, radius))
    paint(canvas, (0, 0, 0), outer_glow(face, 7, 1.0).transform(size, Image.AFFINE, (1, 0, 0, 0, 1, -4)), 0.55)
    plate_face = vertical_gradient(size, (33, 37, 43), (24, 27, 32))
    plate_face.putalpha(face)
    canvas.alpha_composite(plate_face)
    top_lip = ImageChops.subtract(face, shape_mask(size, rounded((x0, y0 + 1.6, x1, y1), radius)))
    bottom_lip = ImageChops.subtract(face, shape_mask(size, rounded((x0, y0, x1, y1 - 1.6), radius)))
    paint(canvas, (120, 132, 142), top_lip, 0.55)
    paint(canvas, (0, 0, 0), bottom_lip, 0.8)
    inset = 9
    paint(canvas, (0, 0, 0), shape_mask(size, lambda d, s: d.rounded_rectangle(
        [(x0 + inset) * s, (y0 + inset) * s, (x1 - inset) * s, (y1 - inset) * s],
        radius=max(1, radius - inset) * s, outline=255, width=int(1.2 * s))), 0.25)


# --- the light guide round the centre housing --------------------------------------------------

def housing_box(rects):
    return to_bg(rects["tools"], grow=5)


def guide_path(rects):
    """Points of the light guide, clockwise from the top centre, in bg pixels."""
    x0, y0, x1, y1 = to_bg(rects["tools"], grow=12)
    r = 22.0
    pts = []
    cxm = (x0 + x1) / 2
    corners = [((x1 - r, y0 + r), -90), ((x1 - r, y1 - r), 0), ((x0 + r, y1 - r), 90), ((x0 + r, y0 + r), 180)]
    pts.append((cxm, y0))
    for (cx, cy), start in corners:
        for i in range(25):
            a = math.radians(start + 90 * i / 24)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    pts.append((cxm, y0))
    return pts


def path_piece(points, start, end):
    """The part of a polyline between two fractions of its length."""
    lengths = [0.0]
    for a, b in zip(points, points[1:]):
        lengths.append(lengths[-1] + math.dist(a, b))
    total = lengths[-1]
    lo, hi = start * total, end * total
    out = []
    for i in range(len(points) - 1):
        a, b = points[i], points[i + 1]
        la, lb = lengths[i], lengths[i + 1]
        if lb < lo or la > hi or lb == la:
            continue
        t0 = max(0.0, (lo - la) / (lb - la))
        t1 = min(1.0, (hi - la) / (lb - la))
        pa = (a[0] + (b[0] - a[0]) * t0, a[1] + (b[1] - a[1]) * t0)
        pb = (a[0] + (b[0] - a[0]) * t1, a[1] + (b[1] - a[1]) * t1)
        if not out:
            out.append(pa)
        out.append(pb)
    return out


def stroke_mask(size, points, width):
    def draw(d, s):
        scaled = [(x * s, y * s) for x, y in points]
        d.line(scaled, fill=255, width=int(width * s), joint="curve")
        for x, y in (scaled[0], scaled[-1]):
            rr = width * s / 2
            d.ellipse([x - rr, y - rr, x + rr, y + rr], fill=255)
    return shape_mask(size, draw, ss=2)


# --- bg.png ----------------------------------------------------------------------------------

def make_background(rects):
    size = BG_SIZE
    canvas = vertical_gradient(size, (27, 31, 36), (15, 17, 21))
    canvas = apply_grain(canvas, grain(size, 1, 3.5, streak=64))
    canvas = apply_grain(canvas, grain(size, 2, 2.5))

    # Soft light from above, darker corners.
    vignette = Image.new("L", size, 0)
    ImageDraw.Draw(vignette).ellipse([-300, -420, size[0] + 300, size[1] + 260], fill=255)
    vignette = ImageChops.invert(vignette.filter(ImageFilter.GaussianBlur(160)))
    paint(canvas, (0, 0, 0), vignette, 0.55)

    for name in ("general", "simulation", "values", "settings", "reinit", "mix", "save",
                 "filter", "global", "zavrin", "modulation"):
        x0, y0, x1, y1 = to_bg(rects[name], grow=6)
        if name == "zavrin":
            # The coupling panel's box reaches into the modulation pages below it; its
            # plate stops short of theirs.
            y1 = min(y1, to_bg(rects["modulation"], grow=6)[1] - 10)
        plate(canvas, (x0, y0, x1, y1), 12)
    plate(canvas, to_bg(rects["selectors"], grow=5), 10)

    # The centre housing: a deep recess that holds the cursor tools and the display.
    hx0, hy0, hx1, hy1 = housing_box(rects)
    house = shape_mask(size, rounded((hx0, hy0, hx1, hy1), 16))
    recess = vertical_gradient(size, (7, 9, 12), (11, 13, 17))
    recess = apply_grain(recess, grain(size, 3, 4))
    recess.putalpha(house)
    canvas.alpha_composite(recess)
    paint(canvas, (0, 0, 0), inner_shadow(size, (hx0, hy0, hx1, hy1), 16, 9, 1.0), 0.9)
    rim = ImageChops.subtract(shape_mask(size, rounded((hx0 - 2, hy0 - 2, hx1 + 2, hy1 + 2), 18)), house)
    paint(canvas, (70, 80, 90), rim, 0.6)
    # Faint horizontal lines, as on an instrument's screen glass.
    lines = Image.new("L", size, 0)
    ld = ImageDraw.Draw(lines)
    for y in range(int(hy0), int(hy1), 3):
        ld.line([(hx0, y), (hx1, y)], fill=255)
    paint(canvas, (40, 60, 66), ImageChops.multiply(lines, house), 0.09)

    # The light guide: a frosted channel that the activity lights shine through.
    guide = guide_path(rects)
    paint(canvas, (0, 0, 0), stroke_mask(size, guide, 9), 0.85)
    paint(canvas, (48, 56, 64), stroke_mask(size, guide, 4.5), 0.9)
    paint(canvas, (90, 104, 116), stroke_mask(size, [(x, y - 1.2) for x, y in guide], 1.2), 0.35)

    # The display window, with a bevelled lip round it.
    dx0, dy0, dx1, dy1 = to_bg(rects["display"], grow=3)
    lip = (dx0 - 7, dy0 - 7, dx1 + 7, dy1 + 7)
    lip_mask = shape_mask(size, rounded(lip, 14))
    bevel = vertical_gradient(size, (12, 14, 17), (64, 72, 80))
    bevel.putalpha(lip_mask)
    canvas.alpha_composite(bevel)
    paint(canvas, (0, 0, 0), shape_mask(size, rounded((lip[0] + 2, lip[1] + 2, lip[2] - 2, lip[3] - 2), 12)), 1.0)
    window = shape_mask(size, rounded((dx0, dy0, dx1, dy1), 8))
    canvas.putalpha(ImageChops.subtract(canvas.getchannel("A"), window))

    # Thin engraved rules either side of the logo.
    lx0, ly0, lx1, ly1 = to_bg(rects["logo"])
    ym = (ly0 + ly1) / 2
    for xa, xb in ((lx0 - 170, lx0 - 18), (lx1 + 18, lx1 + 170)):
        paint(canvas, (0, 0, 0), stroke_mask(size, [(xa, ym + 1), (xb, ym + 1)], 1.4), 0.8)
        paint(canvas, (96, 108, 118), stroke_mask(size, [(xa, ym), (xb, ym)], 1.0), 0.5)

    # Rack screws in the four corners.
    rng = random.Random(5)
    for cx, cy in ((22, 22), (size[0] - 22, 22), (22, size[1] - 22), (size[0] - 22, size[1] - 22)):
        screw(canvas, cx, cy, 8, rng.uniform(0, math.pi))
    return canvas


# --- lights ------------------------------------------------------------------------------------

def make_light(rects, index, colour):
    size = BG_SIZE
    guide = guide_path(rects)
    gap = 0.006
    piece = path_piece(guide, index / 8 + gap, (index + 1) / 8 - gap)
    core = stroke_mask(size, piece, 3.2)
    body = stroke_mask(size, piece, 7)
    light = Image.new("RGBA", size, (0, 0, 0, 0))
    paint(light, colour, outer_glow(body, 28, 5.0), 0.5)
    paint(light, colour, outer_glow(body, 9, 2.6), 0.9)
    paint(light, colour, body, 1.0)
    white = tuple(int(c + (255 - c) * 0.7) for c in colour)
    paint(light, white, core, 1.0)
    # Nothing of a light falls into the centre housing (and so onto the display).
    house = shape_mask(size, rounded(housing_box(rects), 16))
    light.putalpha(ImageChops.subtract(light.getchannel("A"), house))
    return light


# --- lcdRing.png -------------------------------------------------------------------------------

def make_ring():
    size = (441, 248)
    w, h = size
    ring = Image.new("RGBA", size, (0, 0, 0, 0))
    outer = Image.new("L", size, 255)
    inner_box = (9, 9, w - 9, h - 9)
    inner = shape_mask(size, rounded(inner_box, 12))
    band = ImageChops.subtract(outer, inner)
    metal = vertical_gradient(size, (58, 64, 72), (14, 16, 19))
    metal = apply_grain(metal, grain(size, 7, 6, streak=12))
    metal.putalpha(band)
    ring.alpha_composite(metal)
    # A dark step at the glass edge and the shadow the bezel throws onto the glass.
    edge = ImageChops.subtract(shape_mask(size, rounded((7, 7, w - 7, h - 7), 13)), inner)
    paint(ring, (0, 0, 0), edge, 0.9)
    paint(ring, (0, 0, 0), inner_shadow(size, inner_box, 12, 10, 1.0), 0.75)
    # A faint reflection on the glass, upper left.
    glare = Image.new("L", size, 0)
    ImageDraw.Draw(glare).polygon([(9, 9), (w * 0.42, 9), (w * 0.18, h * 0.55), (9, h * 0.7)], fill=255)
    glare = ImageChops.multiply(glare.filter(ImageFilter.GaussianBlur(22)), inner)
    paint(ring, (200, 235, 245), glare, 0.07)
    # A thin cool line where the glass meets the bezel.
    glass_edge = ImageChops.subtract(inner, shape_mask(size, rounded((10, 10, w - 10, h - 10), 11)))
    paint(ring, WAVE_A, glass_edge, 0.35)
    return ring


# --- lcdFrame.png ------------------------------------------------------------------------------

def make_frame():
    size = (794, 533)
    w, h = size
    # The window is where the map lies inside the frame's bounds at scale 1 (the frame is drawn
    # centred and shrunk to fit its bounds, so the sides are thin and the lower band is wide).
    window = (10, 30, w - 4, h - 61)
    frame = Image.new("RGBA", size, (0, 0, 0, 0))
    body = shape_mask(size, rounded((0, 0, w, h), 14))
    metal = vertical_gradient(size, (44, 49, 56), (18, 20, 24))
    metal = apply_grain(metal, grain(size, 9, 7, streak=16))
    metal.putalpha(body)
    frame.alpha_composite(metal)
    lit = ImageChops.subtract(body, shape_mask(size, rounded((0, 3, w, h), 14)))
    paint(frame, (130, 142, 152), lit, 0.6)
    dark = ImageChops.subtract(body, shape_mask(size, rounded((0, 0, w, h - 3), 14)))
    paint(frame, (0, 0, 0), dark, 0.9)
    lip = ImageChops.multiply(body, shape_mask(size, rounded((window[0] - 3, window[1] - 3, window[2] + 3, window[3] + 3), 8)))
    paint(frame, (4, 5, 7), lip, 1.0)
    glass_edge = ImageChops.subtract(lip, shape_mask(size, rounded((window[0] - 1, window[1] - 1, window[2] + 1, window[3] + 1), 6)))
    paint(frame, WAVE_A, glass_edge, 0.35)
    hole = shape_mask(size, rounded(window, 5))
    frame.putalpha(ImageChops.subtract(frame.getchannel("A"), hole))
    # Label and screws in the lower band.
    font = ImageFont.truetype(MICHROMA, 22)
    label = "MODULATION"
    tracking = 9
    widths = [font.getlength(ch) for ch in label]
    total = sum(widths) + tracking * (len(label) - 1)
    x = (w - total) / 2
    y = h - 61 + (61 - 22) / 2 - 4
    draw = ImageDraw.Draw(frame)
    for ch, cw in zip(label, widths):
        draw.text((x, y + 1.5), ch, font=font, fill=(0, 0, 0, 200))
        draw.text((x, y), ch, font=font, fill=(150, 162, 172, 255))
        x += cw + tracking
    rng = random.Random(11)
    for cx in (34, w - 34):
        screw(frame, cx, h - 31, 10, rng.uniform(0, math.pi))
    return frame


# --- logo.png ----------------------------------------------------------------------------------

def make_logo():
    size = (1085, 42)
    w, h = size
    logo = Image.new("RGBA", size, (0, 0, 0, 0))
    font = ImageFont.truetype(MICHROMA, 34)
    text = "QUORVANE"
    tracking = 22
    widths = [font.getlength(ch) for ch in text]
    total = sum(widths) + tracking * (len(text) - 1)
    left, top, right, bottom = font.getbbox("QUORVANE")
    x = (w - total) / 2
    y = (h - (bottom - top)) / 2 - top
    text_mask = Image.new("L", size, 0)
    draw = ImageDraw.Draw(text_mask)
    for ch, cw in zip(text, widths):
        draw.text((x, y), ch, font=font, fill=255)
        x += cw + tracking
    paint(logo, WAVE_A, outer_glow(text_mask, 5, 1.0), 0.45)
    letters = vertical_gradient(size, (246, 250, 252), (176, 188, 196))
    letters.putalpha(text_mask)
    logo.alpha_composite(letters)
    # Rules that fade out towards both ends.
    x0, x1 = (w - total) / 2 - 30, (w + total) / 2 + 30
    rule = Image.new("L", size, 0)
    rd = ImageDraw.Draw(rule)
    for xa, xb, fade_left in ((14, x0, True), (x1, w - 14, False)):
        n = int(xb - xa)
        for i in range(n):
            t = i / max(1, n - 1)
            v = int(255 * (t if fade_left else 1.0 - t) ** 1.5)
            rd.line([(xa + i, h / 2 - 1), (xa + i, h / 2 + 1)], fill=v)
    paint(logo, (200, 214, 222), rule, 0.8)
    return logo


def main():
    os.makedirs(OUT, exist_ok=True)
    rects = layout()
    make_background(rects).save(os.path.join(OUT, "bg.png"), optimize=True)
    make_ring().save(os.path.join(OUT, "lcdRing.png"), optimize=True)
    make_frame().save(os.path.join(OUT, "lcdFrame.png"), optimize=True)
    make_logo().save(os.path.join(OUT, "logo.png"), optimize=True)
    for source, colour in enumerate(SOURCE_COLOURS):
        for k in range(8):
            make_light(rects, k, colour).save(os.path.join(OUT, "light%d_%d.png" % (k, source)), optimize=True)
    print("wrote 20 images into %s" % OUT)


if __name__ == "__main__":
    main()
