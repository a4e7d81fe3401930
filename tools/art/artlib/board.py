"""Pictures of the board: balls, bombs, specials, boss, UFOs, container."""

import math

from . import creatures as C
from .core import (Doc, blob_path, circle, darken, ellipse, f, group, lighten, mix, path, polygon, rect,
                   rng, rounded_rect_path, rounded_star_path, star_points)
from .text import digit_scale, word

BALL = 144           # canvas of every ball-sized board picture
MID = BALL / 2
R = C.R

BOMB_COLOURS = [  # S, M, L: band colour and its dark line
    ("#36e0cf", "#0f7f86"),
    ("#ffae33", "#a85a08"),
    ("#ff5aa8", "#a01460"),
]

OUTLINE = "#2a1a4a"


def centred(doc, inner, cx=MID, cy=MID, s=1.0):
    doc.add(group(inner, transform=f"translate({f(cx)} {f(cy)})" + (f" scale({f(s)})" if s != 1 else "")))


# [SECTION] colour balls ------------------------------------------------------------


def ball(kind):
    d = Doc(BALL, BALL, f"{kind} nibbo")
    centred(d, C.creature(d, kind))
    return d


def ball_front(kind):
    d = Doc(BALL, BALL, f"{kind} nibbo, closed eyes overlay")
    centred(d, C.closed_eye_overlay(d, kind))
    return d


def ball_glow(kind):
    d = Doc(BALL, BALL, f"{kind} nibbo glow")
    centred(d, C.glow(d, kind))
    return d


def sparkle_path(cx, cy, r, thin=0.22):
    """Four-point twinkle."""
    t = r * thin
    return (f"M{f(cx)},{f(cy - r)} Q{f(cx + t)},{f(cy - t)} {f(cx + r)},{f(cy)} Q{f(cx + t)},{f(cy + t)} {f(cx)},{f(cy + r)} "
            f"Q{f(cx - t)},{f(cy + t)} {f(cx - r)},{f(cy)} Q{f(cx - t)},{f(cy - t)} {f(cx)},{f(cy - r)} Z")


def release_star(kind):
    """The little star that flies from a popped ball to its goal slot."""
    p = C.PALETTE[kind]
    d = Doc(64, 64, f"{kind} release star")
    halo = d.radial(f"rel_halo_{kind}", [(0, "#ffffff", 0.9), (0.35, p["glow"], 0.7), (1, p["glow"], 0)])
    body = d.radial(f"rel_body_{kind}", [(0, "#ffffff"), (0.45, p["light"]), (1, p["base"])], cx=0.45, cy=0.4, r=0.6)
    d.add(circle(32, 32, 31, fill=halo))
    d.add(path(rounded_star_path(32, 33, 22, 10.5, round_=0.2), fill=body, stroke=p["line"], stroke_width="2.5",
               stroke_linejoin="round"))
    d.add(ellipse(27, 26, 5, 3, fill="#ffffff", opacity="0.85", transform="rotate(-30 27 26)"))
    return d


def ufo_hit_orb(kind):
    """Comet-like orb that flies from a chain into a UFO."""
    p = C.PALETTE[kind]
    d = Doc(56, 56, f"{kind} orb into a UFO")
    halo = d.radial(f"orb_halo_{kind}", [(0, "#ffffff", 1), (0.3, p["glow"], 0.9), (0.6, p["base"], 0.4), (1, p["base"], 0)])
    d.add(circle(28, 28, 27, fill=halo))
    d.add(circle(28, 28, 10, fill="#ffffff"))
    d.add(path(sparkle_path(28, 28, 24, 0.12), fill="#ffffff", opacity="0.85"))
    return d


# [SECTION] bombs ----------------------------------------------------------------------


def bomb_body(doc, size, r=None, with_spark=True):
    """Space bomb of size 0 (S), 1 (M) or 2 (L): band colour and star count tell the size."""
    r = r or (44, 47, 50)[size]
    band, band_line = BOMB_COLOURS[size]
    shell = doc.radial("bomb_shell", [(0, "#8f86d8"), (0.35, "#4a3f96"), (0.8, "#231a55"), (1, "#150f38")],
                       user=(-r * 0.3, -r * 0.35, r * 1.45, -r * 0.4, -r * 0.45))
    cap = doc.linear("bomb_cap", [(0, "#e8ecff"), (0.5, "#a3a9c8"), (1, "#5e6288")], x1=0, y1=0, x2=1, y2=0)
    out = []
    cy = 3
    fuse = f"M0,{f(cy - r - 4)} C{f(3)},{f(cy - r - 10)} {f(10)},{f(cy - r - 9)} {f(13)},{f(cy - r - 14)}"
    out.append(path(fuse, fill="none", stroke="#5a3a1c", stroke_width="5", stroke_linecap="round"))
    out.append(path(fuse, fill="none", stroke="#c08a52", stroke_width="2", stroke_linecap="round", stroke_dasharray="3 3"))
    if with_spark:
        out.append(path(rounded_star_path(13, cy - r - 15, 7, 3.2, n=6, round_=0.15), fill="#ffe65a", stroke="#ff7a1a",
                        stroke_width="2", stroke_linejoin="round"))
        out.append(circle(13, cy - r - 15, 2.4, fill="#ffffff"))
    # cap
    out.append(path(rounded_rect_path(-12, cy - r - 8, 24, 14, 4), fill=cap, stroke=OUTLINE, stroke_width="3"))
    # shell
    out.append(circle(0, cy, r, fill=shell, stroke=OUTLINE, stroke_width="4"))
    clip = doc.clip(f"bomb_clip_{r}", circle(0, cy, r - 2))
    bh = r * 0.42
    out.append(f'<g clip-path="{clip}">' +
               path(f"M{f(-r)},{f(cy - bh / 2 + 4)} Q0,{f(cy - bh / 2 + 16)} {f(r)},{f(cy - bh / 2 + 4)} "
                    f"L{f(r)},{f(cy + bh / 2 + 4)} Q0,{f(cy + bh / 2 + 16)} {f(-r)},{f(cy + bh / 2 + 4)} Z",
                    fill=band, stroke=band_line, stroke_width="3") + "</g>")
    n = size + 1
    spacing = 20 if n > 1 else 0
    for i in range(n):
        sx = (i - (n - 1) / 2) * spacing
        out.append(path(rounded_star_path(sx, cy + 9 + abs(sx) * -0.05, 9.5, 4.4, round_=0.2), fill="#ffffff",
                        stroke=band_line, stroke_width="2", stroke_linejoin="round"))
    out.append(ellipse(-r * 0.38, cy - r * 0.5, r * 0.26, r * 0.13, fill="#ffffff", opacity="0.75",
                       transform=f"rotate(-32 {f(-r * 0.38)} {f(cy - r * 0.5)})"))
    out.append(circle(-r * 0.7, cy - r * 0.12, r * 0.05, fill="#ffffff", opacity="0.6"))
    return "".join(out)


def bomb(size):
    d = Doc(BALL, BALL, f"bomb {'SML'[size]}")
    centred(d, bomb_body(d, size))
    return d


def fire_mark():
    """Glow ring behind bombs (their armed fire mark), rocks, drops and link balls."""
    d = Doc(BALL, BALL, "fire mark and target glow")
    halo = d.radial("fire_halo", [(0, "#fff3a0", 0), (0.62, "#ffd84a", 0.85), (0.76, "#ffffff", 0.95),
                                  (0.86, "#ff9a2a", 0.7), (1, "#ff5a1a", 0)])
    flames = []
    n = 14
    for i in range(n):
        a = math.radians(i * 360 / n)
        a1 = a - math.radians(9)
        a2 = a + math.radians(9)
        r0, r1 = 54, 70
        tip = (math.cos(a + 0.12) * r1, math.sin(a + 0.12) * r1)
        flames.append(f"M{f(math.cos(a1) * r0)},{f(math.sin(a1) * r0)} Q{f(math.cos(a) * 64)},{f(math.sin(a) * 64)} "
                      f"{f(tip[0])},{f(tip[1])} Q{f(math.cos(a2) * 60)},{f(math.sin(a2) * 60)} "
                      f"{f(math.cos(a2) * r0)},{f(math.sin(a2) * r0)} Z")
    flame_fill = d.radial("fire_tongue", [(0, "#ffffff"), (0.75, "#ffe070"), (0.9, "#ffb030"), (1, "#ff6a20")],
                          user=(0, 0, 71))
    inner = path(" ".join(flames), fill=flame_fill, opacity="0.9") + circle(0, 0, 70, fill=halo)
    centred(d, inner)
    return d


def magic_marble_body(doc, r=R):
    """The item bomb: a glass marble with a swirl of the five colours."""
    glass = doc.radial("marble_glass", [(0, "#ffffff"), (0.3, "#ffd6f4"), (0.75, "#d070ff"), (1, "#6a2ab8")],
                       user=(-r * 0.25, -r * 0.3, r * 1.4, -r * 0.35, -r * 0.4))
    out = [circle(0, 0, r, fill=glass, stroke=OUTLINE, stroke_width="4")]
    clip = doc.clip("marble_clip", circle(0, 0, r - 3))
    swirl = []
    cols = [p["base"] for p in (C.PALETTE[k] for k in C.KINDS)]
    for i, col in enumerate(cols):
        a = math.radians(i * 72)
        pts = []
        for t in range(12):
            rr = 4 + t * 4.2
            aa = a + t * 0.32
            pts.append((math.cos(aa) * rr, math.sin(aa) * rr))
        d = "M0,0 " + " ".join(f"L{f(x)},{f(y)}" for x, y in pts)
        swirl.append(path(d, fill="none", stroke=col, stroke_width="9", stroke_linecap="round", opacity="0.85"))
    out.append(f'<g clip-path="{clip}">' + "".join(swirl) + "</g>")
    out.append(path(rounded_star_path(0, 1, 17, 8, round_=0.2), fill="#ffffff", stroke="#a03ad0", stroke_width="2.5",
                    stroke_linejoin="round"))
    out.append(circle(0, 0, r - 2, fill="none", stroke="#ffffff", stroke_width="3", opacity="0.5"))
    out.append(ellipse(-r * 0.4, -r * 0.5, r * 0.28, r * 0.14, fill="#ffffff", opacity="0.9",
                       transform=f"rotate(-32 {f(-r * 0.4)} {f(-r * 0.5)})"))
    out.append(path(sparkle_path(r * 0.55, -r * 0.55, 9), fill="#ffffff"))
    out.append(path(sparkle_path(-r * 0.6, r * 0.45, 6), fill="#ffffff", opacity="0.8"))
    return "".join(out)


def item_bomb():
    d = Doc(BALL, BALL, "item bomb (magic marble)")
    centred(d, magic_marble_body(d))
    return d


# [SECTION] link ball, covers, rocks ---------------------------------------------------


def link_body(doc, r=R):
    clip = doc.clip("link_clip", circle(0, 0, r))
    cols = [C.PALETTE[k]["base"] for k in ("red", "yellow", "green", "blue", "purple")]
    bands = []
    w = 2 * r / 5
    for i, col in enumerate(cols):
        x = -r * 1.4 + i * w * 1.4
        bands.append(polygon([(x, -r * 1.2), (x + w * 1.45, -r * 1.2), (x + w * 1.45 - r * 0.6, r * 1.2), (x - r * 0.6, r * 1.2)],
                             fill=col))
    shade = doc.radial("link_shade", [(0, "#ffffff", 0.75), (0.45, "#ffffff", 0.25), (0.85, "#3a1a6a", 0.1), (1, "#2a0f55", 0.45)],
                       user=(-r * 0.28, -r * 0.34, r * 1.42, -r * 0.38, -r * 0.46))
    out = [f'<g clip-path="{clip}">' + "".join(bands) + circle(0, 0, r, fill=shade) + "</g>"]
    out.append(circle(0, 0, r, fill="none", stroke="#4a1f7e", stroke_width="4"))
    out.append(C.highlight(r))
    # star eyes and a big smile: the joker of the chain
    for sx in (-1, 1):
        out.append(path(rounded_star_path(sx * r * 0.32, -r * 0.06, r * 0.2, r * 0.09, round_=0.2), fill="#ffffff",
                        stroke=C.EYE_DARK, stroke_width="3", stroke_linejoin="round"))
    out.append(path(f"M{f(-r * 0.2)},{f(r * 0.26)} Q0,{f(r * 0.56)} {f(r * 0.2)},{f(r * 0.26)} Z", fill="#7a2424",
                    stroke=C.EYE_DARK, stroke_width="3", stroke_linejoin="round"))
    # chain-link mark on the forehead
    out.append(group(
        ellipse(-7, 0, 9, 5.5, fill="none", stroke="#ffffff", stroke_width="3.5") +
        ellipse(7, 0, 9, 5.5, fill="none", stroke="#ffffff", stroke_width="3.5"),
        transform=f"translate(0 {f(-r * 0.55)}) rotate(-15)"))
    return "".join(out)


def link_ball():
    d = Doc(BALL, BALL, "link ball")
    centred(d, link_body(d))
    return d


def jelly(layers):
    d = Doc(BALL, BALL, f"jelly cover, {'one layer' if layers == 1 else 'two or more layers'}")
    centred(d, jelly_body(d, layers))
    return d


def jelly_body(d, layers, r=60):
    """Jelly cover over a colour ball: one layer clear aqua, two layers violet with a double rim."""
    if layers == 1:
        fill = d.radial("jelly_a", [(0, "#e0fbff", 0.18), (0.7, "#8ee8ff", 0.32), (0.93, "#5fd2ff", 0.62), (1, "#3ab8f0", 0.8)])
        rim = "#e8fdff"
    else:
        fill = d.radial("jelly_b", [(0, "#f0e0ff", 0.3), (0.65, "#b48cff", 0.45), (0.9, "#8a5cf0", 0.7), (1, "#5a34c8", 0.88)])
        rim = "#f4ecff"
    wob = blob_path(0, 0, r, 10, 0.035, seed=layers * 7)
    parts = [path(wob, fill=fill, stroke=rim, stroke_width="3.5", opacity="1")]
    if layers == 2:
        parts.append(path(blob_path(0, 0, r - 9, 10, 0.04, seed=5), fill="none", stroke="#ffffff", stroke_width="3",
                          opacity="0.75", stroke_dasharray="14 6"))
    parts.append(ellipse(-r * 0.38, -r * 0.5, r * 0.32, r * 0.15, fill="#ffffff", opacity="0.8",
                         transform=f"rotate(-35 {f(-r * 0.38)} {f(-r * 0.5)})"))
    parts.append(ellipse(r * 0.45, r * 0.52, r * 0.16, r * 0.07, fill="#ffffff", opacity="0.5",
                         transform=f"rotate(-40 {f(r * 0.45)} {f(r * 0.52)})"))
    for (x, y, rr) in ((0.52, -0.5, 0.07), (0.66, -0.3, 0.045), (-0.6, 0.45, 0.05)):
        parts.append(circle(r * x, r * y, r * rr, fill="#ffffff", opacity="0.7"))
    return "".join(parts)


ROCK_FILL = [(0, "#c9bfd2"), (0.45, "#948aa6"), (0.85, "#62587a"), (1, "#463d5c")]


def rock_body(doc, strength, r=R - 1, seed=3):
    fill = doc.radial("rock_fill", ROCK_FILL, user=(-r * 0.3, -r * 0.35, r * 1.5, -r * 0.35, -r * 0.4))
    outline = blob_path(0, 0, r, 11, 0.07, seed=seed)
    out = [path(outline, fill=fill, stroke="#2e2640", stroke_width="4", stroke_linejoin="round")]
    for (x, y, cr) in ((-0.3, 0.25, 0.2), (0.35, -0.25, 0.16), (0.32, 0.45, 0.11), (-0.45, -0.35, 0.09)):
        cx, cy, rr = x * r, y * r, cr * r
        out.append(ellipse(cx, cy, rr, rr * 0.85, fill="#5a5070", opacity="0.8"))
        out.append(path(f"M{f(cx - rr)},{f(cy)} A{f(rr)},{f(rr * 0.85)} 0 0 0 {f(cx + rr)},{f(cy)}", fill="none",
                        stroke="#d8d0e6", stroke_width="2", opacity="0.7"))
    out.append(ellipse(-r * 0.36, -r * 0.55, r * 0.22, r * 0.1, fill="#ffffff", opacity="0.45",
                       transform=f"rotate(-30 {f(-r * 0.36)} {f(-r * 0.55)})"))
    cracks = []
    if strength <= 1:
        cracks.append(f"M{f(-r * 0.05)},{f(-r * 0.98)} L{f(r * 0.05)},{f(-r * 0.55)} L{f(-r * 0.12)},{f(-r * 0.2)} "
                      f"L{f(r * 0.08)},{f(r * 0.1)} M{f(r * 0.05)},{f(-r * 0.55)} L{f(r * 0.35)},{f(-r * 0.62)}")
    if strength <= 0:
        cracks.append(f"M{f(-r * 0.98)},{f(r * 0.05)} L{f(-r * 0.55)},{f(r * 0.02)} L{f(-r * 0.32)},{f(r * 0.3)} "
                      f"L{f(-r * 0.05)},{f(r * 0.35)} L{f(r * 0.2)},{f(r * 0.7)} L{f(r * 0.18)},{f(r * 0.98)} "
                      f"M{f(-r * 0.55)},{f(r * 0.02)} L{f(-r * 0.62)},{f(-r * 0.32)} M{f(r * 0.08)},{f(r * 0.1)} "
                      f"L{f(r * 0.6)},{f(r * 0.12)} L{f(r * 0.96)},{f(r * 0.28)}")
    if cracks:
        d = " ".join(cracks)
        out.append(path(d, fill="none", stroke="#ffd27a", stroke_width="6", stroke_linejoin="round", opacity="0.35"))
        out.append(path(d, fill="none", stroke="#231a33", stroke_width="3.2", stroke_linejoin="round",
                        stroke_linecap="round"))
    if strength >= 2:
        # an intact rock wears two shining studs of hard crystal
        for (x, y) in ((0.5, 0.05), (-0.1, -0.6)):
            out.append(path(rounded_star_path(x * r, y * r, r * 0.14, r * 0.06, n=4, round_=0.1), fill="#bff4ff",
                            stroke="#3a6a9a", stroke_width="2", stroke_linejoin="round"))
    return "".join(out)


def rock(strength):
    d = Doc(BALL, BALL, f"rock, strength {strength} left")
    centred(d, rock_body(d, strength))
    return d


# [SECTION] drops: seed, flowers, fruits ----------------------------------------------


def bubble_back(doc, r=R):
    fill = doc.radial("bubble_fill", [(0, "#f0fcff", 0.25), (0.75, "#bdeeff", 0.35), (0.95, "#7fd6ff", 0.7), (1, "#5ac0f0", 0.85)])
    return circle(0, 0, r, fill=fill)


def bubble_front(r=R):
    return (circle(0, 0, r, fill="none", stroke="#2a5a9a", stroke_width="4") +
            circle(0, 0, r - 3, fill="none", stroke="#ffffff", stroke_width="2", opacity="0.6") +
            ellipse(-r * 0.4, -r * 0.52, r * 0.27, r * 0.13, fill="#ffffff", opacity="0.85",
                    transform=f"rotate(-32 {f(-r * 0.4)} {f(-r * 0.52)})") +
            circle(r * 0.55, r * 0.5, r * 0.06, fill="#ffffff", opacity="0.6"))


def seed_inner(doc, s=1.0):
    g = doc.radial("seed_fill", [(0, "#f7c98a"), (0.6, "#b06a2e"), (1, "#6e3a14")], cx=0.4, cy=0.35, r=0.7)
    leaf = doc.linear("leaf_green", [(0, "#d8ff8a"), (0.6, "#5cc93a"), (1, "#2f8f2a")], x1=0, y1=0, x2=1, y2=1)
    return group(
        ellipse(0, 10, 20, 25, fill=g, stroke="#4a2408", stroke_width="3.5") +
        path("M-6,0 Q0,-6 6,0", fill="none", stroke="#4a2408", stroke_width="2", opacity="0.5") +
        ellipse(-7, 2, 5, 8, fill="#ffffff", opacity="0.4", transform="rotate(20 -7 2)") +
        path("M0,-14 Q-2,-22 -4,-26", fill="none", stroke="#2f7d2a", stroke_width="4", stroke_linecap="round") +
        path("M-4,-25 C-10,-36 -24,-34 -26,-26 C-18,-20 -9,-20 -4,-25 Z", fill=leaf, stroke="#1d6a2c", stroke_width="2.5",
             stroke_linejoin="round") +
        path("M-3,-26 C2,-38 16,-38 19,-30 C12,-23 3,-22 -3,-26 Z", fill=leaf, stroke="#1d6a2c", stroke_width="2.5",
             stroke_linejoin="round"),
        transform=f"scale({f(s)})")


FLOWERS = [
    dict(name="star flower", petal="#ff8fc8", petal_dark="#d83a8a", centre="#ffe45a", n=5),
    dict(name="sun flower", petal="#ffc23a", petal_dark="#e0780c", centre="#8a4a1c", n=9),
    dict(name="moon bell", petal="#8ad0ff", petal_dark="#2a78d8", centre="#fff6b0", n=6),
]

FRUITS = [
    dict(name="apple", ripe="#ff4a5a", ripe_dark="#b01430"),
    dict(name="cherries", ripe="#e8204a", ripe_dark="#8a0a2a"),
    dict(name="orange", ripe="#ffa024", ripe_dark="#c05a08"),
    dict(name="grapes", ripe="#a35cf0", ripe_dark="#5a23a8"),
]


def flower_inner(doc, kind, growth, s=1.0):
    """growth 3 is the bud a drop starts with, 2 opening, 1 in full bloom (ready to deliver)."""
    fl = FLOWERS[kind]
    leaf = doc.linear("leaf_green", [(0, "#d8ff8a"), (0.6, "#5cc93a"), (1, "#2f8f2a")], x1=0, y1=0, x2=1, y2=1)
    out = [path("M0,40 Q-3,20 0,4", fill="none", stroke="#2f8f2a", stroke_width="5", stroke_linecap="round"),
           path("M-1,30 C-10,22 -24,24 -28,32 C-18,38 -8,36 -1,30 Z", fill=leaf, stroke="#1d6a2c", stroke_width="2.5"),
           path("M1,24 C10,16 24,18 27,26 C18,32 8,30 1,24 Z", fill=leaf, stroke="#1d6a2c", stroke_width="2.5")]
    pg = doc.radial(f"petal_{kind}", [(0, lighten(fl["petal"], 0.6)), (0.6, fl["petal"]), (1, fl["petal_dark"])],
                    user=(0, -8, 34))
    if growth == 3:
        out.append(path("M0,8 C-14,4 -14,-18 0,-28 C14,-18 14,4 0,8 Z", fill=leaf, stroke="#1d6a2c", stroke_width="3",
                        stroke_linejoin="round"))
        out.append(path("M0,-4 C-6,-8 -6,-18 0,-24 C6,-18 6,-8 0,-4 Z", fill=pg, stroke=fl["petal_dark"], stroke_width="2"))
    else:
        n = fl["n"]
        pr = 14 if growth == 2 else 24
        pw = (9 if growth == 2 else 12) * (5 / n) ** 0.5
        cy = -8
        petals = []
        for i in range(n):
            a = i * 360 / n
            petals.append(ellipse(0, cy - pr * 0.62, pw, pr * 0.62, fill=pg, stroke=fl["petal_dark"], stroke_width="2.5",
                                  transform=f"rotate({f(a)} 0 {f(cy)})"))
        out.append("".join(petals))
        cr = 7 if growth == 2 else 11
        out.append(circle(0, cy, cr, fill=fl["centre"], stroke=darken(fl["centre"], 0.45), stroke_width="2.5"))
        out.append(circle(-cr * 0.3, cy - cr * 0.3, cr * 0.35, fill="#ffffff", opacity="0.6"))
        if growth == 1:
            out.append(path(sparkle_path(26, -34, 7), fill="#ffffff"))
    return group("".join(out), transform=f"scale({f(s)})")


def fruit_inner(doc, kind, growth, s=1.0):
    """growth 3: small and green, 2: ripening, 1: ripe (ready to deliver)."""
    fr = FRUITS[kind]
    ripe_t = {3: 0.0, 2: 0.55, 1: 1.0}[growth]
    scale = {3: 0.6, 2: 0.8, 1: 1.0}[growth]
    if growth == 2:
        # ripening fruit turns golden first, then takes its colour
        col = mix("#f0e04a", fr["ripe"], 0.35)
        dark = mix("#a08a1a", fr["ripe_dark"], 0.35)
    else:
        col = mix("#8ad84a", fr["ripe"], ripe_t)
        dark = mix("#3a8a2a", fr["ripe_dark"], ripe_t)
    g = doc.radial(f"fruit_{kind}_{growth}", [(0, lighten(col, 0.65)), (0.5, col), (1, dark)], cx=0.38, cy=0.35, r=0.7)
    leaf = doc.linear("leaf_green", [(0, "#d8ff8a"), (0.6, "#5cc93a"), (1, "#2f8f2a")], x1=0, y1=0, x2=1, y2=1)
    out = []
    if kind == 0:  # apple
        out.append(path("M0,-22 C-12,-32 -34,-26 -33,-2 C-32,20 -14,34 0,28 C14,34 32,20 33,-2 C34,-26 12,-32 0,-22 Z",
                        fill=g, stroke=darken(dark, 0.4), stroke_width="3.5", stroke_linejoin="round"))
        out.append(path("M0,-20 Q2,-30 6,-36", fill="none", stroke="#6a3a14", stroke_width="4", stroke_linecap="round"))
        out.append(path("M4,-32 C10,-44 26,-42 28,-34 C20,-28 10,-28 4,-32 Z", fill=leaf, stroke="#1d6a2c", stroke_width="2.5"))
        out.append(ellipse(-16, -10, 7, 11, fill="#ffffff", opacity="0.55", transform="rotate(25 -16 -10)"))
    elif kind == 1:  # cherries
        out.append(path("M-14,4 Q-8,-24 4,-36 M14,8 Q10,-20 4,-36", fill="none", stroke="#3a7a2a", stroke_width="3.5",
                        stroke_linecap="round"))
        out.append(path("M4,-36 C12,-46 26,-42 26,-34 C18,-30 10,-30 4,-36 Z", fill=leaf, stroke="#1d6a2c", stroke_width="2.5"))
        for (x, y) in ((-15, 14), (15, 18)):
            out.append(circle(x, y, 17, fill=g, stroke=darken(dark, 0.4), stroke_width="3.5"))
            out.append(ellipse(x - 6, y - 6, 4.5, 6.5, fill="#ffffff", opacity="0.6", transform=f"rotate(25 {x - 6} {y - 6})"))
    elif kind == 2:  # orange
        out.append(circle(0, 2, 31, fill=g, stroke=darken(dark, 0.4), stroke_width="3.5"))
        for (x, y) in ((-10, 8), (8, -8), (12, 14), (-14, -10), (0, 20)):
            out.append(circle(x, y, 1.6, fill=darken(col, 0.25), opacity="0.6"))
        out.append(path("M0,-28 Q4,-36 2,-40", fill="none", stroke="#6a3a14", stroke_width="3.5", stroke_linecap="round"))
        out.append(path("M2,-36 C10,-46 24,-42 24,-34 C16,-30 8,-30 2,-36 Z", fill=leaf, stroke="#1d6a2c", stroke_width="2.5"))
        out.append(ellipse(-13, -9, 7, 10, fill="#ffffff", opacity="0.5", transform="rotate(30 -13 -9)"))
    else:  # grapes
        out.append(path("M0,-26 Q2,-34 -2,-40", fill="none", stroke="#6a3a14", stroke_width="3.5", stroke_linecap="round"))
        out.append(path("M0,-34 C8,-44 24,-40 24,-32 C16,-28 8,-28 0,-34 Z", fill=leaf, stroke="#1d6a2c", stroke_width="2.5"))
        for gx, gy in ((-17, -15), (0, -17), (17, -15), (-9, 0), (9, 0), (0, 15)):
            out.append(circle(gx, gy, 11, fill=g, stroke=darken(dark, 0.4), stroke_width="3"))
            out.append(circle(gx - 4, gy - 4, 3, fill="#ffffff", opacity="0.6"))
    if growth == 1:
        out.append(path(sparkle_path(28, -30, 7), fill="#ffffff"))
    return group("".join(out), transform=f"scale({f(s * scale)})")


def seed_drop(doc):
    return bubble_back(doc) + seed_inner(doc, 1.0) + bubble_front()


def flower_drop(doc, kind, growth):
    return bubble_back(doc) + flower_inner(doc, kind, growth, 1.0) + bubble_front()


def fruit_drop(doc, kind, growth):
    return bubble_back(doc) + fruit_inner(doc, kind, growth, 1.0) + bubble_front()


def seed_ball():
    d = Doc(BALL, BALL, "seed drop ball")
    centred(d, seed_drop(d))
    return d


def flower_ball(kind, growth):
    d = Doc(BALL, BALL, f"{FLOWERS[kind]['name']} drop ball, growth {growth}")
    centred(d, flower_drop(d, kind, growth))
    return d


def fruit_ball(kind, growth):
    d = Doc(BALL, BALL, f"{FRUITS[kind]['name']} drop ball, growth {growth}")
    centred(d, fruit_drop(d, kind, growth))
    return d


def ground_marker(kind, index):
    """A delivered drop planted on the floor: sprout, flower or fruit plant."""
    d = Doc(104, 124, f"ground marker: {kind} {index}")
    d.add(group(planted(d, kind, index), transform="translate(52 64) scale(0.92)"))
    return d


def planted(d, kind, index):
    out = []
    mound = d.radial("mound", [(0, "#b98a5a"), (1, "#6a4426")], cx=0.5, cy=0.2, r=0.8)
    body = ""
    if kind == "seed":
        body = seed_inner(d, 1.05)
        body = group(body, transform="translate(0 -6)")
    elif kind == "flower":
        body = flower_inner(d, index, 1, 1.15)
        body = group(body, transform="translate(0 -10)")
    else:
        body = fruit_inner(d, index, 1, 1.0)
        body = group(path("M0,40 Q-2,20 0,10", fill="none", stroke="#2f8f2a", stroke_width="5") + body,
                     transform="translate(0 -14)")
    out.append(group(body, transform="translate(0 -4)"))
    out.append(ellipse(0, 44, 40, 11, fill=mound, stroke="#3a2412", stroke_width="3"))
    out.append(ellipse(-10, 41, 12, 3, fill="#ffffff", opacity="0.25"))
    return "".join(out)


# [SECTION] boss and shields -----------------------------------------------------------

BOSS = 256
BOSS_R = 100.0


def boss_palette(hit=False):
    if hit:
        return dict(light="#ffffff", base="#ffd6e8", dark="#ff7aa8", line="#8a1a4a")
    return dict(light="#8fa0ff", base="#4a3fb0", dark="#21185e", line="#140c38")


def boss_body(doc, hit=False, eyes="open", r=BOSS_R):
    p = boss_palette(hit)
    key = "hit" if hit else "n"
    fill = doc.radial(f"boss_{key}", [(0, p["light"]), (0.45, p["base"]), (0.85, mix(p["base"], p["dark"], 0.6)), (1, p["dark"])],
                      user=(-r * 0.28, -r * 0.34, r * 1.42, -r * 0.36, -r * 0.44))
    out = []
    # antennae with glowing bulbs
    for sx in (-1, 1):
        stalk = f"M{f(sx * r * 0.35)},{f(-r * 0.85)} Q{f(sx * r * 0.45)},{f(-r * 1.04)} {f(sx * r * 0.62)},{f(-r * 1.06)}"
        out.append(path(stalk, fill="none", stroke=p["line"], stroke_width="9", stroke_linecap="round"))
        out.append(path(stalk, fill="none", stroke=p["base"], stroke_width="4", stroke_linecap="round"))
        bulb = doc.radial("boss_bulb", [(0, "#ffffff"), (0.4, "#ffe26a"), (1, "#ff7a1a")], cx=0.4, cy=0.4, r=0.6)
        out.append(circle(sx * r * 0.64, -r * 1.08, r * 0.1, fill=bulb, stroke=p["line"], stroke_width="4"))
    # spiky crest
    crest = []
    for i in range(5):
        a = math.radians(-90 + (i - 2) * 17)
        b1 = math.radians(-90 + (i - 2) * 17 - 7)
        b2 = math.radians(-90 + (i - 2) * 17 + 7)
        rr = r * (1.17 if i == 2 else 1.09)
        crest.append(f"M{f(math.cos(b1) * r * 0.9)},{f(math.sin(b1) * r * 0.9)} L{f(math.cos(a) * rr)},{f(math.sin(a) * rr)} "
                     f"L{f(math.cos(b2) * r * 0.9)},{f(math.sin(b2) * r * 0.9)} Z")
    out.append(path(" ".join(crest), fill=mix(p["base"], "#ff5ab4", 0.6), stroke=p["line"], stroke_width="5",
                    stroke_linejoin="round"))
    out.append(circle(0, 0, r, fill=fill, stroke=p["line"], stroke_width="6"))
    # spots
    for (x, y, rr) in ((-0.62, -0.45, 0.1), (0.66, -0.36, 0.08), (0.7, 0.42, 0.12), (-0.72, 0.35, 0.07), (0.05, -0.72, 0.07)):
        out.append(circle(x * r, y * r, rr * r, fill=p["light"], opacity="0.35"))
    out.append(ellipse(-r * 0.4, -r * 0.55, r * 0.25, r * 0.12, fill="#ffffff", opacity="0.6",
                       transform=f"rotate(-32 {f(-r * 0.4)} {f(-r * 0.55)})"))
    out.append(boss_face(doc, eyes, hit, r))
    return "".join(out)


BOSS_EYE = (0.36, -0.12)


def boss_face(doc, eyes, hit, r=BOSS_R):
    out = []
    ex, ey = BOSS_EYE
    if eyes == "open" and not hit:
        iris = doc.radial("boss_iris", [(0, "#fff8a0"), (0.55, "#ffc21a"), (1, "#ff6a00")], cx=0.45, cy=0.4, r=0.6)
        for sx in (-1, 1):
            cx, cy = sx * r * ex, r * ey
            out.append(ellipse(cx, cy, r * 0.23, r * 0.25, fill="#ffffff", stroke="#140c38", stroke_width="5"))
            out.append(circle(cx + sx * r * 0.03, cy + r * 0.04, r * 0.14, fill=iris))
            out.append(ellipse(cx + sx * r * 0.03, cy + r * 0.04, r * 0.045, r * 0.1, fill="#1a0a22"))
            out.append(circle(cx - r * 0.05, cy - r * 0.05, r * 0.045, fill="#ffffff"))
    if eyes == "open" or eyes == "closed" or hit:
        # angry brows
        for sx in (-1, 1):
            cx, cy = sx * r * ex, r * ey
            out.append(path(f"M{f(cx - sx * r * 0.25)},{f(cy - r * 0.34)} L{f(cx + sx * r * 0.22)},{f(cy - r * 0.22)}",
                            stroke="#140c38", stroke_width="11", stroke_linecap="round"))
    if hit:
        for sx in (-1, 1):
            cx, cy = sx * r * ex, r * ey
            w = r * 0.16
            out.append(path(f"M{f(cx - w)},{f(cy - w * 0.8)} L{f(cx + w)},{f(cy)} L{f(cx - w)},{f(cy + w * 0.8)}"
                            if sx < 0 else
                            f"M{f(cx + w)},{f(cy - w * 0.8)} L{f(cx - w)},{f(cy)} L{f(cx + w)},{f(cy + w * 0.8)}",
                            fill="none", stroke="#140c38", stroke_width="9", stroke_linecap="round", stroke_linejoin="round"))
    if eyes == "open" or hit:
        my = r * 0.42
        if hit:
            out.append(ellipse(0, my, r * 0.2, r * 0.16, fill="#5a0a2a", stroke="#140c38", stroke_width="5"))
        else:
            out.append(path(f"M{f(-r * 0.38)},{f(my - r * 0.06)} Q0,{f(my + r * 0.3)} {f(r * 0.38)},{f(my - r * 0.06)} "
                            f"Q0,{f(my + r * 0.06)} {f(-r * 0.38)},{f(my - r * 0.06)} Z",
                            fill="#4a0a2a", stroke="#140c38", stroke_width="5", stroke_linejoin="round"))
            for sx in (-1, 1):
                x = sx * r * 0.2
                out.append(path(f"M{f(x - r * 0.07)},{f(my + r * 0.0)} L{f(x + r * 0.07)},{f(my + r * 0.02)} L{f(x)},{f(my + r * 0.16)} Z",
                                fill="#ffffff", stroke="#140c38", stroke_width="3", stroke_linejoin="round"))
    return "".join(out)


def boss():
    d = Doc(BOSS, BOSS, "boss")
    centred(d, boss_body(d), BOSS / 2, BOSS / 2)
    return d


def boss_front():
    d = Doc(BOSS, BOSS, "boss closed eyes overlay")
    r = BOSS_R
    p = boss_palette()
    fill = d.radial("boss_n", [(0, p["light"]), (0.45, p["base"]), (0.85, mix(p["base"], p["dark"], 0.6)), (1, p["dark"])],
                    user=(-r * 0.28, -r * 0.34, r * 1.42, -r * 0.36, -r * 0.44))
    out = []
    ex, ey = BOSS_EYE
    for sx in (-1, 1):
        cx, cy = sx * r * ex, r * ey
        out.append(ellipse(cx, cy, r * 0.27, r * 0.29, fill=fill))
        out.append(path(f"M{f(cx - r * 0.18)},{f(cy + r * 0.02)} Q{f(cx)},{f(cy + r * 0.14)} {f(cx + r * 0.18)},{f(cy + r * 0.02)}",
                        fill="none", stroke="#140c38", stroke_width="8", stroke_linecap="round"))
        out.append(path(f"M{f(cx - sx * r * 0.25)},{f(cy - r * 0.34)} L{f(cx + sx * r * 0.22)},{f(cy - r * 0.22)}",
                        stroke="#140c38", stroke_width="11", stroke_linecap="round"))
    centred(d, "".join(out), BOSS / 2, BOSS / 2)
    return d


def boss_glow():
    d = Doc(BOSS, BOSS, "boss glow")
    g = d.radial("boss_glow", [(0, "#ff7a4a", 0), (0.7, "#ff7a4a", 0.85), (0.8, "#ffe0a0", 0.95), (0.88, "#ff5a3a", 0.6), (1, "#ff3a3a", 0)])
    d.add(circle(BOSS / 2, BOSS / 2, 126, fill=g))
    return d


def boss_hit():
    d = Doc(BOSS, BOSS, "boss hit flash")
    centred(d, boss_body(d, hit=True, eyes="none"), BOSS / 2, BOSS / 2)
    return d


def boss_shield(size):
    d = Doc(BOSS, BOSS, f"boss shield {'ABC'[size]} (broken by bomb {'SML'[size]})")
    centred(d, shield_body(d, size), BOSS / 2, BOSS / 2)
    return d


def shield_body(d, size):
    """Crystal shield; its tint and star count match the bomb size that breaks it."""
    band, band_line = BOMB_COLOURS[size]
    r = 116
    g = d.radial(f"shield_{size}", [(0, lighten(band, 0.85), 0.15), (0.7, lighten(band, 0.5), 0.3), (0.92, band, 0.6), (1, band_line, 0.85)])
    facets = []
    n = 8
    for i in range(n):
        a = math.radians(i * 360 / n + 22.5)
        facets.append(f"M0,0 L{f(math.cos(a) * r)},{f(math.sin(a) * r)}")
    poly = [(math.cos(math.radians(i * 45 + 22.5)) * r * 0.55, math.sin(math.radians(i * 45 + 22.5)) * r * 0.55) for i in range(8)]
    out = [circle(0, 0, r, fill=g, stroke=band_line, stroke_width="5"),
           path(" ".join(facets), stroke="#ffffff", stroke_width="2", opacity="0.35"),
           polygon(poly, fill="#ffffff", opacity="0.12", stroke="#ffffff", stroke_width="2.5"),
           circle(0, 0, r - 6, fill="none", stroke="#ffffff", stroke_width="3", opacity="0.6"),
           path(f"M{f(-r * 0.75)},{f(-r * 0.3)} A{f(r * 0.8)},{f(r * 0.8)} 0 0 1 {f(-r * 0.2)},{f(-r * 0.78)}", fill="none",
                stroke="#ffffff", stroke_width="12", stroke_linecap="round", opacity="0.7"),
           path(sparkle_path(r * 0.55, -r * 0.6, 14), fill="#ffffff")]
    # emblem at the bottom: the bomb's stars on a badge
    n_st = size + 1
    out.append(path(rounded_rect_path(-44, r - 52, 88, 36, 18), fill=band, stroke=band_line, stroke_width="4"))
    for i in range(n_st):
        sx = (i - (n_st - 1) / 2) * 26
        out.append(path(rounded_star_path(sx, r - 34, 12, 5.5, round_=0.2), fill="#ffffff", stroke=band_line,
                        stroke_width="2.5", stroke_linejoin="round"))
    return "".join(out)


# [SECTION] UFOs -------------------------------------------------------------------------


def ufo_body(doc, kind, lit=False):
    p = C.PALETTE[kind]
    out = []
    metal = doc.linear(f"ufo_metal_{kind}", [(0, lighten(p["base"], 0.55)), (0.5, p["base"]), (1, p["dark"])], x1=0, y1=0, x2=0, y2=1)
    dome = doc.radial("ufo_dome", [(0, "#ffffff", 0.3), (0.6, "#bfeaff", 0.12), (1, "#6ac0ff", 0.5)], cx=0.35, cy=0.3, r=0.8)
    if not lit:
        # the pilot: a small nibbo of the UFO's colour under the glass
        clip = doc.clip("ufo_dome_clip", path("M-36,4 A36,42 0 0 1 36,4 Z"))
        out.append(f'<g clip-path="{clip}">' + group(C.creature(doc, kind, r=23), transform="translate(0 -10)") + "</g>")
        out.append(path("M-36,4 A36,42 0 0 1 36,4 Z", fill=dome, stroke="#1e3a6a", stroke_width="3.5"))
        out.append(path("M-26,-14 A28,30 0 0 1 -8,-32", fill="none", stroke="#ffffff", stroke_width="5", stroke_linecap="round",
                        opacity="0.85"))
        # saucer
        out.append(ellipse(0, 14, 62, 20, fill=metal, stroke=p["line"], stroke_width="4"))
        out.append(ellipse(0, 9, 54, 9, fill="#ffffff", opacity="0.35"))
        out.append(ellipse(0, 24, 30, 8, fill=darken(p["dark"], 0.25), stroke=p["line"], stroke_width="3"))
        for i in range(5):
            x = (i - 2) * 22
            y = 17 - abs(i - 2) * 1.5
            out.append(circle(x, y, 5, fill="#fff4b0", stroke=p["line"], stroke_width="2"))
    else:
        halo = doc.radial("ufo_light_halo", [(0, "#ffffff", 1), (0.4, "#fff27a", 0.9), (1, "#ffb020", 0)])
        for i in range(5):
            x = (i - 2) * 22
            y = 17 - abs(i - 2) * 1.5
            out.append(circle(x, y, 11, fill=halo))
            out.append(circle(x, y, 5, fill="#ffffff"))
        beam = doc.linear("ufo_beam", [(0, "#fff8c0", 0.7), (1, "#fff8c0", 0)], x1=0, y1=0, x2=0, y2=1)
        out.append(path("M-26,28 L26,28 L44,62 L-44,62 Z", fill=beam))
        out.append(path("M-36,4 A36,42 0 0 1 36,4 Z", fill="#ffffff", opacity="0.3"))
    return "".join(out)


def ufo(kind):
    d = Doc(BALL, BALL, f"{kind} UFO")
    centred(d, ufo_body(d, kind), MID, MID - 3, 1.12)
    return d


def ufo_front(kind):
    d = Doc(BALL, BALL, f"{kind} UFO lights overlay")
    centred(d, ufo_body(d, kind, lit=True), MID, MID - 3, 1.12)
    return d


def ufo_glow():
    d = Doc(BALL, BALL, "UFO glow")
    g = d.radial("ufo_glow", [(0, "#aef0ff", 0), (0.55, "#aef0ff", 0.8), (0.75, "#ffffff", 0.9), (0.88, "#7ad8ff", 0.6), (1, "#5ac0ff", 0)])
    d.add(ellipse(MID, MID + 2, 71, 60, fill=g))
    return d


def ufo_comp():
    """Picture carried by a beaten UFO's flight: a small silver saucer with sparkles."""
    d = Doc(72, 72, "UFO flight picture")
    metal = d.linear("ufo_silver", [(0, "#ffffff"), (0.5, "#b8c0e8"), (1, "#6a6fa8")], x1=0, y1=0, x2=0, y2=1)
    dome = d.radial("ufo_dome", [(0, "#ffffff", 0.8), (1, "#6ac0ff", 0.8)], cx=0.35, cy=0.3, r=0.8)
    d.add(path("M20,36 A16,17 0 0 1 52,36 Z", fill=dome, stroke="#1e3a6a", stroke_width="2.5"))
    d.add(ellipse(36, 42, 30, 10, fill=metal, stroke="#2a2a5a", stroke_width="3"))
    for i in range(3):
        d.add(circle(22 + i * 14, 43, 3, fill="#fff27a", stroke="#2a2a5a", stroke_width="1.5"))
    d.add(path(sparkle_path(60, 16, 8), fill="#ffffff"))
    d.add(path(sparkle_path(12, 20, 5), fill="#fff6a0"))
    return d


# [SECTION] digits and badges ---------------------------------------------------------------


def board_digit(n):
    d = Doc(28, 36, f"hit-point digit {n}")
    s = digit_scale(24)
    d.add(word(d, str(n), 14, 18, 28, 36, ramp="white", outline="#1a0f33", outline_w=3.5, scale=s, gloss=False, inner=None,
               shadow=False))
    return d


def hp_badge():
    d = Doc(72, 44, "hit-point badge")
    g = d.linear("badge", [(0, "#5a3aa8"), (1, "#2a1660")])
    d.add(path(rounded_rect_path(3, 3, 66, 38, 19), fill=g, stroke="#ffffff", stroke_width="3"))
    d.add(path(rounded_rect_path(8, 6, 56, 12, 6), fill="#ffffff", opacity="0.18"))
    return d


# [SECTION] container -------------------------------------------------------------------------


def frame():
    """Container: glass side walls on a metal base, drawn as a 9-slice (walls and base stretch)."""
    w, h = 200, 300
    d = Doc(w, h, "container frame (9-slice)")
    glass = d.linear("frame_glass", [(0, "#c8e8ff", 0.55), (0.5, "#ffffff", 0.2), (1, "#8ab8ff", 0.5)], x1=0, y1=0, x2=1, y2=0)
    metal = d.linear("frame_metal", [(0, "#b8b0e8"), (0.5, "#6a5ab8"), (1, "#3a2a7a")])
    for x in (0, w - 26):
        d.add(path(rounded_rect_path(x + 2, 10, 22, h - 40, 11), fill=glass, stroke="#dff2ff", stroke_width="2.5"))
        d.add(rect(x + 8, 24, 4, h - 80, rx=2, fill="#ffffff", opacity="0.6"))
    d.add(path(rounded_rect_path(0, h - 44, w, 42, 20), fill=metal, stroke="#241650", stroke_width="4"))
    d.add(rect(20, h - 38, w - 40, 8, rx=4, fill="#ffffff", opacity="0.35"))
    for x in (22, w - 22):
        d.add(circle(x, h - 20, 5, fill="#ffd84a", stroke="#241650", stroke_width="2"))
    for x in (0, w - 30):
        d.add(path(rounded_rect_path(x, 0, 30, 22, 10), fill=metal, stroke="#241650", stroke_width="3"))
    return d


GROUNDS = [
    dict(name="plain metal floor", top="#9a8ad8", bottom="#3a2a7a", deco="metal"),
    dict(name="moon dust (seeds)", top="#d8d0ec", bottom="#6a6090", deco="craters"),
    dict(name="flower meadow", top="#8ee86a", bottom="#2a8a4a", deco="flowers"),
    dict(name="orchard soil", top="#e8b070", bottom="#7a4420", deco="leaves"),
]


def ground(index):
    d = Doc(600, 96, f"container floor: {GROUNDS[index]['name']}")
    d.add(ground_art(d, index))
    return d


def ground_strip(doc, index):
    """The floor picture centred on (0, 0), for cards."""
    return group(ground_art(doc, index), transform="translate(-300 -48)")


def ground_art(d, index):
    gd = GROUNDS[index]
    w, h = 600, 96
    parts = []
    g = d.linear(f"ground_{index}", [(0, gd["top"]), (1, gd["bottom"])])
    top = "M0,22 " + " ".join(f"Q{f(x + 25)},{f(14 if (x // 50) % 2 else 26)} {f(x + 50)},22" for x in range(0, w, 50))
    parts.append(path(top + f" L{w},{h} L0,{h} Z", fill=g, stroke=darken(gd["bottom"], 0.4), stroke_width="3"))
    parts.append(path(top, fill="none", stroke="#ffffff", stroke_width="3", opacity="0.45"))
    rr = rng(index + 11)
    if gd["deco"] == "craters":
        for i in range(9):
            x = 30 + i * 66 + rr.next() * 20
            y = 48 + rr.next() * 28
            s = 8 + rr.next() * 8
            parts.append(ellipse(x, y, s * 1.6, s * 0.6, fill=darken(gd["top"], 0.3), opacity="0.6"))
            parts.append(path(f"M{f(x - s * 1.6)},{f(y)} A{f(s * 1.6)},{f(s * 0.6)} 0 0 0 {f(x + s * 1.6)},{f(y)}", fill="none",
                       stroke="#ffffff", stroke_width="2", opacity="0.5"))
    elif gd["deco"] == "flowers":
        for i in range(12):
            x = 20 + i * 50 + rr.next() * 14
            y = 30 + rr.next() * 14
            col = ["#ff8fc8", "#ffe45a", "#8ad0ff", "#ffffff"][i % 4]
            parts.append(path(f"M{f(x)},{f(y + 10)} L{f(x)},{f(y)}", stroke="#2a7a3a", stroke_width="2.5"))
            for k in range(5):
                a = k * 72
                parts.append(ellipse(x, y - 4, 2.6, 4.2, fill=col, transform=f"rotate({a} {f(x)} {f(y)})"))
            parts.append(circle(x, y, 2.2, fill="#ff9a2a"))
        for i in range(16):
            x = rr.next() * w
            y = 55 + rr.next() * 30
            parts.append(path(f"M{f(x)},{f(y)} l-3,-8 l3,4 l3,-8 l-1,10 Z", fill="#b6ff8a", opacity="0.7"))
    elif gd["deco"] == "leaves":
        for i in range(10):
            x = 30 + i * 60 + rr.next() * 20
            y = 50 + rr.next() * 28
            a = rr.next() * 180
            parts.append(ellipse(x, y, 10, 4, fill=["#f06a2a", "#8ac83a", "#ffc040"][i % 3], opacity="0.85",
                          transform=f"rotate({f(a)} {f(x)} {f(y)})"))
        for i in range(14):
            parts.append(circle(rr.next() * w, 40 + rr.next() * 50, 2 + rr.next() * 2, fill="#4a2a10", opacity="0.5"))
    else:
        for i in range(8):
            parts.append(circle(40 + i * 75, 60, 5, fill="#ffd84a", stroke="#241650", stroke_width="2"))
        parts.append(rect(10, 78, w - 20, 4, rx=2, fill="#ffffff", opacity="0.2"))
    return "".join(parts)


def wall():
    """A floating wall piece inside the container."""
    d = Doc(200, 48, "wall piece")
    g = d.linear("wall", [(0, "#d0c8ff"), (0.45, "#8a78e0"), (1, "#3a2a8a")])
    d.add(path(rounded_rect_path(3, 3, 194, 42, 21), fill=g, stroke="#1e1250", stroke_width="4"))
    d.add(path(rounded_rect_path(14, 8, 172, 10, 5), fill="#ffffff", opacity="0.45"))
    for x in (30, 100, 170):
        d.add(circle(x, 30, 5, fill="#fff27a", stroke="#1e1250", stroke_width="2"))
    return d


# [SECTION] chain mark, line, effects ------------------------------------------------------------


def chain_mark():
    d = Doc(BALL, BALL, "chain mark")
    g = d.radial("mark", [(0, "#ffffff", 0), (0.72, "#ffffff", 0), (0.8, "#ffffff", 0.95), (0.9, "#fff27a", 0.9), (1, "#ffb020", 0)])
    d.add(circle(MID, MID, 64, fill=g))
    for i in range(4):
        a = math.radians(45 + i * 90)
        d.add(path(sparkle_path(MID + math.cos(a) * 56, MID + math.sin(a) * 56, 9), fill="#ffffff"))
    return d


def chain_mark_back():
    d = Doc(BALL, BALL, "chain mark backing")
    g = d.radial("markback", [(0, "#ffffff", 0.5), (0.6, "#fff6c0", 0.35), (1, "#ffe27a", 0)])
    d.add(circle(MID, MID, 62, fill=g))
    return d


def board_cursor():
    """The keyboard and pad cursor: a white ring with four pointers, outlined dark to show on any ball."""
    d = Doc(BALL, BALL, "board cursor")
    d.add(circle(MID, MID, 62, fill="none", stroke="#1a1a2e", stroke_width=14))
    d.add(circle(MID, MID, 62, fill="none", stroke="#ffffff", stroke_width=8))
    d.add(path("M72,2 L82,16 L62,16 Z M72,142 L82,128 L62,128 Z M2,72 L16,62 L16,82 Z M142,72 L128,62 L128,82 Z",
               fill="#ffffff", stroke="#1a1a2e", stroke_width=2))
    return d


def link_line():
    """1 world unit long at scale 1, so a scale of the link distance spans it exactly."""
    d = Doc(100, 28, "link line")
    g = d.linear("line", [(0, "#fff27a", 0), (0.3, "#ffe04a"), (0.5, "#ffffff"), (0.7, "#ffe04a"), (1, "#fff27a", 0)])
    d.add(rect(0, 4, 100, 20, rx=10, fill=g))
    d.add(rect(0, 11, 100, 6, rx=3, fill="#ffffff"))
    return d


def spark_particle():
    d = Doc(32, 32, "spark particle (tinted by the burst)")
    g = d.radial("spark", [(0, "#ffffff"), (0.35, "#ffffff", 0.9), (1, "#ffffff", 0)])
    d.add(circle(16, 16, 15, fill=g))
    d.add(path(sparkle_path(16, 16, 15, 0.16), fill="#ffffff"))
    return d


def star_particle():
    d = Doc(32, 32, "star particle (tinted)")
    d.add(path(rounded_star_path(16, 17, 14, 6.5, round_=0.2), fill="#ffffff"))
    return d


def blast_ring(doc, r=150):
    """A blast fragment around (0, 0), for pictures that show a bomb going off."""
    g = doc.radial("blast_1", [(0, "#ffffff", 0.95), (0.35, "#fff2a0", 0.8), (0.6, "#ffb040", 0.55), (0.8, BOMB_COLOURS[1][0], 0.45),
                               (1, BOMB_COLOURS[1][0], 0)])
    return circle(0, 0, r, fill=g) + polygon(star_points(0, 0, r * 0.92, r * 0.55, n=12), fill="#ffffff", opacity="0.35")


def blast(size):
    """Blast ring of a bomb going off, drawn at its area's size."""
    dim = (256, 320, 384)[size]
    band, band_line = BOMB_COLOURS[size]
    d = Doc(dim, dim, f"bomb blast {'SML'[size]}")
    c = dim / 2
    g = d.radial(f"blast_{size}", [(0, "#ffffff", 0.95), (0.35, "#fff2a0", 0.8), (0.6, "#ffb040", 0.55), (0.8, band, 0.45), (1, band, 0)])
    d.add(circle(c, c, c - 2, fill=g))
    spikes = star_points(c, c, c * 0.92, c * 0.55, n=12)
    d.add(polygon(spikes, fill="#ffffff", opacity="0.35"))
    d.add(circle(c, c, c * 0.78, fill="none", stroke="#ffffff", stroke_width=f(c * 0.05), opacity="0.8"))
    rr = rng(size + 3)
    for i in range(10):
        a = rr.next() * math.tau
        dist = c * (0.45 + rr.next() * 0.4)
        d.add(path(rounded_star_path(c + math.cos(a) * dist, c + math.sin(a) * dist, c * 0.07, c * 0.03, round_=0.2),
                   fill="#ffffff"))
    return d


def hit_burst():
    d = Doc(192, 192, "hit burst on boss, rock or drop")
    g = d.radial("hit", [(0, "#ffffff"), (0.3, "#fff2a0", 0.9), (0.7, "#ff8a3a", 0.5), (1, "#ff5a3a", 0)])
    d.add(polygon(star_points(96, 96, 92, 40, n=10), fill=g))
    d.add(polygon(star_points(96, 96, 50, 22, n=10, rot=-72), fill="#ffffff", opacity="0.9"))
    return d


def jelly_splash():
    d = Doc(160, 160, "jelly break splash")
    d.add(group(jelly_splash_body(d), transform="translate(80 80)"))
    return d


def jelly_splash_body(doc):
    out = []
    rr = rng(21)
    for i in range(9):
        a = i * 40 + rr.next() * 20
        dist = 44 + rr.next() * 20
        x = 80 + math.cos(math.radians(a)) * dist
        y = 80 + math.sin(math.radians(a)) * dist
        s = 9 + rr.next() * 8
        out.append(ellipse(x, y, s, s * 0.8, fill="#9ae8ff", opacity="0.75", stroke="#ffffff", stroke_width="2",
                           transform=f"rotate({f(a)} {f(x)} {f(y)})"))
        out.append(circle(x - s * 0.3, y - s * 0.3, s * 0.25, fill="#ffffff", opacity="0.8"))
    out.append(circle(80, 80, 50, fill="none", stroke="#bff4ff", stroke_width="5", opacity="0.6"))
    return group("".join(out), transform="translate(-80 -80)")


def pop_burst():
    d = Doc(192, 192, "ball pop ring (tinted)")
    g = d.radial("pop", [(0, "#ffffff", 0), (0.6, "#ffffff", 0.0), (0.75, "#ffffff", 0.9), (0.88, "#ffffff", 0.5), (1, "#ffffff", 0)])
    d.add(circle(96, 96, 94, fill=g))
    for i in range(8):
        a = math.radians(i * 45 + 22)
        d.add(path(sparkle_path(96 + math.cos(a) * 78, 96 + math.sin(a) * 78, 12), fill="#ffffff"))
    return d


def fuse_spark():
    d = Doc(48, 48, "bomb fuse spark")
    g = d.radial("fuse", [(0, "#ffffff"), (0.3, "#fff27a"), (0.7, "#ff8a1a", 0.6), (1, "#ff5a1a", 0)])
    d.add(circle(24, 24, 23, fill=g))
    d.add(path(rounded_star_path(24, 24, 16, 6, n=8, round_=0.1), fill="#ffffff", opacity="0.9"))
    return d


def shooting_star():
    d = Doc(240, 60, "shooting star")
    g = d.linear("trail", [(0, "#ffffff", 0), (0.8, "#bfe6ff", 0.6), (1, "#ffffff")], x1=0, y1=0, x2=1, y2=0)
    d.add(path("M0,30 L214,22 A8,8 0 0 1 214,38 Z", fill=g))
    d.add(path(sparkle_path(214, 30, 22), fill="#ffffff"))
    d.add(circle(214, 30, 6, fill="#ffffff"))
    return d
