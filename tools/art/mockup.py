#!/usr/bin/env python3
"""Renders a mock-up of a play screen from content/art to check the art together.

Usage: tools/art/mockup.py OUT.png

Balls are laid out in a packed heap at their game size (camera half-height 5
world units over 1280 canvas units, ball picture 1.44 units at scale 0.75), so
the picture shows how big the creatures look against the HUD.  Needs
rsvg-convert.  Only a preview: the game lays out its own scene.
"""

import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ART = os.path.join(ROOT, "content", "art")
W, H = 720, 1280
UNIT = H / 10.0


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "mockup.png"
    with open(os.path.join(ART, "sprites.json"), encoding="utf-8") as fh:
        manifest = json.load(fh)
    sprites = {s["name"]: s for s in manifest["sprites"]}
    ppu = manifest["pixelsPerUnit"]
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">']
    count = [0]

    def place(name, cx, cy, w=None, h=None, rot=0.0, opacity=1.0):
        s = sprites[name]
        with open(os.path.join(ART, s["file"]), encoding="utf-8") as fh:
            src = fh.read()
        count[0] += 1
        pre = f"m{count[0]}_"
        src = re.sub(r'id="([^"]+)"', lambda m: f'id="{pre}{m.group(1)}"', src)
        src = re.sub(r"url\(#([^)]+)\)", lambda m: f"url(#{pre}{m.group(1)})", src)
        src = re.sub(r'href="#([^"]+)"', lambda m: f'href="#{pre}{m.group(1)}"', src)
        w = w or s["width"]
        h = h or s["height"]
        src = re.sub(r'width="[^"]+" height="[^"]+"', f'width="{w:.1f}" height="{h:.1f}" x="{-w / 2:.1f}" y="{-h / 2:.1f}"',
                     src, count=1)
        parts.append(f'<g transform="translate({cx:.1f} {cy:.1f}) rotate({rot:.1f})" opacity="{opacity}">{src}</g>')

    def world(name, x, y, scale, rot=0.0):
        s = sprites[name]
        px = s["width"] / ppu * scale * UNIT
        py = s["height"] / ppu * scale * UNIT
        place(name, W / 2 + x * UNIT, H / 2 - y * UNIT, px, py, rot)

    place("board_background", W / 2, H / 2)
    place("board_frame", W / 2, H / 2 + 90, 5.9 * UNIT, 7.4 * UNIT)
    place("ground_2", W / 2, H / 2 - (-3.6) * UNIT + 20, 5.7 * UNIT, 0.8 * UNIT)
    colours = ["yellow", "green", "red", "purple", "blue"]
    seq = 0
    rng = 12345
    balls = []
    for row in range(7):
        y = -3.3 + row * 0.69
        off = 0.4 if row % 2 else 0.0
        for col in range(7):
            x = -2.4 + col * 0.8 + off
            if x > 2.45:
                continue
            rng = (rng * 1103515245 + 12345) & 0x7FFFFFFF
            balls.append((x + (rng % 7 - 3) * 0.01, y, rng))
    for i, (x, y, r) in enumerate(balls):
        kind = colours[r % 5]
        rot = (r % 360) - 180
        if i == 9:
            world("bomb_fire_mark", x, y, 0.75)
            world("bomb_m", x, y, 0.75)
        elif i == 15:
            world("rock_1", x, y, 0.75, rot)
        elif i == 21:
            world("drop_flower_0_2", x, y, 0.75, rot)
        elif i == 26:
            world("ufo_red", x, y, 0.75)
        elif i == 30:
            world("ball_link", x, y, 0.75, rot)
        else:
            if i in (3, 17, 24):
                world(f"ball_{kind}_glow", x, y, 0.75, rot)
            world(f"ball_{kind}", x, y, 0.75, rot)
            if i % 11 == 4:
                world(f"ball_{kind}_blink", x, y, 0.75, rot)
            if i in (5, 12):
                world("jelly_cover_a" if i == 5 else "jelly_cover_b", x, y, 0.75, rot)
        seq += 1
    world("boss_glow", 0.2, 2.0, 0.6)
    world("boss", 0.2, 2.0, 0.6)
    world("boss_shield_b", 0.2, 2.0, 0.6)
    place("hud_top_frame_back", W / 2, 130)
    place("hud_top_frame", W / 2, 120)
    place("hud_limit_turn", 90, 110, 150, 150)
    place("hud_goal_frame", 400, 150, 440, 110)
    for i, n in enumerate(["icon_goal_red", "icon_goal_blue", "icon_goal_boss", "icon_goal_jelly"]):
        place("hud_goal_slot", 240 + i * 90, 150, 80, 80)
        place(n, 240 + i * 90, 150, 64, 64)
    place("hud_bar_back", 420, 60, 300, 36)
    place("hud_score_bar_fill", 380, 60, 220, 26)
    for i in range(3):
        place("hud_score_star_full" if i < 2 else "hud_score_star_empty", 330 + i * 90, 60, 40, 40)
    place("hud_button_pause", 660, 60, 76, 76)
    place("hud_bottom_frame", W / 2, H - 100)
    for i, n in enumerate(["item_hammer", "item_rainbow", "item_palette", "item_bomb"]):
        place("hud_item_button", 90 + i * 125, H - 90, 112, 112)
        place(n, 90 + i * 125, H - 90, 92, 92)
    place("push_button_yellow", 640, H - 100, 110, 110)
    place("praise_perfect", W / 2, 560)
    parts.append("</svg>")
    with tempfile.TemporaryDirectory() as tmp:
        p = os.path.join(tmp, "mockup.svg")
        with open(p, "w", encoding="utf-8") as fh:
            fh.write("\n".join(parts))
        subprocess.run(["rsvg-convert", "-o", out, p], check=True)
    print(out)


if __name__ == "__main__":
    main()
