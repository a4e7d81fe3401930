"""The five Nibbo creatures.

Every creature is drawn around (0, 0) with body radius R.  Besides its colour,
each kind has its own silhouette feature on the head and its own mouth, so the
kinds stay apart without colour vision:

  yellow  three-point crown,      big open smile
  green   leaf sprout,            small smile and leaf freckles
  red     two little horns,       toothy grin with a fang
  purple  cat ears,               cat mouth and whiskers
  blue    water-drop tuft,        round "o" mouth
"""

import math

from .core import circle, ellipse, f, mix, path, rounded_star_path

R = 52.0

KINDS = ["yellow", "green", "red", "purple", "blue"]

PALETTE = {
    "yellow": dict(base="#ffcf33", light="#fff6b8", dark="#f09a12", line="#9c5a06", glow="#fff2a0"),
    "green": dict(base="#79d84b", light="#e2ffb4", dark="#34a43a", line="#1d6a2c", glow="#c8ff96"),
    "red": dict(base="#ff5f6e", light="#ffd0d0", dark="#e0304e", line="#8e1435", glow="#ffb0b8"),
    "purple": dict(base="#b77dff", light="#f0deff", dark="#7d47e0", line="#47208f", glow="#e4c8ff"),
    "blue": dict(base="#48b4ff", light="#d4f1ff", dark="#1f7fe6", line="#10498f", glow="#b6e4ff"),
}

EYE_DARK = "#2b1838"
LINE_W = 4.0
# Head features are outlined thick and near-black, and toned far lighter or darker than their
# body, so that each kind's mark reads by shape and brightness alone (colour-blind players).
FEATURE_LINE = "#1a0e33"
FEATURE_W = LINE_W * 1.35


def body_fill(doc, kind, r=R):
    p = PALETTE[kind]
    return doc.radial(f"body_{kind}_{f(r)}",
                      [(0, p["light"]), (0.42, p["base"]), (0.82, mix(p["base"], p["dark"], 0.55)), (1, p["dark"])],
                      user=(-r * 0.28, -r * 0.34, r * 1.42, -r * 0.38, -r * 0.46))


def highlight(r=R, op=0.9):
    return (ellipse(-r * 0.4, -r * 0.52, r * 0.27, r * 0.14, fill="#ffffff", opacity=f(op),
                    transform=f"rotate(-32 {f(-r * 0.4)} {f(-r * 0.52)})") +
            circle(-r * 0.7, -r * 0.2, r * 0.06, fill="#ffffff", opacity=f(op * 0.8)))


def rim_light(doc, kind, r=R):
    p = PALETTE[kind]
    g = doc.radial(f"rim_{kind}", [(0, p["light"], 0), (0.78, p["light"], 0), (0.93, p["light"], 0.5), (1, p["light"], 0)],
                   cx=0.62, cy=0.7, r=0.62)
    return circle(0, 0, r * 0.97, fill=g)


def cheeks(kind, r=R):
    col = {"red": "#ff2f5a", "yellow": "#ff8a4d", "green": "#ffc2b0", "purple": "#ff9ae0", "blue": "#ffb0d0"}[kind]
    op = {"red": 0.55, "yellow": 0.45, "green": 0.6, "purple": 0.5, "blue": 0.5}[kind]
    return (ellipse(-r * 0.58, r * 0.2, r * 0.15, r * 0.09, fill=col, opacity=f(op)) +
            ellipse(r * 0.58, r * 0.2, r * 0.15, r * 0.09, fill=col, opacity=f(op)))


EYE_X = 0.31
EYE_Y = -0.06


def open_eyes(kind, r=R):
    p = PALETTE[kind]
    out = []
    for sx in (-1, 1):
        ex, ey = sx * r * EYE_X, r * EYE_Y
        out.append(ellipse(ex, ey, r * 0.165, r * 0.215, fill=EYE_DARK))
        # a soft tint of the body colour at the bottom of the iris
        out.append(ellipse(ex, ey + r * 0.1, r * 0.11, r * 0.08, fill=p["base"], opacity="0.75"))
        out.append(ellipse(ex - r * 0.05, ey - r * 0.08, r * 0.075, r * 0.085, fill="#ffffff"))
        out.append(circle(ex + r * 0.06, ey + r * 0.07, r * 0.035, fill="#ffffff"))
    return "".join(out)


def closed_eyes(r=R, happy=True):
    out = []
    for sx in (-1, 1):
        ex, ey = sx * r * EYE_X, r * EYE_Y + r * 0.02
        w = r * 0.15
        if happy:
            d = f"M{f(ex - w)},{f(ey)} Q{f(ex)},{f(ey + r * 0.16)} {f(ex + w)},{f(ey)}"
        else:
            d = f"M{f(ex - w)},{f(ey + r * 0.04)} Q{f(ex)},{f(ey - r * 0.1)} {f(ex + w)},{f(ey + r * 0.04)}"
        out.append(path(d, fill="none", stroke=EYE_DARK, stroke_width=f(r * 0.07), stroke_linecap="round"))
    return "".join(out)


def mouth(kind, r=R):
    lw = f(r * 0.055)
    y = r * 0.3
    if kind == "yellow":
        d = f"M{f(-r * 0.17)},{f(y - r * 0.03)} Q{f(0)},{f(y + r * 0.34)} {f(r * 0.17)},{f(y - r * 0.03)} Z"
        tongue = f"M{f(-r * 0.09)},{f(y + r * 0.12)} Q{f(0)},{f(y + r * 0.02)} {f(r * 0.09)},{f(y + r * 0.12)} Q{f(0)},{f(y + r * 0.2)} {f(-r * 0.09)},{f(y + r * 0.12)} Z"
        return (path(d, fill="#7a2424", stroke=EYE_DARK, stroke_width=lw, stroke_linejoin="round") +
                path(tongue, fill="#ff7f8f"))
    if kind == "green":
        d = f"M{f(-r * 0.12)},{f(y)} Q{f(0)},{f(y + r * 0.16)} {f(r * 0.12)},{f(y)}"
        return path(d, fill="none", stroke=EYE_DARK, stroke_width=lw, stroke_linecap="round")
    if kind == "red":
        d = f"M{f(-r * 0.22)},{f(y - r * 0.02)} Q{f(0)},{f(y + r * 0.26)} {f(r * 0.22)},{f(y - r * 0.02)} Q{f(0)},{f(y + r * 0.06)} {f(-r * 0.22)},{f(y - r * 0.02)} Z"
        fang = f"M{f(r * 0.05)},{f(y + r * 0.035)} L{f(r * 0.14)},{f(y + r * 0.02)} L{f(r * 0.1)},{f(y + r * 0.14)} Z"
        return (path(d, fill="#6e1020", stroke=EYE_DARK, stroke_width=lw, stroke_linejoin="round") +
                path(fang, fill="#ffffff", stroke=EYE_DARK, stroke_width=f(r * 0.025), stroke_linejoin="round"))
    if kind == "purple":
        d = (f"M{f(-r * 0.16)},{f(y - r * 0.02)} Q{f(-r * 0.08)},{f(y + r * 0.12)} {f(0)},{f(y)} "
             f"Q{f(r * 0.08)},{f(y + r * 0.12)} {f(r * 0.16)},{f(y - r * 0.02)}")
        nose = f"M{f(-r * 0.05)},{f(y - r * 0.08)} L{f(r * 0.05)},{f(y - r * 0.08)} L{f(0)},{f(y - r * 0.02)} Z"
        wh = []
        for sx in (-1, 1):
            for dy, ang in ((-0.02, 6), (0.09, -8)):
                x0 = sx * r * 0.62
                x1 = sx * r * 0.9
                y0 = y - r * 0.16 + r * dy
                y1 = y0 - r * 0.04 * (1 if ang > 0 else -1)
                wh.append(path(f"M{f(x0)},{f(y0)} L{f(x1)},{f(y1)}", stroke=PALETTE["purple"]["line"],
                               stroke_width=f(r * 0.04), stroke_linecap="round", opacity="0.8"))
        return (path(d, fill="none", stroke=EYE_DARK, stroke_width=lw, stroke_linecap="round", stroke_linejoin="round") +
                path(nose, fill="#ff7ab8", stroke=EYE_DARK, stroke_width=f(r * 0.025), stroke_linejoin="round") + "".join(wh))
    # blue
    return ellipse(0, y + r * 0.06, r * 0.075, r * 0.09, fill="#6e1a3a", stroke=EYE_DARK, stroke_width=lw)


def freckles(kind, r=R):
    if kind == "green":
        p = PALETTE["green"]
        out = []
        for (x, y, a) in ((-0.55, -0.42, -40), (0.6, -0.38, 40), (0.52, 0.52, 120)):
            out.append(ellipse(r * x, r * y, r * 0.07, r * 0.035, fill=p["dark"], opacity="0.55",
                               transform=f"rotate({a} {f(r * x)} {f(r * y)})"))
        return "".join(out)
    if kind == "yellow":
        return (path(rounded_star_path(r * 0.62, -r * 0.42, r * 0.1, r * 0.045), fill="#ffffff", opacity="0.75") +
                path(rounded_star_path(-r * 0.1, r * 0.66, r * 0.07, r * 0.03), fill="#ffffff", opacity="0.5"))
    if kind == "blue":
        return (circle(r * 0.6, -r * 0.45, r * 0.07, fill="none", stroke="#ffffff", stroke_width=f(r * 0.03), opacity="0.8") +
                circle(r * 0.72, -r * 0.26, r * 0.04, fill="#ffffff", opacity="0.6") +
                circle(-r * 0.3, r * 0.68, r * 0.05, fill="none", stroke="#ffffff", stroke_width=f(r * 0.025), opacity="0.55"))
    if kind == "red":
        return ""
    return ""


# Head features ---------------------------------------------------------------


def feature_back(doc, kind, r=R):
    """Parts drawn behind the body (ears)."""
    p = PALETTE[kind]
    if kind != "purple":
        return ""
    out = []
    for sx in (-1, 1):
        a = math.radians(-90 + sx * 40)
        base1 = math.radians(-90 + sx * 8)
        base2 = math.radians(-90 + sx * 72)
        tip = (math.cos(a) * r * 1.33, math.sin(a) * r * 1.33)
        b1 = (math.cos(base1) * r * 0.8, math.sin(base1) * r * 0.8)
        b2 = (math.cos(base2) * r * 0.8, math.sin(base2) * r * 0.8)
        d = (f"M{f(b1[0])},{f(b1[1])} Q{f(tip[0] * 0.9 + b1[0] * 0.1)},{f(tip[1] * 0.92)} {f(tip[0])},{f(tip[1])} "
             f"Q{f(tip[0] * 0.92 + b2[0] * 0.08)},{f(tip[1] * 0.85)} {f(b2[0])},{f(b2[1])} Z")
        ear = doc.linear("ear_purple", [(0, "#6a2fc4"), (1, "#2c0f5e")], x1=0, y1=0, x2=0, y2=1)
        out.append(path(d, fill=ear, stroke=FEATURE_LINE, stroke_width=f(FEATURE_W), stroke_linejoin="round"))
        ti = (tip[0] * 0.86, tip[1] * 0.86)
        c1 = (math.cos(base1 + sx * 0.1) * r * 0.86, math.sin(base1 + sx * 0.1) * r * 0.86)
        c2 = (math.cos(base2 - sx * 0.12) * r * 0.86, math.sin(base2 - sx * 0.12) * r * 0.86)
        out.append(path(f"M{f(c1[0])},{f(c1[1])} Q{f(ti[0])},{f(ti[1] * 0.98)} {f(ti[0])},{f(ti[1])} Q{f(ti[0])},{f(ti[1] * 0.95)} {f(c2[0])},{f(c2[1])} Z",
                        fill="#ffc4ec"))
    return "".join(out)


def feature_front(doc, kind, r=R):
    """Parts drawn over the body (crown, sprout, horns, drop)."""
    p = PALETTE[kind]
    lw = f(FEATURE_W)
    if kind == "yellow":
        g = doc.linear("crown_gold", [(0, "#fff2a6"), (0.5, "#ffb52e"), (1, "#e0780c")])
        y0 = -r * 0.8
        w = r * 0.36
        h = r * 0.42
        d = (f"M{f(-w)},{f(y0)} L{f(-w * 1.08)},{f(y0 - h * 0.95)} L{f(-w * 0.45)},{f(y0 - h * 0.45)} "
             f"L{f(0)},{f(y0 - h * 1.12)} L{f(w * 0.45)},{f(y0 - h * 0.45)} L{f(w * 1.08)},{f(y0 - h * 0.95)} "
             f"L{f(w)},{f(y0)} Q{f(0)},{f(y0 + r * 0.08)} {f(-w)},{f(y0)} Z")
        return (path(d, fill=g, stroke=FEATURE_LINE, stroke_width=lw, stroke_linejoin="round") +
                circle(0, y0 - h * 0.28, r * 0.065, fill="#ff4d6d", stroke="#9c2040", stroke_width=f(r * 0.02)) +
                circle(-w * 1.08, y0 - h * 0.95, r * 0.05, fill="#fff6c8", stroke="#9c4f06", stroke_width=f(r * 0.025)) +
                circle(w * 1.08, y0 - h * 0.95, r * 0.05, fill="#fff6c8", stroke="#9c4f06", stroke_width=f(r * 0.025)) +
                circle(0, y0 - h * 1.12, r * 0.055, fill="#fff6c8", stroke="#9c4f06", stroke_width=f(r * 0.025)))
    if kind == "green":
        leaf = doc.linear("leaf_green", [(0, "#3f9a2e"), (0.6, "#1f6e22"), (1, "#0f4416")], x1=0, y1=0, x2=1, y2=1)
        stem = path(f"M0,{f(-r * 0.86)} Q{f(r * 0.04)},{f(-r * 1.0)} {f(-r * 0.02)},{f(-r * 1.1)}", fill="none",
                    stroke=FEATURE_LINE, stroke_width=f(r * 0.1), stroke_linecap="round")
        left = (f"M{f(-r * 0.02)},{f(-r * 1.08)} C{f(-r * 0.18)},{f(-r * 1.32)} {f(-r * 0.52)},{f(-r * 1.3)} {f(-r * 0.62)},{f(-r * 1.12)} "
                f"C{f(-r * 0.44)},{f(-r * 0.98)} {f(-r * 0.18)},{f(-r * 0.98)} {f(-r * 0.02)},{f(-r * 1.08)} Z")
        right = (f"M{f(-r * 0.01)},{f(-r * 1.1)} C{f(r * 0.1)},{f(-r * 1.38)} {f(r * 0.42)},{f(-r * 1.42)} {f(r * 0.58)},{f(-r * 1.26)} "
                 f"C{f(r * 0.42)},{f(-r * 1.06)} {f(r * 0.16)},{f(-r * 1.0)} {f(-r * 0.01)},{f(-r * 1.1)} Z")
        vein = path(f"M{f(-r * 0.05)},{f(-r * 1.09)} Q{f(-r * 0.3)},{f(-r * 1.15)} {f(-r * 0.52)},{f(-r * 1.13)}", fill="none",
                    stroke="#c8ff96", stroke_width=f(r * 0.03), opacity="0.9") + \
            path(f"M{f(r * 0.02)},{f(-r * 1.12)} Q{f(r * 0.25)},{f(-r * 1.25)} {f(r * 0.48)},{f(-r * 1.26)}", fill="none",
                 stroke="#c8ff96", stroke_width=f(r * 0.03), opacity="0.9")
        return (stem + path(left, fill=leaf, stroke=FEATURE_LINE, stroke_width=lw, stroke_linejoin="round") +
                path(right, fill=leaf, stroke=FEATURE_LINE, stroke_width=lw, stroke_linejoin="round") + vein)
    if kind == "red":
        g = doc.linear("horn", [(0, "#fffbe8"), (1, "#f3c98f")], x1=0, y1=0, x2=0, y2=1)
        out = []
        for sx in (-1, 1):
            a0 = math.radians(-90 + sx * 30)
            a1 = math.radians(-90 + sx * 54)
            b0 = (math.cos(a0) * r * 0.9, math.sin(a0) * r * 0.9)
            b1 = (math.cos(a1) * r * 0.9, math.sin(a1) * r * 0.9)
            tip = (sx * r * 0.78, -r * 1.24)
            d = (f"M{f(b0[0])},{f(b0[1])} Q{f(sx * r * 0.5)},{f(-r * 1.12)} {f(tip[0])},{f(tip[1])} "
                 f"Q{f(sx * r * 0.86)},{f(-r * 0.98)} {f(b1[0])},{f(b1[1])} Z")
            out.append(path(d, fill=g, stroke=FEATURE_LINE, stroke_width=lw, stroke_linejoin="round"))
        return "".join(out)
    if kind == "blue":
        g = doc.radial("drop_blue", [(0, "#ffffff"), (0.6, "#eefaff"), (1, "#bfe6ff")], cx=0.4, cy=0.6, r=0.7)
        d = (f"M{f(-r * 0.2)},{f(-r * 0.9)} C{f(-r * 0.34)},{f(-r * 1.12)} {f(-r * 0.06)},{f(-r * 1.24)} {f(r * 0.2)},{f(-r * 1.36)} "
             f"C{f(r * 0.16)},{f(-r * 1.2)} {f(r * 0.34)},{f(-r * 1.08)} {f(r * 0.24)},{f(-r * 0.9)} "
             f"C{f(r * 0.12)},{f(-r * 0.72)} {f(-r * 0.1)},{f(-r * 0.74)} {f(-r * 0.2)},{f(-r * 0.9)} Z")
        return (path(d, fill=g, stroke=FEATURE_LINE, stroke_width=lw, stroke_linejoin="round") +
                ellipse(-r * 0.07, -r * 0.98, r * 0.05, r * 0.08, fill="#10498f", opacity="0.85",
                        transform=f"rotate(30 {f(-r * 0.07)} {f(-r * 0.98)})"))
    return ""


def creature(doc, kind, eyes="open", r=R, with_features=True):
    """Whole creature around (0, 0)."""
    p = PALETTE[kind]
    parts = []
    if with_features:
        parts.append(feature_back(doc, kind, r))
    parts.append(circle(0, 0, r, fill=body_fill(doc, kind, r), stroke=p["line"], stroke_width=f(LINE_W)))
    parts.append(rim_light(doc, kind, r))
    parts.append(freckles(kind, r))
    parts.append(cheeks(kind, r))
    parts.append(highlight(r))
    if eyes == "open":
        parts.append(open_eyes(kind, r))
    elif eyes == "closed":
        parts.append(closed_eyes(r))
    parts.append(mouth(kind, r))
    if with_features:
        parts.append(feature_front(doc, kind, r))
    return "".join(parts)


def closed_eye_overlay(doc, kind, r=R):
    """Patches of body colour over the open eyes, then the closed eyes.

    The patches use the body's own user-space gradient, so they match the body
    exactly when the overlay is drawn with the body's transform."""
    out = []
    for sx in (-1, 1):
        out.append(ellipse(sx * r * EYE_X, r * EYE_Y, r * 0.2, r * 0.25, fill=body_fill(doc, kind, r)))
    out.append(cheeks(kind, r))
    out.append(highlight(r))
    out.append(closed_eyes(r))
    return "".join(out)


def glow(doc, kind, r=R, reach=19):
    p = PALETTE[kind]
    outer = r + reach
    g = doc.radial(f"glow_{kind}", [(0, p["glow"], 0.0), (r * 0.8 / outer, p["glow"], 0.9), ((r + 3) / outer, "#ffffff", 0.95),
                                    ((r + 7) / outer, p["glow"], 0.75), (1, p["glow"], 0)])
    return circle(0, 0, outer, fill=g)
