#!/usr/bin/env python3
"""Checks a picture of `vorn draw` on its own numbers.

  draw_check.py lines FILE FRACTION
      the file is a standalone SVG (width, height, viewBox), holds non-empty graticule and land
      paths and an edge path, and no segment of any path is longer than FRACTION of the width
  draw_check.py disk FILE MARGIN
      the edge path is the circle inscribed in the picture within MARGIN pixels of its border (a
      hemisphere's horizon), to 1 px, and goes all the way round
  draw_check.py circle FILE RADIUS
      the edge path is the circle of RADIUS map units round the map's origin, in the scale the
      picture states (data-scale, data-origin), to 1 px, and goes all the way round
  draw_check.py rectangle FILE HALF_WIDTH HALF_HEIGHT
      the edge path is the rectangle of those half-sides in map units round the map's origin, in
      the picture's scale, to 1 px, and each side is drawn along all but 2 percent of its length
  draw_check.py tissot FILE conformal|equal-area [--area-ratio R] [--axis-ratio R]
      each indicatrix is a circle (conformal) or all have one area (equal-area), to the rounding
      of the coordinates; optionally the largest over the smallest area, or the largest ratio of
      an ellipse's axes, is R within 1 percent
"""
import math
import re
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"


def fail(msg):
    print("draw_check: " + msg, file=sys.stderr)
    sys.exit(1)


def subpaths(d):
    """The absolute vertices of each subpath of path data made of M/m, L/l and z commands."""
    out, cur, x, y, cmd = [], None, 0.0, 0.0, None
    tokens = re.findall(r"[MmLlZz]|-?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?", d)
    if re.sub(r"[MmLlZz]|-?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?|[\s,]", "", d):
        fail("path data with commands other than M, L, z: %.60s" % d)
    i = 0
    while i < len(tokens):
        t = tokens[i]
        if t in "Zz":
            if cur:
                cur.append(cur[0])
            cmd = None
            i += 1
            continue
        if t in "MmLl":
            cmd = t
            i += 1
            continue
        if cmd is None or i + 1 >= len(tokens):
            fail("malformed path data near token %d" % i)
        a, b = float(tokens[i]), float(tokens[i + 1])
        i += 2
        rel = cmd in "ml"
        x, y = (x + a, y + b) if rel else (a, b)
        if cmd in "Mm":
            cur = [(x, y)]
            out.append(cur)
            cmd = "l" if rel else "L"
        else:
            cur.append((x, y))
    return out


def load(path):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        fail("%s is not well formed: %s" % (path, e))
    if root.tag != SVG + "svg":
        fail("root element is %s, not svg" % root.tag)
    try:
        w, h = float(root.get("width")), float(root.get("height"))
        box = [float(v) for v in root.get("viewBox").split()]
    except (TypeError, ValueError):
        fail("svg lacks width, height or viewBox")
    if box != [0, 0, w, h]:
        fail("viewBox %s does not match %gx%g" % (box, w, h))
    return root, w


def check_lines(path, fraction):
    root, width = load(path)
    paths = {p.get("id"): p for p in root.iter(SVG + "path") if p.get("id")}
    for name in ("graticule", "land", "edge"):
        if name not in paths or paths[name].get("class") != name:
            fail("no path with id and class %s" % name)
    for name in ("graticule", "land"):
        if not subpaths(paths[name].get("d")):
            fail("the %s path is empty" % name)
    longest, where = 0.0, ""
    for p in root.iter(SVG + "path"):
        for sp in subpaths(p.get("d")):
            for (x0, y0), (x1, y1) in zip(sp, sp[1:]):
                seg = math.hypot(x1 - x0, y1 - y0)
                if seg > longest:
                    longest, where = seg, "%s from %g,%g to %g,%g" % (p.get("id") or p.get("class"), x0, y0, x1, y1)
    if longest > fraction * width:
        fail("a segment of %g px (%s) is longer than %g of the width %g" % (longest, where, fraction, width))


def check_disk(path, margin):
    root, width = load(path)
    height = float(root.get("height"))
    check_round(root, (width - 2 * margin) / 2, width / 2, height / 2)


def check_circle(path, radius):
    root, _ = load(path)
    scale, cx, cy = picture_frame(root)
    check_round(root, radius * scale, cx, cy)


def picture_frame(root):
    """The picture's scale and the pixel of the map's origin."""
    try:
        scale = float(root.get("data-scale"))
        cx, cy = [float(v) for v in root.get("data-origin").split()]
    except (TypeError, ValueError):
        fail("svg lacks data-scale or data-origin")
    return scale, cx, cy


def check_rectangle(path, half_w, half_h):
    root, _ = load(path)
    scale, cx, cy = picture_frame(root)
    hw, hh = half_w * scale, half_h * scale
    (edge,) = [p for p in root.iter(SVG + "path") if p.get("id") == "edge"]
    pts = []
    for sp in subpaths(edge.get("d")):
        for (x0, y0), (x1, y1) in zip(sp, sp[1:] or sp):
            n = max(1, int(math.hypot(x1 - x0, y1 - y0)))  # a point every pixel along each segment
            pts += [(x0 + (x1 - x0) * i / n - cx, y0 + (y1 - y0) * i / n - cy) for i in range(n + 1)]
    sides = {0: [], 1: [], 2: [], 3: []}  # right, left (positions along y), bottom, top (along x)
    for x, y in pts:
        off = [abs(x - hw), abs(x + hw), abs(y - hh), abs(y + hh)]
        k = min(range(4), key=lambda i: off[i])
        if off[k] > 1 or abs(y if k < 2 else x) > (hh if k < 2 else hw) + 1:
            fail("an edge point %g,%g px from the origin is off the rectangle" % (x, y))
        sides[k].append(y if k < 2 else x)
    for k, along in sides.items():
        half = hh if k < 2 else hw
        gaps = [b - a for a, b in zip([-half] + sorted(along), sorted(along) + [half])]
        if max(gaps) > 0.02 * 2 * half:
            fail("side %d of the rectangle has a gap of %g px" % (k, max(gaps)))


def check_round(root, r, cx, cy):
    """The edge lies on the circle of r pixels round cx, cy to 1 px, with no gap over 5 degrees."""
    (edge,) = [p for p in root.iter(SVG + "path") if p.get("id") == "edge"]
    pts = [q for sp in subpaths(edge.get("d")) for q in sp]
    if not pts:
        fail("no edge")
    worst = max(abs(math.hypot(x - cx, y - cy) - r) for x, y in pts)
    if worst > 1:
        fail("an edge point lies %g px off the circle of radius %g" % (worst, r))
    angles = sorted(math.degrees(math.atan2(y - cy, x - cx)) for x, y in pts)
    gaps = [b - a for a, b in zip(angles, angles[1:])] + [angles[0] + 360 - angles[-1]]
    if max(gaps) > 5:
        fail("the edge leaves a gap of %g degrees round the circle" % max(gaps))


def check_tissot(path, kind, area_ratio, axis_ratio):
    root, _ = load(path)
    groups = [g for g in root.iter(SVG + "g") if g.get("id") == "tissot"]
    if len(groups) != 1 or not float(groups[0].get("data-radius-degrees", "0")) > 0:
        fail("no tissot group with its radius")
    ellipses = []
    for p in groups[0].iter(SVG + "path"):
        (ring,) = subpaths(p.get("d"))
        pts = ring[:-1]  # closed: the last vertex repeats the first
        cx = sum(x for x, _ in pts) / len(pts)
        cy = sum(y for _, y in pts) / len(pts)
        radii = [math.hypot(x - cx, y - cy) for x, y in pts]
        area = 0.5 * abs(sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(ring, ring[1:])))
        ellipses.append((max(radii), min(radii), area))
    if len(ellipses) < 3:
        fail("only %d indicatrices" % len(ellipses))
    # Vertices are rounded to 0.005 px: a few times that, against the radii, is the allowance.
    for big, small, area in ellipses:
        if kind == "conformal" and big - small > 0.03 + 0.002 * big:
            fail("an indicatrix of radii %g to %g is no circle" % (small, big))
    areas = [e[2] for e in ellipses]
    spread = max(areas) / min(areas)
    if kind == "equal-area":
        allowance = max(0.03 * (e[0] + e[1]) / (e[0] * e[1]) for e in ellipses) + 0.002
        if spread > 1 + allowance:
            fail("areas from %g to %g px^2 differ by more than %g" % (min(areas), max(areas), allowance))
    if area_ratio is not None and abs(spread / area_ratio - 1) > 0.01:
        fail("largest over smallest area is %g, not %g" % (spread, area_ratio))
    if axis_ratio is not None:
        worst = max(e[0] / e[1] for e in ellipses)
        if abs(worst / axis_ratio - 1) > 0.01:
            fail("largest ratio of axes is %g, not %g" % (worst, axis_ratio))


def main(argv):
    if len(argv) >= 4 and argv[1] == "lines":
        check_lines(argv[2], float(argv[3]))
    elif len(argv) >= 4 and argv[1] == "disk":
        check_disk(argv[2], float(argv[3]))
    elif len(argv) >= 4 and argv[1] == "circle":
        check_circle(argv[2], float(argv[3]))
    elif len(argv) >= 5 and argv[1] == "rectangle":
        check_rectangle(argv[2], float(argv[3]), float(argv[4]))
    elif len(argv) >= 4 and argv[1] == "tissot" and argv[3] in ("conformal", "equal-area"):
        opts = dict(zip(argv[4::2], argv[5::2]))
        check_tissot(argv[2], argv[3], float(opts["--area-ratio"]) if "--area-ratio" in opts else None,
                     float(opts["--axis-ratio"]) if "--axis-ratio" in opts else None)
    else:
        fail(__doc__)


if __name__ == "__main__":
    main(sys.argv)
