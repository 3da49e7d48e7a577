#!/usr/bin/env python3
"""Writes the sprite catalogue: one SVG per sprite address under assets/sprites/.

Icons come from the game-icons collection (CC BY 3.0) as packaged in the
"@iconify-json/game-icons" npm package; flags and the panel and button skin
are drawings of our own. What each address shows is in
scripts/sprites/mapping.json. The output is deterministic and committed, so
building, playing and testing never need the icon package.

    npm install --prefix /tmp/icons @iconify-json/game-icons
    scripts/make-sprites.py --icons /tmp/icons/node_modules/@iconify-json/game-icons

Every icon name the mapping uses must exist in the collection; a missing one
fails the run and is named, so the catalogue never silently loses a picture.
"""

import argparse
import html
import json
import math
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAPPING = os.path.join(ROOT, "scripts", "sprites", "mapping.json")
OUT = os.path.join(ROOT, "assets", "sprites")
MARK = "<!-- made by scripts/make-sprites.py -->"


class IconSet:
    def __init__(self, folder):
        with open(os.path.join(folder, "icons.json"), encoding="utf-8") as f:
            data = json.load(f)
        with open(os.path.join(folder, "info.json"), encoding="utf-8") as f:
            self.info = json.load(f)
        with open(os.path.join(folder, "package.json"), encoding="utf-8") as f:
            self.version = json.load(f).get("version", "")
        self.icons = data["icons"]
        self.aliases = data.get("aliases", {})
        self.width = data.get("width", 512)
        self.height = data.get("height", 512)
        self.used = {}

    def body(self, name):
        flip = False
        seen = set()
        while name in self.aliases and name not in seen:
            seen.add(name)
            alias = self.aliases[name]
            flip ^= bool(alias.get("hFlip"))
            name = alias["parent"]
        if name not in self.icons:
            return None
        self.used[name] = True
        body = self.icons[name]["body"]
        if flip:
            body = f'<g transform="translate({self.width} 0) scale(-1 1)">{body}</g>'
        return body


def colour(body, tint):
    return body.replace("currentColor", tint)


SHAPES = {
    "circle": '<circle cx="256" cy="256" r="236" {paint}/>',
    "rounded": '<rect x="20" y="20" width="472" height="472" rx="80" ry="80" {paint}/>',
    "shield": '<path d="M256 20 L476 76 V236 C476 372 380 452 256 492 C132 452 36 372 36 236 V76 Z" {paint}/>',
    "diamond": '<polygon points="256,14 498,256 256,498 14,256" {paint}/>',
    "hexagon": '<polygon points="256,18 462,137 462,375 256,494 50,375 50,137" {paint}/>',
}


def svg(width, height, view, inner, extra=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="{view}"{extra}>\n{MARK}\n{inner}\n</svg>\n')


def icon_sprite(icons, address, spec, size):
    shape = spec.get("shape", "none")
    parts = []
    if shape != "none":
        if shape not in SHAPES:
            raise ValueError(f'{address}: unknown shape "{shape}"')
        fill = spec.get("fill", "#30343c")
        border = spec.get("border")
        paint = f'fill="{fill}"'
        if border:
            paint += f' stroke="{border}" stroke-width="18"'
        parts.append(SHAPES[shape].format(paint=paint))
        # A soft light from above, so shapes do not look flat.
        parts.append('<ellipse cx="256" cy="150" rx="190" ry="110" fill="#ffffff" fill-opacity="0.10"/>')
    name = spec.get("icon")
    if name:
        body = icons.body(name)
        if body is None:
            return None
        tint = spec.get("tint", "#ffffff")
        scale = 0.62 if shape != "none" else 0.92
        offset = 256 * (1 - scale)
        place = f'translate({offset:.1f} {offset:.1f}) scale({scale})'
        shadow = f'translate({offset + 10:.1f} {offset + 12:.1f}) scale({scale})'
        parts.append(f'<g transform="{shadow}" fill-opacity="0.45">{colour(body, "#000000")}</g>')
        parts.append(f'<g transform="{place}">{colour(body, tint)}</g>')
    return svg(size, size, "0 0 512 512", "\n".join(parts))


def flag_sprite(code):
    w, h = 60, 40
    p = []
    if code == "us":
        for i in range(13):
            p.append(f'<rect x="0" y="{i * h / 13:.3f}" width="{w}" height="{h / 13 + 0.05:.3f}" '
                     f'fill="{"#b22234" if i % 2 == 0 else "#ffffff"}"/>')
        p.append(f'<rect x="0" y="0" width="24" height="{7 * h / 13:.3f}" fill="#3c3b6e"/>')
        for row in range(5):
            for col in range(6):
                p.append(f'<circle cx="{2.2 + col * 3.9:.2f}" cy="{2.2 + row * 4.2:.2f}" r="0.9" fill="#ffffff"/>')
    elif code == "es":
        p += ['<rect x="0" y="0" width="60" height="40" fill="#aa151b"/>',
              '<rect x="0" y="10" width="60" height="20" fill="#f1bf00"/>',
              '<rect x="14" y="14" width="7" height="9" rx="1.5" fill="#aa151b"/>',
              '<rect x="15.5" y="15.5" width="4" height="6" fill="#f1bf00" fill-opacity="0.7"/>']
    elif code == "de":
        p += ['<rect x="0" y="0" width="60" height="13.4" fill="#000000"/>',
              '<rect x="0" y="13.3" width="60" height="13.4" fill="#dd0000"/>',
              '<rect x="0" y="26.6" width="60" height="13.4" fill="#ffce00"/>']
    elif code == "fr":
        p += ['<rect x="0" y="0" width="20.1" height="40" fill="#002395"/>',
              '<rect x="20" y="0" width="20.1" height="40" fill="#ffffff"/>',
              '<rect x="40" y="0" width="20" height="40" fill="#ed2939"/>']
    elif code == "pt":
        p += ['<rect x="0" y="0" width="24.1" height="40" fill="#006600"/>',
              '<rect x="24" y="0" width="36" height="40" fill="#ff0000"/>',
              '<circle cx="24" cy="20" r="8" fill="none" stroke="#ffcc00" stroke-width="2"/>',
              '<path d="M20 15 H28 V21 C28 24 26 25.5 24 26 C22 25.5 20 24 20 21 Z" fill="#ffffff" stroke="#ff0000" stroke-width="1"/>',
              '<rect x="23" y="18" width="2" height="4" fill="#003399"/>']
    else:
        raise ValueError(f'unknown flag "{code}"')
    p.append('<rect x="0.5" y="0.5" width="59" height="39" fill="none" stroke="#000000" stroke-opacity="0.35"/>')
    return svg(96, 64, f"0 0 {w} {h}", "\n".join(p))


def dashed_outline(x, y, w, h, r, dash, gap):
    """The path of a rounded rectangle's outline cut into dashes, as stroke-dasharray
    would cut it (from (x + r, y), clockwise), each dash a subpath of its own.

    SDL_image's SVG rasteriser (2.6, as Debian 12 ships it) strokes the last dash of a
    dashed stroke from memory it never set, so such a picture differs from one read to
    the next; a plain stroke of these subpaths draws the same dashes every time."""
    line = w - 2 * r
    quarter = math.pi * r / 2
    # (length, start point, corner centre or None, start angle) of each piece, clockwise.
    pieces = [
        (line, (x + r, y), None, 0.0), (quarter, None, (x + w - r, y + r), -90.0),
        (h - 2 * r, (x + w, y + r), None, 0.0), (quarter, None, (x + w - r, y + h - r), 0.0),
        (line, (x + w - r, y + h), None, 0.0), (quarter, None, (x + r, y + h - r), 90.0),
        (h - 2 * r, (x, y + h - r), None, 0.0), (quarter, None, (x + r, y + r), 180.0),
    ]
    ends = [(x + w - r, y), (x + w, y + r), (x + w, y + h - r), (x + w - r, y + h),
            (x + r, y + h), (x, y + h - r), (x, y + r), (x + r, y)]

    def point(index, along):
        length, start, centre, angle = pieces[index]
        if centre is None:
            ex, ey = ends[index]
            t = along / length if length > 0 else 0.0
            return start[0] + (ex - start[0]) * t, start[1] + (ey - start[1]) * t
        a = math.radians(angle) + along / r
        return centre[0] + r * math.cos(a), centre[1] + r * math.sin(a)

    def step(index, px, py):
        if pieces[index][2] is None:
            return f"L{px:.2f} {py:.2f}"
        return f"A{r} {r} 0 0 1 {px:.2f} {py:.2f}"

    starts = [0.0]
    for length, *_ in pieces:
        starts.append(starts[-1] + length)
    total = starts[-1]
    parts = []
    begin = 0.0
    while begin < total:
        end = min(begin + dash, total)
        first = max(i for i in range(len(pieces)) if starts[i] <= begin)
        px, py = point(first, begin - starts[first])
        d = [f"M{px:.2f} {py:.2f}"]
        index = first
        while starts[index + 1] < end:
            d.append(step(index, *ends[index]))
            index += 1
        px, py = point(index, end - starts[index])
        d.append(step(index, px, py))
        parts.append(" ".join(d))
        begin += dash + gap
    return " ".join(parts)


def skin_sprite(spec):
    """A nine-slice piece drawn in grey so the widget's colour tints it."""
    s = spec["size"]
    r = spec.get("radius", 12)
    bw = spec.get("border_width", 0)
    inset = bw / 2 if bw else 0
    body = f'x="{inset + 1}" y="{inset + 1}" width="{s - 2 * inset - 2}" height="{s - 2 * inset - 2}" rx="{r}" ry="{r}"'
    p = []
    if spec.get("fill"):
        base = "#ffffff"
        if spec.get("gloss"):
            base = "#d2d2d2"
        if spec.get("inset"):
            base = "#a4a4a4"
        if spec.get("hatch"):
            base = "#c4c4c4"
        p.append(f'<rect {body} fill="{base}"/>')
        if spec.get("gloss"):
            p.append(f'<rect x="3" y="3" width="{s - 6}" height="{s * 0.42:.1f}" rx="{r - 2}" ry="{r - 2}" fill="#ffffff"/>')
            p.append(f'<rect x="3" y="{s * 0.80:.1f}" width="{s - 6}" height="{s * 0.17:.1f}" rx="{r - 4}" ry="{r - 4}" fill="#8a8a8a"/>')
        if spec.get("inset"):
            p.append(f'<rect x="3" y="3" width="{s - 6}" height="{s * 0.24:.1f}" rx="{r - 2}" ry="{r - 2}" fill="#6c6c6c"/>')
        if spec.get("hatch"):
            lines = []
            for k in range(-s, s, 8):
                lines.append(f'<line x1="{k}" y1="{s}" x2="{k + s}" y2="0" stroke="#9c9c9c" stroke-width="2"/>')
            p.append("\n".join(lines))
    if spec.get("border") and bw:
        if spec.get("dashed"):
            side = s - 2 * inset - 2
            path = dashed_outline(inset + 1, inset + 1, side, side, r, 6, 4)
            p.append(f'<path d="{path}" fill="none" stroke="#ffffff" stroke-width="{bw}"/>')
        else:
            p.append(f'<rect {body} fill="none" stroke="#ffffff" stroke-width="{bw}"/>')
    extra = f' data-slice="{spec["slice"]}"'
    return svg(s, s, f"0 0 {s} {s}", "\n".join(p), extra)


def ninepatch_sprite(spec, fill):
    s, r = spec["size"], spec["radius"]
    p = [f'<rect x="1.5" y="1.5" width="{s - 3}" height="{s - 3}" rx="{r}" ry="{r}" fill="{fill}" '
         f'stroke="#000000" stroke-opacity="0.45" stroke-width="3"/>',
         f'<rect x="4" y="4" width="{s - 8}" height="{s * 0.38:.1f}" rx="{r - 3}" ry="{r - 3}" fill="#ffffff" fill-opacity="0.22"/>',
         f'<rect x="4" y="{s * 0.78:.1f}" width="{s - 8}" height="{s * 0.17:.1f}" rx="{r - 4}" ry="{r - 4}" fill="#000000" fill-opacity="0.20"/>']
    return svg(s, s, f"0 0 {s} {s}", "\n".join(p), f' data-slice="{spec["slice"]}"')


def expand_families(mapping):
    """Yields (address, spec) for every member of every family."""
    for family in mapping.get("families", []):
        variants = family.get("variants", {"": {}})
        only = family.get("only", {})
        for member, spec in family["members"].items():
            for key, variant in variants.items():
                allowed = only.get(key)
                if allowed is not None and member not in allowed:
                    continue
                name = member.lower() if variant.get("lower") else member
                if "|" in key:
                    before, after = key.split("|")
                    address = family["pattern"].format(name, before, after)
                else:
                    address = family["pattern"].format(name, key, "")
                merged = dict(family.get("defaults", {}))
                merged.update(spec)
                merged.update({k: v for k, v in variant.items() if k != "lower"})
                yield address, merged


def expand_avatars(avatars):
    for race, look in avatars["races"].items():
        for gender, icon in avatars["previews"][race].items():
            yield f"{race} {gender}", dict(look, icon=icon, tint=avatars["tint"], shape="circle")
        for cls, faces in avatars["classes"].items():
            for gender, icon in faces.items():
                yield f"{race} {cls} {gender}", dict(look, icon=icon, tint=avatars["tint"], shape="circle")


def write(path, text, made):
    full = os.path.join(OUT, path + ".svg")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)
    made.add(os.path.normpath(full))


def credits(icons, rows):
    author = icons.info.get("author", {})
    licence = icons.info.get("license", {})
    lines = [
        "# Sprite credits",
        "",
        f"The icons in this folder come from **{icons.info.get('name', 'Game Icons')}** (game-icons.net), "
        f"by Lorc, Delapouite and the other game-icons.net contributors ({author.get('url', '')}), "
        f"licensed under **{licence.get('title', 'CC BY 3.0')}** ({licence.get('url', '')}; "
        "https://creativecommons.org/licenses/by/3.0/).",
        f"They were taken from the `@iconify-json/game-icons` package, version {icons.version}, by "
        "`scripts/make-sprites.py`, which recoloured them, scaled them and put them on backgrounds "
        "(circles, rounded squares, shields); those changes are ours.",
        "",
        "The language flags and the panel and button skin (`UI/…`, `… Button 9 Patch 17x17`) and the item "
        "backings are our own drawings.",
        "",
        "| address | game-icons picture |",
        "|---|---|",
    ]
    for address, name in sorted(rows):
        lines.append(f"| {html.escape(address)} | {name} |")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--icons", required=True, help="folder of the @iconify-json/game-icons package")
    args = parser.parse_args()
    icons = IconSet(args.icons)
    with open(MAPPING, encoding="utf-8") as f:
        mapping = json.load(f)
    size = mapping.get("size", 128)

    entries = list(mapping["sprites"].items())
    entries += list(expand_families(mapping))
    entries += list(expand_avatars(mapping["avatars"]))

    made, rows, missing, seen = set(), [], [], set()
    for address, spec in entries:
        if address in seen:
            raise SystemExit(f"address listed twice: {address}")
        seen.add(address)
        text = icon_sprite(icons, address, spec, size)
        if text is None:
            missing.append(f'{address} -> "{spec.get("icon")}"')
            continue
        write(address, text, made)
        if spec.get("icon"):
            rows.append((address, spec["icon"]))
    for address, code in mapping["flags"].items():
        write(address, flag_sprite(code), made)
    for address, spec in mapping["skin"].items():
        if address != "about":
            write(address, skin_sprite(spec), made)
    patch = mapping["ninepatch"]
    for name, fill in patch["colours"].items():
        write(patch["pattern"].format(name), ninepatch_sprite(patch, fill), made)

    if missing:
        sys.stderr.write("icons not in the collection:\n  " + "\n  ".join(missing) + "\n")
        return 1

    # Pictures this script made before and no longer makes.
    for folder, _, files in os.walk(OUT):
        for name in files:
            full = os.path.normpath(os.path.join(folder, name))
            if name.endswith(".svg") and full not in made:
                with open(full, encoding="utf-8") as f:
                    if MARK in f.read():
                        os.remove(full)
    with open(os.path.join(OUT, "CREDITS.md"), "w", encoding="utf-8") as f:
        f.write(credits(icons, rows))
    print(f"wrote {len(made)} sprites to {os.path.relpath(OUT, ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
