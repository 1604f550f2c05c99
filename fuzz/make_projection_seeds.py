#!/usr/bin/env python3
"""Writes the seed corpus of projection_fuzz (fuzz/corpus/projection/) from the every-projection
walk's rows (tests/all_projections/*.inc): one seed per row, encoding its id, figure, the
parameters the fuzz target can express and a spread of points over the row's grid. Rerun after a
family adds its rows:  python3 fuzz/make_projection_seeds.py

The target reads its input through FuzzedDataProvider: the id's name as a text at the front
(ended by a backslash and one other byte), then integers taken from the end of the input, most
significant byte first; so the seed is the name, its end mark, and the consumed bytes in reverse."""
import glob
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def c_array(source, name):
    body = re.search(name + r"\[\] = \{(.*?)\};", source, re.S).group(1)
    body = re.sub(r"//[^\n]*", "", body)
    return body


source = open(os.path.join(ROOT, "fuzz/projection_fuzz.cpp")).read()
keys = re.findall(r'"([^"]*)"', c_array(source, "kKeys"))
figures = re.findall(r'"([^"]*)"', c_array(source, "kFigures"))
values = [float(v) for v in c_array(source, "kValues").replace("\n", " ").split(",") if v.strip()]
word_keys = re.findall(r'\{"([a-z_]+)", \{', c_array(source, "kWords"))


class Seed:
    def __init__(self):
        self.consumed = []

    def integral(self, value, nbytes):
        self.consumed += [(value >> (8 * (nbytes - 1 - i))) & 0xFF for i in range(nbytes)]

    def int16(self, x):
        self.integral(int(x) + 32768, 2)

    def bytes(self, name):
        return name.encode() + b"\\;" + bytes(reversed(self.consumed))


def encode_value(seed, value):
    """Appends the choice bytes of a number; false when the target cannot express it."""
    v = float(value)
    if v in values:
        seed.integral(0, 1)
        seed.integral(values.index(v), 1)
    elif v == int(v) and -128 <= v <= 127:
        seed.integral(1, 1)
        seed.integral(int(v) + 128, 1)
    elif abs(v * 100 - round(v * 100)) < 1e-9 and -32768 <= round(v * 100) <= 32767:
        seed.integral(2, 1)
        seed.int16(round(v * 100))
    else:
        return False
    return True


def figure_of(tokens):
    for i, f in enumerate(figures):
        parts = [p.lstrip("+") for p in f.split()]
        if parts and all(p in tokens for p in parts):
            return i, parts
    return len(figures) - 1, []


def seed_of(definition, lon_c, lat_c, lon_half, lat_half):
    tokens = [t.lstrip("+") for t in definition.split()]
    vid = tokens[0].split("=", 1)[1]
    seed = Seed()
    figure, used = figure_of(tokens)
    seed.integral(figure, 1)
    params = []
    for t in tokens[1:]:
        if t in used:
            continue
        key, _, value = t.partition("=")
        if key not in keys or key in word_keys or key == "o_vorn":
            continue
        params.append((key, value))
    params = params[:7]
    seed.integral(len(params), 1)
    for key, value in params:
        seed.integral(keys.index(key), 1)
        if not value:
            seed.integral(0, 1)  # the key alone
            continue
        seed.integral(1, 1)
        if not encode_value(seed, value):
            seed.integral(1, 1)
            seed.integral(128, 1)  # 0 instead
    for k in range(8):
        lon = lon_c + lon_half * (2 * ((k * 0.618034) % 1) - 1) * 0.9
        lat = lat_c + lat_half * (2 * (k + 0.5) / 8 - 1) * 0.9
        for deg, full in ((lon, 180), (lat, 90)):
            seed.integral(1, 1)
            seed.int16(max(-32768, min(32767, round(deg / (full * 1.1) * 32768))))
        seed.int16(1000 * (k - 4))
        seed.int16(700 * (3 - k))
    return vid, seed.bytes(vid)


row = re.compile(r'\{"(\w+)", "([^"]*)", ([-\d.e]+), ([-\d.e]+), ([-\d.e]+), ([-\d.e]+), [-\d.e]+(?:, \w+)?\}')
out = os.path.join(ROOT, "fuzz/corpus/projection")
os.makedirs(out, exist_ok=True)
written = set()
for inc in sorted(glob.glob(os.path.join(ROOT, "tests/all_projections/*.inc"))):
    for m in row.finditer(open(inc).read()):
        vid, data = seed_of(m.group(2), *(float(m.group(i)) for i in range(3, 7)))
        name = vid
        k = 1
        while name in written:
            k += 1
            name = "%s_%d" % (vid, k)
        written.add(name)
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        print(name, len(data), "bytes")
