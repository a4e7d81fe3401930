"""Shared interface pieces: panels, candy buttons and line icons."""

import math

from .core import circle, ellipse, f, group, mix, path, rect, rounded_rect_path, rounded_star_path

INK = "#2a1a4a"          # outline of every interface piece
PANEL_TOP = "#4b3aa8"
PANEL_BOTTOM = "#241a66"
RIM = "#9a8cff"
GOLD = "#ffd23a"
GOLD_DARK = "#c07a10"

BUTTON_COLOURS = {
    "green": ("#8ef05a", "#36b03a", "#1c6a2a"),
    "yellow": ("#fff07a", "#ffc21a", "#b46a06"),
    "orange": ("#ffc870", "#ff8a1a", "#a8420a"),
    "pink": ("#ffa8d8", "#ff4fa8", "#9a1460"),
    "blue": ("#9ae0ff", "#2f9cff", "#124f9c"),
    "purple": ("#d8b0ff", "#9a5cf0", "#4f2196"),
    "grey": ("#e4e0f0", "#a8a2c0", "#5a5478"),
    "red": ("#ffa8a0", "#ff4a4a", "#9a1420"),
}


def panel(doc, x, y, w, h, r=36, key="panel", top=PANEL_TOP, bottom=PANEL_BOTTOM, rim=RIM, stars=True):
    """Deep night-blue panel with a light rim, an inner glow and a few stars."""
    g = doc.linear(f"{key}_fill", [(0, top), (1, bottom)])
    out = [path(rounded_rect_path(x + 2, y + 6, w - 4, h - 6, r), fill="#120a30", opacity="0.45"),
           path(rounded_rect_path(x + 2, y + 2, w - 4, h - 8, r), fill=g, stroke=INK, stroke_width="4"),
           path(rounded_rect_path(x + 9, y + 9, w - 18, h - 22, r - 7), fill="none", stroke=rim, stroke_width="3",
                opacity="0.85")]
    gl = doc.linear(f"{key}_gloss", [(0, "#ffffff", 0.22), (1, "#ffffff", 0)])
    out.append(path(rounded_rect_path(x + 12, y + 12, w - 24, min(h * 0.3, 70), r - 10), fill=gl))
    if stars:
        for (fx_, fy_, s) in ((0.12, 0.2, 5), (0.88, 0.16, 4), (0.82, 0.8, 5), (0.16, 0.78, 3.5)):
            cx, cy = x + w * fx_, y + h * fy_
            if w > 160 and h > 120:
                out.append(path(rounded_star_path(cx, cy, s, s * 0.45, round_=0.2), fill="#ffffff", opacity="0.35"))
    return "".join(out)


def inner_box(doc, x, y, w, h, r=20, key="inner"):
    g = doc.linear(f"{key}_fill", [(0, "#1c1250"), (1, "#2e2272")])
    return (path(rounded_rect_path(x, y, w, h, r), fill=g, stroke="#140a38", stroke_width="3") +
            path(rounded_rect_path(x + 3, y + h - 10, w - 6, 7, 4), fill="#ffffff", opacity="0.08"))


def candy(doc, x, y, w, h, colour="green", r=None):
    """Glossy candy shape with a darker lip at the bottom (buttons, badges)."""
    light, base, dark = BUTTON_COLOURS[colour]
    r = h / 2 if r is None else r
    g = doc.linear(f"candy_{colour}", [(0, light), (0.55, base), (1, mix(base, dark, 0.35))])
    lip = 7 if h >= 60 else 4
    gl = doc.linear("candy_gloss", [(0, "#ffffff", 0.75), (1, "#ffffff", 0.05)])
    return (path(rounded_rect_path(x, y + lip, w, h - lip, r), fill=dark, stroke=INK, stroke_width="4") +
            path(rounded_rect_path(x, y, w, h - lip, r), fill=g, stroke=INK, stroke_width="4") +
            path(rounded_rect_path(x + h * 0.16, y + 5, w - h * 0.32, (h - lip) * 0.4, r * 0.6), fill=gl) +
            circle(x + w - h * 0.3, y + h * 0.3, max(2.5, h * 0.05), fill="#ffffff", opacity="0.8"))


def round_candy(doc, cx, cy, r, colour="green"):
    light, base, dark = BUTTON_COLOURS[colour]
    g = doc.radial(f"rcandy_{colour}", [(0, light), (0.6, base), (1, mix(base, dark, 0.45))], cx=0.4, cy=0.3, r=0.75)
    lip = r * 0.1
    gl = doc.linear("candy_gloss", [(0, "#ffffff", 0.75), (1, "#ffffff", 0.05)])
    return (circle(cx, cy + lip, r, fill=dark, stroke=INK, stroke_width="4") +
            circle(cx, cy, r, fill=g, stroke=INK, stroke_width="4") +
            ellipse(cx - r * 0.05, cy - r * 0.5, r * 0.62, r * 0.3, fill=gl))


# [SECTION] line icons drawn around (0, 0) at about 64 units across -----------------------

def icon(name, fill="#ffffff", ink=INK, lw=5):
    """White glyph with a dark outline; fits in a 64 x 64 box around (0, 0)."""
    s = dict(fill=fill, stroke=ink, stroke_width=f(lw), stroke_linejoin="round", stroke_linecap="round")
    if name == "pause":
        return rect(-18, -22, 13, 44, rx=5, **s) + rect(5, -22, 13, 44, rx=5, **s)
    if name == "play":
        return path("M-14,-24 L24,0 L-14,24 Z", **s)
    if name == "close":
        return path("M-18,-26 L0,-8 L18,-26 L26,-18 L8,0 L26,18 L18,26 L0,8 L-18,26 L-26,18 L-8,0 L-26,-18 Z", **s)
    if name == "ok":
        return path("M-28,0 L-16,-12 L-6,-2 L16,-26 L28,-14 L-6,22 Z", **s)
    if name == "retry":
        arc = "M17,-15 A22,22 0 1 0 22,6"
        return (path(arc, fill="none", stroke=ink, stroke_width=f(lw + 9), stroke_linecap="round") +
                path(arc, fill="none", stroke=fill, stroke_width=f(lw + 1), stroke_linecap="round") +
                path("M4,-26 L27,-26 L24,-3 Z", **s))
    if name == "home":
        return path("M0,-28 L28,-2 L20,-2 L20,24 L6,24 L6,8 L-6,8 L-6,24 L-20,24 L-20,-2 L-28,-2 Z", **s)
    if name == "next":
        return path("M-24,-12 L0,-12 L0,-26 L26,0 L0,26 L0,12 L-24,12 Z", **s)
    if name == "back":
        return path("M24,-12 L0,-12 L0,-26 L-26,0 L0,26 L0,12 L24,12 Z", **s)
    if name == "plus":
        return path("M-8,-26 L8,-26 L8,-8 L26,-8 L26,8 L8,8 L8,26 L-8,26 L-8,8 L-26,8 L-26,-8 L-8,-8 Z", **s)
    if name == "gear":
        d = []
        n = 8
        for i in range(n * 2):
            a = math.radians(i * 180 / n - 90)
            rr = 28 if (i // 1) % 2 == 0 else 21
            d.append(f"{'M' if i == 0 else 'L'}{f(math.cos(a) * rr)},{f(math.sin(a) * rr)}")
        return path(" ".join(d) + " Z", **s) + circle(0, 0, 8, fill=ink)
    if name == "trophy":
        return (path("M-18,-24 L18,-24 L16,0 A16,16 0 0 1 -16,0 Z", **s) +
                path("M-18,-18 Q-30,-18 -28,-6 Q-26,4 -14,4 M18,-18 Q30,-18 28,-6 Q26,4 14,4", fill="none",
                     stroke=ink, stroke_width=f(lw), stroke_linecap="round") +
                rect(-5, 12, 10, 8, **s) + rect(-16, 20, 32, 8, rx=3, **s))
    if name == "medal":
        return (path("M-16,-28 L-4,-4 L4,-4 L16,-28 L6,-28 L0,-16 L-6,-28 Z", fill="#ff5a8a", stroke=ink,
                     stroke_width=f(lw * 0.8), stroke_linejoin="round") +
                circle(0, 10, 16, **s) + path(rounded_star_path(0, 11, 9, 4, round_=0.2), fill=GOLD))
    if name == "music":
        return (path("M-6,12 L-6,-22 L22,-28 L22,6", fill="none", stroke=ink, stroke_width=f(lw + 6), stroke_linecap="round",
                     stroke_linejoin="round") +
                path("M-6,12 L-6,-22 L22,-28 L22,6", fill="none", stroke=fill, stroke_width=f(lw), stroke_linecap="round",
                     stroke_linejoin="round") +
                ellipse(-14, 14, 10, 8, **s) + ellipse(14, 8, 10, 8, **s))
    if name == "speaker":
        return (path("M-26,-10 L-12,-10 L4,-24 L4,24 L-12,10 L-26,10 Z", **s) +
                path("M12,-12 Q20,0 12,12 M18,-20 Q32,0 18,20", fill="none", stroke=ink, stroke_width=f(lw + 5),
                     stroke_linecap="round") +
                path("M12,-12 Q20,0 12,12 M18,-20 Q32,0 18,20", fill="none", stroke=fill, stroke_width=f(lw - 1),
                     stroke_linecap="round"))
    if name == "slash":
        return (path("M-26,-26 L26,26", stroke=ink, stroke_width="13", stroke_linecap="round") +
                path("M-26,-26 L26,26", stroke="#ff4a5a", stroke_width="6", stroke_linecap="round"))
    if name == "login":
        return (path("M0,-26 L20,-26 L20,26 L0,26", fill="none", stroke=ink, stroke_width=f(lw + 5), stroke_linejoin="round") +
                path("M0,-26 L20,-26 L20,26 L0,26", fill="none", stroke=fill, stroke_width=f(lw - 1), stroke_linejoin="round") +
                path("M-28,-8 L-8,-8 L-8,-20 L10,0 L-8,20 L-8,8 L-28,8 Z", **s))
    if name == "logout":
        return (path("M2,-26 L-20,-26 L-20,26 L2,26", fill="none", stroke=ink, stroke_width=f(lw + 5), stroke_linejoin="round") +
                path("M2,-26 L-20,-26 L-20,26 L2,26", fill="none", stroke=fill, stroke_width=f(lw - 1), stroke_linejoin="round") +
                path("M-6,-8 L12,-8 L12,-20 L30,0 L12,20 L12,8 L-6,8 Z", **s))
    if name == "lock":
        return (path("M-13,-4 L-13,-14 A13,13 0 0 1 13,-14 L13,-4", fill="none", stroke=ink, stroke_width=f(lw + 6)) +
                path("M-13,-4 L-13,-14 A13,13 0 0 1 13,-14 L13,-4", fill="none", stroke="#d8d4e8", stroke_width=f(lw)) +
                rect(-20, -6, 40, 32, rx=7, fill=GOLD, stroke=ink, stroke_width=f(lw)) +
                circle(0, 6, 4.5, fill=ink) + rect(-2, 6, 4, 10, fill=ink))
    if name == "heart":
        return path("M0,24 C-30,4 -30,-22 -14,-24 C-6,-25 -2,-18 0,-14 C2,-18 6,-25 14,-24 C30,-22 30,4 0,24 Z",
                    fill="#ff4a7a", stroke=ink, stroke_width=f(lw)) + \
            ellipse(-12, -12, 6, 4, fill="#ffffff", opacity="0.7", transform="rotate(-30 -12 -12)")
    if name == "clock":
        return (circle(0, 2, 24, **s) + circle(0, 2, 24, fill="none", stroke="#5ac8ff", stroke_width="3", opacity="0.8") +
                path("M0,2 L0,-12 M0,2 L10,8", stroke=ink, stroke_width=f(lw), stroke_linecap="round") +
                rect(-6, -30, 12, 7, rx=3, fill=fill, stroke=ink, stroke_width="3") + circle(0, 2, 3.5, fill=ink))
    if name == "moves":
        # a finger swipe: the move counter
        return (path("M-26,14 Q-4,-30 24,-10", fill="none", stroke=ink, stroke_width="12", stroke_linecap="round") +
                path("M-26,14 Q-4,-30 24,-10", fill="none", stroke="#ffd23a", stroke_width="6", stroke_linecap="round",
                     stroke_dasharray="1 10") +
                path("M14,-20 L28,-8 L12,2 Z", fill=fill, stroke=ink, stroke_width="4", stroke_linejoin="round") +
                circle(-24, 14, 8, **s))
    if name == "cloud_up" or name == "cloud_down":
        cl = path("M-20,16 A12,12 0 0 1 -18,-6 A16,16 0 0 1 12,-12 A12,12 0 0 1 22,16 Z", **s)
        arr = ("M-7,10 L-7,0 L-14,0 L0,-14 L14,0 L7,0 L7,10 Z" if name == "cloud_up" else
               "M-7,-14 L-7,-4 L-14,-4 L0,10 L14,-4 L7,-4 L7,-14 Z")
        return cl + path(arr, fill="#5ac8ff", stroke=ink, stroke_width="3", stroke_linejoin="round")
    if name == "share":
        return (path("M-14,0 L14,-16 M-14,0 L14,16", stroke=ink, stroke_width="10") +
                path("M-14,0 L14,-16 M-14,0 L14,16", stroke=fill, stroke_width="4") +
                circle(-14, 0, 9, **s) + circle(14, -16, 9, **s) + circle(14, 16, 9, **s))
    if name == "mail":
        return rect(-26, -18, 52, 36, rx=5, **s) + path("M-24,-16 L0,4 L24,-16", fill="none", stroke=ink, stroke_width=f(lw))
    if name == "video":
        return rect(-28, -18, 40, 36, rx=7, **s) + path("M14,-6 L28,-16 L28,16 L14,6 Z", **s) + \
            path("M-14,-8 L0,0 L-14,8 Z", fill="#ff4a5a")
    if name == "globe":
        return (circle(0, 0, 25, fill="#5ac8ff", stroke=ink, stroke_width=f(lw)) +
                ellipse(0, 0, 11, 25, fill="none", stroke=ink, stroke_width="3") +
                path("M-25,0 L25,0 M-21,-12 L21,-12 M-21,12 L21,12", stroke=ink, stroke_width="3"))
    if name == "question":
        return path("M-12,-12 A12,12 0 1 1 6,-2 Q0,2 0,10", fill="none", stroke=ink, stroke_width="14", stroke_linecap="round") + \
            path("M-12,-12 A12,12 0 1 1 6,-2 Q0,2 0,10", fill="none", stroke=fill, stroke_width="7", stroke_linecap="round") + \
            circle(0, 24, 6, **s)
    if name == "exclaim":
        return rect(-7, -26, 14, 34, rx=7, **s) + circle(0, 20, 7, **s)
    if name == "star":
        return path(rounded_star_path(0, 2, 28, 13, round_=0.2), fill=GOLD, stroke=ink, stroke_width=f(lw))
    if name == "list":
        return "".join(rect(-20, y - 4, 40, 9, rx=4, **s) for y in (-16, 0, 16))
    raise KeyError(name)


def icon_art(doc, name):
    return icon(name)


def coin(doc, cx, cy, r, squash=1.0):
    """A gold star coin; squash < 1 turns it for the spin frames."""
    g = doc.radial("coin", [(0, "#fffbd0"), (0.5, "#ffd23a"), (1, "#e08a10")], cx=0.4, cy=0.35, r=0.7)
    rx = max(r * abs(squash), 2)
    edge = doc.linear("coin_edge", [(0, "#c86a08"), (1, "#8a4204")], x1=0, y1=0, x2=1, y2=0)
    out = []
    if abs(squash) < 0.98:
        out.append(ellipse(cx + r * 0.08 * (1 - abs(squash)), cy, rx + 3, r, fill=edge, stroke=INK, stroke_width="3"))
    out.append(ellipse(cx, cy, rx, r, fill=g, stroke=INK, stroke_width="3"))
    if abs(squash) > 0.3:
        out.append(ellipse(cx, cy, rx * 0.74, r * 0.74, fill="none", stroke="#c07a10", stroke_width="2.5"))
        out.append(group(path(rounded_star_path(0, 1, r * 0.45, r * 0.2, round_=0.2), fill="#fff6a8", stroke="#c07a10",
                              stroke_width="2"), transform=f"translate({f(cx)} {f(cy)}) scale({f(abs(squash))} 1)"))
    out.append(ellipse(cx - rx * 0.35, cy - r * 0.45, rx * 0.25, r * 0.14, fill="#ffffff", opacity="0.8"))
    return "".join(out)


def gold_star(doc, cx, cy, r, filled=True, key="gstar"):
    if filled:
        g = doc.radial(f"{key}_on", [(0, "#fffbd0"), (0.5, "#ffd23a"), (1, "#f08a10")], cx=0.45, cy=0.35, r=0.65)
        return (path(rounded_star_path(cx, cy, r, r * 0.48, round_=0.18), fill=g, stroke=INK, stroke_width=f(max(3, r * 0.12)),
                     stroke_linejoin="round") +
                ellipse(cx - r * 0.2, cy - r * 0.25, r * 0.2, r * 0.11, fill="#ffffff", opacity="0.8",
                        transform=f"rotate(-30 {f(cx - r * 0.2)} {f(cy - r * 0.25)})"))
    return path(rounded_star_path(cx, cy, r, r * 0.48, round_=0.18), fill="#3a2e8a", stroke=INK,
                stroke_width=f(max(3, r * 0.12)), stroke_linejoin="round") + \
        path(rounded_star_path(cx, cy, r * 0.82, r * 0.39, round_=0.18), fill="none", stroke="#8a7aff",
             stroke_width=f(max(1.5, r * 0.06)), stroke_linejoin="round") + \
        path(rounded_star_path(cx, cy + r * 0.06, r * 0.6, r * 0.28, round_=0.18), fill="#241a66")
