#!/usr/bin/env python3
"""Writes content/scenes/language.json: the option popup's language choice, drawn on the menu's
canvas (720 x 1280 units, origin at the screen centre, y up).

Fifteen buttons, one per language in the game's language order, each captioned with that
language's own name (text code 42 shown in the button's own language); a globe button on the map
and the title opens the popup. Edit this file and run it; hand edits to the JSON are overwritten.
"""

import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from hud_scene import CREAM, GOLD, node, image, text, tween, dim  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "content", "scenes", "language.json")

LANGUAGES = ["en", "ko", "zh-Hans", "zh-Hant", "ja", "es", "pt", "ru", "it", "de", "fr", "id", "th", "ar", "vi"]
TEXT_LANGUAGE_SELECT = 41
TEXT_LANGUAGE = 42
BUTTON = (290, 88)


def language_button(index, code):
    column, row = index % 2, index // 2
    x = -155 + column * 310
    y = 300 - row * 102
    if index == len(LANGUAGES) - 1 and len(LANGUAGES) % 2 == 1:
        x = 0
    caption = text(f"textLang{index}", code, (0, 4), 34, CREAM, code=TEXT_LANGUAGE, size=(BUTTON[0] - 36, 60))
    caption["text"]["language"] = code
    return image(f"buttonLang{index}", "ui_button_blue", (x, y), BUTTON, [caption], button=True)


def popup():
    slide = tween("Position", "tweenPositionPopupLang", [0, 1500], [0, 0], 0.45, "EaseOut", unscaled=True)
    kids = [
        image("objOptionLangPopupBack", "ui_panel", (0, 0), (680, 1120)),
        image("imageOptionLangTitle", "text_option_lang_en", (0, 490), (352, 96), raycast=False),
        text("textLanguageOptionTitle", "Language select", (0, 410), 30, GOLD, code=TEXT_LANGUAGE_SELECT,
             size=(560, 50)),
        *[language_button(i, code) for i, code in enumerate(LANGUAGES)],
        image("buttonCloseLangPopup", "ui_btn_close", (290, 510), (84, 84), button=True),
    ]
    # The dimming is part of the popup, so whoever hides the popup (the profile's option popups,
    # the close-all) takes the dimming with it; only the panel slides in.
    panel = node("objOptionLangPanel", (0, 0), kids, tweens=[slide])
    return node("objOptionLangPopup", (0, 0), [dim("objLangBackgroundBlack", 0.6, active=True), panel],
                active=False)


def scene():
    opener = image("buttonOpenLanguage", "ui_btn_globe", (300, 298), (84, 84), button=True)
    return node("LanguageLayer", (0, 0), [opener, popup()])


def main():
    with open(OUT, "w", encoding="utf-8") as fh:
        json.dump(scene(), fh, indent=1, ensure_ascii=False)
        fh.write("\n")
    print(f"wrote {os.path.relpath(OUT)}")


if __name__ == "__main__":
    main()
