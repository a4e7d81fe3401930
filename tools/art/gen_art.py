#!/usr/bin/env python3
"""Writes every SVG of content/art, the manifest sprites.json and README.md.

Usage: tools/art/gen_art.py [--out DIR] [--sheet PNG]

The game never runs this; its output is committed.  Only the Python standard
library is used.  Captions are drawn from glyph outlines cached in
tools/art/text_outlines.json; a caption missing from the cache is outlined once
with rsvg-convert and the installed Noto fonts.  --sheet renders a contact sheet
of every sprite (needs rsvg-convert).
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artlib import board as B  # noqa: E402
from artlib import hud as H  # noqa: E402
from artlib import menu as M  # noqa: E402
from artlib import tutorial as T  # noqa: E402
from artlib.core import save_outline_cache  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PIXELS_PER_UNIT = 100
# Pictures this large (reference pixels) load when first shown and leave memory when no longer shown.
ON_DEMAND_AREA = 30000
# Folders whose pictures are drawn only on canvases (HUD units), rasterised at the canvas's scale.
CANVAS_FOLDERS = ["hud", "menu", "text", "tutorial", "ui"]

COLOUR_NAMES = ["yellow", "green", "red", "purple", "blue"]


class Registry:
    def __init__(self):
        self.files = {}      # relative path -> Doc
        self.sprites = []    # manifest entries in order
        self.notes = {}      # sprite name -> (group, description)
        self.table = {}

    def file(self, rel, doc):
        if rel not in self.files:
            self.files[rel] = doc
        return rel

    def sprite(self, name, rel, doc, w=None, h=None, border=None, group="", note=None):
        self.file(rel, doc)
        doc = self.files[rel]
        entry = {"name": name, "file": rel, "width": w or doc.width, "height": h or doc.height, "pivot": [0.5, 0.5]}
        if border:
            entry["border"] = border
        assert name not in self.notes, name
        self.sprites.append(entry)
        self.notes[name] = (group, note or doc.title)
        return name


def build():
    r = Registry()
    sp = r.sprite
    t = r.table

    # [SECTION] board ------------------------------------------------------------------
    g = "Board: colour balls (world, 144 px = 1.44 units; shown at ball scale 0.75)"
    t["ballSprites"] = [sp(f"ball_{c}", f"balls/ball_{c}.svg", B.ball(c), group=g) for c in COLOUR_NAMES]
    t["ballFrontSprites"] = [sp(f"ball_{c}_blink", f"balls/ball_{c}_blink.svg", B.ball_front(c), group=g,
                                note=f"{c} nibbo closed eyes (overlay drawn over the body with the body's transform)")
                             for c in COLOUR_NAMES]
    t["ballGlowSprites"] = [sp(f"ball_{c}_glow", f"balls/ball_{c}_glow.svg", B.ball_glow(c), group=g,
                               note=f"{c} nibbo candidate glow (drawn behind the body)") for c in COLOUR_NAMES]
    g = "Flights (HUD, native size)"
    t["ballReleaseSprites"] = [sp(f"release_{c}", f"fx/release_{c}.svg", B.release_star(c), group=g) for c in COLOUR_NAMES]
    t["ufoHitBallSprites"] = [sp(f"ufo_hit_{c}", f"fx/ufo_hit_{c}.svg", B.ufo_hit_orb(c), group=g) for c in COLOUR_NAMES]

    g = "Board: bombs, link ball, covers, rocks (world, 144 px)"
    t["bombSprites"] = [sp(f"bomb_{s}", f"board/bomb_{s}.svg", B.bomb(i), group=g,
                           note=f"bomb {s.upper()}: band colour and {i + 1} star{'s' if i else ''} tell the size")
                        for i, s in enumerate("sml")]
    t["itemBombSprite"] = sp("bomb_item", "board/bomb_item.svg", B.item_bomb(), group=g)
    t["bombGlowSprite"] = sp("bomb_fire_mark", "board/bomb_fire_mark.svg", B.fire_mark(), group=g)
    t["ballLinkSprite"] = sp("ball_link", "board/ball_link.svg", B.link_ball(), group=g)
    t["ballCoverA"] = sp("jelly_cover_a", "board/jelly_cover_a.svg", B.jelly(1), group=g)
    t["ballCoverB"] = sp("jelly_cover_b", "board/jelly_cover_b.svg", B.jelly(2), group=g)
    t["rockSprites"] = [sp(f"rock_{s}", f"board/rock_{s}.svg", B.rock(s), group=g) for s in range(3)]

    g = "Board: drops (world, 144 px); growth 3 = bud or green fruit, 1 = bloom or ripe"
    t["seedBallSprite"] = sp("drop_seed", "board/drop_seed.svg", B.seed_ball(), group=g)
    t["flowerBallSprites"] = [sp(f"drop_flower_{k}_{gr}", f"board/drop_flower_{k}_{gr}.svg", B.flower_ball(k, gr), group=g)
                              for k in range(3) for gr in (1, 2, 3)]
    t["fruitsBallSprites"] = [sp(f"drop_fruit_{k}_{gr}", f"board/drop_fruit_{k}_{gr}.svg", B.fruit_ball(k, gr), group=g)
                              for k in range(4) for gr in (1, 2, 3)]
    g = "Board: ground markers of delivered drops (scene fields seedGroundSprite, flowerGroundSprites, fruitsGroundSprites)"
    sp("ground_marker_seed", "board/ground_marker_seed.svg", B.ground_marker("seed", 0), group=g)
    for k in range(3):
        sp(f"ground_marker_flower_{k}", f"board/ground_marker_flower_{k}.svg", B.ground_marker("flower", k), group=g)
    for k in range(4):
        sp(f"ground_marker_fruit_{k}", f"board/ground_marker_fruit_{k}.svg", B.ground_marker("fruit", k), group=g)

    g = "Board: container (world)"
    t["groundSprites"] = [sp(f"ground_{i}", f"board/ground_{i}.svg", B.ground(i), border=[60, 0, 60, 0], group=g)
                          for i in range(4)]
    # the ground markers' pictures are listed above with the drops they mark
    t["seedGroundSprite"] = "ground_marker_seed"
    t["flowerGroundSprites"] = [f"ground_marker_flower_{k}" for k in range(3)]
    t["fruitsGroundSprites"] = [f"ground_marker_fruit_{k}" for k in range(4)]
    sp("board_frame", "board/frame.svg", B.frame(), border=[40, 60, 40, 40], group=g)
    sp("board_wall", "board/wall.svg", B.wall(), border=[30, 0, 30, 0], group=g)
    sp("board_background", "board/background.svg", M.bg_board(), group=g)

    g = "Board: boss (world, 256 px = 2.56 units; shown at boss scale 0.6)"
    t["bossSprite"] = sp("boss", "board/boss.svg", B.boss(), group=g)
    t["bossFrontSprite"] = sp("boss_blink", "board/boss_blink.svg", B.boss_front(), group=g)
    t["bossGlowSprite"] = sp("boss_glow", "board/boss_glow.svg", B.boss_glow(), group=g)
    t["bossHitSprite"] = sp("boss_hit", "board/boss_hit.svg", B.boss_hit(), group=g)
    t["bossShieldSprites"] = [sp(f"boss_shield_{s}", f"board/boss_shield_{s}.svg", B.boss_shield(i), group=g)
                              for i, s in enumerate("abc")]

    g = "Board: UFOs (world, 144 px)"
    t["ballUFOSprites"] = [sp(f"ufo_{c}", f"board/ufo_{c}.svg", B.ufo(c), group=g) for c in COLOUR_NAMES]
    t["ballUFOFrontSprites"] = [sp(f"ufo_{c}_lights", f"board/ufo_{c}_lights.svg", B.ufo_front(c), group=g)
                                for c in COLOUR_NAMES]
    t["ballUFOGlowSprite"] = sp("ufo_glow", "board/ufo_glow.svg", B.ufo_glow(), group=g)
    t["ballUFOCompSprite"] = sp("ufo_flight", "fx/ufo_flight.svg", B.ufo_comp(), group=g)
    t["countSprites"] = [sp(f"hp_digit_{n}", f"board/hp_digit_{n}.svg", B.board_digit(n), group=g) for n in range(10)]
    sp("hp_badge", "board/hp_badge.svg", B.hp_badge(), border=[20, 20, 20, 20], group=g)

    g = "Board: chain and effects"
    sp("chain_mark", "fx/chain_mark.svg", B.chain_mark(), group=g)
    sp("chain_mark_back", "fx/chain_mark_back.svg", B.chain_mark_back(), group=g)
    sp("board_cursor", "fx/board_cursor.svg", B.board_cursor(), group=g)
    sp("link_line", "fx/link_line.svg", B.link_line(), group=g,
       note="link line: 100 px = 1 unit long at scale 1, so scale x by the link distance")
    sp("fx_spark", "fx/spark.svg", B.spark_particle(), group=g)
    sp("fx_star", "fx/star.svg", B.star_particle(), group=g)
    for i, s in enumerate("sml"):
        sp(f"fx_blast_{s}", f"fx/blast_{s}.svg", B.blast(i), group=g)
    sp("fx_hit", "fx/hit.svg", B.hit_burst(), group=g)
    sp("fx_jelly_splash", "fx/jelly_splash.svg", B.jelly_splash(), group=g)
    sp("fx_pop", "fx/pop.svg", B.pop_burst(), group=g)
    sp("fx_fuse", "fx/fuse.svg", B.fuse_spark(), group=g)
    sp("fx_shooting_star", "fx/shooting_star.svg", B.shooting_star(), group=g)

    # [SECTION] HUD -----------------------------------------------------------------
    g = "HUD: frames and bars (canvas units)"
    sp("hud_top_frame", "hud/top_frame.svg", H.top_frame(), border=[80, 80, 80, 20], group=g)
    sp("hud_top_frame_back", "hud/top_frame_back.svg", H.top_frame_back(), group=g,
       note="HUD top frame backing: a vertical fade, stretch it to the screen width")
    sp("hud_bottom_frame", "hud/bottom_frame.svg", H.bottom_frame(), border=[80, 20, 80, 80], group=g)
    sp("hud_goal_frame", "hud/goal_frame.svg", H.goal_frame(), border=[44, 44, 44, 44], group=g)
    sp("hud_goal_slot", "hud/goal_slot.svg", H.goal_slot(), group=g)
    sp("hud_stage_label_back", "hud/stage_label_back.svg", H.stage_label_back(), border=[36, 36, 36, 36], group=g)
    sp("hud_bar_back", "hud/bar_back.svg", H.bar_back(), border=[22, 20, 22, 20], group=g, note="score bar back")
    sp("hud_score_bar_fill", "hud/score_bar_fill.svg", H.bar_fill(318, 30, ("#fff27a", "#ffb02e", "#ff7a1a"), "score bar fill"),
       group=g)
    sp("hud_score_star_empty", "hud/score_star_empty.svg", H.score_star(False), group=g)
    sp("hud_score_star_full", "hud/score_star_full.svg", H.score_star(True), group=g)
    # The stage-clear panel's big stars reuse the score stars at a larger size.
    sp("hud_clear_star_empty", "hud/score_star_empty.svg", H.score_star(False), w=130, h=130, group=g)
    sp("hud_clear_star_full", "hud/score_star_full.svg", H.score_star(True), w=130, h=130, group=g)
    sp("hud_limit_turn", "hud/limit_turn.svg", H.limit_panel("turn"), group=g)
    sp("hud_limit_time", "hud/limit_time.svg", H.limit_panel("time"), group=g)
    sp("hud_limit_cover", "hud/limit_cover.svg", H.limit_cover(), group=g)
    sp("hud_warning_blink", "hud/warning_blink.svg", H.warning_blink(), group=g)
    sp("hud_shuffle_gauge_back", "hud/shuffle_gauge_back.svg", H.bar_back(150, 30), w=150, h=30, border=[15, 14, 15, 14],
       group=g, note="shuffle gauge back")
    sp("hud_shuffle_gauge_fill", "hud/shuffle_gauge_fill.svg", H.bar_fill(140, 20, ("#bff4ff", "#3ac8ff", "#1a7ae0"),
                                                                         "shuffle gauge fill"), group=g)
    sp("hud_shuffle_gauge_red", "hud/shuffle_gauge_red.svg", H.bar_fill(140, 20, ("#ffd0a0", "#ff6a3a", "#d8203a"),
                                                                       "shuffle gauge red fill"), group=g)
    sp("hud_move_minus", "hud/move_minus.svg", H.move_minus(), group=g)
    sp("hud_over_gauge_back", "hud/over_gauge_back.svg", H.bar_back(270, 36), w=270, h=36, border=[18, 16, 18, 16], group=g,
       note="over-link gauge back")
    sp("hud_over_gauge_fill", "hud/over_gauge_fill.svg", H.bar_fill(260, 26, ("#f0deff", "#b77dff", "#7d47e0"),
                                                                     "over-link gauge fill"), group=g)
    sp("hud_over_gauge_effect", "hud/over_gauge_effect.svg", H.over_gauge_effect(), group=g)
    sp("hud_mission_step_frame", "hud/mission_step_frame.svg", H.mission_step_frame(), border=[30, 30, 30, 30], group=g)
    for k in ("lock", "current", "clear"):
        sp(f"hud_mission_{k}", f"hud/mission_{k}.svg", H.mission_mark(k), group=g)
    sp("hud_fever_frame", "hud/fever_frame.svg", H.fever_frame(), border=[100, 100, 100, 100], group=g)
    sp("hud_combo_word", "hud/combo_word.svg", H.combo_word(), group=g)

    g = "HUD: goal icons and marks"
    for i, c in enumerate(COLOUR_NAMES):
        sp(f"icon_goal_{c}", f"balls/ball_{c}.svg", None, 72, 72, group=g, note=f"{c} nibbo goal icon (ball picture at 72 px)")
    sp("icon_goal_all_colours", "hud/goal_all_colours.svg", H.goal_all_colours(), group=g)
    for i, s in enumerate("sml"):
        sp(f"icon_goal_bomb_{s}", f"board/bomb_{s}.svg", None, 72, 72, group=g, note=f"bomb {s.upper()} goal icon")
    sp("icon_goal_boss", "board/boss.svg", None, 84, 84, group=g, note="boss goal icon")
    sp("icon_goal_rock", "board/rock_2.svg", None, 72, 72, group=g, note="rock goal icon")
    sp("icon_goal_jelly", "hud/goal_jelly.svg", H.goal_jelly(), group=g)
    sp("icon_goal_drop", "board/drop_seed.svg", None, 72, 72, group=g, note="drop goal icon")
    sp("icon_goal_ufo", "board/ufo_green.svg", None, 80, 80, group=g, note="UFO goal icon")
    sp("icon_goal_score", "hud/goal_score.svg", H.goal_score(), group=g)
    sp("icon_goal_combo", "hud/goal_combo.svg", H.goal_combo(), group=g)
    sp("icon_goal_best", "hud/goal_best.svg", H.goal_best(), group=g)
    sp("icon_goal_survive", "hud/goal_survive.svg", H.goal_survive(), group=g)
    sp("hud_clear_check", "hud/clear_check.svg", H.clear_check(), group=g)
    sp("hud_all_clear_mark", "hud/all_clear_mark.svg", H.all_clear_mark(), group=g)
    t["overGoalSprite"] = [sp("over_goal_any", "hud/over_goal_any.svg", H.over_goal(0), group=g)] + \
        [sp(f"over_goal_{n}", f"hud/over_goal_{n}.svg", H.over_goal(n), group=g) for n in range(5, 16)]
    t["overIconSprite"] = sp("over_flight", "fx/over_flight.svg", H.over_icon(), group=g)
    t["iconBombBornSprite"] = [sp(f"bomb_born_{s}", f"hud/bomb_born_{s}.svg", H.bomb_born_icon(i), group=g)
                               for i, s in enumerate("sml")]
    t["ufoStartMark"] = sp("ufo_mark_start", "hud/ufo_mark_start.svg", H.ufo_mark("start"), group=g)
    t["ufoCompMark"] = sp("ufo_mark_comp", "hud/ufo_mark_comp.svg", H.ufo_mark("comp"), group=g)
    t["ufoHitMark"] = sp("ufo_mark_hit", "hud/ufo_mark_hit.svg", H.ufo_mark("hit"), group=g)

    g = "HUD: digits, praise, banners"
    t["comboCountSprites"] = [sp(f"combo_digit_{n}", f"hud/combo_digit_{n}.svg", H.combo_digit(n), group=g) for n in range(10)]
    t["chainEffectSprites"] = [sp(f"praise_{w}", f"hud/praise_{w}.svg", H.praise(i), group=g)
                               for i, w in enumerate(("good", "perfect", "amazing"))]
    t["feverCountDownSprites"] = [sp(f"fever_count_{n}", f"hud/fever_count_{n}.svg", H.fever_digit(n), group=g,
                                     note=f"fever countdown digit {n} (entry {n - 1})") for n in range(1, 6)]
    t["getCoinSprites"] = [sp(f"coin_spin_{i}", f"hud/coin_spin_{i}.svg", H.coin_frame(i), group=g) for i in range(7)]
    for key in H.BANNERS:
        sp(f"banner_{key}", f"hud/banner_{key}.svg", H.banner(key), group=g)
    sp("hud_new_record_mark", "hud/new_record_mark.svg", H.new_record_mark(), group=g)
    sp("hud_char_clear", "hud/char_clear.svg", H.character("clear"), group=g)
    sp("hud_char_time_warn", "hud/char_time_warn.svg", H.character("warn"), group=g)

    g = "HUD: items and buttons"
    t["itemIcons"] = [sp(f"item_{n}", f"hud/item_{n}.svg", H.item_icon(i), group=g) for i, n in enumerate(H.ITEMS)]
    t["itemEffectTexts"] = [sp(f"item_caption_{n}", f"hud/item_caption_{n}.svg", H.item_caption(i), group=g)
                            for i, n in enumerate(H.ITEMS)]
    sp("hud_item_button", "hud/item_button.svg", H.item_button(), group=g)
    sp("hud_item_lock", "hud/item_lock.svg", H.item_lock(), group=g)
    sp("hud_item_cancel", "hud/item_cancel.svg", H.item_cancel(), group=g)
    sp("hud_item_charge", "hud/item_charge.svg", H.item_charge(), group=g)
    sp("hud_item_count_badge", "hud/item_count_badge.svg", H.item_count_badge(), group=g)
    sp("hud_item_free", "hud/item_free.svg", H.item_free(), group=g)
    t["buttonJumpSpriteYellow"] = sp("push_button_yellow", "hud/push_button_yellow.svg", H.push_button("yellow"), group=g)
    t["buttonJumpSpriteOrange"] = sp("push_button_orange", "hud/push_button_orange.svg", H.push_button("orange"), group=g)
    sp("hud_button_pause", "hud/button_pause.svg", H.pause_button(), group=g)
    sp("hud_continue_time", "hud/continue_time.svg", H.continue_badge("time"), group=g)
    sp("hud_continue_turn", "hud/continue_turn.svg", H.continue_badge("turn"), group=g)
    sp("hud_button_retry", "hud/button_retry.svg", H.retry_button(), group=g)
    t["handClickSmallSprite"] = sp("hand_click_small", "ui/hand_pressed.svg", H.hand(pressed=True), 112, 131, group=g,
                                   note="tapping hand, pressed frame (drawn smaller)")
    t["handClickBigSprite"] = sp("hand_click_big", "ui/hand.svg", H.hand(), group=g, note="tapping hand, raised frame")
    sp("ui_hand", "ui/hand.svg", None, group="UI", note="tutorial pointing hand; the fingertip is at (52, 10) from the top left")

    g = "Tutorial cards (wordless)"
    t["tutotialImage"] = [sp(f"tutorial_{i:02d}", f"tutorial/card_{i:02d}.svg", T.card(i), group=g, note=T.CARD_TOPICS[i])
                          for i in range(len(T.CARD_TOPICS))]
    t["tutotialSmallImage"] = [sp(f"tutorial_small_{i}", f"tutorial/small_{i}.svg", T.small(i), group=g, note=T.SMALL_TOPICS[i])
                               for i in range(len(T.SMALL_TOPICS))]

    # [SECTION] menu -------------------------------------------------------------------
    g = "Menu: stage map"
    t["clearTypeTimeSprites"] = [sp(f"slot_goal_time_{k:02d}", f"menu/slot_goal_time_{k:02d}.svg", M.clear_type_icon("time", k),
                                    group=g) for k in range(12)]
    t["clearTypeTurnSprites"] = [sp(f"slot_goal_turn_{k:02d}", f"menu/slot_goal_turn_{k:02d}.svg", M.clear_type_icon("turn", k),
                                    group=g) for k in range(12)]
    t["slotStageStarSprites"] = [sp(f"slot_stars_{n}", f"menu/slot_stars_{n}.svg", M.slot_stars(n), group=g) for n in (1, 2, 3)]
    t["slotStageOpenSprite"] = sp("slot_ready", "menu/slot_ready.svg", M.slot_ready(False), group=g)
    t["slotStageSpecialOpenSprite"] = sp("slot_ready_special", "menu/slot_ready_special.svg", M.slot_ready(True), group=g)
    t["slotStageSpecialClearSprite"] = sp("slot_special_clear", "menu/slot_special_clear.svg", M.slot_special_clear(), group=g)
    for k in ("normal", "locked", "special", "cleared"):
        sp(f"map_slot_{k}", f"menu/map_slot_{k}.svg", M.map_slot(k), group=g)
    sp("map_current_marker", "menu/map_current_marker.svg", M.current_marker(), group=g)
    sp("map_path_dot", "menu/map_path_dot.svg", M.path_dot(), group=g)
    sp("map_background", "menu/map_background.svg", M.bg_map(), group=g)
    for mode in ("turn", "time", "rush", "combo", "link"):
        sp(f"mode_{mode}", f"menu/mode_{mode}.svg", M.mode_icon(mode), group=g)

    g = "Menu: options and rewards"
    for key, field in (("bgm_on", "bgmOnSprite"), ("bgm_off", "bgmOffSprite"), ("se_on", "SEOnSprite"),
                       ("se_off", "SEOffSprite"), ("login", "LoginSprite"), ("logout", "LogoutSprite")):
        t[field] = sp(f"option_{key}", f"menu/option_{key}.svg", M.option_button(key), group=g)
    t["starRewardBoxCloseSprite"] = sp("reward_box_closed", "menu/reward_box_closed.svg", M.reward_box(False), group=g)
    t["starRewardBoxOpenSprite"] = sp("reward_box_open", "menu/reward_box_open.svg", M.reward_box(True), group=g)
    t["starRewardGoldSprite"] = sp("reward_gold", "menu/reward_gold.svg", M.gold_pile(), group=g)
    t["coinIconSprite"] = sp("coin_icon", "menu/coin_icon.svg", M.coin_icon(), group=g)
    sp("heart_icon", "menu/heart_icon.svg", M.heart_icon(), group=g)
    sp("daily_card", "menu/daily_card.svg", M.daily_card(False), group=g)
    sp("daily_card_taken", "menu/daily_card_taken.svg", M.daily_card(True), group=g)

    g = "Menu: captions by language"
    for lang in ("EN", "JP", "KR"):
        t[f"playButton{lang}"] = sp(f"play_caption_{lang.lower()}", f"text/play_{lang.lower()}.svg", M.play_caption(lang), group=g)
    for key, (en, kr, ramp) in M.LANG_TEXTS.items():
        snake = re.sub(r"(?<!^)(?=[A-Z])", "_", key).lower().replace("_text", "")
        t[f"{key}EN"] = sp(f"text_{snake}_en", f"text/{snake}_en.svg", M.text_picture(en, ramp), group=g, note=f'"{en}"')
        t[f"{key}KR"] = sp(f"text_{snake}_kr", f"text/{snake}_kr.svg", M.text_picture(kr, ramp, family=M.KOREAN), group=g,
                           note=f'"{kr}"')
    t["captionPlateSprite"] = sp("text_caption_plate", "text/caption_plate.svg", M.caption_plate(), group=g)
    for key, (en, ramp) in M.EN_ONLY.items():
        snake = re.sub(r"(?<!^)(?=[A-Z])", "_", key[:-2]).lower()
        t[key] = sp(f"text_{snake}_en", f"text/{snake}_en.svg", M.text_picture(en, ramp), group=g, note=f'"{en}"')

    g = "UI: panels, buttons, title"
    sp("ui_panel", "ui/panel.svg", M.panel_sprite(240, 240, "popup panel (9-slice)", "popup"), border=[72, 72, 72, 72], group=g)
    sp("ui_panel_small", "ui/panel_small.svg", M.panel_sprite(170, 170, "small panel (9-slice)", "spanel"), border=[48, 48, 48, 48],
       group=g)
    sp("ui_tutorial_frame", "ui/tutorial_frame.svg", M.panel_sprite(240, 240, "tutorial frame (9-slice)", "tframe", top="#5a4ac8"),
       border=[64, 64, 64, 64], group=g)
    sp("ui_ribbon", "ui/ribbon.svg", M.ribbon(), border=[110, 30, 110, 30], group=g)
    for colour in ("green", "yellow", "orange", "pink", "blue", "purple", "grey"):
        sp(f"ui_button_{colour}", f"ui/button_{colour}.svg", M.button(colour), border=[48, 52, 48, 48], group=g)
    for name, colour in (("close", "red"), ("pause", "purple"), ("play", "green"), ("retry", "blue"), ("home", "purple"),
                         ("next", "green"), ("back", "blue"), ("ok", "green"), ("gear", "purple"), ("trophy", "yellow"),
                         ("medal", "orange"), ("share", "blue"), ("mail", "pink"), ("video", "orange"),
                         ("cloud_up", "blue"), ("cloud_down", "blue"), ("globe", "blue"), ("question", "yellow"),
                         ("plus", "green"), ("list", "purple")):
        sp(f"ui_btn_{name}", f"ui/btn_{name}.svg", M.round_button(name, colour), group=g)
    sp("ui_checkbox", "ui/checkbox.svg", M.checkbox(False), group=g)
    sp("ui_checkbox_ticked", "ui/checkbox_ticked.svg", M.checkbox(True), group=g)
    sp("ui_loading_bar_back", "ui/loading_bar_back.svg", M.loading_bar_back(), border=[24, 22, 24, 22], group=g)
    sp("ui_loading_bar_fill", "ui/loading_bar_fill.svg", H.bar_fill(488, 34, ("#bff4ff", "#3ac8ff", "#7d47e0"), "loading bar fill"),
       group=g)
    sp("ui_focus_box", "ui/focus_box.svg", M.focus_box(), border=[44, 44, 44, 44], group=g)
    sp("ui_focus_arrow", "ui/focus_arrow.svg", M.focus_arrow(), group=g)
    sp("ui_new_item_popup", "ui/new_item_popup.svg", M.speech_bubble(), group=g)
    sp("ui_white", "ui/white.svg", M.white_pixel(), border=[2, 2, 2, 2], group=g)
    sp("title_logo", "ui/title_logo.svg", M.logo(), group=g)
    sp("title_background", "ui/title_background.svg", M.bg_title(), group=g)
    sp("menu_background", "ui/menu_background.svg", M.bg_menu(), group=g)
    sp("app_icon", "icon.svg", M.app_icon(), group=g)
    return r


# [SECTION] output ------------------------------------------------------------------------------


def write(reg, out):
    # pictures dropped from the generator must not linger in the content folder
    for base, _, names in os.walk(out):
        for n in names:
            rel = os.path.relpath(os.path.join(base, n), out)
            if n.endswith(".svg") and rel not in reg.files:
                os.remove(os.path.join(base, n))
    for rel, doc in reg.files.items():
        p = os.path.join(out, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "w", encoding="utf-8") as fh:
            fh.write(doc.render())
    manifest = {"pixelsPerUnit": PIXELS_PER_UNIT, "onDemandArea": ON_DEMAND_AREA,
                "canvasFolders": CANVAS_FOLDERS, "sprites": reg.sprites, "table": reg.table}
    with open(os.path.join(out, "sprites.json"), "w", encoding="utf-8") as fh:
        fh.write(json_text(manifest))
    with open(os.path.join(out, "README.md"), "w", encoding="utf-8") as fh:
        fh.write(readme(reg))


def json_text(manifest):
    """One sprite per line keeps the manifest readable and its diffs small."""
    lines = ["{", f'  "pixelsPerUnit": {manifest["pixelsPerUnit"]},',
             f'  "onDemandArea": {manifest["onDemandArea"]},',
             f'  "canvasFolders": {json.dumps(manifest["canvasFolders"])},', '  "sprites": [']
    n = len(manifest["sprites"])
    for i, s in enumerate(manifest["sprites"]):
        lines.append("    " + json.dumps(s, ensure_ascii=False) + ("," if i < n - 1 else ""))
    lines.append("  ],")
    lines.append('  "table": {')
    keys = list(manifest["table"])
    for i, k in enumerate(keys):
        lines.append(f"    {json.dumps(k)}: " + json.dumps(manifest["table"][k], ensure_ascii=False) +
                     ("," if i < len(keys) - 1 else ""))
    lines.append("  }")
    lines.append("}")
    return "\n".join(lines) + "\n"


README_HEAD = """# Nibbora art

Every picture of the game is an SVG in this folder. `sprites.json` lists them for the atlas
and fills the sprite table `ResourceManager`. All files are written by `tools/art/gen_art.py`
(edit the generator, then run it; hand edits to the SVGs are overwritten).

## Manifest

- `pixelsPerUnit` 100: a world sprite is shown `width / 100` world units wide at scale 1.
- `width`, `height`: raster size in the atlas. HUD sprites are in canvas units of the 720 x 1280
  reference resolution (1 px = 1 canvas unit). One SVG may back several sprites at different
  sizes (the goal icons reuse the ball pictures at 72 px).
- `onDemandArea` 30000: sprites of at least this many pixels (width x height: the tutorial
  cards, the full-screen backgrounds, banners, panels, the boss, the blasts) stay off the shared atlas pages; each is rasterised (or read
  from the cache) when first drawn and freed once it has not been drawn for a while. A sprite's own
  `"onDemand": true/false` overrides the size rule.
- `canvasFolders`: the folders whose pictures are drawn only on canvases (HUD units). They are
  rasterised at the canvas's scale (0.75 in a 540-wide window), the others at the world's, which
  is 1.28 times finer (world sprites are magnified).
- `pivot`: always `[0.5, 0.5]`, the centre of the picture.
- `border` (left, bottom, right, top) in pixels: 9-slice borders of stretchable pictures.
- `table`: every `ResourceManager` entry, single names or lists in the order the game indexes.
  `flowerBallSprites` and `fruitsBallSprites` are kind x 3 + growth - 1 (growth 1 = full bloom or
  ripe, 3 = bud or small green fruit, the state a drop starts in). `groundSprites` entry 0 is a
  plain floor the game never shows; 1 moon dust (seed steps), 2 meadow (letter B), 3 orchard (C).
  `feverCountDownSprites` entry k shows the digit k + 1. `overGoalSprite` entry 0 is a plain link
  icon, entry n (1-11) shows the over line n + 4.

## World sizes

The solid collider of a ball has radius 0.4 at ball scale 0.75. Ball pictures are 144 x 144 px
(1.44 units): the creature's body circle has radius 52 px plus a 2 px outline, so at scale 0.75
its visible body is 0.81 units across, the collider's 0.8. Head features (crown, sprout, horns,
ears, drop) reach 70 px from the centre. Bombs, rocks, drops, link balls and UFOs use the same
canvas and scale. The boss is 256 x 256 px shown at scale 0.6 with a body radius of 100 px: 1.2
units across, the boss collider's diameter; its shields reach radius 118 px.

Draw the closed-eye overlay (`ballFrontSprites`, `bossFrontSprite`), the jelly covers and the
glow of a ball with the same transform as its body picture (as children of the body sprite),
so that they stay aligned when the body is scaled by `SizeUp`.

The link line is 100 x 28 px: 1 unit long at scale 1, so scaling its x by the link distance
spans exactly from one ball to the other.

Colour-blind play: every creature colour also has its own shape:
yellow has a crown, green a leaf sprout, red horns and a fang, purple cat ears and whiskers,
blue a water-drop tuft. Bomb sizes differ by their number of stars (1, 2, 3) and band colour;
boss shields carry the same stars as the bomb that breaks them. Jelly covers with two layers
have a dashed inner rim. Rocks show more cracks as their strength goes down. Slot goal icons of
time-limited steps carry a clock badge, those of move-limited steps a swipe badge.

## Authored lists

`tutotialImage` holds 25 wordless cards; entry n is the picture number n of `ShowTutoObject`
(number 13 also serves 90 to 92, 11 seeds, 23 flowers, 24 fruits). `tutotialSmallImage` holds the
9 reminder strips of `ShowTutoSmallObject`. What each card shows is listed below; a scene that wants
the localized instruction puts a text label over the card. `ballUFOSprites` and
`ballUFOFrontSprites` have one entry per colour, in colour order.

Sprites outside the table are placed by the scenes by name: frames, bars, panels, buttons,
banners, backgrounds, effects and the ground markers of delivered drops (the play controller's
`seedGroundSprite`, `flowerGroundSprites` by flower kind and `fruitsGroundSprites` by fruit kind
are `ground_marker_seed`, `ground_marker_flower_0..2` and `ground_marker_fruit_0..3`).

## Sprites
"""


def readme(reg):
    out = [README_HEAD]
    groups = {}
    for s in reg.sprites:
        grp, note = reg.notes[s["name"]]
        groups.setdefault(grp, []).append((s, note))
    for grp, items in groups.items():
        out.append(f"\n### {grp}\n\n| Sprite | Size | Shows |\n|---|---|---|\n")
        for s, note in items:
            out.append(f"| `{s['name']}` | {s['width']} x {s['height']} | {note} |\n")
    out.append("\n## Table entries\n\n| ResourceManager entry | Sprites |\n|---|---|\n")
    for k, v in reg.table.items():
        val = ", ".join(f"`{x}`" for x in v) if isinstance(v, list) else f"`{v}`"
        out.append(f"| `{k}` | {val} |\n")
    return "".join(out)


def contact_sheet(reg, out_dir, png):
    """All sprites on one sheet, each fitted into a cell, ids prefixed per cell."""
    cell, pad, cols = 150, 10, 12
    n = len(reg.sprites)
    rows = (n + cols - 1) // cols
    w, h = cols * cell, rows * (cell + 18)
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">',
             f'<rect width="{w}" height="{h}" fill="#221a4a"/>']
    for i, s in enumerate(reg.sprites):
        with open(os.path.join(out_dir, s["file"]), encoding="utf-8") as fh:
            src = fh.read()
        pre = f"s{i}_"
        src = re.sub(r'id="([^"]+)"', lambda m: f'id="{pre}{m.group(1)}"', src)
        src = re.sub(r"url\(#([^)]+)\)", lambda m: f"url(#{pre}{m.group(1)})", src)
        src = re.sub(r'href="#([^"]+)"', lambda m: f'href="#{pre}{m.group(1)}"', src)
        sw, sh = s["width"], s["height"]
        k = min((cell - pad) / sw, (cell - pad) / sh)
        x = (i % cols) * cell + (cell - sw * k) / 2
        y = (i // cols) * (cell + 18) + (cell - sh * k) / 2
        src = src.replace("<svg ", f'<svg x="{x:.1f}" y="{y:.1f}" ', 1)
        src = re.sub(r'width="[^"]+" height="[^"]+"', f'width="{sw * k:.1f}" height="{sh * k:.1f}"', src, count=1)
        parts.append(src)
        parts.append(f'<text x="{(i % cols) * cell + cell / 2}" y="{(i // cols) * (cell + 18) + cell + 10}" '
                     f'font-family="Noto Sans" font-size="10" fill="#d8d0ff" text-anchor="middle">{s["name"]}</text>')
    parts.append("</svg>")
    with tempfile.TemporaryDirectory() as tmp:
        p = os.path.join(tmp, "sheet.svg")
        with open(p, "w", encoding="utf-8") as fh:
            fh.write("\n".join(parts))
        subprocess.run(["rsvg-convert", "-o", png, p], check=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "content", "art"))
    ap.add_argument("--sheet", help="also render a contact sheet PNG of every sprite")
    args = ap.parse_args()
    reg = build()
    write(reg, args.out)
    save_outline_cache()
    print(f"{len(reg.files)} files, {len(reg.sprites)} sprites, {len(reg.table)} table entries -> {args.out}")
    if args.sheet:
        contact_sheet(reg, args.out, args.sheet)
        print(f"contact sheet -> {args.sheet}")


if __name__ == "__main__":
    main()
