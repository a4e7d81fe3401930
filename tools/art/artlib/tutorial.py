"""Wordless tutorial cards: each shows a mechanic as a small picture story.

Cards are read left to right: what the player does, an arrow, what happens.
The localized instruction text, when a scene wants one, is a label over the
card; the pictures themselves carry no words, only numbers.
"""

import math

from . import board as B
from . import creatures as C
from . import hud as H
from . import menu as M
from . import ui as U
from .core import Doc, circle, f, group, path, rounded_rect_path
from .text import word

CARD_W, CARD_H = 600, 360
SMALL_W, SMALL_H = 600, 140
INK = U.INK


def card_back(doc, w, h):
    g = doc.linear("card_fill", [(0, "#fbf8ff"), (1, "#e6dcff")])
    return (path(rounded_rect_path(4, 8, w - 8, h - 10, 36), fill="#120a30", opacity="0.35") +
            path(rounded_rect_path(4, 4, w - 8, h - 12, 36), fill=g, stroke=INK, stroke_width="5") +
            path(rounded_rect_path(14, 14, w - 28, h - 32, 28), fill="none", stroke="#c8b8ff", stroke_width="3"))


def mini(doc, kind, x, y, r=34, eyes="open"):
    if kind == "link":
        return group(B.link_body(doc, r), transform=f"translate({f(x)} {f(y)})")
    if kind == "ufo":
        return group(B.ufo_body(doc, "yellow"), transform=f"translate({f(x)} {f(y)}) scale({f(r / 40)})")
    return group(C.creature(doc, kind, eyes=eyes, r=r), transform=f"translate({f(x)} {f(y)})")


def chain_line(points):
    d = "M" + " L".join(f"{f(x)},{f(y)}" for x, y in points)
    return (path(d, fill="none", stroke="#ff9a1a", stroke_width="16", stroke_linecap="round", stroke_linejoin="round", opacity="0.9") +
            path(d, fill="none", stroke="#fff6a0", stroke_width="7", stroke_linecap="round", stroke_linejoin="round"))


def arrow(x1, y1, x2, y2):
    a = math.atan2(y2 - y1, x2 - x1)
    L = math.hypot(x2 - x1, y2 - y1)
    d = f"M0,-9 L{f(L - 22)},-9 L{f(L - 22)},-20 L{f(L)},0 L{f(L - 22)},20 L{f(L - 22)},9 L0,9 Z"
    return group(path(d, fill="#ff7ac4", stroke=INK, stroke_width="4", stroke_linejoin="round"),
                 transform=f"translate({f(x1)} {f(y1)}) rotate({f(math.degrees(a))})")


def hand_at(doc, x, y, s=0.7, pressed=False):
    h = H.hand(pressed)
    for key in h.order:
        ident, xml = h.defs[key]
        doc.define(key, lambda _i, xml=xml: xml)
    # the fingertip of the hand picture sits near (52, 10)
    return group(h.body, transform=f"translate({f(x)} {f(y)}) scale({f(s)}) translate(-52 -10)")


def num(doc, text, x, y, w=110, h=60, ramp="gold"):
    return word(doc, text, x, y, w, h, ramp=ramp, fatten=3, outline_w=5)


def spark(x, y, r=12):
    return path(B.sparkle_path(x, y, r), fill="#ffd23a", stroke=INK, stroke_width="2")


def piece(fn, doc, x, y, s, *args):
    return group(fn(doc, *args), transform=f"translate({f(x)} {f(y)}) scale({f(s)})")


def row(doc, kinds, x0, y, gap=62, r=28, link=True):
    pts = [(x0 + i * gap, y) for i in range(len(kinds))]
    out = [chain_line(pts)] if link else []
    out += [mini(doc, k, x, yy, r) for k, (x, yy) in zip(kinds, pts)]
    return "".join(out), pts


def pop_burst(x, y, r=30):
    out = [circle(x, y, r, fill="none", stroke="#ffd23a", stroke_width="5", opacity="0.8")]
    for i in range(6):
        a = math.radians(i * 60)
        out.append(spark(x + math.cos(a) * r, y + math.sin(a) * r, 8))
    return "".join(out)


def card(index):
    d = Doc(CARD_W, CARD_H, f"tutorial card {index}")
    d.add(card_back(d, CARD_W, CARD_H))
    cy = CARD_H / 2 - 4
    add = d.add
    if index == 0:  # link three of a colour
        r_, pts = row(d, ["yellow"] * 3, 90, cy, gap=88, r=38)
        add(r_, hand_at(d, pts[-1][0], pts[-1][1] + 8), num(d, "3+", 180, 80))
        add(arrow(320, cy, 390, cy), pop_burst(480, cy, 46), spark(480, cy, 18))
    elif index == 1:  # a long chain leaves a bomb
        r_, pts = row(d, ["green"] * 6, 60, cy, gap=58, r=26)
        add(r_, hand_at(d, pts[-1][0], pts[-1][1] + 6, 0.55), arrow(400, cy, 460, cy))
        add(piece(B.bomb_body, d, 530, cy + 8, 1.0, 0), num(d, "6+", 200, 80))
    elif index == 2:  # tap the bomb
        add(piece(B.blast_ring, d, 300, cy, 1.0))
        add(piece(B.bomb_body, d, 300, cy + 6, 1.1, 0))
        for i, k in enumerate(["red", "blue", "yellow", "purple"]):
            a = math.radians(-30 + i * 90)
            add(mini(d, k, 300 + math.cos(a) * 150, cy + math.sin(a) * 110, 26, "closed"))
        add(hand_at(d, 312, cy + 10, 0.7, pressed=True))
    elif index == 3:  # jelly covers break
        add(mini(d, "purple", 140, cy, 44), piece(B.jelly_body, d, 140, cy, 0.82, 2))
        add(arrow(220, cy, 270, cy))
        add(mini(d, "purple", 330, cy, 44), piece(B.jelly_body, d, 330, cy, 0.82, 1))
        add(arrow(410, cy, 460, cy))
        add(mini(d, "purple", 520, cy, 44), piece(B.jelly_splash_body, d, 520, cy, 0.8))
    elif index == 4:  # rocks crack next to chains
        for i, s in enumerate((2, 1, 0)):
            add(piece(B.rock_body, d, 110 + i * 170, cy, 0.9, s))
            if i < 2:
                add(arrow(165 + i * 170, cy, 225 + i * 170, cy))
        add(pop_burst(450, cy, 64))
        r_, pts = row(d, ["red"] * 3, 50, 300, gap=56, r=22)
        add(r_)
    elif index == 5:  # the push button
        add(piece(H.push_button_body, d, 170, cy, 1.2, "yellow"), hand_at(d, 180, cy + 6, 0.7, pressed=True))
        add(arrow(270, cy, 340, cy))
        for i, k in enumerate(["blue", "green", "red", "yellow", "purple"]):
            add(mini(d, k, 400 + (i % 3) * 62, cy + 40 - (i // 3) * 62 - (i % 2) * 14, 28))
        add(path("M390,90 l14,-24 l14,24 M466,80 l14,-24 l14,24 M540,90 l14,-24 l14,24", fill="none", stroke="#ff7ac4",
                 stroke_width="7", stroke_linecap="round", stroke_linejoin="round"))
    elif index == 6:  # chains next to the boss hurt it
        add(piece(B.boss_body, d, 420, cy + 10, 0.95))
        r_, pts = row(d, ["blue"] * 3, 70, cy + 40, gap=70, r=30)
        add(r_, num(d, "-1", 530, 70, ramp="red"), spark(330, cy, 14))
    elif index == 7:  # bombs hit the boss harder
        add(piece(B.bomb_body, d, 120, cy + 10, 1.3, 2), arrow(200, cy, 300, cy))
        add(piece(B.boss_body, d, 430, cy + 10, 0.95, True, "none"), num(d, "-10", 520, 70, ramp="red"))
    elif index == 8:  # reach the score
        add(piece(H.score_bar_art, d, 300, cy + 30, 1.2))
        for i in range(3):
            add(U.gold_star(d, 210 + i * 90, cy - 60, 34, True, key="cardstar"))
    elif index == 9:  # items
        for i in range(4):
            add(piece(H.item_drawing, d, 105 + i * 130, cy, 1.3, i))
        add(hand_at(d, 120, cy + 20, 0.6, pressed=True))
    elif index == 10:  # make bombs of each size
        for i, (n, s) in enumerate((("6+", 0), ("8+", 1), ("10+", 2))):
            add(piece(B.bomb_body, d, 120 + i * 180, cy + 30, 1.0 + 0.1 * i, s), num(d, n, 120 + i * 180, 80))
    elif index == 11:  # seeds must reach the floor
        add(piece(B.seed_drop, d, 200, 96, 0.75), arrow(200, 146, 200, 226))
        add(piece(B.ground_strip, d, 300, 292, 0.88, 1))
        add(piece(B.planted, d, 420, 228, 1.0, "seed", 0))
    elif index == 12:  # shields break only by the bomb of their size
        add(piece(B.bomb_body, d, 110, cy + 10, 1.2, 1), arrow(190, cy, 260, cy))
        add(piece(B.boss_body, d, 420, cy + 10, 0.85), piece(B.shield_body, d, 420, cy + 6, 0.85, 1))
    elif index == 13:  # the rainbow turns a ball into a link ball
        add(piece(H.item_drawing, d, 90, cy, 1.4, 1), arrow(150, cy, 200, cy))
        r_, pts = row(d, ["red", "red", "link", "blue", "blue"], 240, cy, gap=72, r=30)
        add(r_)
    elif index == 14:  # chain through a UFO of the same colour: it takes one point per ball
        r_, pts = row(d, ["yellow", "yellow", "ufo", "yellow"], 110, cy + 20, gap=120, r=36)
        add(r_, num(d, "-3", pts[2][0] + 50, cy - 70, ramp="red"))
    elif index == 15:  # a chain with a UFO needs one ball more
        r_, pts = row(d, ["yellow"] * 3 + ["ufo"], 90, cy + 20, gap=100, r=34)
        add(r_, num(d, "3+1", 300, 80, 140, 64))
    elif index == 16:  # bombs hit UFOs
        add(piece(B.bomb_body, d, 130, cy + 10, 1.2, 0), arrow(210, cy, 290, cy))
        add(piece(B.ufo_body, d, 420, cy, 1.6, "yellow"), num(d, "-3", 520, 70, ramp="red"))
    elif index == 17:  # link more than the given number
        r_, pts = row(d, ["purple"] * 6, 70, cy + 30, gap=64, r=27)
        add(r_, piece(H.over_goal_art, d, 500, 100, 1.0, 5))
    elif index == 18:  # clear every ball of a colour
        add(piece(M.goal_symbol, d, 170, cy, 2.6, 9), arrow(270, cy, 340, cy))
        add(piece(H.clear_check_art, d, 450, cy, 2.2))
    elif index == 19:  # link balls join any colour
        r_, pts = row(d, ["yellow", "link", "green"], 150, cy, gap=150, r=42)
        add(r_)
    elif index == 20:  # combo: chain again quickly
        r_, pts = row(d, ["red"] * 3, 60, cy + 50, gap=56, r=24)
        add(r_)
        r2, pts2 = row(d, ["blue"] * 3, 60, cy - 50, gap=56, r=24)
        add(r2, arrow(240, cy, 320, cy), piece(M.goal_symbol, d, 440, cy, 2.4, 10), num(d, "x2", 520, 90))
    elif index == 21:  # the hammer
        add(piece(H.item_drawing, d, 150, cy, 1.6, 0), arrow(240, cy, 310, cy))
        add(piece(B.rock_body, d, 430, cy, 1.0, 0), pop_burst(430, cy, 66))
    elif index == 22:  # time mode: chain before the clock runs out
        add(piece(U.icon_art, d, 140, cy, 2.4, "clock"), arrow(230, cy, 300, cy))
        r_, pts = row(d, ["green"] * 3, 360, cy, gap=80, r=34)
        add(r_)
    elif index in (23, 24):  # flowers and fruits ripen when hit, then reach the floor
        grow = B.flower_drop if index == 23 else B.fruit_drop
        for i, g in enumerate((3, 2, 1)):
            add(piece(grow, d, 100 + i * 150, cy - 40, 0.75, 0, g))
            if i < 2:
                add(arrow(150 + i * 150, cy - 40, 200 + i * 150, cy - 40))
        add(arrow(470, cy - 20, 510, cy + 30))
        add(piece(B.ground_strip, d, 300, 292, 0.88, 2 if index == 23 else 3))
    return d


def small(index):
    d = Doc(SMALL_W, SMALL_H, f"tutorial reminder {index}")
    d.add(card_back(d, SMALL_W, SMALL_H))
    cy = SMALL_H / 2 - 4
    add = d.add
    if index == 0:
        r_, pts = row(d, ["green"] * 6, 70, cy, gap=44, r=19)
        add(r_, arrow(330, cy, 390, cy), piece(B.bomb_body, d, 450, cy + 4, 0.7, 0), num(d, "6+", 530, cy, 90, 56))
    elif index == 1:
        r_, pts = row(d, ["red"] * 3, 80, cy, gap=50, r=22)
        add(r_, arrow(220, cy, 280, cy), piece(B.rock_body, d, 350, cy, 0.6, 1), piece(B.rock_body, d, 470, cy, 0.6, 0))
    elif index == 2:
        add(mini(d, "blue", 150, cy, 38), piece(B.jelly_body, d, 150, cy, 0.7, 1), arrow(220, cy, 300, cy))
        add(mini(d, "blue", 380, cy, 38))
    elif index == 3:
        add(piece(B.bomb_body, d, 150, cy + 4, 0.8, 1), arrow(210, cy, 280, cy))
        add(piece(B.boss_body, d, 380, cy + 4, 0.4), piece(B.shield_body, d, 380, cy, 0.45, 1))
    elif index == 4:
        r_, pts = row(d, ["purple"] * 5, 70, cy, gap=48, r=20)
        add(r_, piece(H.over_goal_art, d, 470, cy, 0.9, 5))
    elif index == 5:
        add(piece(H.score_bar_art, d, 300, cy + 6, 0.9))
        add(U.gold_star(d, 520, cy, 30, True, key="smallstar"))
    elif index == 6:
        add(piece(U.icon_art, d, 120, cy, 1.4, "clock"), arrow(190, cy, 260, cy))
        add(piece(M.goal_symbol, d, 340, cy, 1.6, 10), num(d, "x2", 450, cy, 90, 56))
    elif index == 7:
        add(piece(B.bomb_body, d, 150, cy + 4, 0.8, 2), arrow(210, cy, 290, cy))
        add(piece(B.boss_body, d, 380, cy + 6, 0.45), num(d, "-10", 500, cy, 100, 56, ramp="red"))
    elif index == 8:
        r_, pts = row(d, ["yellow"] * 3 + ["ufo"], 100, cy + 6, gap=60, r=24)
        add(r_)
    return d


CARD_TOPICS = [
    "link three creatures of one colour", "a chain of 6 or more leaves a bomb", "tap a bomb to blast it",
    "chains break jelly covers layer by layer", "chains next to rocks crack them", "the push button stirs the container",
    "chains next to the boss hurt it", "bombs hurt the boss more", "reach the target score",
    "the four items", "make bombs of each size (6+, 8+, 10+)", "seeds must reach the floor",
    "a shield breaks only by the bomb of its size", "the rainbow turns a ball into a link ball",
    "chain through a UFO of the same colour", "a chain with a UFO needs one ball more", "bombs hit UFOs",
    "link more creatures than the given line", "clear every creature of a colour", "link balls join any colour",
    "chain again quickly for a combo", "the hammer breaks anything", "time mode: chain before the clock runs out",
    "flowers bloom when hit, then reach the floor", "fruits ripen when hit, then reach the floor",
]

SMALL_TOPICS = [
    "6+ chains leave bombs", "chains crack rocks", "chains break jelly", "match bomb size to the shield",
    "link more than the line", "reach the score", "chain quickly for combos", "bombs hurt the boss", "chain through UFOs",
]
