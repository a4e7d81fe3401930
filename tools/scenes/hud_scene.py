#!/usr/bin/env python3
"""Writes content/scenes/hud.json, the in-game HUD, from the layout below.

The HUD is a canvas of 720 x 1280 units with the origin at the screen centre (y up). Every
widget the game binds is named as its field (arrays as name + index); tweens carry their field
name. Edit this file and run it; hand edits to hud.json are overwritten.

Draw order is the order of the children: the board dimming, the two frames with the goal row,
the in-play effects and flights, the banners, the full-screen dimming, then the panels.
"""

import json
import os
import sys

sys.dont_write_bytecode = True

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "scenes", "hud.json")

GOLD = "#FFE27A"
CREAM = "#FFF6DA"
LILAC = "#CBC2FF"
RED = "#FF7A7A"
DARK = "#2A1F5C"
COLOURS = ["yellow", "green", "red", "purple", "blue"]


# [SECTION] builders -------------------------------------------------------------------------

def node(name, pos=None, children=None, active=True, **extra):
    n = {"name": name}
    if pos is not None:
        n["position"] = list(pos)
    if not active:
        n["active"] = False
    n.update({key: value for key, value in extra.items() if value is not None})
    if children:
        n["children"] = children
    return n


def image(name, sprite, pos=(0, 0), size=None, children=None, active=True, color=None, scale=None,
          fill=None, tweens=None, button=False, alpha=None, rotation=None, raycast=None, animator=None):
    img = {"sprite": sprite}
    if color is not None:
        img["color"] = color
    if fill is not None:
        img["fillMethod"] = "Horizontal"
        img["fill"] = fill
    if raycast is not None:
        img["raycastTarget"] = raycast
    n = node(name, pos, children, active, image=img)
    if size is not None:
        n["size"] = list(size)
    if scale is not None:
        n["scale"] = scale
    if tweens:
        n["tweens"] = tweens
    if button:
        n["button"] = {"interactable": True}
    if alpha is not None:
        n["alpha"] = alpha
    if rotation is not None:
        n["rotation"] = rotation
    if animator is not None:
        n["animator"] = animator
    return n


def text(name, value, pos=(0, 0), font=32, color=CREAM, align="center", active=True, tweens=None,
         size=None, code=None, max_width=0, caption=None, caption_args=None):
    """A label; `size` is its frame (a longer translation shrinks to fit it), `caption` the key
    of its words in content/text/captions.json (value stays the English text)."""
    label = {"text": value, "fontSize": font, "color": color, "align": align}
    if code is not None:
        label["code"] = code
    if caption is not None:
        label["caption"] = caption
    if caption_args:
        label["captionArgs"] = list(caption_args)
    if max_width:
        label["maxWidth"] = max_width
    n = node(name, pos, None, active, text=label)
    if size is not None:
        n["size"] = list(size)
    if tweens:
        n["tweens"] = tweens
    return n


def tween(kind, name, frm, to, duration, curve="EaseOut", delay=0, style="Once", unscaled=False, playing=False):
    t = {"kind": kind, "name": name, "from": frm, "to": to, "duration": duration, "curve": curve}
    if delay:
        t["delay"] = delay
    if style != "Once":
        t["style"] = style
    if unscaled:
        t["ignoreTimeScale"] = True
    if playing:
        t["playing"] = True
    return t


def button(name, sprite, pos, size, children=None, active=True, scale=None):
    return image(name, sprite, pos, size, children, active, button=True, scale=scale)


def caption_button(name, sprite, pos, size, caption, font=34, icon=None, code=None, name_caption=None, key=None):
    """A button with its caption framed inside it (clear of the icon, when it has one)."""
    label = name_caption or (name + "Caption")
    kids = []
    if icon:
        kids.append(image(name + "Icon", icon, (-size[0] / 2 + 52, 4), (64, 64)))
        kids.append(text(label, caption, (26, 4), font, CREAM, code=code, caption=key,
                         size=(size[0] - 124, size[1] - 24)))
    else:
        kids.append(text(label, caption, (0, 4), font, CREAM, code=code, caption=key,
                         size=(size[0] - 40, size[1] - 24)))
    return button(name, sprite, pos, size, kids)


def hidden(n):
    n["active"] = False
    return n


def dim(name, alpha, active=False):
    # Covers the canvas at every shape it takes: 960 units wide at 3:4, 1730 high at 9:21.
    return image(name, "ui_white", (0, 0), (2000, 2200), active=active, color=[0.03, 0.01, 0.1, alpha])


def pop_animator(state="Pop", loop=False):
    keys = [[0.0, 0.2, 0.2, 1], [0.18, 1.15, 1.15, 1], [0.3, 1.0, 1.0, 1]]
    return {"default": state, "ignoreTimeScale": True,
            "states": {state: {"duration": 0.3, "loop": loop, "tracks": {"scale": keys}}}}


def panel(name, tween_name, size, pos, children, start_y=1500):
    """A popup panel: slides in from above on real time (pauses freeze scaled time)."""
    slide = tween("Position", tween_name, [pos[0], start_y], list(pos), 0.45, "EaseOut", unscaled=True)
    back = image(name + "Back", "ui_panel", (0, 0), size)
    return node(name, pos, [back] + children, active=False, tweens=[slide])


def banner(name, sprite, y, tweens, children=None, size=(640, 150)):
    kids = [image(name + "Art", sprite, (0, 0), size)] + (children or [])
    return node(name, (0, y), kids, active=False, tweens=tweens)


def slide_in(name, y, from_x=900):
    return tween("Position", name, [from_x, y], [0, y], 0.4, "EaseOut", unscaled=True)


def slide_out(name, y, to_x=-900):
    return tween("Position", name, [0, y], [to_x, y], 0.4, "EaseIn", unscaled=True)


def bump(name):
    return tween("Scale", name, [1.3, 1.3, 1], [1, 1, 1], 0.25, "EaseOut")


# [SECTION] top frame and goal row -----------------------------------------------------------

def count_label(name, pos=(24, -26), active=True):
    # The goal row is drawn at 0.85: 28 units keep the counts as large as the other captions.
    return [image(name + "Badge", "hud_item_count_badge", pos, (48, 48), active=active),
            text(name, "0", (pos[0], pos[1] + 1), 28, CREAM, active=active)]


def goal_slot(name, icon, count=None, clear=None, extra=None, tweens=None, icon_size=(66, 66), active=False):
    kids = [image(name + "Socket", "hud_goal_slot", (0, 0), (84, 84)),
            image(name + "Icon", icon, (0, 4), icon_size)]
    if extra:
        kids += extra
    if count:
        kids += count_label(count)
    if clear:
        kids.append(image(clear, "hud_clear_check", (24, -24), (46, 46), active=False))
    return node(name, (0, 0), kids, active, tweens=tweens)


def goal_row():
    ball_slots = []
    for j, colour in enumerate(COLOURS):
        ball_slots.append(goal_slot(
            f"objTargetBallSlots{j}", f"icon_goal_{colour}", f"targetBallsCount{j}", f"objBallsClearIcon{j}",
            extra=[image(f"objStarAllClearMarks{j}", "hud_all_clear_mark", (-20, -28), (46, 29), active=False)],
            tweens=[bump(f"targetStarScales{j}")]))
    # The all-colours slot keeps its place at the end of the row (it takes no place in it).
    all_colours = node("objTargetBallSlots5", (190, 50), [
        image("objTargetBallSlots5Socket", "hud_goal_slot", (0, 0), (84, 84)),
        image("objTargetBallSlots5Icon", "icon_goal_all_colours", (0, 2), (72, 72)),
        image("objBallsClearIcon5", "hud_clear_check", (24, -24), (46, 46), active=False)], active=False)
    ball_slots.append(all_colours)

    bomb_slots = [goal_slot(f"objTargetBombSlots{i}", f"icon_goal_bomb_{s}", f"targetBombsCount{i}",
                            f"objBombsClearIcon{i}") for i, s in enumerate("sml")]
    boss = goal_slot("objTargetBossSlot", "icon_goal_boss", icon_size=(74, 74), extra=[
        image("objBossClearIconBefore", "hp_badge", (22, -26), (56, 36), active=False),
        text("targetBossCount", "0", (22, -25), 24, CREAM),
        image("objBossClearIconAfter", "hud_clear_check", (24, -24), (46, 46), active=False)])
    rock = goal_slot("objTargetRockSlot", "icon_goal_rock", "targetRockCount", "objRockClearIcon")
    jelly = goal_slot("objTargetJellySlot", "icon_goal_jelly", "targetJellyCount", "objJellyClearIcon")
    drop = goal_slot("objTargetDropSlot", "icon_goal_drop", "targetDropCount", "objDropClearIcon",
                     tweens=[bump("tweenScaleTargetDrop")])
    ufo = goal_slot("objTargetUFOSlot", "icon_goal_ufo", "targetUFOCount", "objUFOClearIcon")
    over = node("objTargetOverSlot", (0, 0), [
        image("objTargetOverSlotSocket", "hud_goal_slot", (0, 0), (84, 84)),
        image("imageOverGoal", "over_goal_any", (0, 4), (72, 72)),
        *count_label("targetOverCount"),
        image("objOverClearIcon", "hud_clear_check", (24, -24), (46, 46), active=False)],
        active=False, tweens=[bump("tweenScaleTargetOver")])

    # Goals shown as a line under the slots: score, combo, rank best and survive.
    line_y = -10
    score = node("objGoalScore", (0, line_y), [
        image("objGoalScoreIcon", "icon_goal_score", (-70, 0), (40, 40)),
        text("objGoalScoreCaption", "Target", (-10, 0), 26, LILAC, caption="HudTarget", size=(74, 36)),
        text("targetScoreCount", "0", (66, 0), 30, GOLD),
        image("objScoreClearIcon", "hud_clear_check", (60, 0), (34, 34), active=False)], active=False)
    combo = node("objGoalCombo", (0, line_y), [
        image("objGoalComboIcon", "icon_goal_combo", (-90, 0), (40, 40)),
        image("imageComboTenScore", "combo_digit_0", (-42, 0), (24, 32)),
        image("imageComboOneScore", "combo_digit_0", (-20, 0), (24, 32), active=False),
        text("objGoalComboSlash", "/", (8, 0), 26, LILAC),
        image("imageGoalComboTen", "combo_digit_0", (36, 0), (24, 32)),
        image("imageGoalComboOne", "combo_digit_0", (58, 0), (24, 32), active=False),
        image("obComboClearIcon", "hud_clear_check", (92, 0), (34, 34), active=False)], active=False)
    best = node("objGoalBestScore", (0, line_y), [
        image("objGoalBestScoreIcon", "icon_goal_best", (-70, 0), (40, 40)),
        text("objGoalBestScoreCaption", "Best", (-18, 0), 24, LILAC, caption="HudBest", size=(60, 34)),
        text("textRankGameBestScore", "0", (50, 0), 26, GOLD)], active=False)
    survive = node("objGoalSurvive", (0, line_y), [
        image("objGoalSurviveIcon", "icon_goal_survive", (-110, 0), (40, 40)),
        text("objGoalSurviveLevelCaption", "Lv", (-70, 0), 24, LILAC, caption="HudLevelShort", size=(38, 34)),
        text("textRankGameSurviveLevel", "1", (-40, 0), 26, GOLD),
        text("objGoalSurviveScoreCaption", "Next", (10, 0), 24, LILAC, caption="HudNext", size=(64, 34)),
        text("textRankGameSurviveScore", "0", (70, 0), 26, GOLD)], active=False)

    # Slots are placed at (xPos, 50) inside their kind's panel; the row, drawn at 0.85, sits so
    # that the slots line up on the tray's middle and the widest row stays inside the tray.
    row = node("GoalRow", (-12, -42.5), scale=0.85, children=[
        node("objGoalStar", (0, 0), ball_slots, active=False),
        node("objGoalSpecial", (0, 0), bomb_slots, active=False),
        node("objGoalBoss", (0, 0), [boss], active=False),
        node("objGoalRock", (0, 0), [rock], active=False),
        node("objGoalJelly", (0, 0), [jelly], active=False),
        node("objGoalDrop", (0, 0), [drop], active=False),
        node("objGoalUFO", (0, 0), [ufo], active=False),
        node("objGoalOver", (0, 0), [over], active=False),
        combo, score, best, survive,
    ])
    return node("objGoalUIFrame", (0, -30), [
        image("GoalTray", "hud_goal_frame", (-6, 0), (392, 138)),
        row,
    ])


def limit_panel(name, sprite, label_name, caption, caption_name=None, key=None):
    return image(name, sprite, (-282, -4), (150, 150), active=False, children=[
        text(label_name, "0", (0, 8), 54, CREAM),
        text(caption_name or (name + "Caption"), caption, (0, -38), 24, LILAC, caption=key, size=(128, 32)),
    ])


def top_frame():
    stars = []
    # The stars mark where the fill stands at 0, 0.66 and 1 of the three-star score.
    for i, x in enumerate([-50, 21, 54]):
        stars.append(image(f"ScoreStarSlot{i}", "hud_score_star_empty", (x, 2), (30, 30), children=[
            image(f"imageScoreStars{i}", "hud_score_star_full", (0, 0), (30, 30), active=False)]))
    score_block = node("ScoreBlock", (274, 0), [
        text("ScoreCaption", "SCORE", (0, 74), 26, LILAC, caption="HudScore", size=(150, 34)),
        text("scoreValue", "0", (0, 30), 48, GOLD),
        image("ScoreBarBack", "hud_bar_back", (0, -22), (140, 28), children=[
            image("imageScoreBar", "hud_score_bar_fill", (0, 0), (130, 18), fill=0)]),
        node("objSliderStars", (0, -22), stars),
    ])
    mission_marks = [image("MissionStepFrameArt", "hud_mission_step_frame", (0, 0), (176, 50)),
                     text("MissionStepCaption", "MISSION", (-148, 0), 22, LILAC, align="right", size=(110, 30),
                          caption="HudMission")]
    for i, x in enumerate([-52, 0, 52]):
        mission_marks.append(image(f"MissionStepDot{i}", "hud_mission_lock", (x, 0), (30, 30),
                                   color=[1, 1, 1, 0.25]))
        mission_marks.append(image(f"objMissionStepClearIcon{i}", "hud_mission_clear", (x, 0), (34, 34),
                                   active=False))
        mission_marks.append(image(f"objMissionStepMark{i}", "hud_mission_current", (x, 0), (36, 36),
                                   active=False))
    for i in range(2):
        mission_marks.append(image(f"objMissionStepLock{i}", "hud_mission_lock", ([0, 52][i], 0), (32, 32),
                                   active=False))

    over_gauge = node("objOverLinkGauge", (0, -178), [
        image("objOverLinkEffect", "hud_over_gauge_effect", (0, 0), (300, 60), active=False),
        image("OverGaugeBack", "hud_over_gauge_back", (0, 0), (270, 36), children=[
            image("imageOverGoalGauge", "hud_over_gauge_fill", (0, 0), (260, 26), fill=0)]),
        image("imageOverGaugeIcon", "over_goal_any", (-150, 0), (52, 52)),
        # "count / max": each number aligned in its own box away from the slash between them.
        text("textOverLinkGauge", "0", (-42, 1), 24, CREAM, align="right", size=(60, 30)),
        text("OverGaugeSlash", "/", (0, 1), 24, CREAM),
        text("textOverLinkGaugeMax", "0", (42, 1), 24, CREAM, align="left", size=(60, 30)),
    ], active=False)

    children = [
        limit_panel("objLimitTurn", "hud_limit_turn", "leftTurn", "MOVES", "textGameMove"),
        limit_panel("objLimitTime", "hud_limit_time", "timeValue", "TIME", key="HudTime"),
        image("objLimitCover", "hud_limit_cover", (-282, -4), (158, 158), active=False, tweens=[
            tween("Alpha", "tweenAlphaLimitCover", 0.25, 1.0, 0.45, "EaseInOut", style="PingPong")]),
        image("aniWarningBlink", "hud_warning_blink", (-224, 50), (56, 56), active=False, animator={
            "default": "BlinkAni", "states": {"BlinkAni": {"duration": 0.6, "loop": True, "tracks": {
                "alpha": [[0, 1], [0.3, 0.2], [0.6, 1]],
                "scale": [[0, 1, 1, 1], [0.3, 1.2, 1.2, 1], [0.6, 1, 1, 1]]}}}}),
        image("StageLabelBack", "hud_stage_label_back", (0, 78), (196, 76), children=[
            text("textStageNum", "Level 1\nStage 1", (0, 1), 21, CREAM, size=(186, 70))]),
        goal_row(),
        score_block,
        button("buttonTip", "ui_btn_question", (-326, 96), (48, 48)),
        button("buttonRetry", "hud_button_retry", (326, 96), (48, 48), active=False),
        node("objMissionStepFrame", (0, -150), mission_marks),
        over_gauge,
    ]
    top = image("objTopFrame", "hud_top_frame", (0, 520), (720, 240), children=children, tweens=[
        tween("Position", "tweenPositionTopFrame", [0, 520], [0, 860], 0.5, "EaseIn", unscaled=True)])
    return top


# [SECTION] bottom frame -----------------------------------------------------------------------

ITEM_ICONS = ["item_hammer", "item_rainbow", "item_palette", "item_bomb"]
# The map step whose start unlocks each item; a locked slot names it under its padlock.
ITEM_OPENS_AT = ["2-1", "2-7", "4-3", "5-4"]


def item_slot(i, x):
    use = button(f"objItemUseButton{i}", "hud_item_button", (0, 0), (112, 112), active=False, children=[
        image(f"objItemUnLockImage{i}", ITEM_ICONS[i], (0, 2), (92, 92)),
        image(f"objItemCancelImage{i}", "hud_item_cancel", (0, 0), (112, 112), active=False),
        image(f"ItemCountBadge{i}", "hud_item_count_badge", (38, -36), (42, 42)),
        text(f"textItemCount{i}", "0", (38, -35), 22, CREAM),
        image(f"objItemChargeImage{i}", "hud_item_charge", (38, -36), (44, 44), active=False),
        image(f"objItemFreeImage{i}", "hud_item_free", (0, 44), (84, 38), active=False),
    ])
    lock = image(f"objItemLockImage{i}", "hud_item_lock", (0, 8), (100, 100), children=[
        image(f"ItemLockCaptionBack{i}", "hud_stage_label_back", (0, -58), (112, 38), raycast=False),
        text(f"ItemLockCaption{i}", f"Lv {ITEM_OPENS_AT[i]}", (0, -57), 24, CREAM, caption="HudItemLock",
             caption_args=[ITEM_OPENS_AT[i]], size=(106, 34))])
    return node(f"ItemSlot{i}", (x, 0), [lock, use])


def bottom_frame():
    items = [item_slot(i, x) for i, x in enumerate([-295, -175, -55, 65])]
    # The push button's picture changes with the stage (imageJumpButton); the button itself is
    # only its clickable area.
    force = image("buttonForce", "ui_white", (287.5, -357.5), (112, 112), color=[1, 1, 1, 0], button=True, children=[
        image("objForceButtonEffect", "hud_limit_cover", (0, 0), (150, 150), active=False, tweens=[
            tween("Scale", "ForceEffectPulse", [0.9, 0.9, 1], [1.12, 1.12, 1], 0.4, "EaseInOut",
                  style="PingPong", playing=True)]),
        image("imageJumpButton", "push_button_yellow", (0, 0), (112, 112), raycast=False),
        image("objForceButtonHandEffect", "hand_click_small", (30, -48), (84, 98), active=False, tweens=[
            tween("Position", "ForceHandBob", [30, -48], [22, -60], 0.35, "EaseInOut", style="PingPong",
                  playing=True)]),
    ])
    # The gauge under the push button is part of the push control: a tap on it pushes too.
    gauge = image("objShuffleGauge", "ui_white", (287.5, -432.5), (130, 40), color=[1, 1, 1, 0], button=True, children=[
        image("ShuffleGaugeBack", "hud_shuffle_gauge_back", (0, 0), (130, 26)),
        image("imageShuffleGaugeRed", "hud_shuffle_gauge_red", (0, 0), (120, 16), fill=1),
        image("imageShuffleGauge", "hud_shuffle_gauge_fill", (0, 0), (120, 16), fill=1),
    ])
    minus = image("transMoveMinusEffect", "hud_move_minus", (287.5, -282.5), (96, 60), active=False, scale=0.4,
                  tweens=[tween("Position", "tweenPosMoveMinusEffect", [287.5, -282.5], [287.5, -222.5], 0.8,
                                "EaseOut")])
    # The caption of the item chosen for use, over the board's floor.
    def hint(name, value, code=None, key=None):
        return dict(text(name, value, (0, -58), 26, CREAM, active=False, code=code, caption=key),
                    image={"sprite": "hud_stage_label_back", "raycastTarget": False}, size=[400, 46])

    item_text = image("imageItemText", "item_caption_hammer", (0, -137.5), (360, 74), active=False, children=[
        hint("objTextSelectNibbo", "Select a target.", code=35),
        hint("objTextSelectNibboClear", "Tap a Nibbo to clear it", key="HudSelectClear"),
        hint("objTextSelectNibboReplace", "Tap a Nibbo to change it", key="HudSelectReplace"),
    ])
    children = [
        item_text,
        image("BottomFrameArt", "hud_bottom_frame", (0, -362.5), (720, 180)),
        node("ItemSlots", (0, -360.5), items),
        button("buttonPause", "hud_button_pause", (178, -360.5), (84, 84)),
        gauge,
        force,
        minus,
    ]
    return node("objBotFrame", (0, -187.5), children, tweens=[
        tween("Position", "tweenPositionBotFrame", [0, -187.5], [0, -520], 0.5, "EaseIn", unscaled=True)])


# [SECTION] in-play effects ------------------------------------------------------------------

def play_effects():
    ufo_labels = [text(f"targetUFOHpDamages{i}", "-1", (0, 0), 40, RED, active=False, tweens=[
        tween("Position", f"tweenPosHitUFO{i}", [0, 0], [0, 100], 1.0, "EaseOut"),
        tween("Alpha", f"tweenAlphaHitUFO{i}", 1, 0, 1.0, "EaseIn")]) for i in range(5)]
    combo = node("objComboEffect", (0, 210), [
        image("ComboWord", "hud_combo_word", (0, -52), (200, 66)),
        image("imageComboTen", "combo_digit_0", (-30, 28), (68, 88)),
        image("imageComboOne", "combo_digit_0", (30, 28), (68, 88), active=False),
    ], active=False, tweens=[tween("Scale", "tweenScaleComboText", [1.5, 1.5, 1], [1, 1, 1], 0.25, "EaseOut")])
    return node("PlayEffects", (0, 0), [
        node("scoreUpEffectPool", (0, 0), [dict(text("ScoreUpLabel", "+0", (0, 0), 28, CREAM, tweens=[
            tween("Scale", "ScoreUpPop", [1.4, 1.4, 1], [1, 1, 1], 0.2, "EaseOut"),
            tween("Alpha", "ScoreUpFade", 1, 0, 0.5, [0, 0, 0, 0.4, 1])]), active=False, template=True)]),
        image("imageChainEffect", "praise_good", (0, 150), (460, 140), active=False, tweens=[
            tween("Position", "tweenPosChainEffect", [0, 90], [0, 170], 0.5, "EaseOut"),
            tween("Alpha", "tweenAlphaChainEffect", 0, 1, 1.5, [0, 1, 1, 1, 1, 0.8, 0])]),
        combo,
        image("ImageBornBomb", "bomb_born_s", (0, 0), (72, 72), active=False, tweens=[
            tween("Scale", "BornBombPulse", [0.9, 0.9, 1], [1.1, 1.1, 1], 0.3, "EaseInOut", style="PingPong",
                  playing=True)]),
        dict(text("chainValue", "+1", (0, 0), 44, CREAM, active=False, tweens=[
            tween("Position", "tweenPositionChainValue", [0, 0], [0, 50], 0.3, "EaseOut")]),
            image={"sprite": "hud_item_count_badge", "raycastTarget": False}, size=[66, 66]),
        dict(text("scoreUpValue", "0", (0, 0), 34, GOLD, active=False, tweens=[
            tween("Position", "tweenPositionScoreUpExpect", [0, 0], [0, 100], 0.35, "EaseOut"),
            tween("Alpha", "tweenAlphaScoreUpExpect", 1, 0, 0.9, [0, 0, 0, 0, 0, 1]),
            tween("Scale", "tweenScaleScoreUpExpect", [1.3, 1.3, 1], [1, 1, 1], 0.2, "EaseOut")]),
            image={"sprite": "hud_stage_label_back", "raycastTarget": False}, size=[128, 50]),
        text("targetBossHpDamage", "-1", (0, 0), 46, RED, active=False, tweens=[
            tween("Position", "tweenPosHitBoss", [0, 0], [0, 100], 1.0, "EaseOut"),
            tween("Alpha", "tweenAlphaHitBoss", 1, 0, 1.0, "EaseIn")]),
        node("UFODamageLabels", (0, 0), ufo_labels),
        node("starPool", (0, 0), [dict(image("ReleaseStar", "release_yellow", (0, 0), (64, 64), tweens=[
            tween("Position", "tweenPos", [0, 0], [0, 0], 0.8, "EaseInOut"),
            tween("Scale", "tweenScale", [0.8, 0.8, 1], [1.25, 1.25, 1], 0.2, "EaseInOut", style="PingPong")]),
            active=False, template=True)]),
    ])


# [SECTION] banners, marks, fever and characters -----------------------------------------------

def banners():
    return [
        image("objStageReadyEffect", "banner_ready", (0, 80), (420, 150), active=False, animator=pop_animator()),
        image("objStageGoEffect", "banner_go", (0, 80), (420, 150), active=False, animator=pop_animator()),
        banner("objGameClearText", "banner_stage_clear", 120,
               [slide_in("tweenPosClearTextIn", 120), slide_out("tweenPosClearTextOut", 120)]),
        banner("objFeverEffect", "banner_fever_time", 160,
               [tween("Position", "tweenPosFeverTextIn", [0, 900], [0, 160], 0.5, "EaseOut", unscaled=True)]),
        banner("objTimeUpText", "banner_time_up", 120, [slide_in("tweenPosTimeUpTextIn", 120)]),
        node("objMissionFailText", (0, 120), [
            image("MissionFailRibbon", "ui_ribbon", (0, 0), (640, 150)),
            image("imageMultiLangMissonFail", "text_level_fail_en", (0, 26), (396, 72)),
            image("imageMultiLangNoLink", "text_no_link_nibbo_en", (0, -28), (400, 60)),
        ], active=False, tweens=[slide_in("tweenPosMissionFailTextIn", 120)]),
        banner("objLevelUpText", "banner_level_up", 160, [slide_in("tweenPosLevelUpTextIn", 160)]),
        banner("objRankGameWinText", "banner_win", 160,
               [slide_in("tweenPosRankGameWinTextIn", 160), slide_out("tweenPosRankGameWinTextOut", 160)]),
        image("objRankComplete", "banner_complete", (0, 40), (640, 150), active=False, tweens=[
            tween("Scale", "tweenScaleRankCompleteText", [2, 2, 1], [1, 1, 1], 0.35, "EaseOut", unscaled=True),
            tween("Alpha", "tweenAlphaRankCompleteText", 0, 1, 0.35, "EaseOut", unscaled=True)]),
    ]


def fever():
    # Fever time is short (its countdown runs on real time): a warm glow over the board, a
    # border that throbs and a coin counter that beats, so that nobody misses it.
    return node("objFeverFrame", (0, 0), [
        image("FeverGlow", "ui_white", (0, 0), (2000, 2200), color=[1.0, 0.72, 0.2, 0.16], raycast=False,
              tweens=[tween("Alpha", "FeverGlowPulse", 0.5, 1.0, 0.35, "EaseInOut", style="PingPong",
                            unscaled=True, playing=True)]),
        image("FeverBorder", "hud_fever_frame", (0, 0), (720, 1280), raycast=False, tweens=[
            tween("Alpha", "FeverBorderPulse", 0.55, 1.0, 0.25, "EaseInOut", style="PingPong", unscaled=True,
                  playing=True)]),
        node("FeverCoins", (0, 300), [
            image("FeverCoinBack", "hud_stage_label_back", (0, 0), (250, 84)),
            image("FeverCoinIcon", "coin_icon", (-62, 0), (68, 68)),
            text("textFeverCount", "0", (30, 0), 64, GOLD)], tweens=[
            tween("Scale", "FeverCoinsBeat", [1, 1, 1], [1.12, 1.12, 1], 0.25, "EaseInOut", style="PingPong",
                  unscaled=True, playing=True)]),
    ], active=False)


def fever_overlays():
    return [
        image("imageFeverCountText", "fever_count_5", (0, 20), (180, 220), active=False, tweens=[
            tween("Scale", "tweenScaleCountDownText", [1.6, 1.6, 1], [1, 1, 1], 0.3, "EaseOut", unscaled=True),
            tween("Alpha", "tweenAlphaCountDownText", 1, 0.45, 1.0, "EaseIn", unscaled=True)]),
        image("imageFeverHand", "hand_click_small", (150, -140), (112, 131), active=False),
    ]


def characters():
    clear = node("objClearCharEffect", (-170, -230), [
        image("ClearCharArt", "hud_char_clear", (0, 0), (300, 300),
              tweens=[tween("Scale", "tweenScaleClearCharEffect", [0.7, 0.7, 1], [1, 1, 1], 0.3, "EaseOut")]),
        image("ClearCharText", "banner_clear", (210, 90), (280, 100), rotation=-10,
              tweens=[tween("Scale", "tweenScaleClearCharTextEffect", [0, 0, 1], [1, 1, 1], 0.3, "EaseOut")]),
    ], active=False, tweens=[
        tween("Position", "tweenPosClearCharIn", [-700, -230], [-170, -230], 0.4, "EaseOut"),
        tween("Position", "tweenPosClearCharOut", [-170, -230], [-700, -230], 0.5, "EaseIn")])
    warn = image("objTimeWarnChar", "hud_char_time_warn", (220, -260), (260, 260), active=False, tweens=[
        tween("Position", "tweenPosTimeWarnCharIn", [620, -260], [220, -260], 0.4, "EaseOut"),
        tween("Position", "tweenPosTimeWarnCharOut", [220, -260], [620, -260], 0.5, "EaseIn")])
    return [clear, warn]


# [SECTION] panels ---------------------------------------------------------------------------

def clear_panel():
    stars = []
    for i, (x, y, s) in enumerate([(-150, 170, 0.9), (0, 200, 1.1), (150, 170, 0.9)]):
        stars.append(node(f"ClearStarSlot{i}", (x, y), [
            image(f"ClearStarEmpty{i}", "hud_clear_star_empty", (0, 0), (130, 130)),
            image(f"objImageClearStar{i}", "hud_clear_star_full", (0, 0), (130, 130), active=False, tweens=[
                tween("Scale", f"tweenScaleClearStars{i}", [1.8, 1.8, 1], [1, 1, 1], 0.3, "EaseOut",
                      unscaled=True),
                tween("Alpha", f"tweenAlphaClearStars{i}", 0, 1, 0.2, "Linear", unscaled=True)]),
        ], scale=s))
    coins = []
    for i, (x, y) in enumerate([(-150, 170), (0, 200), (150, 170)]):
        coins.append(image(f"imageGetFeverCoin{i}", "coin_spin_0", (x, y), (56, 56), active=False, tweens=[
            tween("Position", f"tweenPositionGetClearCoin{i}", [x, y], [-56, -118], 0.55, "EaseIn",
                  unscaled=True)]))
    return panel("objGameClearFrame", "tweenPositionPopupClear", (600, 720), (0, 30), [
        image("ClearTitle", "banner_stage_clear", (0, 350), (560, 131)),
        node("ClearStageLine", (0, 268), [
            text("ClearLevelCaption", "LEVEL", (-124, 0), 26, LILAC, caption="HudLevel", size=(100, 36)),
            text("playLevelValue", "1", (-52, 0), 30, CREAM),
            text("ClearStageCaption", "STAGE", (32, 0), 26, LILAC, caption="HudStage", size=(100, 36)),
            text("playStageValue", "1", (110, 0), 30, CREAM),
        ]),
        *stars,
        text("ClearScoreCaption", "SCORE", (0, 54), 26, LILAC, caption="HudScore", size=(300, 36)),
        text("gameClearScore", "0", (0, 2), 66, GOLD),
        image("ClearCoinBack", "hud_stage_label_back", (0, -118), (220, 70), children=[
            image("ClearCoinIcon", "coin_icon", (-56, 0), (52, 52)),
            text("textGetFeverCoin", "0", (26, 0), 40, GOLD, tweens=[
                tween("Scale", "tweenScaleFeverCoinText", [1.6, 1.6, 1], [1, 1, 1], 0.3, "EaseOut", unscaled=True),
                tween("Alpha", "tweenAlphaFeverCoinText", 0, 1, 0.3, "Linear", unscaled=True)]),
        ]),
        image("aniGetCoinEffect", "fx_pop", (-56, -118), (150, 150), active=False, color=GOLD, animator={
            "default": "DestroyCoinBall Event", "ignoreTimeScale": True,
            "states": {"DestroyCoinBall Event": {"duration": 0.33, "tracks": {
                "scale": [[0, 0.3, 0.3, 1], [0.33, 1.3, 1.3, 1]], "alpha": [[0, 1], [0.33, 0]]}}}}),
        *coins,
        image("objImageClear", "banner_clear", (200, 40), (200, 71), active=False, rotation=12, tweens=[
            tween("Scale", "tweenScaleImageClear", [2.2, 2.2, 1], [1, 1, 1], 0.3, "EaseOut", unscaled=True),
            tween("Alpha", "tweenAlphaImageClear", 0, 1, 0.3, "Linear", unscaled=True)]),
        node("objClearFrameButtons", (0, -250), [
            button("buttonClearBack", "ui_btn_home", (-190, 0), (104, 104)),
            button("buttonClearRetry", "ui_btn_retry", (-70, 0), (104, 104)),
            caption_button("buttonClearNext", "ui_button_green", (110, 0), (200, 96), "Next", 36, code=23),
        ], active=False),
    ])


def rank_panel():
    def best_row(name, icon, label):
        return node(name, (0, -40), [
            image(name + "Icon", icon, (-120, 0), (60, 60)),
            text(name + "Caption", "BEST", (-30, 0), 26, LILAC, caption="HudBestUpper", size=(104, 36)),
            text(label, "0", (70, 0), 40, CREAM)], active=False)

    limit_frame = node("objLimitGameFrame", (0, 0), [
        text("RankScoreCaption", "SCORE", (0, 118), 28, LILAC, caption="HudScore", size=(240, 38)),
        text("textRankGameScoreClear", "0", (0, 56), 72, GOLD),
        best_row("objRankGameLimitTurn", "icon_goal_best", "textRankGameTurnBestClear"),
        best_row("objRankGameLimitTime", "icon_goal_best", "textRankGameTimeBestClear")], active=False)
    survive_frame = node("objSurviveGameFrame", (0, 0), [
        image("RankSurviveIcon", "icon_goal_survive", (-150, 118), (56, 56)),
        text("RankLevelCaption", "LEVEL", (0, 118), 28, LILAC, caption="HudLevel", size=(220, 38)),
        text("textRankGameLevelClear", "0", (0, 56), 72, GOLD),
        node("RankSurviveBest", (0, -40), [
            image("RankSurviveBestIcon", "icon_goal_best", (-120, 0), (60, 60)),
            text("RankSurviveBestCaption", "BEST", (-30, 0), 26, LILAC, caption="HudBestUpper", size=(104, 36)),
            text("textRankGameSurviveBestClear", "0", (70, 0), 40, CREAM)])], active=False)
    return panel("objRankGameClearFrame", "tweenPositionPopupRankClear", (600, 700), (0, 30), [
        image("RankTitleRibbon", "ui_ribbon", (0, 330), (520, 110), children=[
            text("RankTitleText", "RESULT", (0, 8), 40, CREAM, caption="HudResult", size=(330, 56))]),
        image("objRankMissionTitleImageTime", "mode_time", (0, 225), (110, 110), active=False),
        image("objRankMissionTitleImageLink", "mode_link", (0, 225), (110, 110), active=False),
        image("objRankMissionTitleImageCombo", "mode_combo", (0, 225), (110, 110), active=False),
        limit_frame, survive_frame,
        image("imageMultiRankChallange", "text_challenge_en", (0, -130), (330, 52), active=False),
        image("objNewRecordText", "banner_new_record", (0, -130), (380, 89), active=False, tweens=[
            tween("Scale", "tweenScaleNewRecordText", [1.8, 1.8, 1], [1, 1, 1], 0.3, "EaseOut", unscaled=True),
            tween("Alpha", "tweenAlphaNewRecordText", 0, 1, 0.3, "Linear", unscaled=True)]),
        image("objNewRecordMark", "hud_new_record_mark", (190, 90), (100, 100), active=False, rotation=-12,
              tweens=[
            tween("Scale", "tweenScaleNewRecordMark", [2, 2, 1], [1, 1, 1], 0.3, "EaseOut", unscaled=True),
            tween("Alpha", "tweenAlphaNewRecordMark", 0, 1, 0.3, "Linear", unscaled=True)]),
        node("objButtonsRank", (0, -250), [
            button("buttonRankBack", "ui_btn_home", (-100, 0), (104, 104)),
            button("buttonRankRetry", "ui_btn_retry", (100, 0), (104, 104))], active=False),
        node("objButtonsRankMission", (0, -250), [
            button("buttonRankMissionBack", "ui_btn_home", (-110, 0), (104, 104)),
            caption_button("buttonRankMissionNext", "ui_button_green", (80, 0), (200, 96), "Next", 36, code=23)],
            active=False),
    ])


def game_over_panel():
    return panel("objGameOverFrame", "tweenPositionPopupGameOver", (560, 580), (0, 40), [
        image("GameOverTitle", "banner_game_over", (0, 280), (560, 131)),
        image("GameOverChar", "hud_char_time_warn", (0, 70), (220, 220)),
        text("GameOverHint", "Try again?", (0, -80), 30, LILAC, caption="HudTryAgain", size=(500, 44)),
        button("buttonGameOverBack", "ui_btn_home", (-100, -190), (104, 104)),
        button("buttonGameOverRetry", "ui_btn_retry", (100, -190), (104, 104)),
    ])


def continue_panel():
    return panel("objGameContinueFrame", "tweenPositionPopupContinue", (580, 700), (0, 30), [
        image("ContinueTitle", "banner_continue", (0, 330), (560, 131)),
        image("imageMultiLangMissionOut", "text_mission_out_en", (0, 230), (396, 72)),
        image("objAdContinueTurnImage", "hud_continue_turn", (0, 100), (150, 150), active=False),
        image("objAdContinueTimeImage", "hud_continue_time", (0, 100), (150, 150), active=False),
        caption_button("buttonContinue", "ui_button_yellow", (0, -40), (320, 100), "500", 40, icon="coin_icon"),
        caption_button("buttonContinueAd", "ui_button_blue", (0, -150), (320, 100), "Free", 40,
                       icon="ui_btn_video", key="HudFree"),
        caption_button("buttonGiveUp", "ui_button_grey", (0, -265), (230, 80), "Give up", 30, key="HudGiveUp"),
    ])


def pause_panel():
    return panel("objGamePauseFrame", "tweenPositionPopupPause", (520, 540), (0, 40), [
        image("PauseTitle", "ui_ribbon", (0, 250), (460, 100), children=[
            text("textPauseTitle", "PAUSE", (0, 8), 44, CREAM, size=(300, 60))]),
        image("PauseChar", "hud_char_clear", (0, 140), (120, 120)),
        caption_button("buttonPauseResume", "ui_button_green", (0, 0), (300, 100), "RESUME", 38, name_caption="textPauseResume"),
        button("buttonPauseRetry", "ui_btn_retry", (-90, -140), (104, 104)),
        button("buttonPauseBack", "ui_btn_home", (90, -140), (104, 104)),
        # Under the panel, shown only while the play is recorded (the panel looks the same without it).
        hidden(caption_button("buttonPauseSaveReplay", "ui_button_blue", (0, -330), (340, 84), "Save replay",
                              30, key="PauseSaveReplay")),
    ])


def mission_card():
    def info_icon(name, sprite, label, size=(72, 72), extra=None):
        kids = [text(label, "0", (0, -54), 28, CREAM)] + (extra or [])
        return image(name, sprite, (0, 0), size, children=kids)

    stars = []
    for j, colour in enumerate(COLOURS):
        stars.append(image(f"imageGoalInfoStars{j}", f"icon_goal_{colour}", (0, 0), (72, 72), active=False,
                           children=[text(f"textGoalInfoStarsCount{j}", "0", (0, -54), 28, CREAM),
                                     image(f"objStarAllClearMarkInfo{j}", "hud_all_clear_mark", (0, -40),
                                           (54, 34), active=False)]))
    stars.append(image("imageGoalInfoStars5", "icon_goal_all_colours", (0, 0), (80, 80), active=False))
    specials = [image(f"imageGoalInfoSpecials{i}", f"icon_goal_bomb_{s}", (0, 0), (72, 72), active=False,
                      children=[text(f"textGoalInfoSpecialsCount{i}", "0", (0, -54), 28, CREAM)])
                for i, s in enumerate("sml")]
    row = node("InfoGoalRow", (0, -40), [
        node("objInfoGoalStars", (0, 0), stars, active=False),
        node("objInfoGoalSpecials", (0, 0), specials, active=False),
        node("objInfoGoalBoss", (0, 0), [info_icon("imageGoalInfoBoss", "icon_goal_boss", "textGoalInfoBossCount",
                                                   (80, 80))], active=False),
        node("objInfoGoalRock", (0, 0), [info_icon("imageGoalInfoRock", "icon_goal_rock", "textGoalInfoRockCount")],
             active=False),
        node("objInfoGoalJelly", (0, 0), [info_icon("imageGoalInfoJelly", "icon_goal_jelly",
                                                    "textGoalInfoJellyCount")], active=False),
        node("objInfoGoalDrop", (0, 0), [info_icon("imageGoalInfoDrop", "icon_goal_drop", "textGoalInfoDropCount")],
             active=False),
        node("objInfoGoalUFO", (0, 0), [info_icon("imageGoalInfoUFO", "icon_goal_ufo", "textGoalInfoUFOCount")],
             active=False),
        node("objInfoGoalOver", (0, 0), [image("imageGoalInfoOver", "ui_white", (0, 0), (80, 80),
                                               color=[1, 1, 1, 0], children=[
            image("imageOverGoalInfo", "over_goal_any", (0, 0), (80, 80)),
            text("textGoalInfoOverCount", "0", (0, -54), 28, CREAM)])], active=False),
    ])
    line = node("InfoGoalLine", (0, -150), [
        node("objInfoGoalScore", (0, 0), [
            image("InfoScoreIcon", "icon_goal_score", (-110, 0), (56, 56)),
            text("InfoScoreCaption", "Target", (-30, 0), 24, LILAC, caption="HudTarget", size=(100, 34)),
            text("textGoalInfoScoreCount", "0", (70, 0), 34, GOLD)], active=False),
        node("objInfoGoalCombo", (0, 0), [
            image("InfoComboIcon", "icon_goal_combo", (-80, 0), (56, 56)),
            image("imageGoalComboInfoTen", "combo_digit_0", (-10, 0), (40, 52)),
            image("imageGoalComboInfoOne", "combo_digit_0", (30, 0), (40, 52), active=False)], active=False),
        node("objInfoGoalRank", (0, 0), [
            image("InfoRankIcon", "icon_goal_best", (-90, 0), (56, 56)),
            text("InfoRankCaption", "Beat your best!", (40, 0), 26, LILAC, caption="HudBeatBest", size=(240, 40))],
            active=False),
    ])
    y = 60
    return node("objGameMissionInfoFrame", (0, 1500), [
        image("MissionCardBack", "ui_panel", (0, 0), (600, 480)),
        image("MissionCardTitle", "banner_mission", (0, 215), (440, 103)),
        node("objInfoLimitTurn", (0, 95), [
            image("InfoTurnIcon", "hud_limit_turn", (-70, 0), (104, 104)),
            text("textLimitTurnCount", "0", (-70, 2), 40, CREAM),
            text("InfoTurnCaption", "MOVES", (80, 0), 32, LILAC, caption="HudMoves", size=(190, 44))], active=False),
        node("objInfoLimitTime", (0, 95), [
            image("InfoTimeIcon", "hud_limit_time", (-70, 0), (104, 104)),
            text("textLimitTimeCount", "0", (-70, 2), 40, CREAM),
            text("InfoTimeCaption", "TIME", (80, 0), 32, LILAC, caption="HudTime", size=(190, 44))], active=False),
        row, line,
    ], active=False, tweens=[
        tween("Position", "tweenPosInfoIn", [0, 1500], [0, y], 0.45, "EaseOut"),
        tween("Position", "tweenPosInfoOut", [0, y], [-1000, y], 0.4, "EaseIn")])


def tip_popup():
    return node("objTipPopUp", (0, 40), [
        image("TipBack", "ui_panel", (0, 0), (620, 620)),
        image("objTipImages0", "tutorial_00", (0, 40), (560, 336)),
        image("objTipImages1", "tutorial_05", (0, 40), (560, 336), active=False),
        button("buttonTipClose", "ui_btn_close", (270, 270), (88, 88)),
        button("buttonTipNext", "ui_btn_next", (0, -220), (104, 104)),
    ], active=False)


def tutorial_layer():
    return [
        image("imageUFOHelpMark", "ufo_mark_start", (0, 0), (88, 100), active=False),
    ]


# [SECTION] scene ----------------------------------------------------------------------------

def scene():
    children = [
        dim("objBlackFrame", 0.55),
        image("objTopFrameBack", "hud_top_frame_back", (0, 505), (720, 270)),
        top_frame(),
        bottom_frame(),
        play_effects(),
        *banners(),
        *characters(),
        fever(),
        *fever_overlays(),
        dim("objAllBlackFrame", 0.5),
        clear_panel(),
        rank_panel(),
        game_over_panel(),
        continue_panel(),
        pause_panel(),
        mission_card(),
        tip_popup(),
        *tutorial_layer(),
    ]
    return {"name": "HUD", "canvas": {"referenceResolution": [720, 1280], "match": 0}, "children": children}


def main():
    with open(OUT, "w", encoding="utf-8") as fh:
        json.dump(scene(), fh, indent=1, ensure_ascii=False)
        fh.write("\n")
    print(f"wrote {os.path.relpath(OUT)}")


if __name__ == "__main__":
    main()
