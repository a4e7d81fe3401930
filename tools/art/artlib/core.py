"""Small SVG document builder shared by every art module.

Each picture is one Doc: a fixed canvas, a <defs> block whose gradients are
shared by key (so two identical gradients in a file are written once), and a
list of body fragments.  Drawing helpers take the Doc so they can register the
gradients and filters they need.
"""

import json
import math
import os
import re
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUTLINE_CACHE = os.path.join(os.path.dirname(HERE), "text_outlines.json")


def f(v):
    """Compact number formatting for SVG attributes."""
    if isinstance(v, int):
        return str(v)
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    return " ".join(f"{f(x)},{f(y)}" for x, y in points)


class Doc:
    def __init__(self, width, height, title=""):
        self.width = width
        self.height = height
        self.title = title
        self.defs = {}
        self.order = []
        self.body = []
        self.counter = 0

    def add(self, *fragments):
        for frag in fragments:
            if frag:
                self.body.append(frag)

    def define(self, key, make):
        """Registers a definition once per file; make(id) returns its XML."""
        if key not in self.defs:
            ident = re.sub(r"[^A-Za-z0-9_-]", "_", key)
            self.defs[key] = (ident, make(ident))
            self.order.append(key)
        return self.defs[key][0]

    def uid(self, prefix):
        self.counter += 1
        return f"{prefix}{self.counter}"

    # Gradients -------------------------------------------------------------

    def radial(self, key, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=None):
        """Radial gradient; user=(cx, cy, r[, fx, fy]) switches to user space."""

        def make(ident):
            if user:
                ucx, ucy, ur = user[:3]
                ufx, ufy = (user[3], user[4]) if len(user) > 3 else (ucx, ucy)
                geo = (f'gradientUnits="userSpaceOnUse" cx="{f(ucx)}" cy="{f(ucy)}" r="{f(ur)}" '
                       f'fx="{f(ufx)}" fy="{f(ufy)}"')
            else:
                gfx = cx if fx is None else fx
                gfy = cy if fy is None else fy
                geo = f'cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fx="{f(gfx)}" fy="{f(gfy)}"'
            return f'<radialGradient id="{ident}" {geo}>{stop_xml(stops)}</radialGradient>'

        return f"url(#{self.define(key, make)})"

    def linear(self, key, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        def make(ident):
            units = ' gradientUnits="userSpaceOnUse"' if user else ""
            return (f'<linearGradient id="{ident}"{units} x1="{f(x1)}" y1="{f(y1)}" '
                    f'x2="{f(x2)}" y2="{f(y2)}">{stop_xml(stops)}</linearGradient>')

        return f"url(#{self.define(key, make)})"

    def blur(self, key, std):
        def make(ident):
            return (f'<filter id="{ident}" x="-50%" y="-50%" width="200%" height="200%">'
                    f'<feGaussianBlur stdDeviation="{f(std)}"/></filter>')

        return f"url(#{self.define(key, make)})"

    def clip(self, key, inner):
        def make(ident):
            return f'<clipPath id="{ident}">{inner}</clipPath>'

        return f"url(#{self.define(key, make)})"

    def render(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.height}" '
                f'viewBox="0 0 {self.width} {self.height}">')
        out = [head]
        if self.title:
            out.append(f"<title>{self.title}</title>")
        if self.order:
            out.append("<defs>")
            for key in self.order:
                out.append(self.defs[key][1])
            out.append("</defs>")
        out.extend(self.body)
        out.append("</svg>")
        return "\n".join(out) + "\n"


def stop_xml(stops):
    parts = []
    for stop in stops:
        off, col = stop[0], stop[1]
        op = stop[2] if len(stop) > 2 else 1
        o = f' stop-opacity="{f(op)}"' if op != 1 else ""
        parts.append(f'<stop offset="{f(off)}" stop-color="{col}"{o}/>')
    return "".join(parts)


# Colour helpers ------------------------------------------------------------


def hex_rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def rgb_hex(rgb):
    return "#" + "".join(f"{max(0, min(255, int(round(v)))):02x}" for v in rgb)


def mix(a, b, t):
    ra, rb = hex_rgb(a), hex_rgb(b)
    return rgb_hex(tuple(x + (y - x) * t for x, y in zip(ra, rb)))


def lighten(c, t):
    return mix(c, "#ffffff", t)


def darken(c, t):
    return mix(c, "#000000", t)


# Shape helpers -------------------------------------------------------------


def el(tag, **attrs):
    """One SVG element; attribute names use _ for -, trailing _ is dropped."""
    parts = []
    for k, v in attrs.items():
        if v is None:
            continue
        name = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = f(v)
        parts.append(f'{name}="{v}"')
    return f"<{tag} {' '.join(parts)}/>"


def group(inner, transform=None, opacity=None, **attrs):
    a = ""
    if transform:
        a += f' transform="{transform}"'
    if opacity is not None and opacity != 1:
        a += f' opacity="{f(opacity)}"'
    for k, v in attrs.items():
        a += f' {k.rstrip("_").replace("_", "-")}="{v}"'
    body = "".join(inner) if isinstance(inner, (list, tuple)) else inner
    return f"<g{a}>{body}</g>"


def circle(cx, cy, r, **attrs):
    return el("circle", cx=f(cx), cy=f(cy), r=f(r), **attrs)


def ellipse(cx, cy, rx, ry, **attrs):
    return el("ellipse", cx=f(cx), cy=f(cy), rx=f(rx), ry=f(ry), **attrs)


def rect(x, y, w, h, rx=0, **attrs):
    return el("rect", x=f(x), y=f(y), width=f(w), height=f(h), rx=f(rx) if rx else None, **attrs)


def path(d, **attrs):
    return el("path", d=d, **attrs)


def polygon(points, **attrs):
    return el("polygon", points=pts(points), **attrs)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    out = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def rounded_star_path(cx, cy, r_out, r_in, n=5, rot=-90, round_=0.25):
    """Star with softened tips, drawn with quadratic corners."""
    p = star_points(cx, cy, r_out, r_in, n, rot)
    d = []
    m = len(p)
    for i in range(m):
        a, b, c = p[i - 1], p[i], p[(i + 1) % m]
        t = round_ if i % 2 == 0 else round_ * 0.6
        p1 = (b[0] + (a[0] - b[0]) * t, b[1] + (a[1] - b[1]) * t)
        p2 = (b[0] + (c[0] - b[0]) * t, b[1] + (c[1] - b[1]) * t)
        d.append(("M" if i == 0 else "L") + f"{f(p1[0])},{f(p1[1])} Q{f(b[0])},{f(b[1])} {f(p2[0])},{f(p2[1])}")
    return " ".join(d) + " Z"


def star_path(cx, cy, r_out, r_in, n=5, rot=-90):
    return "M" + " L".join(f"{f(x)},{f(y)}" for x, y in star_points(cx, cy, r_out, r_in, n, rot)) + " Z"


def blob_path(cx, cy, r, n, jitter, seed=1, rot=0.0):
    """Closed smooth irregular outline (rocks, clouds) through n jittered points."""
    rng = _Lcg(seed)
    ptsl = []
    for i in range(n):
        a = math.radians(rot + i * 360 / n)
        rr = r * (1 + jitter * (rng.next() * 2 - 1))
        ptsl.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return smooth_closed(ptsl)


def smooth_closed(p, tension=0.5):
    """Catmull-Rom closed curve as cubic Beziers."""
    n = len(p)
    d = [f"M{f(p[0][0])},{f(p[0][1])}"]
    for i in range(n):
        p0, p1, p2, p3 = p[i - 1], p[i], p[(i + 1) % n], p[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3, p1[1] + (p2[1] - p0[1]) * tension / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3, p2[1] - (p3[1] - p1[1]) * tension / 3)
        d.append(f"C{f(c1[0])},{f(c1[1])} {f(c2[0])},{f(c2[1])} {f(p2[0])},{f(p2[1])}")
    return " ".join(d) + " Z"


class _Lcg:
    """Tiny deterministic generator so generated art is stable between runs."""

    def __init__(self, seed):
        self.s = (seed * 2654435761 + 12345) & 0xFFFFFFFF

    def next(self):
        self.s = (self.s * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.s / 4294967296.0


def rng(seed):
    return _Lcg(seed)


def rounded_rect_path(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    return (f"M{f(x + r)},{f(y)} H{f(x + w - r)} A{f(r)},{f(r)} 0 0 1 {f(x + w)},{f(y + r)} "
            f"V{f(y + h - r)} A{f(r)},{f(r)} 0 0 1 {f(x + w - r)},{f(y + h)} H{f(x + r)} "
            f"A{f(r)},{f(r)} 0 0 1 {f(x)},{f(y + h - r)} V{f(y + r)} A{f(r)},{f(r)} 0 0 1 {f(x + r)},{f(y)} Z")


# Text as outlines -----------------------------------------------------------

_cache = None
_used = set()


def _load_cache():
    global _cache
    if _cache is None:
        if os.path.exists(OUTLINE_CACHE):
            with open(OUTLINE_CACHE, encoding="utf-8") as fh:
                _cache = json.load(fh)
        else:
            _cache = {}
    return _cache


def save_outline_cache():
    """Writes the outlines used by this run; captions no longer drawn are dropped."""
    if _cache is not None:
        kept = {k: v for k, v in _cache.items() if k in _used}
        with open(OUTLINE_CACHE, "w", encoding="utf-8") as fh:
            json.dump(kept, fh, ensure_ascii=False, indent=0, sort_keys=True)
            fh.write("\n")


def text_outline(text, size, family="Noto Sans", spacing=0):
    """Outline of a bold text line as one path, with its box.

    Glyph outlines come once from the installed Noto fonts through rsvg-convert
    and are kept in text_outlines.json, so the art needs no font at run time and
    the generator reruns without the fonts once the cache holds every caption.
    Returns (d, x0, y0, x1, y1) with the baseline at y = 0.
    """
    cache = _load_cache()
    key = f"{family}|{size}|{spacing}|{text}"
    _used.add(key)
    if key not in cache:
        esc = text.replace("&", "&amp;").replace("<", "&lt;")
        w = int(size * (len(text) + 2) * 1.2)
        h = int(size * 3)
        src = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}">'
               f'<text x="{size}" y="{size * 2}" font-family="{family}" font-weight="bold" '
               f'letter-spacing="{spacing}" font-size="{size}">{esc}</text></svg>')
        with tempfile.TemporaryDirectory() as tmp:
            sp = os.path.join(tmp, "in.svg")
            op = os.path.join(tmp, "out.svg")
            with open(sp, "w", encoding="utf-8") as fh:
                fh.write(src)
            subprocess.run(["rsvg-convert", "-f", "svg", "-o", op, sp], check=True)
            with open(op, encoding="utf-8") as fh:
                out = fh.read()
        ds = re.findall(r' d="([^"]+)"', out)
        # cairo ends the run with a bare moveto to the pen position; it would spoil the box
        d = re.sub(r"M\s*-?[\d.]+\s+-?[\d.]+\s*(?=M|$)", "", " ".join(ds).strip())
        # move the baseline origin to (0, 0)
        tokens = re.findall(r"[A-Za-z]|-?\d+(?:\.\d+)?", d)
        res = []
        idx = 0
        xs, ys = [], []
        for tok in tokens:
            if tok.isalpha():
                res.append(tok)
                idx = 0
                continue
            v = float(tok)
            if idx % 2 == 0:
                v -= size
                xs.append(v)
            else:
                v -= size * 2
                ys.append(v)
            res.append(f(round(v, 2)))
            idx += 1
        d2 = " ".join(res)
        cache[key] = [d2, min(xs), min(ys), max(xs), max(ys)] if xs else ["", 0, 0, 0, 0]
    d, x0, y0, x1, y1 = cache[key]
    return d, x0, y0, x1, y1


def fit_text(text, box_w, box_h, family="Noto Sans", size=100, spacing=0):
    """Text outline scaled and centred into a box; returns (d, transform)."""
    d, x0, y0, x1, y1 = text_outline(text, size, family, spacing)
    tw, th = max(x1 - x0, 1), max(y1 - y0, 1)
    s = min(box_w / tw, box_h / th)
    return d, s, (x0 + x1) / 2, (y0 + y1) / 2
