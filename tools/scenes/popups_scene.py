#!/usr/bin/env python3
"""Writes content/scenes/popups.json: the popups of the map and the profile, the profile's top bar
with the gold counter, and the map's side buttons (rank modes, options, more games, star reward).

The menu layer loads this file under its own canvas (720 x 1280 units, origin at the centre, y up).
`objMapButtons` is moved into the map's rank-mode frame (objRankGameFrame) so it hides with the map;
everything else is drawn above the map's dimming and below the fades. Arrays are named as their
field plus an index (objScoreStar0..2). Texts carry a caption key of content/text/captions.json or a
text code of content/text/texts.json; the English stays in "text". Edit this file and run it.
"""

import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from hud_scene import CREAM, GOLD, LILAC, DARK, node, image, text, tween  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "scenes", "popups.json")

COLOURS = ["yellow", "green", "red", "purple", "blue"]
# Text codes of content/text/texts.json.
CODE_QUIT = 12
CODE_RANK_MODE = 20
CODE_TARGET_SCORE = 21
CODE_PLAY = 25
CODE_ITEM_NAMES = [27, 28, 29, 30]
CODE_ITEM_TEXTS = [31, 32, 33, 34]
CODE_LANGUAGE_SELECT = 39
CODE_REWARD_STEP = 41
# The panels stand a little above the centre, clear of the play button row.
POPUP_Y = 40


def label(name, value, pos, font=32, color=CREAM, caption=None, code=None, align="center", max_width=0,
          active=True, frame=None):
    n = text(name, value, pos, font, color, align=align, code=code, max_width=max_width, active=active)
    if caption is not None:
        n["text"]["caption"] = caption
    # Words from the tables get a frame to shrink into when a translation is longer; a left or
    # right aligned label's frame starts or ends at its position.
    if frame is None and (caption is not None or code is not None):
        width = max_width or 280
        lines = 3 if max_width >= 400 else 1
        frame = (width, round(font * (1.4 * lines + 0.4)))
    if frame is not None:
        n["size"] = list(frame)
        if align == "left":
            n["pivot"] = [0, 0.5]
        elif align == "right":
            n["pivot"] = [1, 0.5]
    return n


def dim(name, alpha=0.55):
    # A full-screen shade of the popup's own, which also keeps touches off what lies beneath.
    return image(name, "ui_white", (0, 0), (2000, 2200), color=[0.03, 0.01, 0.1, alpha])


def slide(tween_name, y=POPUP_Y):
    return tween("Position", tween_name, [0, 1500], [0, y], 0.45, "EaseOut", unscaled=True)


def popup(name, size, children, tween_name=None, shade=False, y=POPUP_Y):
    kids = ([dim(name + "Dim")] if shade else []) + [image(name + "Back", "ui_panel", (0, 0), size)] + children
    tweens = [slide(tween_name, y)] if tween_name else None
    return node(name, (0, y), kids, active=False, tweens=tweens)


def close_button(name, size):
    return image(name, "ui_btn_close", (size[0] / 2 - 36, size[1] / 2 - 36), (96, 96), button=True)


def caption_button(name, sprite, pos, size, value, caption=None, code=None, icon=None, font=36):
    kids = []
    if icon:
        kids.append(image(name + "Icon", icon, (-size[0] / 2 + 50, 4), (60, 60), raycast=False))
        kids.append(label(name + "Caption", value, (24, 4), font, CREAM, caption=caption, code=code,
                          max_width=size[0] - 110))
    else:
        kids.append(label(name + "Caption", value, (0, 4), font, CREAM, caption=caption, code=code,
                          max_width=size[0] - 40))
    return image(name, sprite, pos, size, kids, button=True)


def header(name, value, y, caption=None, code=None, width=520):
    return node(name, (0, y), [
        image(name + "Ribbon", "ui_ribbon", (0, 0), (width, 110), raycast=False),
        label(name + "Text", value, (0, 10), 40, GOLD, caption=caption, code=code, max_width=width - 200)])


# [SECTION] Stage info popup ---------------------------------------------------------------------

def goal_icon(name, sprite, x, count_name=None, size=72, children=None):
    kids = list(children or [])
    if count_name:
        kids.append(label(count_name, "0", (0, -56), 28, CREAM))
    return image(name, sprite, (x, 0), (size, size), kids, raycast=False)


def goal_panels():
    stars = []
    for j, colour in enumerate(COLOURS):
        stars.append(goal_icon(f"transSlotGoalStars{j}", f"icon_goal_{colour}", -200 + 100 * j,
                               f"textGoalStarsCount{j}", children=[
                                   image(f"objInfoStarAllClearMark{j}", "hud_all_clear_mark", (28, 28), (40, 40),
                                         active=False, raycast=False)]))
    stars.append(goal_icon("transSlotGoalStars5", "icon_goal_all_colours", 0, size=80, children=[
        label("textGoalStarsAll", "All", (0, -56), 28, CREAM, caption="PopupGoalAllColours")]))
    specials = [goal_icon(f"transSlotGoalSpecials{i}", f"icon_goal_bomb_{s}", -100 + 100 * i,
                          f"textGoalSpecialsCount{i}") for i, s in enumerate("sml")]
    over = goal_icon("transSlotGoalOver", "ui_white", 0, "textGoalOverCount", size=80, children=[
        image("imageOverGoalInfo", "over_goal_any", (0, 0), (80, 80), raycast=False)])
    over["image"]["color"] = [1, 1, 1, 0]
    return [
        node("objInfoGoalStars", (0, 0), stars, active=False),
        node("objInfoGoalSpecials", (0, 0), specials, active=False),
        node("objInfoGoalScore", (0, 0), [
            image("objInfoGoalScoreIcon", "icon_goal_score", (-150, 0), (72, 72), raycast=False),
            label("textGoalScoreCaption", "Target Score", (-100, 22), 26, LILAC, code=CODE_TARGET_SCORE, align="left"),
            label("textGoalScoreCount", "0", (-100, -18), 40, GOLD, align="left")], active=False),
        node("objInfoGoalBoss", (0, 0), [goal_icon("transSlotGoalBoss", "icon_goal_boss", 0, "textGoalBossCount",
                                                   size=80)], active=False),
        node("objInfoGoalRock", (0, 0), [goal_icon("transSlotGoalRock", "icon_goal_rock", 0, "textGoalRockCount")],
             active=False),
        node("objInfoGoalJelly", (0, 0), [goal_icon("transSlotGoalJelly", "icon_goal_jelly", 0,
                                                    "textGoalJellyCount")], active=False),
        node("objInfoGoalDrop", (0, 0), [goal_icon("transSlotGoalDrop", "icon_goal_drop", 0, "textGoalDropCount")],
             active=False),
        node("objInfoGoalUFO", (0, 0), [goal_icon("transSlotGoalUFO", "icon_goal_ufo", 0, "textGoalUFOCount")],
             active=False),
        node("objInfoGoalOver", (0, 0), [over], active=False),
        node("objInfoGoalCombo", (0, 0), [
            image("objInfoGoalComboIcon", "icon_goal_combo", (-70, 0), (72, 72), raycast=False),
            image("imageGoalComboCountTen", "combo_digit_0", (10, 0), (44, 58), raycast=False),
            image("imageGoalComboCountOne", "combo_digit_0", (56, 0), (44, 58), raycast=False)], active=False),
    ]


def mission_tabs():
    kids = [label("textMissionInfoCaption", "Missions", (-20, 64), 28, LILAC, caption="PopupMissions", align="right"),
            *[image(f"objMissionInfoCountImage{i}", f"combo_digit_{i + 1}", (10, 64), (30, 40), active=i == 0,
                    raycast=False) for i in range(3)]]
    for i, x in enumerate((-160, 0, 160)):
        kids.append(image(f"objMissionInfoStepButtons{i}", "hud_mission_step_frame", (x, 0), (140, 72), [
            label(f"textMissionInfoStep{i}", str(i + 1), (0, 2), 34, CREAM),
            image(f"objMissionInfoStepMark{i}", "hud_mission_current", (-46, 0), (36, 36), active=i == 0,
                  raycast=False)], active=i == 0, button=True))
    for i, x in enumerate((0, 160)):
        kids.append(image(f"objMissionInfoStepLock{i}", "hud_mission_lock", (x, 0), (52, 52), raycast=False))
    return node("objMissionInfoTabs", (0, -310), kids)


def stage_info_popup():
    size = (660, 1060)
    stars = []
    for i, x in enumerate((-170, 0, 170)):
        stars.append(image(f"objScoreStarBack{i}", "hud_score_star_empty", (x, 260), (96, 96), [
            image(f"objScoreStar{i}", "hud_score_star_full", (0, 0), (96, 96), active=False, raycast=False)],
            raycast=False))
        stars.append(label(f"textScoreStar{i}", "0", (x, 188), 30, CREAM))

    def limit_group(name, sprite, caption, value, count):
        return node(name, (0, 0), [
            image(name + "Icon", sprite, (-70, 0), (112, 112), raycast=False),
            label(count, "0", (-70, 0), 44, GOLD),
            label(name + "Caption", value, (10, 0), 32, LILAC, caption=caption, align="left")], active=False)

    limit = node("objInfoLimit", (0, 70), [
        limit_group("objInfoLimitTurn", "hud_limit_turn", "PopupLimitMoves", "Moves", "textLimitTurnCount"),
        limit_group("objInfoLimitTime", "hud_limit_time", "PopupLimitSeconds", "Seconds", "textLimitTimeCount")])
    goals = node("objInfoGoals", (0, -120), [
        image("objInfoGoalFrame", "hud_goal_frame", (0, -10), (580, 190), raycast=False),
        label("textInfoGoalCaption", "Goal", (0, 104), 28, LILAC, caption="PopupGoal"),
        node("objInfoGoalRow", (0, 6), goal_panels())])
    title = node("objInfoTitle", (0, 460), [
        image("objInfoTitleRibbon", "ui_ribbon", (0, 0), (560, 110), raycast=False),
        label("textStagePopupStageCaption", "Stage", (0, 10), 40, GOLD, caption="PopupStage", max_width=360)])
    numbers = node("objInfoStageNumbers", (0, 360), [
        label("textStagePopupLevelNum", "1", (-18, 0), 56, GOLD, align="right"),
        label("textStagePopupDash", "-", (0, 0), 56, GOLD),
        label("textStagePopupStageNum", "1", (18, 0), 56, GOLD, align="left")])
    start = caption_button("btnInfoStart", "ui_button_green", (0, -440), (320, 110), "Play", code=CODE_PLAY,
                           icon="ui_btn_play", font=40)
    kids = [title, numbers, *stars, limit, goals, mission_tabs(), start,
            close_button("btnInfoClose", (size[0], size[1] - 60))]
    return popup("objInfoPopup", size, kids, "tweenPositionPopupInfo", y=20)


# [SECTION] Rank popups --------------------------------------------------------------------------

# Button order of the select popup and the panels of the information popup.
MODES = [
    ("Turn", "mode_turn", "objRankGameTurn", "textRankGameTurnBest", "PopupModeTurn"),
    ("Time", "mode_time", "objRankGameTime", "textRankGameTimeBest", "PopupModeTime"),
    ("Survive", "mode_rush", "objRankGameSurvive", "textRankGameLevelBest", "PopupModeSurvive"),
    ("Combo", "mode_combo", "objRankGameCombo", "textRankGameComboBest", "PopupModeCombo"),
    ("Over", "mode_link", "objRankGameLink", "textRankGameLinkBest", "PopupModeOver"),
]
MODE_TEXTS = {
    "Turn": "Score as much as you can in a limited number of moves.",
    "Time": "Score as much as you can before the time runs out.",
    "Survive": "Reach each level's score to go on. How far can you get?",
    "Combo": "Chain again and again without a pause to grow your combo.",
    "Over": "Link more Nibbos than the line asks, again and again.",
}


def rank_select_popup():
    size = (640, 960)
    kids = [header("objRankGameSelectHeader", "Rank mode", 420, code=CODE_RANK_MODE)]
    for i, (name, icon, _, _, caption) in enumerate(MODES):
        y = 250 - 140 * i
        kids.append(image(f"objRankGameButtons{i}", "ui_button_blue", (0, y), (500, 120), [
            image(f"objRankGameButtonIcon{i}", icon, (-190, 4), (96, 96), raycast=False),
            label(f"textRankGameButton{i}", name, (40, 4), 40, CREAM, caption=caption, max_width=320)],
            active=False, button=True))
        kids.append(image(f"objRankGameFrames{i}", "ui_button_grey", (0, y), (500, 120), [
            image(f"objRankGameFrameLock{i}", "hud_item_lock", (0, 4), (72, 72), raycast=False)]))
    kids.append(close_button("btnRankGameSelectClose", (size[0], size[1] - 80)))
    return popup("objRankGameSelectPopup", size, kids, "tweenPosRankGameSelect")


def rank_info_popup():
    size = (640, 880)
    kids = []
    for name, icon, panel_name, best_name, caption in MODES:
        kids.append(node(panel_name, (0, 0), [
            header(panel_name + "Header", name, 380, caption=caption),
            image(panel_name + "Icon", icon, (0, 200), (170, 170), raycast=False),
            label(panel_name + "Text", MODE_TEXTS[name], (0, 50), 30, CREAM, caption=caption + "Text", max_width=540),
            image(panel_name + "BestBack", "ui_panel_small", (0, -120), (360, 150), raycast=False),
            label(panel_name + "BestCaption", "Best", (0, -80), 28, LILAC, caption="PopupBest"),
            label(best_name, "0", (0, -135), 52, GOLD)], active=False))
    kids.append(caption_button("btnRankGameStart", "ui_button_green", (0, -320), (320, 110), "Play", code=CODE_PLAY,
                               icon="ui_btn_play", font=40))
    kids.append(close_button("btnRankGameClose", (size[0], size[1] - 80)))
    return popup("objRankGamePopup", size, kids, "tweenPositionPopupRankInfo")


# [SECTION] Option, exit, tip and update popups --------------------------------------------------

def option_popup():
    size = (600, 980)
    toggles = []
    for name, sprite, x, caption, value in (("ImageOptionMusic", "option_bgm_on", -120, "PopupMusic", "Music"),
                                             ("ImageOptionSE", "option_se_on", 120, "PopupSound", "Sound")):
        toggles.append(image(name, sprite, (x, 240), (132, 132), button=True))
        toggles.append(label(name + "Caption", value, (x, 150), 28, CREAM, caption=caption))
    kids = [header("objOptionHeader", "Options", 380, caption="PopupOptions"), *toggles,
            image("ImageOptionLogin", "option_login", (-150, 40), (112, 112), button=True),
            label("textOptionLogin", "Login", (-70, 40), 36, CREAM, align="left", frame=(300, 56)),
            caption_button("btnOptionLanguage", "ui_button_purple", (0, -90), (420, 96), "Language",
                           caption="PopupLanguage", icon="ui_btn_globe", font=32),
            caption_button("btnOptionSave", "ui_button_blue", (0, -200), (420, 96), "Cloud save",
                           caption="PopupCloudSave", icon="ui_btn_cloud_up", font=32),
            caption_button("btnOptionTip", "ui_button_yellow", (0, -310), (420, 96), "How to play",
                           caption="PopupHowToPlay", icon="ui_btn_question", font=32),
            caption_button("btnOptionMotion", "ui_button_purple", (0, -420), (420, 96), "Reduced motion: Off",
                           caption="PopupMotionOff", font=30),
            close_button("btnOptionClose", (size[0], size[1] - 80))]
    return popup("objOptionPopup", size, kids)


def exit_popup():
    size = (580, 440)
    return popup("objExitGamePopup", size, [
        image("objExitGameIcon", "heart_icon", (0, 120), (90, 90), raycast=False),
        label("textExitGame", "Do you want to close the game?", (0, 20), 34, CREAM, code=CODE_QUIT, max_width=500),
        caption_button("btnExitGameYes", "ui_button_pink", (-130, -120), (220, 96), "Quit", caption="PopupQuit"),
        caption_button("btnExitGameNo", "ui_button_green", (130, -120), (220, 96), "Stay", caption="PopupStay")])


def tip_popup():
    size = (600, 640)
    return popup("objTipPopup", size, [
        header("objTipHeader", "How to play", 260, caption="PopupHowToPlay"),
        image("objTipPicture", "ui_hand", (0, 100), (120, 120), raycast=False),
        label("textTipBody", "Drag across three or more touching Nibbos of one colour. Long chains leave bombs.",
              (0, -60), 30, CREAM, caption="PopupTipText", max_width=520),
        close_button("btnTipClose", (size[0], size[1] - 80))])


def update_popup():
    size = (580, 440)
    return popup("objUpdateGamePopup", size, [
        label("textUpdateGame", "A new version is available.", (0, 60), 34, CREAM, caption="PopupUpdate",
              max_width=500),
        caption_button("btnUpdateGame", "ui_button_green", (0, -100), (300, 96), "Update", caption="PopupUpdateButton"),
        close_button("btnUpdateGameClose", size)])


# [SECTION] Profile: top bar and popups ----------------------------------------------------------

def heart_ui():
    # Placed at (-175, 490) when shown and far above the screen when hidden.
    return node("objHeartUI", (-175, 2110), [
        image("objHeartUIBack", "ui_panel_small", (0, 0), (300, 76), raycast=False),
        image("objHeartUICoin", "coin_icon", (-112, 0), (56, 56), raycast=False),
        label("textGoldCount", "0", (-4, 2), 34, GOLD),
        image("btnGoldCharge", "ui_btn_plus", (112, 0), (60, 60), button=True)])


def charge_popup():
    size = (600, 700)
    return popup("objChargePopup", size, [
        header("objChargeHeader", "Not enough gold", 290, caption="PopupNotEnoughGold"),
        image("objChargeIcon", "reward_gold", (0, 130), (160, 140), raycast=False),
        label("textChargeBody", "Watch a video for 200 gold, or win gold in the rank modes.", (0, -10), 30, CREAM,
              caption="PopupChargeText", max_width=520),
        caption_button("btnChargeVideo", "ui_button_green", (0, -140), (420, 100), "+200",
                       icon="ui_btn_video"),
        caption_button("btnChargeRankGame", "ui_button_blue", (0, -256), (420, 100), "Rank mode", code=CODE_RANK_MODE,
                       icon="ui_btn_trophy", font=32),
        close_button("btnChargeClose", (size[0], size[1] - 80))], tween_name="tweenPositionPopupCharge", shade=True)


def item_add_popup():
    size = (600, 680)
    kids = [image("imageItemName", "ui_ribbon", (0, 280), (560, 120), raycast=False)]
    for i, code in enumerate(CODE_ITEM_NAMES):
        kids.append(label(f"textItemName{i}", ["Hammer", "Rainbow", "Color Lightning", "Magic Marble"][i], (0, 290),
                          40, GOLD, code=code, max_width=360, active=False))
    kids.append(image("imageItemIcon", "item_hammer", (0, 120), (112, 112), raycast=False))
    # The badge says how many a refill gives, as the item buttons of a play show their count.
    kids.append(image("imageItemText", "hud_item_count_badge", (62, 70), (48, 48), [
        label("textItemAddCount", "3", (0, 2), 28, CREAM)], raycast=False))
    for i, code in enumerate(CODE_ITEM_TEXTS):
        kids.append(label(f"textItemText{i}", ["Clears a Nibbo or an item", "You can connect Nibbos apart from each other",
                                                  "You can eliminate all the Nibbos of one color",
                                                  "You can eliminate all the Nibbo within a certain range"][i],
                          (0, -40), 32, CREAM, code=code, max_width=500, active=False))
    kids.append(image("btnItemRecharge", "ui_button_green", (0, -190), (340, 110), [
        image("btnItemRechargeCoin", "coin_icon", (-110, 4), (56, 56), raycast=False),
        label("textUseGoldCount", "0", (20, 4), 40, CREAM)], button=True))
    kids.append(close_button("btnItemAddClose", (size[0], size[1] - 80)))
    return popup("objItemAddPopup", size, kids, "tweenPositionPopupItemAdd", shade=True)


def error_popup():
    size = (620, 420)
    return popup("objErrorPopup", size, [
        image("imageErrorText", "text_error_en", (0, 60), (572, 96), raycast=False),
        caption_button("btnErrorOK", "ui_button_green", (0, -100), (240, 96), "OK", caption="PopupOK")],
        shade=True)


# Each of our other games is shown by its hero's picture (the store page says the rest).
MORE_GAME_ICONS = ["icon_goal_yellow", "icon_goal_green", "icon_goal_red", "icon_goal_purple", "icon_goal_blue",
                   "icon_goal_ufo", "icon_goal_boss"]
MORE_GAME_BUTTONS = ["ui_button_yellow", "ui_button_green", "ui_button_pink", "ui_button_purple", "ui_button_blue",
                     "ui_button_orange", "ui_button_blue"]


def more_game_popup():
    size = (620, 1060)
    kids = [header("objMoreGameHeader", "More games", 460, caption="PopupMoreGames")]
    for i, (icon, sprite) in enumerate(zip(MORE_GAME_ICONS, MORE_GAME_BUTTONS)):
        kids.append(image(f"btnMoreGame{i}", sprite, (0, 320 - 112 * i), (460, 96), [
            image(f"btnMoreGame{i}Icon", icon, (0, 4), (72, 72), raycast=False)], button=True))
    kids.append(close_button("btnMoreGameClose", (size[0], size[1] - 80)))
    return popup("objMoreGameFrame", size, kids, shade=True)


def reward_step_popup():
    size = (580, 600)
    return popup("objRewardStepPopup", size, [
        label("textRewardStep", "Get reward below after watching video Ad?", (0, 190), 32, CREAM,
              code=CODE_REWARD_STEP, max_width=500),
        image("objRewardStepGold", "reward_gold", (0, 50), (160, 140), raycast=False),
        label("textRewardStepGold", "200", (0, -50), 40, GOLD),
        caption_button("btnRewardStepVideo", "ui_button_green", (0, -170), (320, 100), "Watch", caption="PopupWatch",
                       icon="ui_btn_video"),
        close_button("btnRewardStepClose", (size[0], size[1] - 80))], shade=True)


# [SECTION] Map buttons --------------------------------------------------------------------------

def map_buttons():
    star = node("btnStarReward", (140, 490), [
        image("btnStarRewardBack", "ui_panel_small", (0, 0), (180, 76), raycast=False),
        image("btnStarRewardStar", "hud_score_star_full", (-56, 2), (52, 52), raycast=False),
        label("textstarRewardMain", "0 /5", (20, 2), 30, GOLD),
        image("objStarRewardIconMark", "slot_ready", (80, 30), (44, 44), active=False, raycast=False,
              tweens=[tween("Scale", "tweenScaleStarRewardIconEffect", [0.8, 0.8, 1], [1.2, 1.2, 1], 0.6,
                            "EaseInOut", style="PingPong", unscaled=True)])], size=[180, 76],
        button={"interactable": True})
    return node("objMapButtons", (0, 0), [
        star,
        image("btnOption", "ui_btn_gear", (300, 490), (84, 84), button=True),
        image("btnMoreGame", "ui_btn_medal", (300, 394), (84, 84), button=True),
        image("btnRankGame", "ui_btn_trophy", (-280, -560), (104, 104), button=True),
    ])


def popups_scene():
    children = [
        map_buttons(),
        heart_ui(),
        stage_info_popup(), rank_select_popup(), rank_info_popup(), option_popup(), tip_popup(), update_popup(),
        exit_popup(),
        charge_popup(), item_add_popup(), more_game_popup(), reward_step_popup(), error_popup(),
        label("textDebug", "", (0, -620), 20, LILAC, max_width=700),
    ]
    return {"name": "objMenuPopups", "position": [0, 0], "children": children}


def main():
    with open(OUT, "w", encoding="utf-8") as fh:
        json.dump(popups_scene(), fh, indent=1, ensure_ascii=False)
        fh.write("\n")
    print(f"wrote {os.path.relpath(OUT)}")


if __name__ == "__main__":
    main()
