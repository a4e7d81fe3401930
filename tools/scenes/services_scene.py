#!/usr/bin/env python3
"""Writes content/scenes/services.json: the games-service layer drawn over the menu, the HUD and
the board. It holds the service buttons (the option popup's login, cloud save, leaderboards and
achievements), the save panel with its last-save labels, the load question, the save- and
load-finished panels, the dark wait frame, the toast, and the leaderboard and achievement
overlays. Texts name their localised caption (content/text/captions.json) or text code; the
English text stays in "text". Edit this file and run it; hand edits to the JSON are overwritten.
"""

import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from hud_scene import CREAM, GOLD, LILAC, DARK, node, image, text, pop_animator  # noqa: E402,F401

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "..", "..", "content", "scenes")

# Text codes of the text table the layer shows.
TEXT_NETWORK_ERROR = 5
TEXT_LOAD_DATA = 8
TEXT_LOAD_SUCCESS = 13
TEXT_SAVE_SUCCESS = 14
TEXT_WARNING_SAVE = 18
TEXT_SAVE_TIME = 19
TEXT_NOW_LOADING = 24

BOARD_ROWS = 10
ACHIEVEMENTS = 17
BOARD_TABS = ["Stage", "Time", "Turn", "Level", "Link", "Combo"]
TAB_TEXT = {"Stage": "Stage", "Time": "Time", "Turn": "Turn", "Level": "Level", "Link": "Link",
            "Combo": "Combo"}


def label(name, value, pos, font=32, color=CREAM, align="center", caption=None, code=None, max_width=0,
          active=True, frame=None):
    """A label; `frame` is the box a longer translation shrinks to fit (every label with words
    from the tables has one: by default its wrap width, one line high or two when it wraps)."""
    if frame is None and (caption or code is not None):
        frame = (max_width or 520, round(font * (2.6 if max_width else 1.5)))
    return text(name, value, pos, font, color, align, active=active, code=code, max_width=max_width,
                caption=caption, size=frame)


def dim(name, alpha):
    # Covers the canvas at every shape it takes, and takes every touch under the panel.
    return image(name, "ui_white", (0, 0), (2000, 2200), color=[0.03, 0.01, 0.1, alpha])


# Captions on the light buttons are dark, on the others white.
LIGHT_BUTTONS = {"ui_button_yellow", "ui_button_grey"}


def wide_button(name, sprite, pos, caption_name, value, caption, icon=None, size=(460, 104), font=30):
    colour = DARK if sprite in LIGHT_BUTTONS else "#FFFFFF"
    kids = []
    if icon:
        kids.append(image(name + "Icon", icon, (-size[0] / 2 + 56, 2), (76, 76), raycast=False))
    width = size[0] - (130 if icon else 40)
    kids.append(label(caption_name, value, (36 if icon else 0, 4), font, colour, caption=caption,
                      frame=(width, 64)))
    return image(name, sprite, pos, size, kids, button=True)


def close_button(name, pos):
    return image(name, "ui_btn_close", pos, (88, 88), button=True)


def popup(name, size, children, pos=(0, 0), alpha=0.55, pops=True):
    """A centred panel over a dimmed screen; it pops in on real time unless it opens over
    another popup that a click may go straight on to (the service buttons over the options)."""
    back = image(name + "Back", "ui_panel", (0, 0), size)
    body = node(name + "Panel", pos, [back] + children, animator=pop_animator() if pops else None)
    return node(name, (0, 0), [dim(name + "Dim", alpha), body], active=False)


def service_buttons():
    return popup("objServiceButtons", (540, 800), [
        label("textServiceButtonsTitle", "Games service", (0, 320), 42, GOLD, caption="ServiceTitle",
              frame=(460, 56)),
        wide_button("btnServiceLogin", "ui_button_blue", (0, 200), "textServiceLogin", "Login", None,
                    icon="option_login"),
        wide_button("btnServiceCloud", "ui_button_green", (0, 70), "textServiceCloud", "Cloud save",
                    "ServiceCloudSave", icon="ui_btn_cloud_up"),
        wide_button("btnServiceBoards", "ui_button_yellow", (0, -60), "textServiceBoards", "Leaderboards",
                    "ServiceBoards", icon="ui_btn_trophy"),
        wide_button("btnServiceAchievements", "ui_button_purple", (0, -210), "textServiceAchievements",
                    "Achievements", "ServiceAchievements", icon="ui_btn_medal"),
        wide_button("btnServiceButtonsClose", "ui_button_grey", (0, -336), "textServiceButtonsClose", "Close",
                    "ServiceClose", size=(300, 96)),
    ], pops=False)


def save_popup():
    return popup("objServiceSavePopup", (600, 640), [
        label("textServiceSaveTitle", "Cloud save", (0, 250), 42, GOLD, caption="ServiceCloudSave", frame=(440, 56)),
        close_button("btnServiceSaveClose", (250, 270)),
        label("textServiceSaveWarning", "Make sure to save your data on the server regularly.", (0, 160), 26,
              LILAC, code=TEXT_WARNING_SAVE, max_width=500),
        image("imageServiceSaveTimeBack", "ui_white", (0, 40), (480, 120), color=[0.08, 0.05, 0.2, 0.55],
              raycast=False),
        label("textServiceSaveTimeTitle", "Last save", (0, 76), 28, GOLD, code=TEXT_SAVE_TIME),
        label("textServiceSaveDay", "", (-10, 28), 32, CREAM, align="right"),
        label("textServiceSaveTime", "", (10, 28), 32, CREAM, align="left"),
        label("textServiceNotSaved", "Not saved yet", (0, 28), 30, LILAC, caption="ServiceNotSaved"),
        wide_button("btnServiceSave", "ui_button_green", (0, -110), "textServiceSave", "Save to cloud", "ServiceSave",
                    icon="ui_btn_cloud_up", size=(380, 100)),
        wide_button("btnServiceLoad", "ui_button_blue", (0, -230), "textServiceLoad", "Load from cloud", "ServiceLoad",
                    icon="ui_btn_cloud_down", size=(380, 100)),
    ])


def question_popup():
    return popup("objServiceQuestion", (700, 480), [
        image("imageServiceQuestion", "text_load_question_en", (0, 130), (560, 84), raycast=False),
        label("textServiceQuestion", "Do you want to load the saved data?", (0, 20), 32, CREAM,
              code=TEXT_LOAD_DATA, max_width=540),
        image("btnServiceLoadOK", "ui_button_green", (-130, -140), (220, 96),
              [image("imageServiceLoadOK", "ui_btn_ok", (0, 2), (72, 72), raycast=False)], button=True),
        image("btnServiceLoadCancel", "ui_button_grey", (130, -140), (220, 96),
              [image("imageServiceLoadCancel", "ui_btn_close", (0, 2), (72, 72), raycast=False)], button=True),
    ], alpha=0.65)


def finish_popup(name, picture, label_name, value, code, ok_name, with_time):
    kids = [
        image(name + "Picture", picture, (0, 120), (560, 88), raycast=False),
        label(label_name, value, (0, 30), 34, GOLD, code=code, max_width=540),
    ]
    if with_time:
        kids.append(label("textServiceFinishDay", "", (-10, -30), 30, CREAM, align="right"))
        kids.append(label("textServiceFinishTime", "", (10, -30), 30, CREAM, align="left"))
    kids.append(image(ok_name, "ui_button_green", (0, -140), (240, 96),
                      [image(ok_name + "Icon", "ui_btn_ok", (0, 2), (72, 72), raycast=False)], button=True))
    return popup(name, (700, 440), kids, alpha=0.65)


def wait_frame():
    return node("objServiceWait", (0, 0), [
        image("imageServiceWait", "ui_white", (0, 0), (2000, 2200), color=[0, 0, 0, 0.8]),
        label("textServiceWait", "Now loading", (0, 0), 36, CREAM, code=TEXT_NOW_LOADING),
    ], active=False)


def toast():
    # Never a touch target: it shows during a play, over the board.
    return node("objServiceToast", (0, 330), [
        image("imageServiceToast", "ui_white", (0, 0), (640, 100), color=[0.08, 0.05, 0.2, 0.9], raycast=False),
        image("imageServiceToastIcon", "ui_btn_medal", (-270, 0), (72, 72), active=False, raycast=False),
        label("textServiceToast", "", (0, 2), 30, CREAM, max_width=600),
    ], active=False, animator=pop_animator())


def board_rows():
    # On the list of boards a row opens its board.
    rows = []
    top, pitch = 300, 68
    for i in range(BOARD_ROWS):
        y = top - i * pitch
        rows.append(node(f"objServiceRow{i}", (0, y), [
            image(f"imageServiceRow{i}", "ui_white", (0, 0), (600, 60), color=[1, 1, 1, 0.08], raycast=False),
            label(f"textServiceRank{i}", "", (-250, 2), 30, GOLD, align="center"),
            label(f"textServiceName{i}", "", (-200, 2), 30, CREAM, align="left", max_width=300),
            label(f"textServiceScore{i}", "", (280, 2), 30, CREAM, align="right"),
        ], active=False, size=[600, 60], button={"interactable": True}))
    return rows


def achievement_rows():
    rows = []
    top, pitch = 372, 54
    for i in range(ACHIEVEMENTS):
        y = top - i * pitch
        rows.append(node(f"objServiceAchievement{i}", (0, y), [
            image(f"imageServiceAchievementBack{i}", "ui_white", (0, 0), (620, 50), color=[1, 1, 1, 0.06],
                  raycast=False),
            image(f"imageServiceAchievement{i}", "hud_mission_lock", (-280, 0), (44, 44), raycast=False),
            label(f"textServiceAchievement{i}", "", (-245, 2), 26, CREAM, align="left", max_width=540,
                  caption=f"ServiceAchievement{i + 1:02d}"),
        ], active=False))
    return rows


def overlay():
    tabs = []
    for i, board in enumerate(BOARD_TABS):
        x = -265 + i * 106
        tabs.append(image(f"btnServiceTab{i}", "ui_button_grey", (x, 400), (104, 72), [
            label(f"textServiceTab{i}", TAB_TEXT[board], (0, 4), 22, DARK, caption=f"ServiceTab{board}",
                  frame=(92, 40)),
        ], button=True))
    kids = [
        image("imageServiceOverlayBack", "ui_panel", (0, 0), (680, 1180)),
        label("textServiceOverlayTitle", "", (0, 530), 42, GOLD),
        label("textServiceOverlaySubtitle", "", (0, 478), 26, LILAC),
        close_button("btnServiceOverlayClose", (290, 540)),
        node("objServiceTabs", (0, 0), tabs),
        node("objServiceRows", (0, 0), board_rows()),
        label("textServiceEmpty", "No scores yet", (0, 200), 32, LILAC, caption="ServiceNoScores", active=False),
        node("objServiceAchievementRows", (0, 0), achievement_rows()),
    ]
    return node("objServiceOverlay", (0, 0), [dim("imageServiceOverlayDim", 0.88),
                                              node("objServiceOverlayPanel", (0, 0), kids)], active=False)


def services_scene():
    return node("ServiceLayer", None, [
        service_buttons(),
        save_popup(),
        overlay(),
        question_popup(),
        finish_popup("objServiceSaveFinish", "text_save_success_en", "textServiceSaveFinish", "Successfully saved",
                     TEXT_SAVE_SUCCESS, "btnServiceSaveFinishOK", True),
        finish_popup("objServiceLoadFinish", "text_load_success_en", "textServiceLoadFinish",
                     "Successfully obtained", TEXT_LOAD_SUCCESS, "btnServiceLoadFinishOK", False),
        wait_frame(),
        toast(),
    ], canvas={"referenceResolution": [720, 1280], "match": 0})


def main():
    path = os.path.join(SCENES, "services.json")
    with open(path, "w", encoding="utf-8") as fh:
        json.dump(services_scene(), fh, indent=1, ensure_ascii=False)
        fh.write("\n")


if __name__ == "__main__":
    main()
