"""Menu, map, popup and title pictures, backgrounds, logo and app icon."""

import math

from . import board as B
from . import creatures as C
from . import ui as U
from .core import (Doc, circle, darken, ellipse, f, group, lighten, path, rect, rng, rounded_rect_path,
                   text_outline)
from .text import JAPANESE, KOREAN, LATIN, plain, word

INK = U.INK


# [SECTION] backgrounds --------------------------------------------------------------------------


def starfield(doc, w, h, seed, count=160, top="#0b0828", mid="#25185e", bottom="#3f2474", clear_band=None):
    """clear_band (y0, y1): no twinkle there (a HUD edge would cut one into a stray shape)."""
    g = doc.linear(f"sky_{seed}", [(0, top), (0.55, mid), (1, bottom)])
    out = [rect(0, 0, w, h, fill=g)]
    rr = rng(seed)
    neb = doc.blur("nebula_blur", 40)
    for i in range(5):
        x, y = rr.next() * w, rr.next() * h
        col = ["#ff5ab4", "#5ac8ff", "#9a5cf0", "#3affd8", "#ff9a3a"][i % 5]
        out.append(ellipse(x, y, 120 + rr.next() * 160, 70 + rr.next() * 90, fill=col, opacity="0.16", filter=neb,
                           transform=f"rotate({f(rr.next() * 180)} {f(x)} {f(y)})"))
    for i in range(count):
        x, y = rr.next() * w, rr.next() * h
        s = 0.6 + rr.next() ** 3 * 2.6
        out.append(circle(x, y, s, fill="#ffffff", opacity=f(0.35 + rr.next() * 0.6)))
    for i in range(9):
        x, y = rr.next() * w, rr.next() * h
        r = 6 + rr.next() * 6
        if clear_band and clear_band[0] - r <= y <= clear_band[1] + r:
            continue
        out.append(path(B.sparkle_path(x, y, r), fill="#ffffff", opacity="0.85"))
    return "".join(out)


def planet(doc, cx, cy, r, col, ring=False, key="planet"):
    g = doc.radial(f"{key}_body", [(0, lighten(col, 0.55)), (0.55, col), (1, darken(col, 0.55))],
                   user=(cx - r * 0.35, cy - r * 0.35, r * 1.5))
    out = []
    if ring:
        out.append(ellipse(cx, cy, r * 1.75, r * 0.42, fill="none", stroke=lighten(col, 0.45), stroke_width=f(r * 0.16),
                           opacity="0.8", transform=f"rotate(-18 {f(cx)} {f(cy)})"))
    out.append(circle(cx, cy, r, fill=g))
    for i in range(3):
        out.append(path(f"M{f(cx - r * 0.9)},{f(cy - r * 0.3 + i * r * 0.35)} Q{f(cx)},{f(cy - r * 0.15 + i * r * 0.35)} "
                        f"{f(cx + r * 0.9)},{f(cy - r * 0.35 + i * r * 0.35)}", fill="none", stroke=darken(col, 0.2),
                        stroke_width=f(r * 0.08), opacity="0.35"))
    if ring:
        clip = doc.clip(f"{key}_ringclip", rect(cx - r * 2, cy - r * 0.05, r * 4, r * 2))
        out.append(f'<g clip-path="{clip}">' +
                   ellipse(cx, cy, r * 1.75, r * 0.42, fill="none", stroke=lighten(col, 0.45), stroke_width=f(r * 0.16),
                           opacity="0.85", transform=f"rotate(-18 {f(cx)} {f(cy)})") + "</g>")
    return "".join(out)


def constellation(points, op=0.45):
    d = "M" + " L".join(f"{f(x)},{f(y)}" for x, y in points)
    out = [path(d, fill="none", stroke="#bfd8ff", stroke_width="2", opacity=f(op), stroke_dasharray="6 5")]
    for x, y in points:
        out.append(path(B.sparkle_path(x, y, 7), fill="#ffffff", opacity="0.9"))
    return "".join(out)


def bg_board():
    w, h = 720, 1280
    d = Doc(w, h, "board background")
    # The lower edge of the HUD's top frame crosses the board picture about here.
    d.add(starfield(d, w, h, 7, clear_band=(290, 400)))
    d.add(planet(d, 620, 240, 70, "#ff8a5a", ring=True, key="pl1"))
    d.add(planet(d, 90, 1010, 120, "#5a7aff", key="pl2"))
    d.add(circle(150, 300, 22, fill="#e8e0ff", opacity="0.9"))
    d.add(constellation([(420, 420), (480, 380), (540, 430), (600, 410), (650, 470)]))
    d.add(constellation([(80, 560), (130, 620), (100, 690), (170, 720)]))
    return d


def bg_menu():
    w, h = 720, 1280
    d = Doc(w, h, "menu background")
    d.add(starfield(d, w, h, 13, top="#120a3a", mid="#2e1e78", bottom="#51308a"))
    d.add(planet(d, 600, 1140, 220, "#9a5cf0", ring=False, key="pm1"))
    d.add(planet(d, 110, 200, 60, "#3affd8", ring=True, key="pm2"))
    d.add(constellation([(300, 160), (360, 120), (430, 150), (470, 110), (540, 170)]))
    d.add(constellation([(60, 760), (120, 720), (150, 800), (230, 790)]))
    return d


def bg_title():
    w, h = 720, 1280
    d = Doc(w, h, "title background")
    d.add(starfield(d, w, h, 21, top="#0a0624", mid="#241660", bottom="#5a2a8a", count=220))
    d.add(planet(d, 360, 1420, 560, "#4a6aff", key="pt1"))
    glow = d.radial("horizon", [(0, "#9ae0ff", 0), (0.85, "#9ae0ff", 0), (0.93, "#bfeaff", 0.55), (1, "#bfeaff", 0)])
    d.add(circle(360, 1420, 600, fill=glow))
    d.add(planet(d, 590, 330, 80, "#ff7ac4", ring=True, key="pt2"))
    d.add(planet(d, 120, 520, 36, "#ffd23a", key="pt3"))
    kinds = ["yellow", "green", "red", "purple", "blue"]
    for i, k in enumerate(kinds):
        x = 130 + i * 115
        y = 1000 - (1 - abs(i - 2) / 2) * 40
        d.add(group(C.creature(d, k, eyes="open"), transform=f"translate({x} {f(y)}) scale(0.95) rotate({(i - 2) * 8})"))
    return d


def bg_map():
    w, h = 720, 1280
    d = Doc(w, h, "stage map background (tiles vertically)")
    d.add(starfield(d, w, h, 31, top="#1c1258", mid="#2a1c70", bottom="#1c1258", count=200))
    d.add(constellation([(90, 180), (150, 140), (210, 200), (180, 270)], 0.35))
    d.add(constellation([(560, 620), (620, 580), (660, 650)], 0.35))
    d.add(constellation([(80, 1000), (140, 1060), (210, 1030), (260, 1100)], 0.35))
    d.add(planet(d, 650, 260, 44, "#ff8a5a", key="mp1"))
    d.add(planet(d, 70, 720, 30, "#3affd8", ring=True, key="mp2"))
    return d


# [SECTION] title, logo and icon ----------------------------------------------------------------


def logo():
    """Title logo: each letter of Nibbora in a creature colour, bouncing along the line."""
    d = Doc(640, 300, "title logo Nibbora")
    glow = d.radial("logo_glow", [(0, "#ffffff", 0.3), (1, "#ffffff", 0)])
    d.add(ellipse(320, 165, 310, 120, fill=glow))
    letters = "Nibbora"
    ramps = ["gold", "mint", "red", "violet", "sky", "gold", "pink"]
    boxes = [text_outline(ch, 100)[1:] for ch in letters]
    gap = 9
    total = sum(x1 - x0 for x0, _, x1, _ in boxes) + gap * (len(letters) - 1)
    height = max(y1 for *_, y1 in boxes) - min(y0 for _, y0, *_ in boxes)
    s = min(560 / total, 200 / height)
    x = 320 - total * s / 2
    base = 222
    for i, (ch, (x0, y0, x1, y1)) in enumerate(zip(letters, boxes)):
        wch = (x1 - x0) * s
        cx = x + wch / 2
        cy = base + (y0 + y1) / 2 * s - (10 if i % 2 else -4)
        glyph = word(d, ch, 0, 0, 400, 400, ramp=ramps[i], fatten=7, outline_w=9, outline="#3a1670", scale=s)
        d.add(group(glyph, transform=f"translate({f(cx)} {f(cy)}) rotate({(-5, 2, -3, 5, -4, 3, -6)[i]})"))
        x += wch + gap * s
    d.add(group(C.creature(d, "yellow", r=28), transform="translate(120 60) rotate(-12)"))
    d.add(group(planet(d, 0, 0, 17, "#5ac8ff", ring=True, key="logo_pl"), transform="translate(540 56)"))
    for (px, py, sz) in ((590, 250, 14), (44, 230, 10), (330, 34, 9)):
        d.add(path(B.sparkle_path(px, py, sz), fill="#ffffff"))
    return d


def app_icon():
    d = Doc(256, 256, "Nibbora app icon")
    g = d.linear("icon_sky", [(0, "#2a1c7a"), (1, "#6a34b0")])
    d.add(path(rounded_rect_path(8, 8, 240, 240, 56), fill=g, stroke=INK, stroke_width="6"))
    d.add(planet(d, 200, 64, 26, "#ff8a5a", ring=True, key="ic_pl"))
    for (x, y, s) in ((54, 50, 8), (150, 34, 5), (220, 150, 6)):
        d.add(path(B.sparkle_path(x, y, s), fill="#ffffff"))
    d.add(group(C.creature(d, "blue", r=36), transform="translate(72 182) rotate(-10)"))
    d.add(group(C.creature(d, "purple", r=36), transform="translate(186 184) rotate(10)"))
    d.add(group(C.creature(d, "yellow", r=46), transform="translate(128 140)"))
    d.add(path(rounded_rect_path(20, 18, 216, 70, 40), fill="#ffffff", opacity="0.08"))
    return d


def loading_bar_back():
    d = Doc(500, 48, "loading bar back")
    d.add(path(rounded_rect_path(2, 2, 496, 44, 22), fill="#140c3c", stroke=INK, stroke_width="4"))
    return d


def checkbox(checked):
    d = Doc(60, 60, "checkbox " + ("ticked" if checked else "empty"))
    d.add(path(rounded_rect_path(4, 4, 52, 52, 14), fill="#ffffff", stroke=INK, stroke_width="4"))
    if checked:
        d.add(group(U.icon("ok", fill="#36b03a", lw=4), transform="translate(31 29) scale(0.78)"))
    return d


# [SECTION] stage map ------------------------------------------------------------------------------


def map_slot(kind):
    """A stage-step button: a little planet, gold rim when ready, grey when locked."""
    d = Doc(124, 124, f"map slot ({kind})")
    col = {"normal": "#5a8aff", "locked": "#6a6488", "special": "#b060ff", "cleared": "#36c0a0"}[kind]
    d.add(circle(62, 67, 52, fill="#0c0624", opacity="0.5"))
    g = d.radial(f"slot_{kind}", [(0, lighten(col, 0.55)), (0.6, col), (1, darken(col, 0.5))], cx=0.38, cy=0.32, r=0.75)
    d.add(circle(62, 62, 52, fill=g, stroke=INK, stroke_width="4"))
    d.add(circle(62, 62, 45, fill="none", stroke="#ffffff", stroke_width="2.5", opacity="0.35"))
    d.add(ellipse(46, 38, 20, 10, fill="#ffffff", opacity="0.45", transform="rotate(-30 46 38)"))
    if kind == "locked":
        d.add(group(U.icon("lock"), transform="translate(62 64) scale(0.9)"))
    if kind == "special":
        d.add(ellipse(62, 62, 64, 15, fill="none", stroke="#ffd6ff", stroke_width="6", opacity="0.9",
                      transform="rotate(-20 62 62)"))
    return d


def slot_ready(special):
    d = Doc(150, 150, "ready special slot ring" if special else "ready slot ring")
    col = "#ff7ad8" if special else "#ffd23a"
    g = d.radial(f"ready_{special}", [(0, col, 0), (0.7, col, 0), (0.8, "#ffffff", 0.95), (0.9, col, 0.8), (1, col, 0)])
    d.add(circle(75, 75, 74, fill=g))
    for i in range(6):
        a = math.radians(i * 60 - 90)
        d.add(path(B.sparkle_path(75 + math.cos(a) * 64, 75 + math.sin(a) * 64, 8), fill="#ffffff"))
    return d


def slot_special_clear():
    d = Doc(150, 150, "cleared special slot medal")
    g = d.radial("medal_ring", [(0, "#ffd23a", 0), (0.72, "#ffd23a", 0), (0.8, "#fff6a0", 0.95), (0.9, "#ff9a1a", 0.85), (1, "#ff9a1a", 0)])
    d.add(circle(75, 75, 74, fill=g))
    d.add(U.gold_star(d, 75, 20, 16, True, key="med"))
    d.add(U.gold_star(d, 28, 52, 12, True, key="med"))
    d.add(U.gold_star(d, 122, 52, 12, True, key="med"))
    return d


def slot_stars(n):
    d = Doc(136, 64, f"{n} star{'s' if n > 1 else ''} behind a slot")
    pos = [(26, 40, -18), (68, 26, 0), (110, 40, 18)]
    for i, (x, y, a) in enumerate(pos):
        g = group(U.gold_star(d, 0, 0, 19 if i == 1 else 16, i < n, key="slotstar"), transform=f"translate({x} {y}) rotate({a})")
        d.add(g)
    return d


def current_marker():
    d = Doc(96, 120, "current step marker")
    d.add(group(C.creature(d, "yellow", r=30), transform="translate(48 44)"))
    d.add(path("M34,86 L62,86 L48,112 Z", fill="#ffd23a", stroke=INK, stroke_width="4", stroke_linejoin="round"))
    return d


def path_dot():
    d = Doc(28, 28, "map path dot")
    d.add(circle(14, 14, 9, fill="#ffffff", opacity="0.85", stroke="#8a7aff", stroke_width="3"))
    return d


GOAL_KIND_NAMES = ["Star", "Special", "Score", "Boss", "Rock", "Jelly", "Drop", "UFO", "Over", "ClearAllStar", "Combo", "Missions"]


def goal_symbol(doc, kind, s=1.0):
    """Symbol of a goal kind inside a 64-unit box around (0, 0)."""
    if kind == 0:
        return group(C.creature(doc, "yellow", r=22), transform=f"scale({f(s)}) translate(0 3)")
    if kind == 1:
        return group(B.bomb_body(doc, 1), transform=f"scale({f(s * 0.42)}) translate(0 -4)")
    if kind == 2:
        return group(U.gold_star(doc, 0, 0, 25, True), transform=f"scale({f(s)})")
    if kind == 3:
        return group(B.boss_body(doc), transform=f"scale({f(s * 0.22)}) translate(0 12)")
    if kind == 4:
        return group(B.rock_body(doc, 2), transform=f"scale({f(s * 0.48)})")
    if kind == 5:
        return group(C.creature(doc, "blue", r=21) + group(B.jelly_body(doc, 1), transform="scale(0.42)"),
                     transform=f"scale({f(s)})")
    if kind == 6:
        return group(B.bubble_back(doc, 24) + B.seed_inner(doc, 0.5) + B.bubble_front(24), transform=f"scale({f(s)})")
    if kind == 7:
        return group(B.ufo_body(doc, "green"), transform=f"scale({f(s * 0.42)}) translate(0 -4)")
    if kind == 8:
        return group(ellipse(-9, 0, 13, 8, fill="none", stroke=INK, stroke_width="9") +
                     ellipse(9, 0, 13, 8, fill="none", stroke=INK, stroke_width="9") +
                     ellipse(-9, 0, 13, 8, fill="none", stroke="#ffffff", stroke_width="4.5") +
                     ellipse(9, 0, 13, 8, fill="none", stroke="#ffffff", stroke_width="4.5"),
                     transform=f"scale({f(s)}) rotate(-15)")
    if kind == 9:
        return group(C.creature(doc, "red", r=18) +
                     circle(0, 0, 26, fill="none", stroke="#ff4a5a", stroke_width="5") +
                     path("M-18,18 L18,-18", stroke="#ff4a5a", stroke_width="5", stroke_linecap="round"),
                     transform=f"scale({f(s)})")
    if kind == 10:
        g = doc.linear("flame", [(0, "#fff27a"), (0.5, "#ff9a1a"), (1, "#ff3a3a")])
        return group(path("M0,-28 C10,-14 22,-8 19,10 C17,22 9,28 0,28 C-10,28 -20,22 -20,8 C-20,-2 -13,-8 -10,-14 "
                          "C-8,-6 -5,-2 -2,-2 C-4,-12 -4,-20 0,-28 Z", fill=g, stroke=INK, stroke_width="3.5",
                          stroke_linejoin="round"), transform=f"scale({f(s)})")
    # several missions: three stacked cards
    out = []
    for i, col in enumerate(("#5ac8ff", "#ff7ac4", "#ffd23a")):
        out.append(path(rounded_rect_path(-18 + i * 6, -22 + i * 8, 30, 30, 7), fill=col, stroke=INK, stroke_width="3.5"))
    out.append(plain("3", 5, 11, 16, 20, fill=INK))
    return group("".join(out), transform=f"scale({f(s)})")


def clear_type_icon(limit, kind):
    """Slot goal icon: cyan ring with a clock tick for time steps, orange ring for move steps."""
    d = Doc(72, 72, f"slot goal icon: {GOAL_KIND_NAMES[kind]} ({limit})")
    ring = "#2fc8ff" if limit == "time" else "#ff9a2a"
    g = d.radial("cti_back", [(0, "#4e3eb0"), (1, "#1c1458")], cx=0.5, cy=0.35, r=0.7)
    d.add(circle(36, 36, 33, fill=g, stroke=INK, stroke_width="3"))
    d.add(circle(36, 36, 29, fill="none", stroke=ring, stroke_width="4"))
    d.add(group(goal_symbol(d, kind, 0.72), transform="translate(36 37)"))
    # corner badge tells the limit apart without colour: clock or swipe
    d.add(circle(58, 58, 12, fill=ring, stroke=INK, stroke_width="3"))
    d.add(group(U.icon("clock" if limit == "time" else "moves", lw=6), transform="translate(58 59) scale(0.27)"))
    return d


# [SECTION] option buttons, rewards, modes ------------------------------------------------------------


def option_button(kind):
    names = {"bgm_on": ("music", False, "green"), "bgm_off": ("music", True, "grey"),
             "se_on": ("speaker", False, "green"), "se_off": ("speaker", True, "grey"),
             "login": ("login", False, "blue"), "logout": ("logout", False, "pink")}
    ic, slash, colour = names[kind]
    d = Doc(120, 120, f"option button: {kind.replace('_', ' ')}")
    d.add(U.round_candy(d, 60, 56, 50, colour))
    d.add(group(U.icon(ic), transform="translate(60 56) scale(1.0)"))
    if slash:
        d.add(group(U.icon("slash"), transform="translate(60 56) scale(0.9)"))
    return d


def reward_box(opened):
    d = Doc(200, 200, "star reward box " + ("open" if opened else "closed"))
    body = d.linear("box_body", [(0, "#ff8ad0"), (1, "#c02a8a")])
    lid = d.linear("box_lid", [(0, "#ffb0e0"), (1, "#e04aa8")])
    if opened:
        glow = d.radial("box_glow", [(0, "#ffffff", 0.95), (0.5, "#fff27a", 0.6), (1, "#fff27a", 0)])
        d.add(circle(100, 92, 90, fill=glow))
        for i in range(7):
            a = math.radians(-90 + (i - 3) * 22)
            d.add(path(f"M100,110 L{f(100 + math.cos(a - 0.06) * 96)},{f(110 + math.sin(a - 0.06) * 96)} "
                       f"L{f(100 + math.cos(a + 0.06) * 96)},{f(110 + math.sin(a + 0.06) * 96)} Z", fill="#fff6c0", opacity="0.6"))
    d.add(path(rounded_rect_path(34, 100, 132, 86, 12), fill=body, stroke=INK, stroke_width="5"))
    d.add(rect(88, 100, 24, 86, fill="#ffd23a", stroke=INK, stroke_width="4"))
    if opened:
        d.add(group(path(rounded_rect_path(26, -18, 148, 34, 10), fill=lid, stroke=INK, stroke_width="5") +
                    rect(86, -18, 28, 34, fill="#ffd23a", stroke=INK, stroke_width="4"),
                    transform="translate(100 70) rotate(-24) translate(-100 -16)"))
        d.add(U.gold_star(d, 100, 92, 26, True, key="boxstar"))
    else:
        d.add(path(rounded_rect_path(26, 72, 148, 36, 10), fill=lid, stroke=INK, stroke_width="5"))
        d.add(rect(86, 72, 28, 36, fill="#ffd23a", stroke=INK, stroke_width="4"))
        d.add(path("M100,72 C80,40 56,48 66,66 C72,74 90,74 100,72 C110,74 128,74 134,66 C144,48 120,40 100,72 Z",
                   fill="#ffd23a", stroke=INK, stroke_width="4", stroke_linejoin="round"))
    d.add(ellipse(62, 118, 16, 6, fill="#ffffff", opacity="0.45"))
    return d


def gold_pile():
    d = Doc(160, 140, "star reward gold")
    for (x, y, sq) in ((50, 100, 1), (110, 100, 1), (80, 108, 1), (64, 78, 1), (98, 80, 1), (80, 56, 1)):
        d.add(U.coin(d, x, y, 26, sq))
    d.add(path(B.sparkle_path(130, 40, 14), fill="#ffffff"))
    return d


def coin_icon():
    d = Doc(64, 64, "coin icon")
    d.add(U.coin(d, 32, 32, 28, 1.0))
    return d


def heart_icon():
    d = Doc(64, 64, "heart")
    d.add(group(U.icon("heart"), transform="translate(32 33) scale(1.05)"))
    return d


def mode_icon(mode):
    """Rank-mode buttons: move, time, rush, combo and link modes."""
    d = Doc(140, 140, f"rank mode icon: {mode}")
    colour = {"turn": "orange", "time": "blue", "rush": "pink", "combo": "yellow", "link": "purple"}[mode]
    d.add(U.round_candy(d, 70, 66, 60, colour))
    if mode == "turn":
        d.add(group(U.icon("moves"), transform="translate(70 66) scale(1.3)"))
    elif mode == "time":
        d.add(group(U.icon("clock"), transform="translate(70 64) scale(1.3)"))
    elif mode == "rush":
        d.add(group(U.icon("heart"), transform="translate(70 68) scale(1.3)"))
        d.add(path("M40,40 L56,40 M34,56 L52,56 M40,72 L54,72", stroke="#ffffff", stroke_width="6", stroke_linecap="round"))
    elif mode == "combo":
        d.add(group(goal_symbol(d, 10, 1.45), transform="translate(70 66)"))
    else:
        d.add(group(goal_symbol(d, 8, 1.7), transform="translate(70 66)"))
    return d


def daily_card(taken):
    d = Doc(120, 140, "daily reward card" + (" (taken)" if taken else ""))
    d.add(U.panel(d, 0, 0, 120, 140, r=22, key="daycard", top="#5a4ac8", bottom="#2a1e78", stars=False))
    d.add(U.coin(d, 60, 70, 28, 1.0))
    if taken:
        d.add(circle(60, 70, 44, fill="#120a30", opacity="0.55"))
        d.add(group(U.icon("ok", fill="#7ee85a"), transform="translate(60 70) scale(1.1)"))
    return d


# [SECTION] generic interface pieces ----------------------------------------------------------------


def panel_sprite(w, h, title, key, **kw):
    d = Doc(w, h, title)
    d.add(U.panel(d, 0, 0, w, h, key=key, **kw))
    return d


def ribbon():
    w, h = 560, 120
    d = Doc(w, h, "title ribbon")
    g = d.linear("ribbon", [(0, "#ff8ad0"), (1, "#d02a8a")])
    d.add(path(f"M0,34 L70,34 L70,104 L0,104 L26,69 Z", fill="#a0186a", stroke=INK, stroke_width="4", stroke_linejoin="round"))
    d.add(path(f"M{w},34 L{w - 70},34 L{w - 70},104 L{w},104 L{w - 26},69 Z", fill="#a0186a", stroke=INK, stroke_width="4",
               stroke_linejoin="round"))
    d.add(path(rounded_rect_path(40, 10, w - 80, 86, 18), fill=g, stroke=INK, stroke_width="4"))
    d.add(path(rounded_rect_path(54, 16, w - 108, 26, 12), fill="#ffffff", opacity="0.3"))
    return d


def button(colour):
    d = Doc(240, 100, f"{colour} button")
    d.add(U.candy(d, 2, 2, 236, 96, colour, r=34))
    return d


def round_button(name, colour):
    d = Doc(104, 104, f"round button: {name}")
    d.add(U.round_candy(d, 52, 49, 44, colour))
    d.add(group(U.icon(name), transform="translate(52 49) scale(0.95)"))
    return d


def white_pixel():
    d = Doc(8, 8, "plain white (tint it for dimming)")
    d.add(rect(0, 0, 8, 8, fill="#ffffff"))
    return d


def focus_box():
    d = Doc(320, 140, "tutorial focus box")
    d.add(path(rounded_rect_path(6, 6, 308, 128, 30), fill="#ffffff", fill_opacity="0.08", stroke="#fff27a", stroke_width="6",
               stroke_dasharray="22 10"))
    return d


def focus_arrow():
    d = Doc(72, 92, "tutorial focus arrow (points down)")
    g = d.linear("arrow", [(0, "#fff6a0"), (1, "#ff9a1a")])
    d.add(path("M24,6 L48,6 L48,44 L66,44 L36,86 L6,44 L24,44 Z", fill=g, stroke=INK, stroke_width="5",
               stroke_linejoin="round"))
    return d


def speech_bubble():
    d = Doc(320, 170, "new item popup bubble")
    d.add(path("M30,10 H290 Q310,10 310,30 V116 Q310,136 290,136 H190 L160,164 L150,136 H30 Q10,136 10,116 V30 Q10,10 30,10 Z",
               fill="#ffffff", stroke=INK, stroke_width="5", stroke_linejoin="round"))
    d.add(path(rounded_rect_path(24, 18, 272, 24, 12), fill="#e8e0ff", opacity="0.8"))
    return d


# [SECTION] text pictures (English and Korean pairs) --------------------------------------------------

LANG_TEXTS = {
    # key: (English, Korean, ramp)
    "levelFailText": ("Level Failed", "레벨 실패", "red"),
    "missionOutText": ("Out of Moves", "이동 횟수 부족", "orange"),
    "timeOutText": ("Out of Time", "시간 초과", "orange"),
    "challengeText": ("New Challenge!", "새로운 도전!", "gold"),
    "noLinkNibboText": ("No more Nibbos to link!", "연결할 니보가 없어요!", "sky"),
    "newRankModeOpenText": ("New Mode Open!", "새 모드 오픈!", "gold"),
    "newRankModeText": ("Rank Mode", "랭크 모드", "violet"),
    "newStarText": ("New Constellation!", "새로운 별자리!", "sky"),
    "QuitGameText": ("Quit Game?", "게임을 종료할까요?", "white"),
    "laterText": ("Later", "나중에", "white"),
    "rateText": ("Rate Now", "평가하기", "gold"),
    "reviewText": ("Having fun?", "재미있나요?", "pink"),
    "optionLang": ("Language", "언어 선택", "white"),
    "errorText": ("Network Error", "네트워크 오류", "red"),
}

EN_ONLY = {
    "loadQuestionEN": ("Load saved data?", "sky"),
    "loadSuccessEN": ("Load Complete!", "mint"),
    "saveSuccessEN": ("Save Complete!", "mint"),
}


def text_picture(text, ramp, family=LATIN, w=None, h=96):
    w = w or max(220, min(640, int(len(text) * (44 if family == LATIN else 70))))
    d = Doc(w, h, f"caption: {text}")
    # Hangul strokes are dense: thickening them would close the counters
    fat = 4 if family == LATIN else 0.5
    d.add(word(d, text, w / 2, h / 2, w - 8, h - 8, ramp=ramp, family=family, fatten=fat, outline_w=6 if family == LATIN else 5))
    return d


def caption_plate():
    # The caption-free picture of a text picture: languages without their own lettered picture
    # draw their caption as text over this soft plate.
    d = Doc(160, 96, "caption plate (no lettering)")
    d.add(path("M 38 14 H 122 A 34 34 0 0 1 122 82 H 38 A 34 34 0 0 1 38 14 Z", fill="#140a28", opacity="0.35"))
    return d


def play_caption(lang):
    text, fam = {"EN": ("PLAY", LATIN), "JP": ("プレイ", JAPANESE), "KR": ("플레이", KOREAN)}[lang]
    d = Doc(240, 90, f"play button caption ({lang})")
    d.add(word(d, text, 120, 45, 230, 80, ramp="white", family=fam, fatten=5 if fam == LATIN else 1, outline_w=6,
               outline="#1c6a2a"))
    return d
