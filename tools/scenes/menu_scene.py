#!/usr/bin/env python3
"""Writes content/scenes/menu.json (the menu layer: title, stage map, fades) and
content/scenes/title.json (the loading title shown before any art is loaded).

The menu is a canvas of 720 x 1280 units, origin at the screen centre, y up. The map is a
scroll view whose content is 51 bands of 1280 units: stage S's band is centred 1280 x S above
the content's bottom edge, so half a band of ground lies below stage 1 and half a band of sky
above stage 50. Slots climb each band on a winding path; the special steps of stage 98 stand at
the top of the bands of stages 5, 15, 25, 35 and 45. Edit this file and run it; hand edits to the
JSON files are overwritten.
"""

import json
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from hud_scene import CREAM, GOLD, LILAC, DARK, node, image, text, tween, dim  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "..", "..", "content", "scenes")

# Steps of stages 1-50, as the stage table has them.
STEP_COUNTS = [4, 8, 8, 7, 11, 11, 10, 8, 11, 10, 10, 14, 10, 10, 10, 11, 10, 8, 10, 10, 10, 10, 10, 10, 10,
               9, 10, 10, 10, 8, 10, 10, 10, 10, 10, 10, 10, 9, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10]
# Codes of the localised texts the menu shows (the stage table's text codes).
TEXT_NEW_MODE = 0
TEXT_NOW_LOADING = 24
TEXT_PLAY = 25
TEXT_TITLE = 26
BAND = 1280
STAGES = len(STEP_COUNTS)
CONTENT_HEIGHT = (STAGES + 1) * BAND
# Special step k of stage 98 follows stage SPECIAL_AFTER[k - 1].
SPECIAL_AFTER = [5, 15, 25, 35, 45]


def appear():
    keys = [[0.0, 0.3, 0.3, 1], [0.2, 1.12, 1.12, 1], [0.32, 1.0, 1.0, 1]]
    return {"default": "Appear", "ignoreTimeScale": True,
            "states": {"Appear": {"duration": 0.32, "loop": False, "tracks": {"scale": keys}}}}


def slot(stage, step, pos, special=False):
    label = f"{stage}-{step}" if not special else "★"
    kids = [
        image("imageBackStar", "slot_stars_3", (0, -80), (136, 64), active=False, raycast=False),
        image("imageSlot", "map_slot_special" if special else "map_slot_locked", (0, 0), (124, 124),
              raycast=False),
        text("textStep", label, (0, 2), 30 if not special else 44, CREAM if not special else GOLD),
        image("imageGoalIcon", "slot_goal_turn_00", (46, 44), (56, 56), active=False, raycast=False),
    ]
    n = node(f"slot_{stage}_{step}", pos, kids, size=[124, 124], button={"interactable": True})
    n["animator"] = appear()
    return n


def slot_positions():
    """(stage, step, x, y) of every map slot in play order, specials included.

    Each band is a winding path of rows, three slots a row (four for the longest stages),
    climbing left to right, then right to left, so neighbours never touch."""
    out = []
    for s, count in enumerate(STEP_COUNTS, start=1):
        entries = [(s, t) for t in range(1, count + 1)]
        if s in SPECIAL_AFTER:
            entries.append((98, SPECIAL_AFTER.index(s) + 1))
        per_row = 3 if len(entries) <= 12 else 4
        rows = math.ceil(len(entries) / per_row)
        # Clear of the play button below and the top bar above when the band fills the screen.
        bottom = s * BAND - BAND / 2 + 300
        top = s * BAND + BAND / 2 - 200
        row_gap = (top - bottom) / max(1, rows - 1)
        columns = [-210, 0, 210] if per_row == 3 else [-246, -82, 82, 246]
        # Bands alternate the side they start from, so the path runs on across the band edge.
        flip = (s + rows) % 2 == 1
        for i, (stage, step) in enumerate(entries):
            row, col = divmod(i, per_row)
            if (row % 2 == 1) != flip:
                col = per_row - 1 - col
            x = columns[col]
            # A gentle wave within the row keeps the path from looking ruled.
            y = bottom + row * row_gap + 26 * math.sin((col + row) * 1.7)
            out.append((stage, step, round(x, 1), round(y, 1)))
    return out


def path_dots(positions):
    dots = []
    for (s0, t0, x0, y0), (s1, t1, x1, y1) in zip(positions, positions[1:]):
        for k in (1, 2):
            f = k / 3
            dots.append(image(f"dot_{s0}_{t0}_{k}", "map_path_dot", (round(x0 + (x1 - x0) * f, 1),
                                                                     round(y0 + (y1 - y0) * f, 1)), (22, 22),
                              raycast=False, color=[1, 1, 1, 0.55]))
    return dots


def content():
    positions = slot_positions()
    # Every other band is mirrored top to bottom, so neighbouring bands meet without a seam.
    bands = [image(f"band_{s}", "map_background", (0, s * BAND), (720, BAND), raycast=False,
                   scale=[1, -1 if s % 2 else 1, 1]) for s in range(0, STAGES + 2)]
    labels = [node(f"stageLabel_{s}", (0, s * BAND - BAND / 2 + 180), [
        image(f"stageLabelBack_{s}", "hud_stage_label_back", (0, 0), (250, 64), raycast=False),
        text(f"stageLabelText_{s}", f"Stage {s}", (0, 2), 30, GOLD, caption="MapStage", caption_args=[str(s)],
             size=(236, 56))]) for s in range(1, STAGES + 1)]
    slots = node("slots", (0, 0), [slot(st, sp, (x, y), special=st == 98) for st, sp, x, y in positions])
    special_list = node("specialSlots", (0, 0), [slot(98, k, (0, 0), special=True) for k in range(1, 6)])
    marker = image("imageCurrentStepMark", "map_current_marker", (0, 0), (96, 120), raycast=False,
                   color=[0.16, 0.69, 0.98, 1])
    marker["pivot"] = [0.5, -0.45]
    # The marker drops in once when shown; an idle map draws nothing new (no endless bobbing).
    marker["animator"] = {"default": "Drop", "ignoreTimeScale": True, "states": {"Drop": {
        "duration": 0.45, "loop": False,
        "tracks": {"scale": [[0.0, 0.4, 0.4, 1], [0.3, 1.15, 1.15, 1], [0.45, 1.0, 1.0, 1]]}}}}
    end_message = node("objEndStageMessage", (0, CONTENT_HEIGHT - 700), [
        image("objEndStageMessageBack", "ui_panel", (0, 0), (600, 200), raycast=False),
        text("textEndStageMessage", "Every stage cleared! New stages are on their way.", (0, 0), 32, CREAM,
             max_width=520, caption="MapAllCleared", size=(560, 180))], active=False)
    kids = bands + [node("paths", (0, 0), path_dots(positions))] + labels + [slots, special_list, marker,
                                                                           end_message]
    return node("scrollContentRectTrans", (0, -640), kids, size=[720, CONTENT_HEIGHT], pivot=[0.5, 0])


def stage_ui():
    scroll = node("scrollRect", (0, 0), [content()], size=[720, 1280], clip=True)
    top_bar = node("objTopBar", (0, 590), [
        image("objTopBarBack", "ui_white", (0, 0), (760, 110), color=[0.08, 0.05, 0.2, 0.78]),
        # The last cloud save's day and time sit in one line under the title.
        text("textLastSaveDay", "", (-6, -34), 22, LILAC, align="right"),
        text("textLastSaveTime", "", (6, -34), 22, LILAC, align="left", active=False),
        text("textMapTitle", "Nibbo rescue mission!", (0, 12), 40, GOLD, code=TEXT_TITLE, size=(440, 56)),
    ])
    focus = image("buttonFocus", "ui_btn_list", (280, -560), (104, 104), button=True)
    start = node("buttonStartGame", (0, -560), [
        image("buttonStartGameBack", "ui_panel", (0, 0), (320, 110), raycast=False),
        image("buttonStartGameIcon", "ui_btn_play", (-112, 0), (80, 80), raycast=False),
        text("buttonStartGameCaption", "Play", (40, 2), 40, CREAM, code=TEXT_PLAY, size=(200, 80))], size=[320, 110],
        button={"interactable": True})
    arrow = image("objRankGameButtonArrow", "map_current_marker", (-280, -440), (64, 80), active=False,
                  raycast=False, rotation=180)
    hand = image("objFirstFocusHand", "map_current_marker", (280, -440), (64, 80), active=False, raycast=False,
                 rotation=180)
    return node("objMenuStageUI", (0, 0), [scroll, top_bar, focus, start, arrow, hand], active=False)


def title_ui():
    splines = node("objSplines", (0, 0), [
        image(f"spline{i}", "fx_shooting_star", (x, y), (160, 40), raycast=False, rotation=-30,
              tweens=[tween("Position", f"tweenSpline{i}", [x, y], [x - 420, y - 240], 2.4, "Linear",
                            delay=i * 0.7, unscaled=True, playing=True),
                      tween("Alpha", f"tweenSplineFade{i}", 1, 0, 0.6, "EaseIn", delay=i * 0.7 + 1.8,
                            unscaled=True, playing=True)])
        for i, (x, y) in enumerate([(300, 560), (420, 300), (200, 120)])], active=False)
    load_bar = node("objLoadBar", (0, -420), [
        image("objLoadBarBack", "ui_loading_bar_back", (0, 0), (500, 48), raycast=False),
        image("imageLoadBar", "ui_loading_bar_fill", (0, 0), (488, 34), fill=0.5, raycast=False),
        text("textNowLoading", "Now loading", (0, 56), 30, CREAM, active=False, size=(480, 44), code=TEXT_NOW_LOADING)])
    touch = node("objTitleButton", (0, 0), [
        image("objTitleButtonArea", "ui_white", (0, 0), (760, 2200), color=[1, 1, 1, 0.004]),
        text("textTouchToStart", "Touch to start", (0, -420), 40, GOLD, caption="MapTouchToStart", size=(640, 60),
             tweens=[tween("Alpha", "tweenTouchAppear", 0, 1, 0.8, "EaseOut", unscaled=True, playing=True)])],
        size=[760, 2200], button={"interactable": True}, active=False)
    return node("ObjTitleUI", (0, 0), [
        image("objTitleBackground", "title_background", (0, 0), (720, 1280), raycast=False,
              scale=[1.0, 1.25, 1]),
        image("objTitleLogo", "title_logo", (0, 260), (640, 300), raycast=False),
        text("textTitle", "Please, get back Nibbo World!", (0, 60), 36, CREAM, max_width=620, caption="TitleLine",
             size=(640, 110)),
        splines, load_bar, touch])


def unlock_popup():
    return node("objUnlockModePopup", (0, 60), [
        image("objUnlockModePopupBack", "ui_panel", (0, 0), (600, 420)),
        image("objUnlockModeIcon", "slot_special_clear", (0, 60), (150, 150), raycast=False),
        text("textUnlockMode", "Congratulation. A new mode is available", (0, -90), 36, GOLD, max_width=540,
             code=TEXT_NEW_MODE, size=(560, 150))], active=False)


def menu_scene():
    black = image("objAllBlackFrame", "", (0, 0), (2400, 4000), color=[0, 0, 0, 1], alpha=0, active=False,
                  raycast=False)
    black["image"]["solid"] = True
    black["tweens"] = [tween("Alpha", "tweenAlphaAllBlackFrame", 0, 1, 0.5, "Linear",
                             unscaled=True)]
    children = [
        node("objMainMenuUI", (0, 0), [stage_ui(), title_ui()]),
        node("objUnlockStageFrame", (0, 0), [], active=False),
        node("objRankGameFrame", (0, 0), [], active=False),
        dim("objBackgroundBlack", 0.6),
        unlock_popup(),
        image("objMissionStepTutoArrow", "map_current_marker", (0, -300), (64, 80), active=False,
              raycast=False, rotation=180),
        dim("objTouchBlockBlack", 0.5),
        image("objTouchBlockInvisible", "ui_white", (0, 0), (2400, 4000), color=[1, 1, 1, 0.004], active=False),
        black,
    ]
    return {"name": "canvasScaler", "canvas": {"referenceResolution": [720, 1280], "match": 0},
            "children": children}


def solid(name, pos, size, color, fill=None, active=True, raycast=False):
    n = image(name, "", pos, size, color=color, fill=fill, active=active, raycast=raycast)
    n["image"]["solid"] = True
    return n


def korean(label):
    label["text"]["language"] = "ko"
    return label


def title_scene():
    night = [0.05, 0.04, 0.12, 1]
    boxes = []
    for i, line in enumerate(["이용약관에 동의합니다", "개인정보 처리방침에 동의합니다"]):
        y = 20 - i * 110
        box = node(f"buttonAgreement{i}", (-220, y), [
            solid(f"objAgreementBox{i}", (0, 0), (64, 64), [0.95, 0.93, 1, 1]),
            solid(f"objAgreementMarks{i}", (0, 0), (40, 40), [0.98, 0.74, 0.2, 1], active=False)],
            size=[64, 64], button={"interactable": True})
        boxes += [box, korean(text(f"textAgreement{i}", line, (40, y), 28, CREAM))]
    frame = node("objAgreementFrame", (0, -60), [
        solid("objAgreementBack", (0, 0), (640, 520), [0.16, 0.12, 0.32, 0.97], raycast=True),
        korean(text("textAgreementTitle", "서비스 이용 동의", (0, 190), 38, GOLD)),
        korean(text("textAgreementBody", "게임을 시작하려면 아래 두 항목에 모두 동의해 주세요.", (0, 110), 26, CREAM,
                    max_width=560)),
        *boxes], active=False)
    children = [
        solid("objTitleNight", (0, 0), (2400, 4000), night),
        text("textLogo", "Nibbora", (0, 280), 110, GOLD),
        text("textTitle", "Please, get back Nibbo World!", (0, 120), 36, CREAM, max_width=620, size=(640, 110)),
        solid("objLoadingBarTrack", (0, -420), (500, 28), [0.24, 0.2, 0.43, 1]),
        solid("imageLoadingBar", (0, -420), (500, 28), [1.0, 0.81, 0.2, 1], fill=0.0),
        text("textNowLoading", "Now loading", (0, -364), 30, CREAM, size=(520, 44)),
        frame,
    ]
    return {"name": "canvasScaler", "canvas": {"referenceResolution": [720, 1280], "match": 1},
            "children": children}


def write(name, data):
    path = os.path.join(SCENES, name)
    with open(path, "w", encoding="utf-8") as fh:
        json.dump(data, fh, indent=None, separators=(",", ":"), ensure_ascii=False)
        fh.write("\n")
    print(f"wrote {os.path.relpath(path)}")


def main():
    write("menu.json", menu_scene())
    write("title.json", title_scene())


if __name__ == "__main__":
    main()
