"""Styled captions drawn from glyph outlines (no font needed at run time)."""

from .core import f, fit_text, path, rect, text_outline

LATIN = "Noto Sans"
KOREAN = "Noto Sans CJK KR"
JAPANESE = "Noto Sans CJK JP"

# Fill ramps shared by the captions: top colour to bottom colour.
RAMPS = {
    "gold": [(0, "#fffbd0"), (0.45, "#ffd23a"), (1, "#ff8a12")],
    "pink": [(0, "#ffe6f4"), (0.45, "#ff7ac4"), (1, "#e0308a")],
    "mint": [(0, "#eaffd8"), (0.45, "#7ee85a"), (1, "#2fae4a")],
    "sky": [(0, "#e8f8ff"), (0.45, "#6fd0ff"), (1, "#2a7ff0")],
    "violet": [(0, "#f6e8ff"), (0.45, "#c08cff"), (1, "#7a3ee0")],
    "red": [(0, "#ffe2e0"), (0.45, "#ff6a5a"), (1, "#d8203a")],
    "white": [(0, "#ffffff"), (0.6, "#f4f0ff"), (1, "#cfc6f0")],
    "orange": [(0, "#fff0c8"), (0.45, "#ffb040"), (1, "#f06010")],
}


def word(doc, text, cx, cy, max_w, max_h, ramp="gold", outline="#4a1f6e", outline_w=6.0,
         family=LATIN, fatten=0.0, shadow=True, gloss=True, scale=None, inner="#ffffff", spacing=0):
    """A caption centred on (cx, cy), fitted into max_w x max_h.

    Layers, back to front: soft drop shadow, dark outline, thin light rim,
    gradient fill, and a gloss over the upper half.  `fatten` thickens the
    glyphs with a stroke of the fill, which rounds the bold face into a bubbly
    game lettering.  With `scale` the glyphs are drawn at that scale instead of
    being fitted (used for digit sets that must share one size)."""
    pad = outline_w + fatten / 2
    d, s, mx, my = fit_text(text, max_w - 2 * pad, max_h - 2 * pad, family, spacing=spacing)
    if scale is not None:
        s = scale
    _, x0, y0, x1, y1 = text_outline(text, 100, family, spacing)
    tr = f"translate({f(cx)} {f(cy)}) scale({f(s)}) translate({f(-mx)} {f(-my)})"
    fill = doc.linear(f"ramp_{ramp}", RAMPS[ramp], x1=0, y1=y0, x2=0, y2=y1, user=True) if ramp in RAMPS else ramp
    ow = (outline_w * 2 + fatten) / s
    fw = fatten / s if fatten else 0
    # the outline is stored once and drawn in layers through <use>
    gid = doc.define(f"glyphs_{family}_{spacing}_{text}", lambda ident: f'<path id="{ident}" d="{d}"/>')
    ref = f'href="#{gid}"'

    def use(**attrs):
        a = " ".join(f'{k.replace("_", "-")}="{v}"' for k, v in attrs.items() if v is not None)
        return f"<use {ref} {a}/>"

    out = [f'<g transform="{tr}">']
    if shadow:
        out.append(f'<g transform="translate(0 {f(5 / s)})" opacity="0.35">' +
                   use(fill="#140a28", stroke="#140a28", stroke_width=f(ow), stroke_linejoin="round") + "</g>")
    out.append(use(fill=outline, stroke=outline, stroke_width=f(ow), stroke_linejoin="round"))
    if inner:
        out.append(use(fill=inner, stroke=inner, stroke_width=f(fw + 3.2 / s), stroke_linejoin="round", opacity="0.9"))
    out.append(use(fill=fill, stroke=fill if fw else None, stroke_width=f(fw) if fw else None, stroke_linejoin="round"))
    if gloss:
        clip = doc.clip(f"gloss_{doc.uid('c')}", rect(x0 - 50, y0 - 50, x1 - x0 + 100, (y1 - y0) * 0.42 + 50))
        out.append(f'<g clip-path="{clip}" opacity="0.4">' + use(fill="#ffffff") + "</g>")
    out.append("</g>")
    return "".join(out)


def plain(text, cx, cy, max_w, max_h, fill="#ffffff", family=LATIN, scale=None):
    """A flat one-colour caption (small labels inside icons)."""
    d, s, mx, my = fit_text(text, max_w, max_h, family)
    if scale is not None:
        s = scale
    return (f'<g transform="translate({f(cx)} {f(cy)}) scale({f(s)}) translate({f(-mx)} {f(-my)})">' +
            path(d, fill=fill) + "</g>")


def digit_scale(height, family=LATIN):
    """Scale at which the digit 0 is `height` tall."""
    _, _, y0, _, y1 = text_outline("0", 100, family)
    return height / (y1 - y0)
