"""In-game HUD pictures: frames, bars, goal icons, items, gauges, banners."""

import math

from . import board as B
from . import creatures as C
from . import ui as U
from .core import Doc, circle, ellipse, f, group, path, polygon, rect, rounded_rect_path, rounded_star_path, star_points
from .text import digit_scale, plain, word

INK = U.INK


# [SECTION] frames and bars --------------------------------------------------------------


def top_frame():
    w, h = 720, 240
    d = Doc(w, h, "HUD top frame")
    g = d.linear("top_fill", [(0, "#2a1e78"), (1, "#3e2e9a")])
    shape = f"M0,0 H{w} V{h - 70} Q{w},{h - 20} {w - 50},{h - 20} H50 Q0,{h - 20} 0,{h - 70} Z"
    d.add(path(f"M0,0 H{w} V{h - 60} Q{w},{h - 8} {w - 50},{h - 8} H50 Q0,{h - 8} 0,{h - 60} Z", fill="#0c0624", opacity="0.5"))
    d.add(path(shape, fill=g, stroke=INK, stroke_width="4"))
    d.add(path(f"M10,0 V{h - 72} Q10,{h - 30} 52,{h - 30} H{w - 52} Q{w - 10},{h - 30} {w - 10},{h - 72} V0", fill="none",
               stroke=U.RIM, stroke_width="3", opacity="0.8"))
    d.add(path(f"M30,{h - 32} H{w - 30}", stroke=U.GOLD, stroke_width="4", stroke_linecap="round", opacity="0.9"))
    for i, x in enumerate(range(40, w, 64)):
        d.add(circle(x, 14 + (i % 3) * 10, 1.6 + (i % 2), fill="#ffffff", opacity="0.5"))
    return d


def top_frame_back():
    w, h = 16, 260
    d = Doc(w, h, "HUD top frame backing")
    g = d.linear("top_back", [(0, "#0a0520", 0.95), (1, "#0a0520", 0)])
    d.add(rect(0, 0, w, h, fill=g))
    return d


def bottom_frame():
    w, h = 720, 210
    d = Doc(w, h, "HUD bottom frame")
    g = d.linear("bot_fill", [(0, "#3e2e9a"), (1, "#221866")])
    shape = f"M0,{h} H{w} V60 Q{w},12 {w - 50},12 H50 Q0,12 0,60 Z"
    d.add(path(f"M0,{h} H{w} V54 Q{w},4 {w - 50},4 H50 Q0,4 0,54 Z", fill="#0c0624", opacity="0.5"))
    d.add(path(shape, fill=g, stroke=INK, stroke_width="4"))
    d.add(path(f"M10,{h} V62 Q10,22 52,22 H{w - 52} Q{w - 10},22 {w - 10},62 V{h}", fill="none", stroke=U.RIM,
               stroke_width="3", opacity="0.8"))
    d.add(path(f"M30,24 H{w - 30}", stroke=U.GOLD, stroke_width="4", stroke_linecap="round", opacity="0.9"))
    return d


def goal_frame():
    w, h = 160, 130
    d = Doc(w, h, "goal row tray")
    d.add(U.inner_box(d, 4, 4, w - 8, h - 8, r=30, key="goaltray"))
    return d


def goal_slot():
    d = Doc(88, 88, "goal slot socket")
    g = d.radial("slot", [(0, "#3a2c8a"), (1, "#160e44")], cx=0.5, cy=0.4, r=0.6)
    d.add(circle(44, 44, 40, fill=g, stroke="#120a30", stroke_width="3"))
    d.add(circle(44, 44, 36, fill="none", stroke=U.RIM, stroke_width="2", opacity="0.5"))
    return d


def bar_back(w=330, h=42, key="bar"):
    d = Doc(w, h, "bar back")
    d.add(path(rounded_rect_path(2, 2, w - 4, h - 4, (h - 4) / 2), fill="#140c3c", stroke=INK, stroke_width="4"))
    d.add(path(rounded_rect_path(6, h - 12, w - 12, 5, 2.5), fill="#ffffff", opacity="0.12"))
    return d


def bar_fill(w, h, colours, title):
    d = Doc(w, h, title)
    g = d.linear(f"fill_{title[:6]}", [(0, colours[0]), (0.5, colours[1]), (1, colours[2])])
    d.add(path(rounded_rect_path(0, 0, w, h, h / 2), fill=g))
    d.add(path(rounded_rect_path(h * 0.3, 3, w - h * 0.6, h * 0.32, h * 0.16), fill="#ffffff", opacity="0.55"))
    for x in range(int(h), int(w), int(h * 1.2)):
        d.add(path(f"M{f(x)},{f(h)} L{f(x + h * 0.6)},0", stroke="#ffffff", stroke_width=f(h * 0.25), opacity="0.12"))
    return d


def score_star(filled):
    d = Doc(52, 52, "score bar star " + ("full" if filled else "empty"))
    d.add(U.gold_star(d, 26, 27, 23, filled))
    return d


def limit_panel(kind):
    """Badge behind the moves or time counter; the number is a text label on top."""
    d = Doc(170, 170, f"limit panel ({kind})")
    colour = "#ff9a2a" if kind == "turn" else "#2fc8ff"
    g = d.radial(f"limit_{kind}", [(0, "#4e3eb0"), (1, "#221866")], cx=0.5, cy=0.35, r=0.7)
    d.add(circle(85, 90, 78, fill="#0c0624", opacity="0.45"))
    d.add(circle(85, 85, 76, fill=g, stroke=INK, stroke_width="4"))
    d.add(circle(85, 85, 68, fill="none", stroke=colour, stroke_width="6"))
    d.add(circle(85, 85, 60, fill="none", stroke="#ffffff", stroke_width="2", opacity="0.25"))
    d.add(group(U.icon("moves" if kind == "turn" else "clock"), transform="translate(85 26) scale(0.5)"))
    return d


def limit_cover():
    d = Doc(180, 180, "limit warning glow")
    g = d.radial("warn", [(0, "#ff3a3a", 0), (0.7, "#ff3a3a", 0.25), (0.85, "#ff5a4a", 0.85), (1, "#ff3a3a", 0)])
    d.add(circle(90, 90, 89, fill=g))
    return d


def warning_blink():
    d = Doc(96, 96, "time warning mark")
    d.add(U.round_candy(d, 48, 46, 40, "red"))
    d.add(group(U.icon("exclaim"), transform="translate(48 46) scale(0.9)"))
    return d


def clear_check():
    d = Doc(56, 56, "goal cleared check")
    d.add(group(clear_check_art(d), transform="translate(28 26)"))
    return d


def clear_check_art(doc):
    return U.round_candy(doc, 0, 0, 24, "green") + group(U.icon("ok", lw=4), transform="scale(0.62)")


def all_clear_mark():
    """Marks a colour that must be cleared from the container completely."""
    d = Doc(64, 40, "clear-all mark")
    d.add(U.candy(d, 2, 2, 60, 36, "pink", r=14))
    d.add(plain("ALL", 32, 18, 44, 20, fill="#ffffff"))
    return d


def stage_label_back():
    d = Doc(220, 84, "stage label back")
    d.add(U.panel(d, 0, 0, 220, 84, r=26, key="stagelbl", stars=False))
    return d


# [SECTION] goal icons ------------------------------------------------------------------------


def goal_all_colours():
    d = Doc(80, 80, "all colours goal icon")
    pos = [(-17, -14), (17, -14), (0, 2), (-20, 18), (20, 18)]
    for (x, y), kind in zip(pos, ["green", "red", "yellow", "purple", "blue"]):
        d.add(group(C.creature(d, kind, r=15), transform=f"translate({40 + x} {40 + y})"))
    return d


def goal_jelly():
    d = Doc(80, 80, "jelly goal icon")
    d.add(group(C.creature(d, "blue", r=29), transform="translate(40 42)"))
    d.add(group(B.jelly_body(d, 1), transform="translate(40 42) scale(0.55)"))
    return d


def goal_score():
    d = Doc(80, 80, "score goal icon")
    d.add(U.gold_star(d, 40, 42, 34, True))
    d.add(plain("P", 40, 46, 24, 24, fill="#b4560a"))
    return d


def goal_combo():
    d = Doc(80, 80, "combo goal icon")
    g = d.linear("flame", [(0, "#fff27a"), (0.5, "#ff9a1a"), (1, "#ff3a3a")])
    d.add(path("M40,6 C52,22 66,30 62,52 C60,66 50,74 40,74 C28,74 16,66 16,50 C16,38 24,30 28,22 C30,32 34,36 38,36 "
               "C36,24 36,16 40,6 Z", fill=g, stroke=INK, stroke_width="4", stroke_linejoin="round"))
    d.add(path("M40,40 C46,48 52,52 50,60 C48,66 44,68 40,68 C34,68 30,64 30,58 C30,52 36,48 40,40 Z", fill="#fff6c0"))
    return d


def goal_best():
    d = Doc(80, 80, "best score goal icon")
    d.add(U.round_candy(d, 40, 38, 34, "yellow"))
    d.add(group(U.icon("trophy"), transform="translate(40 38) scale(0.78)"))
    return d


def goal_survive():
    d = Doc(80, 80, "survive goal icon")
    d.add(U.round_candy(d, 40, 38, 34, "pink"))
    d.add(group(U.icon("heart"), transform="translate(40 40) scale(0.8)"))
    return d


# [SECTION] items ------------------------------------------------------------------------------


def hammer(doc):
    head = doc.linear("hammer_head", [(0, "#ffe0a0"), (0.5, "#ff9a3a"), (1, "#c0500a")])
    handle = doc.linear("hammer_handle", [(0, "#f0c890"), (1, "#a0602a")], x1=0, y1=0, x2=1, y2=0)
    return group(
        rect(-7, -6, 14, 50, rx=6, fill=handle, stroke=INK, stroke_width="4") +
        path(rounded_rect_path(-32, -34, 64, 32, 10), fill=head, stroke=INK, stroke_width="4") +
        rect(-26, -30, 20, 8, rx=4, fill="#ffffff", opacity="0.6") +
        path(rounded_star_path(14, -18, 7, 3, round_=0.2), fill="#fff6a8"),
        transform="rotate(-30)")


def rainbow(doc):
    cols = ["#ff5a6e", "#ffb02e", "#ffe04a", "#6fd84a", "#48b4ff", "#b77dff"]
    out = []
    for i, c in enumerate(cols):
        rr = 32 - i * 5
        out.append(path(f"M{-rr},12 A{rr},{rr} 0 0 1 {rr},12", fill="none", stroke=c, stroke_width="6"))
    out.insert(0, path("M-35,12 A35,35 0 0 1 35,12 L5,12 A5,5 0 0 0 -5,12 Z", fill="none", stroke=INK, stroke_width="11"))
    cloud = "M-44,22 A9,9 0 0 1 -38,6 A11,11 0 0 1 -18,8 A8,8 0 0 1 -16,24 Z"
    out.append(path(cloud, fill="#ffffff", stroke=INK, stroke_width="3.5"))
    out.append(group(path(cloud, fill="#ffffff", stroke=INK, stroke_width="3.5"), transform="scale(-1 1)"))
    return group("".join(out), transform="translate(0 4)")


def palette(doc):
    """Colour Lightning: a painter's palette with a bolt; it clears one colour."""
    g = doc.linear("palette_wood", [(0, "#fff0d0"), (1, "#e0b070")])
    out = [path("M-6,-32 C22,-34 38,-16 36,4 C34,20 20,18 14,26 C8,34 -2,36 -14,32 C-34,26 -40,4 -32,-14 C-26,-26 -18,-31 -6,-32 Z",
                fill=g, stroke=INK, stroke_width="4", stroke_linejoin="round"),
           ellipse(2, 18, 7, 5, fill="#7a5a3a", stroke=INK, stroke_width="2.5")]
    for (x, y), kind in zip([(-22, -8), (-12, -22), (6, -24), (22, -12), (-20, 12)], C.KINDS):
        out.append(circle(x, y, 7, fill=C.PALETTE[kind]["base"], stroke=INK, stroke_width="2.5"))
    out.append(path("M10,-8 L-2,10 L8,10 L0,30 L22,4 L12,4 L20,-8 Z", fill="#fff27a", stroke=INK, stroke_width="3.5",
                    stroke_linejoin="round"))
    return "".join(out)


ITEMS = ["hammer", "rainbow", "palette", "bomb"]


def item_drawing(doc, index):
    if index == 0:
        return hammer(doc)
    if index == 1:
        return rainbow(doc)
    if index == 2:
        return palette(doc)
    return group(B.magic_marble_body(doc, 34), transform="translate(0 2)")


def item_icon(index):
    d = Doc(112, 112, f"item icon: {ITEMS[index]}")
    g = d.radial("item_back", [(0, "#fff8d0", 0.9), (0.6, "#ffd23a", 0.35), (1, "#ffd23a", 0)])
    d.add(circle(56, 56, 54, fill=g))
    d.add(group(item_drawing(d, index), transform="translate(56 58) scale(1.2)"))
    return d


def item_button():
    d = Doc(124, 124, "item button socket")
    g = d.radial("itembtn", [(0, "#6a58d8"), (0.7, "#3a2a9a"), (1, "#241a66")], cx=0.5, cy=0.35, r=0.7)
    d.add(circle(62, 66, 56, fill="#0c0624", opacity="0.5"))
    d.add(circle(62, 62, 56, fill=g, stroke=INK, stroke_width="4"))
    d.add(circle(62, 62, 49, fill="none", stroke=U.GOLD, stroke_width="4"))
    d.add(ellipse(62, 34, 34, 14, fill="#ffffff", opacity="0.18"))
    return d


def item_lock():
    d = Doc(124, 124, "item locked cover")
    d.add(circle(62, 62, 54, fill="#120a30", opacity="0.72"))
    d.add(group(U.icon("lock"), transform="translate(62 62) scale(1.05)"))
    return d


def item_cancel():
    d = Doc(124, 124, "item cancel (selected item)")
    d.add(circle(62, 62, 50, fill="#ff4a5a", opacity="0.25"))
    d.add(U.round_candy(d, 62, 60, 40, "red"))
    d.add(group(U.icon("close"), transform="translate(62 60) scale(0.95)"))
    return d


def item_charge():
    d = Doc(48, 48, "item charge plus badge")
    d.add(U.round_candy(d, 24, 22, 20, "green"))
    d.add(group(U.icon("plus", lw=4), transform="translate(24 22) scale(0.5)"))
    return d


def item_count_badge():
    d = Doc(48, 48, "item count badge")
    d.add(circle(24, 24, 20, fill="#ff4a7a", stroke=INK, stroke_width="4"))
    d.add(ellipse(24, 15, 12, 5, fill="#ffffff", opacity="0.4"))
    return d


def item_free():
    d = Doc(96, 44, "item free ribbon")
    d.add(U.candy(d, 2, 2, 92, 40, "green", r=14))
    d.add(word(d, "FREE", 48, 19, 80, 30, ramp="white", outline=INK, outline_w=3.5, shadow=False, gloss=False, inner=None))
    return d


def item_caption(index):
    text = ["Hammer", "Rainbow", "Color Lightning", "Magic Marble"][index]
    ramp = ["orange", "pink", "sky", "violet"][index]
    d = Doc(440, 90, f"item caption: {text}")
    d.add(word(d, text, 220, 45, 430, 84, ramp=ramp, fatten=4, outline_w=6))
    return d


def push_button(colour):
    """The push button that jolts the container; yellow for stages 1 to 10, orange later."""
    d = Doc(132, 132, f"push button ({colour})")
    d.add(group(push_button_body(d, colour), transform="translate(66 62)"))
    return d


def push_button_body(doc, colour):
    arrows = ("M-18,6 L0,-12 L18,6 L10,6 L0,-3 L-10,6 Z M-18,24 L0,6 L18,24 L10,24 L0,15 L-10,24 Z")
    return (U.round_candy(doc, 0, 0, 56, colour) +
            group(path(arrows, fill="#ffffff", stroke=INK, stroke_width="4", stroke_linejoin="round"),
                  transform="translate(0 -10) scale(1.5)"))


def score_bar_art(doc):
    """Score bar as drawn in cards: back, two thirds filled, three stars."""
    fill = doc.linear("fill_score", [(0, "#fff27a"), (0.5, "#ffb02e"), (1, "#ff7a1a")])
    out = [path(rounded_rect_path(-160, -18, 320, 36, 18), fill="#140c3c", stroke=INK, stroke_width="4"),
           path(rounded_rect_path(-154, -12, 210, 24, 12), fill=fill),
           path(rounded_rect_path(-148, -10, 196, 8, 4), fill="#ffffff", opacity="0.5")]
    for i, x in enumerate((-54, 52, 150)):
        out.append(U.gold_star(doc, x, -2, 20, i < 2, key="barstar"))
    return "".join(out)


def move_minus():
    d = Doc(96, 60, "move minus mark")
    d.add(word(d, "-1", 48, 30, 90, 56, ramp="red", fatten=3, outline_w=5))
    return d


def pause_button():
    d = Doc(96, 96, "pause button")
    d.add(U.round_candy(d, 48, 45, 40, "purple"))
    d.add(group(U.icon("pause"), transform="translate(48 45) scale(0.85)"))
    return d


def retry_button():
    d = Doc(96, 96, "retry button")
    d.add(U.round_candy(d, 48, 45, 40, "blue"))
    d.add(group(U.icon("retry"), transform="translate(48 46) scale(0.85)"))
    return d


def continue_badge(kind):
    """Continue offer picture: more time or more moves."""
    d = Doc(150, 150, f"continue offer ({kind})")
    d.add(U.round_candy(d, 75, 70, 62, "blue" if kind == "time" else "orange"))
    d.add(group(U.icon("clock" if kind == "time" else "moves"), transform="translate(70 72) scale(1.25)"))
    d.add(U.round_candy(d, 118, 112, 24, "green"))
    d.add(group(U.icon("plus", lw=4), transform="translate(118 112) scale(0.6)"))
    return d


def over_gauge_effect():
    d = Doc(300, 60, "over gauge full glow")
    g = d.radial("overfx", [(0, "#fff6a0", 0.9), (0.6, "#ffb03a", 0.5), (1, "#ffb03a", 0)])
    d.add(ellipse(150, 30, 148, 29, fill=g))
    return d


def mission_mark(kind):
    d = Doc(44, 44, f"mission step {kind}")
    if kind == "lock":
        d.add(circle(22, 22, 18, fill="#2a1e66", stroke=INK, stroke_width="3"))
        d.add(group(U.icon("lock", lw=4), transform="translate(22 23) scale(0.45)"))
    elif kind == "current":
        g = d.radial("mm_cur", [(0, "#ffffff"), (0.5, "#fff27a"), (1, "#ffa01a")], cx=0.4, cy=0.35, r=0.7)
        d.add(circle(22, 22, 19, fill="#ffd23a", opacity="0.35"))
        d.add(circle(22, 22, 14, fill=g, stroke=INK, stroke_width="3"))
    else:
        d.add(U.gold_star(d, 22, 23, 19, True))
    return d


def mission_step_frame():
    d = Doc(220, 64, "mission step frame")
    d.add(U.inner_box(d, 2, 2, 216, 60, r=28, key="msf"))
    return d


def combo_word():
    d = Doc(240, 80, "COMBO caption")
    d.add(word(d, "COMBO", 120, 40, 236, 76, ramp="orange", fatten=5, outline_w=6))
    return d


def combo_digit(n):
    d = Doc(68, 88, f"combo digit {n}")
    d.add(word(d, str(n), 34, 44, 68, 88, ramp="orange", fatten=4, outline_w=6, scale=digit_scale(62)))
    return d


def fever_digit(n):
    d = Doc(180, 220, f"fever countdown {n}")
    g = d.radial("fever_halo", [(0, "#ffffff", 0.6), (0.5, "#ff7ac4", 0.35), (1, "#ff7ac4", 0)])
    d.add(circle(90, 110, 88, fill=g))
    d.add(word(d, str(n), 90, 112, 180, 220, ramp="pink", fatten=8, outline_w=9, scale=digit_scale(150)))
    return d


def bomb_born_icon(size):
    d = Doc(72, 72, f"bomb-to-come icon {'SML'[size]}")
    g = d.radial("bornhalo", [(0, "#ffffff", 0.9), (0.5, "#fff27a", 0.5), (1, "#ffb020", 0)])
    d.add(circle(36, 36, 35, fill=g))
    d.add(group(B.bomb_body(d, size), transform="translate(36 38) scale(0.5)"))
    return d


def coin_frame(i):
    d = Doc(48, 48, f"spinning coin frame {i}")
    squash = math.cos(i * math.pi / 7 * 2)
    d.add(U.coin(d, 24, 24, 21, squash if abs(squash) > 0.12 else 0.12))
    return d


def over_goal(line):
    """Over goal icon: chain link with the over line, or a plain link for entry 0."""
    d = Doc(88, 88, f"over goal icon, line {line or 'any'}")
    d.add(group(over_goal_art(d, line), transform="translate(44 44)"))
    return d


def over_goal_art(d, line):
    out = [U.round_candy(d, 0, -2, 38, "purple")]
    out.append(group(ellipse(-10, 0, 14, 8, fill="none", stroke=INK, stroke_width="9") +
                ellipse(10, 0, 14, 8, fill="none", stroke=INK, stroke_width="9") +
                ellipse(-10, 0, 14, 8, fill="none", stroke="#ffffff", stroke_width="4.5") +
                ellipse(10, 0, 14, 8, fill="none", stroke="#ffffff", stroke_width="4.5"),
                transform="translate(0 -17) rotate(-12) scale(0.85)"))
    text = f"{line}+" if line else "+"
    out.append(word(d, text, 0, 14, 58 if line else 34, 30, ramp="gold", outline_w=4, fatten=2, shadow=False))
    return "".join(out)


def over_icon():
    d = Doc(64, 64, "over flight picture")
    g = d.radial("overhalo", [(0, "#ffffff", 1), (0.4, "#e4c8ff", 0.8), (1, "#b77dff", 0)])
    d.add(circle(32, 32, 31, fill=g))
    d.add(group(ellipse(-8, 0, 11, 6.5, fill="none", stroke="#7d47e0", stroke_width="4.5") +
                ellipse(8, 0, 11, 6.5, fill="none", stroke="#7d47e0", stroke_width="4.5"),
                transform="translate(32 32) rotate(-20)"))
    return d


def ufo_mark(kind):
    """Guide mark over a UFO: 0 where it starts, 1 when beaten, 2 when hit."""
    d = Doc(88, 100, f"UFO guide mark ({kind})")
    colour = {"start": "yellow", "comp": "green", "hit": "orange"}[kind]
    pin = f"M44,96 L30,70 A34,34 0 1 1 58,70 Z"
    light, base, dark = U.BUTTON_COLOURS[colour]
    g = d.radial(f"pin_{kind}", [(0, light), (0.6, base), (1, dark)], cx=0.4, cy=0.3, r=0.7)
    d.add(path(pin, fill=g, stroke=INK, stroke_width="4", stroke_linejoin="round"))
    d.add(ellipse(36, 22, 16, 8, fill="#ffffff", opacity="0.55"))
    ic = {"start": "exclaim", "comp": "ok", "hit": "star"}[kind]
    d.add(group(U.icon(ic), transform="translate(44 42) scale(0.62)"))
    return d


def hand(pressed=False, big=False):
    """Pointing hand for tutorials and the fever tapping; the tip of the finger is the hot spot."""
    d = Doc(128, 150, "pointing hand" + (" (pressed)" if pressed else ""))
    skin = d.linear("skin", [(0, "#fff2e4"), (1, "#ffc8a0")])
    s = 1.08 if big else 1.0
    body = (path("M44,16 C44,6 60,6 60,16 L60,62 L62,50 C62,42 76,42 76,50 L76,64 C77,56 90,56 90,64 L90,74 C91,66 104,66 104,76 "
                 "L104,106 C104,128 90,142 70,142 L60,142 C46,142 36,134 28,120 L12,92 C8,84 16,76 24,82 L44,100 Z",
                 fill=skin, stroke=INK, stroke_width="5", stroke_linejoin="round") +
            path("M48,20 Q52,12 56,20", fill="none", stroke="#ffffff", stroke_width="3", opacity="0.8") +
            path("M60,62 L60,80 M76,64 L76,82 M90,74 L90,88", stroke="#e0a080", stroke_width="3", stroke_linecap="round") +
            path(rounded_rect_path(50, 128, 50, 14, 6), fill="#5ac8ff", stroke=INK, stroke_width="4"))
    if pressed:
        d.add(circle(52, 14, 14, fill="none", stroke="#ffffff", stroke_width="4", opacity="0.9"))
        d.add(circle(52, 14, 22, fill="none", stroke="#ffffff", stroke_width="3", opacity="0.5"))
    d.add(group(body, transform=f"translate(64 75) scale({f(s)}) translate(-64 -75)" if s != 1 else None))
    return d


def fever_frame():
    """Glowing screen border of fever time, drawn as a 9-slice with an empty middle."""
    w = h = 240
    e = 100
    d = Doc(w, h, "fever frame (9-slice)")
    g = d.linear("fever_edge_h", [(0, "#ff5ab4", 0.9), (0.3, "#ff9a3a", 0.4), (1, "#ff9a3a", 0)], x1=0, y1=0, x2=1, y2=0)
    g2 = d.linear("fever_edge_v", [(0, "#ff5ab4", 0.9), (0.3, "#ff9a3a", 0.4), (1, "#ff9a3a", 0)])
    d.add(rect(0, 0, e * 0.9, h, fill=g))
    d.add(rect(0, 0, e * 0.9, h, fill=g, transform=f"translate({w} 0) scale(-1 1)"))
    d.add(rect(0, 0, w, e * 0.9, fill=g2))
    d.add(rect(0, 0, w, e * 0.9, fill=g2, transform=f"translate(0 {h}) scale(1 -1)"))
    d.add(path(rounded_rect_path(8, 8, w - 16, h - 16, 40), fill="none", stroke="#fff2a0", stroke_width="6", opacity="0.9"))
    for (x, y) in ((40, 40), (w - 40, 40), (40, h - 40), (w - 40, h - 40)):
        d.add(path(B.sparkle_path(x, y, 26), fill="#ffffff"))
    return d


def character(kind):
    """The two HUD characters: a cheering nibbo at a clear, a worried one when time runs low."""
    d = Doc(300, 300, "clear character" if kind == "clear" else "time warning character")
    if kind == "clear":
        d.add(circle(150, 150, 140, fill=d.radial("charhalo", [(0, "#fff6a0", 0.8), (1, "#fff6a0", 0)])))
        for i in range(10):
            a = math.radians(i * 36)
            d.add(path(rounded_star_path(150 + math.cos(a) * 120, 150 + math.sin(a) * 120, 12, 5, round_=0.2),
                       fill=["#ffd23a", "#ff7ac4", "#5ac8ff", "#7ee85a", "#c08cff"][i % 5], stroke=INK, stroke_width="2.5"))
        arms = (path("M70,160 Q40,120 52,86", fill="none", stroke=C.PALETTE["yellow"]["line"], stroke_width="20", stroke_linecap="round") +
                path("M70,160 Q40,120 52,86", fill="none", stroke=C.PALETTE["yellow"]["base"], stroke_width="13", stroke_linecap="round") +
                path("M230,160 Q260,120 248,86", fill="none", stroke=C.PALETTE["yellow"]["line"], stroke_width="20", stroke_linecap="round") +
                path("M230,160 Q260,120 248,86", fill="none", stroke=C.PALETTE["yellow"]["base"], stroke_width="13", stroke_linecap="round"))
        d.add(arms)
        d.add(group(C.creature(d, "yellow", eyes="closed", r=86), transform="translate(150 170)"))
    else:
        d.add(group(C.creature(d, "blue", r=86), transform="translate(140 170)"))
        # sweat drop and a small clock
        d.add(path("M222,96 C212,112 214,124 224,124 C234,124 236,112 222,96 Z", fill="#bfeaff", stroke=C.PALETTE["blue"]["line"],
                   stroke_width="4"))
        d.add(group(U.icon("clock"), transform="translate(240 220) scale(1.2)"))
    return d


# [SECTION] banners and praise --------------------------------------------------------------------

BANNERS = {
    "ready": ("Ready?", "sky"),
    "go": ("GO!", "gold"),
    "stage_clear": ("Stage Clear!", "gold"),
    "fever_time": ("Fever Time!", "pink"),
    "time_up": ("Time Up!", "red"),
    "level_up": ("Level Up!", "mint"),
    "win": ("You Win!", "gold"),
    "new_record": ("New Record!", "pink"),
    "complete": ("Complete!", "mint"),
    "game_over": ("Game Over", "violet"),
    "continue": ("Continue?", "sky"),
    "pause": ("Pause", "white"),
    "mission": ("Mission", "gold"),
    "clear": ("Clear!", "gold"),
}


def banner(key):
    text, ramp = BANNERS[key]
    w = 640 if len(text) > 6 else 420
    d = Doc(w, 150, f"banner: {text}")
    d.add(word(d, text, w / 2, 75, w - 10, 140, ramp=ramp, fatten=8, outline_w=8))
    if key in ("stage_clear", "win", "complete", "new_record", "clear", "fever_time"):
        d.add(path(B.sparkle_path(w - 24, 26, 18), fill="#ffffff"))
        d.add(path(B.sparkle_path(22, 118, 12), fill="#ffffff", opacity="0.85"))
    return d


def praise(index):
    text, ramp = [("Good!", "mint"), ("Perfect!", "gold"), ("Amazing!", "pink")][index]
    d = Doc(460, 140, f"chain praise: {text}")
    d.add(word(d, text, 230, 70, 450, 130, ramp=ramp, fatten=8, outline_w=8))
    d.add(path(B.sparkle_path(440, 24, 16), fill="#ffffff"))
    if index >= 1:
        d.add(path(B.sparkle_path(22, 112, 12), fill="#ffffff"))
    if index >= 2:
        d.add(path(B.sparkle_path(60, 20, 10), fill="#fff6a0"))
    return d


def new_record_mark():
    d = Doc(120, 120, "new record mark")
    d.add(polygon(star_points(60, 60, 58, 46, n=14), fill="#ff4a7a", stroke=INK, stroke_width="4", stroke_linejoin="round"))
    d.add(circle(60, 60, 40, fill="none", stroke="#ffffff", stroke_width="3", opacity="0.7"))
    d.add(word(d, "NEW", 60, 60, 84, 44, ramp="white", outline=INK, outline_w=4, shadow=False))
    return d
