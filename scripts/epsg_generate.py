#!/usr/bin/env python3
"""Writes the init file data/epsg from the CSV tables of the EPSG Geodetic Parameter Dataset.

One section <CODE> per geographic (2D and 3D), geocentric and projected system that is not
deprecated and whose conversion this library reproduces exactly; prints a coverage report.

    epsg_generate.py DATASET_DIR OUTPUT            write OUTPUT
    epsg_generate.py DATASET_DIR OUTPUT --check    fail (status 1) when OUTPUT differs

The dataset's version is read from DATASET_DIR/README.md ("version N.NNN"). OUTPUT is the only
file written: its directory must exist, and it is replaced whole or not at all.

Python 3 standard library only.
"""

import csv
import io
import math
import os
import re
import sys
import tempfile
from collections import Counter, defaultdict
from decimal import Decimal, getcontext

getcontext().prec = 50

GEOG2D, GEOG3D, GEOCENTRIC, PROJECTED = "geographic 2D", "geographic 3D", "geocentric", "projected"
WGS84_GEOG, WGS84_GEOCENTRIC, WGS84_GEOG3D = "4326", "4978", "4979"

# Library ellipsoid ids by their defining pair, as the library's table states them.
LIBRARY_ELLIPSOIDS = {
    ("6378137", "rf", "298.257"): "MERIT", ("6378136", "rf", "298.257"): "SGS85",
    ("6378137", "rf", "298.257222101"): "GRS80", ("6378140", "rf", "298.257"): "IAU76",
    ("6377563.396", "b", "6356256.91"): "airy", ("6377340.189", "b", "6356034.446"): "mod_airy",
    ("6377104.43", "rf", "300"): "andrae", ("6378160", "rf", "298.25"): "aust_SA",
    ("6378160", "rf", "298.247167427"): "GRS67", ("6377397.155", "rf", "299.1528128"): "bessel",
    ("6377483.865", "rf", "299.1528128"): "bess_nam", ("6378206.4", "b", "6356583.8"): "clrk66",
    ("6378249.145", "rf", "293.4663"): "clrk80", ("6378249.2", "rf", "293.4660212936269"): "clrk80ign",
    ("6377276.345", "rf", "300.8017"): "evrst30", ("6377304.063", "rf", "300.8017"): "evrst48",
    ("6377301.243", "rf", "300.8017"): "evrst56", ("6377295.664", "rf", "300.8017"): "evrst69",
    ("6377298.556", "rf", "300.8017"): "evrstSS", ("6378200", "rf", "298.3"): "helmert",
    ("6378270", "rf", "297"): "hough", ("6378388", "rf", "297"): "intl", ("6378245", "rf", "298.3"): "krass",
    ("6378165", "rf", "298.3"): "WGS60", ("6378145", "rf", "298.25"): "WGS66",
    ("6378135", "rf", "298.26"): "WGS72", ("6378137", "rf", "298.257223563"): "WGS84",
}

# Linear units of the library's table whose factor is the dataset's ratio exactly.
LIBRARY_UNITS = {Decimal("1"): "m", Decimal("1000"): "km", Decimal("0.3048"): "ft", Decimal("0.9144"): "yd",
                 Decimal("1852"): "kmi", Decimal("1.8288"): "fath", Decimal("20.1168"): "ch",
                 Decimal("1609.344"): "mi", Decimal("0.201168"): "link"}

# Angle units with exact ratios to the degree; 9110 (sexagesimal DMS) is decoded from its text.
DEGREES_PER_UNIT = {"9102": Decimal(1), "9122": Decimal(1), "9105": Decimal("0.9"),
                    "9103": Decimal(1) / 60, "9104": Decimal(1) / 3600}
ARCSEC_PER_UNIT = {"9104": Decimal(1), "1031": Decimal("0.001"), "9102": Decimal(3600)}
PPM_PER_UNIT = {"9202": Decimal(1), "1028": Decimal("0.001"), "9201": Decimal(1000000)}
METRES_PER_TRANSLATION_UNIT = {"9001": Decimal(1), "1025": Decimal("0.001"), "1033": Decimal("0.01")}

HELMERT_3 = {"9603", "1031"}   # geocentric translations (geographic and geocentric domains)
HELMERT_PV = {"9606", "1033"}  # position vector: the library's rotation sense
HELMERT_CF = {"9607", "1032"}  # coordinate frame: rotations of opposite sign

# Defining values any faithful extract carries: a rounded export changes them. WGS 84's 1/f, and
# the UTM scale factor of the zone conversions (UTM zone 31N, 32N).
PRECISION_PROBES = [("ellipsoid", "7030", "INV_FLATTENING", Decimal("298.257223563"), "WGS 84 1/f")]
PARAMETER_PROBES = [(code, "8805", Decimal("0.9996"), "the UTM scale factor") for code in ("16031", "16032")]


# The library's Krovak holds the grid's cone: the co-latitude of its axis (0.5286277629901559 rad,
# 30d17'17.30311") and the pseudo standard parallel 78d30', on the Bessel 1841 ellipsoid.
KROVAK_CONE_AXIS_COLATITUDE = Decimal("30.288139752777912")
# The Belgian Lambert's turn of the grid, in degrees (29.2985").
BELGIUM_ROTATION = Decimal("29.2985") / 3600


class Skip(Exception):
    """A system left out, with the report's reason and, for a method, why it is not expressible."""

    def __init__(self, why, detail=None):
        super().__init__(why)
        self.detail = detail


NOT_EXPRESSIBLE = "method not expressible"

# Why each method the generator leaves out cannot be written exactly in this library's terms.
METHOD_REASONS = {
    "1028": "the library's eqc is spherical: on an ellipsoid its northing is a times the latitude, "
            "not the meridian arc of the method",
    "1042": "the grid's polynomial correction has no counterpart in the library's krovak",
    "1043": "the grid's polynomial correction has no counterpart in the library's krovak",
    "1052": "no projection of the library has the method's formulas, a plane raised to the height "
            "of its origin",
    "1078": "the library has no Equal Earth projection",
    "9813": "the library's labrd takes Laborde's series for the transverse step, not the method's "
            "closed form: they part by 2 mm at 3 degrees from the central meridian, 0.2 m at 6",
    "9832": "the library's aeqd is the geodesic azimuthal equidistant, not the method's series: they "
            "part by 1 mm at 40 km from the origin, 5 cm at 150 km",
    "9816": "the grid is a table of kilometre cells counted in grads, not a projection",
    "9824": "the zone is chosen from each point's longitude and prefixed to the easting; a "
            "definition holds one zone",
    "9833": "the library's cass has no hyperbolic term in the northing",
}


def read_table(directory, name):
    # The tables are Windows-1252 text; a byte that code page leaves undefined is an error.
    with open(os.path.join(directory, name + ".csv"), encoding="cp1252", newline="") as f:
        return list(csv.DictReader(f))


def num(text):
    """Exact decimal of a dataset number (they are decimal texts)."""
    return Decimal(text.strip())


def fmt(value):
    """Shortest text that reads back as the double nearest the exact value."""
    f = float(value)
    if f == 0.0:
        return "0"
    text = repr(f)
    if text.endswith(".0"):
        text = text[:-2]
    return text


def dms_to_degrees(text):
    """Degrees of a sexagesimal DMS text: sign, degrees, '.', MM, SS and decimals of seconds."""
    t = text.strip()
    sign = -1 if t.startswith("-") else 1
    t = t.lstrip("+-")
    whole, _, frac = t.partition(".")
    frac = (frac + "0000")
    minutes = Decimal(frac[0:2])
    seconds = Decimal(frac[2:4] + "." + (frac[4:] or "0"))
    if minutes >= 60 or seconds >= 60:
        raise Skip("unit unknown")
    return sign * (Decimal(whole or "0") + minutes / 60 + seconds / 3600)


class Dataset:
    def __init__(self, directory):
        self.crs = {r["COORD_REF_SYS_CODE"]: r for r in read_table(directory, "coordinate-reference-system")}
        self.ops = {r["COORD_OP_CODE"]: r for r in read_table(directory, "coordinate-operation")}
        self.datums = {r["DATUM_CODE"]: r for r in read_table(directory, "datum")}
        self.ellipsoids = {r["ELLIPSOID_CODE"]: r for r in read_table(directory, "ellipsoid")}
        self.meridians = {r["PRIME_MERIDIAN_CODE"]: r for r in read_table(directory, "prime-meridian")}
        self.units = {r["UOM_CODE"]: r for r in read_table(directory, "unit-of-measure")}
        self.methods = {r["COORD_OP_METHOD_CODE"]: r["COORD_OP_METHOD_NAME"]
                        for r in read_table(directory, "coordinate-operation-method")}
        self.values = defaultdict(dict)
        for r in read_table(directory, "coordinate-operation-parameter-value"):
            self.values[r["COORD_OP_CODE"]][r["PARAMETER_CODE"]] = (r["PARAMETER_VALUE"], r["UOM_CODE"])
        self.tables = {"ellipsoid": self.ellipsoids}

    def rounded_probe(self):
        """The first defining value the extract does not carry exactly, or None."""
        for table, code, column, value, label in PRECISION_PROBES:
            row = self.tables[table].get(code)
            if row and row[column].strip() and num(row[column]) != value:
                return "%s reads %s, not %s" % (label, row[column].strip(), value)
        for code, parameter, value, label in PARAMETER_PROBES:
            text = self.values.get(code, {}).get(parameter, ("", ""))[0].strip()
            if text and num(text) != value:
                return "%s reads %s, not %s" % (label, text, value)
        return None

    def metres_per(self, uom):
        """Metres per unit of a length unit, as an exact ratio (b, c)."""
        row = self.units.get(uom)
        if not row or row["UNIT_OF_MEAS_TYPE"] != "length" or row["TARGET_UOM_CODE"] != "9001":
            raise Skip("unit unknown")
        if not row["FACTOR_B"].strip() or not row["FACTOR_C"].strip():
            raise Skip("unit unknown")
        return num(row["FACTOR_B"]), num(row["FACTOR_C"])

    def degrees(self, text, uom):
        if uom == "9110":
            return dms_to_degrees(text)
        if uom not in DEGREES_PER_UNIT:
            raise Skip("unit unknown")
        return num(text) * DEGREES_PER_UNIT[uom]


def ellipsoid_tokens(ds, code):
    row = ds.ellipsoids[code]
    b, c = ds.metres_per(row["UOM_CODE"])
    scale = b / c
    a = num(row["SEMI_MAJOR_AXIS"]) * scale
    if row["INV_FLATTENING"].strip():
        kind, second = "rf", num(row["INV_FLATTENING"])
    elif row["SEMI_MINOR_AXIS"].strip():
        kind, second = "b", num(row["SEMI_MINOR_AXIS"]) * scale
    else:
        raise Skip("ellipsoid without shape")
    if kind == "b" and second == a:
        return ["+R=" + fmt(a)], True
    key = (fmt(a), kind, fmt(second))
    if key in LIBRARY_ELLIPSOIDS:
        return ["+ellps=" + LIBRARY_ELLIPSOIDS[key]], False
    return ["+a=" + fmt(a), "+%s=%s" % (kind, fmt(second))], False


def meridian_tokens(ds, code):
    row = ds.meridians[code]
    lon = ds.degrees(row["GREENWICH_LONGITUDE"], row["UOM_CODE"])
    return [] if lon == 0 else ["+pm=" + fmt(lon)]


def helmert_of(ds, op):
    """towgs84 text of a Helmert transformation towards WGS 84, in the library's rotation sense."""
    values = ds.values[op["COORD_OP_CODE"]]
    method = op["COORD_OP_METHOD_CODE"]
    t = []
    for p in ("8605", "8606", "8607"):
        v, uom = values.get(p, ("", ""))
        if not v.strip() or uom not in METRES_PER_TRANSLATION_UNIT:
            return None
        t.append(num(v) * METRES_PER_TRANSLATION_UNIT[uom])
    if method in HELMERT_3:
        return ",".join(fmt(x) for x in t)
    r = []
    for p in ("8608", "8609", "8610"):
        v, uom = values.get(p, ("", ""))
        if not v.strip() or uom not in ARCSEC_PER_UNIT:
            return None
        r.append(num(v) * ARCSEC_PER_UNIT[uom])
    v, uom = values.get("8611", ("", ""))
    if not v.strip() or uom not in PPM_PER_UNIT:
        return None
    s = num(v) * PPM_PER_UNIT[uom]
    if method in HELMERT_CF:
        r = [-x for x in r]
    return ",".join(fmt(x) for x in t + r + [s])


def shift_table(ds):
    """towgs84 text per datum code, by the rule: among the non-deprecated Helmert transformations
    from a system of the datum to WGS 84, the one covering the datum's own area of use, else the
    best stated accuracy; ties go to the latest code."""
    datum_of = {code: r["DATUM_CODE"] for code, r in ds.crs.items() if r["DATUM_CODE"].strip()}
    candidates = defaultdict(list)
    for op in ds.ops.values():
        if op["COORD_OP_TYPE"] != "transformation" or op["DEPRECATED"] != "0":
            continue
        if op["TARGET_CRS_CODE"] not in (WGS84_GEOG, WGS84_GEOCENTRIC, WGS84_GEOG3D):
            continue
        if op["COORD_OP_METHOD_CODE"] not in HELMERT_3 | HELMERT_PV | HELMERT_CF:
            continue
        datum = datum_of.get(op["SOURCE_CRS_CODE"])
        if datum is None or datum == "6326":
            continue
        text = helmert_of(ds, op)
        if text is not None:
            candidates[datum].append((op, text))
    chosen = {}
    for datum, ops in candidates.items():
        area = ds.datums[datum]["AREA_OF_USE_CODE"] if datum in ds.datums else None

        def rank(item):
            op = item[0]
            acc = op["COORD_OP_ACCURACY"].strip()
            return (op["AREA_OF_USE_CODE"] != area, Decimal(acc) if acc else Decimal("1e9"),
                    -int(op["COORD_OP_CODE"]))
        chosen[datum] = min(ops, key=rank)[1]
    chosen["6326"] = "0,0,0"
    return chosen


class Conversion:
    """Parameter access for one conversion, angles in degrees and lengths in metres."""

    def __init__(self, ds, code, to_metre):
        self.ds, self.values, self.to_metre = ds, ds.values[code], to_metre

    def has(self, p):
        return p in self.values and self.values[p][0].strip() != ""

    def missing(self, p):
        return Skip(NOT_EXPRESSIBLE, "parameter %s is missing" % p)

    def angle(self, p):
        if not self.has(p):
            raise self.missing(p)
        return self.ds.degrees(*self.values[p])

    def scale(self, p):
        if not self.has(p):
            raise self.missing(p)
        v, uom = self.values[p]
        if uom == "9201":
            return num(v)
        if uom == "9202":
            return 1 + num(v) / 1000000
        raise Skip("unit unknown")

    def length(self, p):
        """Metres of a length parameter (false origins are read in metres by the library)."""
        if not self.has(p):
            raise self.missing(p)
        v, uom = self.values[p]
        b, c = self.ds.metres_per(uom)
        return num(v) * b / c


def tok(key, value):
    return "+%s=%s" % (key, fmt(value))


def axis_and_rf(ds, ellipsoid_code):
    """Semi-major axis in metres and inverse flattening (None for a sphere) of an ellipsoid."""
    e = ds.ellipsoids[ellipsoid_code]
    b, c = ds.metres_per(e["UOM_CODE"])
    a = num(e["SEMI_MAJOR_AXIS"]) * b / c
    rf = num(e["INV_FLATTENING"]) if e["INV_FLATTENING"].strip() else None
    if rf is None and e["SEMI_MINOR_AXIS"].strip():
        minor = num(e["SEMI_MINOR_AXIS"]) * b / c
        rf = a / (a - minor) if a != minor else None
    return a, rf


def authalic_radius(a, rf):
    """Radius in metres of the sphere of the ellipsoid's surface area: a sqrt(qp / 2), with
    qp = 1 + (1 - e2) atanh(e) / e in closed form."""
    if rf is None:
        return a
    f = 1 / rf
    e2 = f * (2 - f)
    e = e2.sqrt()
    atanh_e = ((1 + e) / (1 - e)).ln() / 2
    return a * ((1 + (1 - e2) * atanh_e / e) / 2).sqrt()


def lcc_cone_constant(a, rf, lat_1, lat_2):
    """Cone constant n of a secant Lambert conformal conic (degrees in), by the library's formulas:
    ln(m1 / m2) / ln(t1 / t2)."""
    f = 1.0 / float(rf) if rf else 0.0
    es = f * (2.0 - f)
    e = math.sqrt(es)

    def m(phi):
        return math.cos(phi) / math.sqrt(1.0 - es * math.sin(phi) ** 2)

    def t(phi):
        s = math.sin(phi)
        return math.tan(0.5 * (math.pi / 2 - phi)) / ((1.0 - e * s) / (1.0 + e * s)) ** (0.5 * e)

    p1, p2 = math.radians(float(lat_1)), math.radians(float(lat_2))
    return math.log(m(p1) / m(p2)) / math.log(t(p1) / t(p2))


def polar_rho_f(a, rf, lat_c):
    """Radius in metres of the standard parallel lat_c (degrees) on the polar stereographic plane:
    a m_c, with m_c = cos / sqrt(1 - e2 sin2)."""
    f = 1.0 / float(rf) if rf else 0.0
    es = f * (2.0 - f)
    phi = math.radians(float(lat_c))
    return float(a) * math.cos(phi) / math.sqrt(1.0 - es * math.sin(phi) ** 2)


def projection_tokens(ds, conv_code, method, unit_uom, ellipsoid_code, is_sphere):
    """Projection id and parameters of a conversion, or Skip."""
    b, c = ds.metres_per(unit_uom)
    cv = Conversion(ds, conv_code, b / c)
    fe = lambda: tok("x_0", cv.length("8806"))
    fn = lambda: tok("y_0", cv.length("8807"))
    if method == "9807":
        return ["+vorn=etmerc", tok("lat_0", cv.angle("8801")), tok("lon_0", cv.angle("8802")),
                tok("k_0", cv.scale("8805")), fe(), fn()]
    if method == "9808":
        # Westing and southing: the negated false origin, then both axes reversed.
        return ["+vorn=etmerc", tok("lat_0", cv.angle("8801")), tok("lon_0", cv.angle("8802")),
                tok("k_0", cv.scale("8805")), tok("x_0", -cv.length("8806")), tok("y_0", -cv.length("8807")),
                "+axis=wsu"]
    if method == "9801":
        lat0 = cv.angle("8801")
        return ["+vorn=lcc", tok("lat_1", lat0), tok("lat_0", lat0), tok("lon_0", cv.angle("8802")),
                tok("k_0", cv.scale("8805")), fe(), fn()]
    if method == "9826":
        lat0 = cv.angle("8801")
        return ["+vorn=lcc", tok("lat_1", lat0), tok("lat_0", lat0), tok("lon_0", cv.angle("8802")),
                tok("k_0", cv.scale("8805")), tok("x_0", -cv.length("8806")), fn(), "+axis=wnu"]
    if method == "9802":
        return ["+vorn=lcc", tok("lat_0", cv.angle("8821")), tok("lon_0", cv.angle("8822")),
                tok("lat_1", cv.angle("8823")), tok("lat_2", cv.angle("8824")),
                tok("x_0", cv.length("8826")), tok("y_0", cv.length("8827"))]
    if method == "9822":
        return ["+vorn=aea", tok("lat_0", cv.angle("8821")), tok("lon_0", cv.angle("8822")),
                tok("lat_1", cv.angle("8823")), tok("lat_2", cv.angle("8824")),
                tok("x_0", cv.length("8826")), tok("y_0", cv.length("8827"))]
    if method == "9806":
        return ["+vorn=cass", tok("lat_0", cv.angle("8801")), tok("lon_0", cv.angle("8802")), fe(), fn()]
    if method == "9818":
        return ["+vorn=poly", tok("lat_0", cv.angle("8801")), tok("lon_0", cv.angle("8802")), fe(), fn()]
    if method == "9820" or (method == "1027" and is_sphere):
        return ["+vorn=laea", tok("lat_0", cv.angle("8801")), tok("lon_0", cv.angle("8802")), fe(), fn()]
    if method == "9809":
        return ["+vorn=sterea", tok("lat_0", cv.angle("8801")), tok("lon_0", cv.angle("8802")),
                tok("k_0", cv.scale("8805")), fe(), fn()]
    if method == "9810":
        lat0 = cv.angle("8801")
        if abs(lat0) != 90:
            raise Skip(NOT_EXPRESSIBLE, "the library's stere takes variant A at a pole only")
        return ["+vorn=stere", tok("lat_0", lat0), tok("lon_0", cv.angle("8802")),
                tok("k_0", cv.scale("8805")), fe(), fn()]
    if method in ("9829", "9830"):
        lat_ts = cv.angle("8832")
        if lat_ts == 0 or abs(lat_ts) >= 90:
            raise Skip(NOT_EXPRESSIBLE, "a standard parallel at the equator or a pole")
        pole = 90 if lat_ts > 0 else -90
        out = ["+vorn=stere", tok("lat_0", pole), tok("lat_ts", lat_ts), tok("lon_0", cv.angle("8833"))]
        if method == "9829":
            return out + [fe(), fn()]
        # The false origin lies where the standard parallel meets the meridian of origin.
        a, rf = axis_and_rf(ds, ellipsoid_code)
        rho_f = Decimal(repr(polar_rho_f(a, rf, lat_ts)))
        y0 = cv.length("8827") + (rho_f if pole > 0 else -rho_f)
        return out + [tok("x_0", cv.length("8826")), tok("y_0", y0)]
    if method == "9815" and cv.angle("8813") == 90 and cv.angle("8814") == 90:
        # Variant B with the initial line at 90 degrees is the Swiss oblique Mercator. omerc would
        # place its central meridian through asin of a value at 1, off by up to 1e-8 radians.
        return ["+vorn=somerc", tok("lat_0", cv.angle("8811")), tok("lon_0", cv.angle("8812")),
                tok("k_0", cv.scale("8815")), tok("x_0", cv.length("8816")), tok("y_0", cv.length("8817"))]
    if method in ("9812", "9815"):
        out = ["+vorn=omerc", tok("lat_0", cv.angle("8811")), tok("lonc", cv.angle("8812")),
               tok("alpha", cv.angle("8813")), tok("gamma", cv.angle("8814")), tok("k_0", cv.scale("8815"))]
        if method == "9812":
            return out + [fe(), fn(), "+no_uoff"]
        return out + [tok("x_0", cv.length("8816")), tok("y_0", cv.length("8817"))]
    if method in ("9819", "1041"):
        # The library's Krovak holds the grid's fixed constants; other values cannot be expressed.
        fixed = abs(cv.angle("1036") - KROVAK_CONE_AXIS_COLATITUDE) < Decimal("1e-9")
        if not fixed or cv.angle("8818") != Decimal("78.5") or ellipsoid_code != "7004":
            raise Skip(NOT_EXPRESSIBLE, "a cone or ellipsoid other than the one the library's krovak holds")
        if cv.length("8806") != 0 or cv.length("8807") != 0:
            raise Skip(NOT_EXPRESSIBLE, "a false origin, which the library's krovak does not turn with its axes")
        out = ["+vorn=krovak", tok("lat_0", cv.angle("8811")), tok("lon_0", cv.angle("8833")),
               tok("k", cv.scale("8819"))]
        return out + (["+czech"] if method == "9819" else [])
    if method == "1051":
        # Michigan: the ellipsoid scaled by K multiplies both cone radii, as k_0 does.
        return ["+vorn=lcc", tok("lat_0", cv.angle("8821")), tok("lon_0", cv.angle("8822")),
                tok("lat_1", cv.angle("8823")), tok("lat_2", cv.angle("8824")), tok("k_0", cv.scale("1038")),
                tok("x_0", cv.length("8826")), tok("y_0", cv.length("8827"))]
    if method == "9803":
        # Belgium: theta - 29.2985" is n (lambda - lon_0) with the meridian moved by 29.2985" / n.
        lat_1, lat_2 = cv.angle("8823"), cv.angle("8824")
        a, rf = axis_and_rf(ds, ellipsoid_code)
        lon_0 = cv.angle("8822") + BELGIUM_ROTATION / Decimal(repr(lcc_cone_constant(a, rf, lat_1, lat_2)))
        return ["+vorn=lcc", tok("lat_0", cv.angle("8821")), tok("lon_0", lon_0), tok("lat_1", lat_1),
                tok("lat_2", lat_2), tok("x_0", cv.length("8826")), tok("y_0", cv.length("8827"))]
    if method == "1102":
        # 1SP variant B: the cone of the natural origin's parallel, the false origin elsewhere.
        return ["+vorn=lcc", tok("lat_1", cv.angle("8801")), tok("lat_0", cv.angle("8821")),
                tok("lon_0", cv.angle("8822")), tok("k_0", cv.scale("8805")),
                tok("x_0", cv.length("8826")), tok("y_0", cv.length("8827"))]
    if method == "9817":
        # Near-conformal: the cubic series along the meridian is lcca's own.
        if cv.angle("8801") == 0:
            raise Skip(NOT_EXPRESSIBLE, "an origin on the equator, where the library's lcca has no cone")
        return ["+vorn=lcca", tok("lat_0", cv.angle("8801")), tok("lon_0", cv.angle("8802")),
                tok("k_0", cv.scale("8805")), fe(), fn()]
    if method in ("9827", "9828"):
        out = ["+vorn=bonne", tok("lat_1", cv.angle("8801")), tok("lon_0", cv.angle("8802"))]
        if method == "9827":
            return out + [fe(), fn()]
        return out + [tok("x_0", -cv.length("8806")), tok("y_0", -cv.length("8807")), "+axis=wsu"]
    if method == "9804":
        if cv.has("8801") and cv.angle("8801") != 0:
            raise Skip(NOT_EXPRESSIBLE, "a natural origin off the equator")
        return ["+vorn=merc", tok("lon_0", cv.angle("8802")), tok("k_0", cv.scale("8805")), fe(), fn()]
    if method == "9805":
        return ["+vorn=merc", tok("lat_ts", cv.angle("8823")), tok("lon_0", cv.angle("8802")), fe(), fn()]
    if method == "9835" or (method == "9834" and is_sphere):
        return ["+vorn=cea", tok("lat_ts", cv.angle("8823")), tok("lon_0", cv.angle("8802")), fe(), fn()]
    if method == "1029" or (method == "1028" and is_sphere):
        lat0 = [tok("lat_0", cv.angle("8801"))] if cv.has("8801") else []
        return ["+vorn=eqc", tok("lat_ts", cv.angle("8823"))] + lat0 + [tok("lon_0", cv.angle("8802")), fe(), fn()]
    if method == "9811":
        fixed = (cv.angle("8801") == -41 and cv.angle("8802") == 173 and cv.length("8806") == 2510000
                 and cv.length("8807") == 6023150 and ellipsoid_code == "7022")
        if not fixed:
            raise Skip(NOT_EXPRESSIBLE, "the library's nzmg holds the grid's own origin and ellipsoid only")
        # The grid fixes these itself; they are written so the definition reads complete.
        return ["+vorn=nzmg", "+lat_0=-41", "+lon_0=173", "+x_0=2510000", "+y_0=6023150"]
    if method == "9831":
        return ["+vorn=aeqd", "+guam", tok("lat_0", cv.angle("8801")), tok("lon_0", cv.angle("8802")), fe(), fn()]
    raise Skip(NOT_EXPRESSIBLE, METHOD_REASONS.get(method, "not among the methods the generator maps"))


# Spherical forms of equal-area methods (azimuthal, cylindrical): on an ellipsoidal datum they
# take the sphere of the ellipsoid's area.
SPHERICAL_EQUAL_AREA = {"1027", "9834"}


def spherical_on_ellipsoid(ds, conv_code, method, uom, datum, pm):
    """Tokens of a spherical method applied to an ellipsoidal datum's latitudes and longitudes as
    they are: the sphere of the semi-major axis (Pseudo-Mercator) or of the ellipsoid's area (the
    equal-area forms). The figure is a sphere, so no datum stage is written: the library would
    take the sphere's geocentric coordinates for the ellipsoid's."""
    cv = Conversion(ds, conv_code, 1)
    a, rf = axis_and_rf(ds, datum["ELLIPSOID_CODE"])
    origin = [tok("x_0", cv.length("8806")), tok("y_0", cv.length("8807"))]
    if method == "1024":
        toks = ["+vorn=merc", tok("a", a), tok("b", a), "+lat_ts=0", tok("lon_0", cv.angle("8802")), "+k=1"]
    elif method == "1027":
        toks = ["+vorn=laea", tok("lat_0", cv.angle("8801")), tok("lon_0", cv.angle("8802")),
                tok("R", authalic_radius(a, rf))]
    else:
        toks = ["+vorn=cea", tok("lat_ts", cv.angle("8823")), tok("lon_0", cv.angle("8802")),
                tok("R", authalic_radius(a, rf))]
    return toks + origin + pm + unit_tokens(ds, uom) + ["+no_defs"]


def unit_tokens(ds, uom):
    b, c = ds.metres_per(uom)
    ratio = b / c
    if ratio in LIBRARY_UNITS:
        return ["+units=" + LIBRARY_UNITS[ratio]]
    if c == 1:
        return ["+to_meter=" + fmt(b)]
    return ["+to_meter=%s/%s" % (fmt(b), fmt(c))]


def projected_unit(ds, conv_code, method):
    """The unit of a conversion's false easting and northing (whichever pair the method has)."""
    values = ds.values[conv_code]
    for pair in (("8806", "8807"), ("8826", "8827"), ("8816", "8817")):
        if pair[0] in values and pair[1] in values:
            ue, un = values[pair[0]][1], values[pair[1]][1]
            if ue != un or not ue:
                raise Skip("unit unknown")
            return ue
    raise Skip("unit unknown")


def definition(ds, code, shifts):
    """Definition tokens of one system, and whether it carries a datum shift."""
    row = ds.crs[code]
    kind = row["COORD_REF_SYS_KIND"]
    if kind == PROJECTED:
        base = ds.crs.get(row["SOURCE_GEOGCRS_CODE"])
        if base is None:
            raise Skip("base system missing")
        datum_code = base["DATUM_CODE"]
    else:
        datum_code = row["DATUM_CODE"]
    datum = ds.datums.get(datum_code)
    if datum is None or datum["DATUM_TYPE"] != "geodetic":
        raise Skip("datum not geodetic")
    ell_tokens, is_sphere = ellipsoid_tokens(ds, datum["ELLIPSOID_CODE"])
    pm = meridian_tokens(ds, datum["PRIME_MERIDIAN_CODE"])
    shift = shifts.get(datum_code)
    if kind in (GEOG2D, GEOG3D):
        # A geographic 3D system is its 2D one with the ellipsoidal height in metres, which the
        # library's geographic coordinates carry as the third value.
        head, units = ["+vorn=longlat"], []
    elif kind == GEOCENTRIC:
        head, units = ["+vorn=geocent"], ["+units=m"]
    else:
        conv = ds.ops.get(row["PROJECTION_CONV_CODE"])
        if conv is None:
            raise Skip(NOT_EXPRESSIBLE, "the conversion is missing")
        method = conv["COORD_OP_METHOD_CODE"]
        uom = projected_unit(ds, conv["COORD_OP_CODE"], method)
        if method == "1024" or (method in SPHERICAL_EQUAL_AREA and not is_sphere):
            return spherical_on_ellipsoid(ds, conv["COORD_OP_CODE"], method, uom, datum, pm), False
        head = projection_tokens(ds, conv["COORD_OP_CODE"], method, uom, datum["ELLIPSOID_CODE"], is_sphere)
        units = unit_tokens(ds, uom)
    toks = head + ell_tokens + ([("+towgs84=" + shift)] if shift else []) + pm + units + ["+no_defs"]
    return toks, bool(shift)


def generate(ds):
    shifts = shift_table(ds)
    sections, skipped, without_shift = [], Counter(), 0
    methods_skipped, not_written = defaultdict(list), defaultdict(list)
    for code in sorted(ds.crs, key=int):
        row = ds.crs[code]
        kind = row["COORD_REF_SYS_KIND"]
        if row["DEPRECATED"] != "0":
            not_written["deprecated in the dataset"].append(code)
            continue
        if kind not in (GEOG2D, GEOG3D, GEOCENTRIC, PROJECTED):
            not_written["%s %s system" % ("an" if kind[:1] in "aeiou" else "a", kind)].append(code)
            continue
        try:
            toks, shifted = definition(ds, code, shifts)
        except Skip as why:
            skipped[str(why)] += 1
            if str(why) == NOT_EXPRESSIBLE and row["COORD_REF_SYS_KIND"] == PROJECTED:
                conv = ds.ops.get(row["PROJECTION_CONV_CODE"])
                m = conv["COORD_OP_METHOD_CODE"] if conv else ""
                methods_skipped[("%s %s" % (m, ds.methods.get(m, "?")), why.detail)].append(code)
            continue
        if not shifted:
            without_shift += 1
        name = " ".join(row["COORD_REF_SYS_NAME"].split())
        sections.append((code, name, toks))
    return sections, skipped, without_shift, methods_skipped, not_written


def dataset_version(directory):
    """The dataset's version as its README states it ("version 10.019"), or None."""
    try:
        with open(os.path.join(directory, "README.md"), encoding="utf-8") as f:
            found = re.search(r"\bversion (\d+(?:\.\d+)+)\b", f.read())
    except OSError:
        return None
    return found.group(1) if found else None


def render(sections, report, version):
    out = io.StringIO()
    out.write("# Coordinate systems by EPSG code, for +init=epsg:CODE; written by scripts/epsg_generate.py.\n"
              "# Source: EPSG Geodetic Parameter Dataset, IOGP, version %s (epsg.org).\n"
              "# This file is derived from the dataset and is not the dataset itself: it holds this\n"
              "# library's definitions of the dataset's systems, one section per code.\n"
              "# Axis order is the library's: easting (or longitude, or westing where the system is\n"
              "# westing/southing) first, whatever the dataset's coordinate system states.\n"
              "# towgs84: from the datum's Helmert transformation to WGS 84 covering the datum's own\n"
              "# area, else the most accurate; rotations in the position-vector sense. Spherical\n"
              "# methods on an ellipsoidal datum (Pseudo-Mercator, the spherical equal-area forms) take\n"
              "# its latitudes as they are and carry no datum shift.\n" % version)
    for line in report:
        out.write(("# " + line).rstrip() + "\n")
    for code, name, toks in sections:
        out.write("# %s\n<%s> %s <>\n" % (name, code, " ".join(toks)))
    return out.getvalue()


def report_lines(sections, skipped, without_shift, methods_skipped, not_written, with_codes):
    """The coverage report; with_codes adds under each group of systems left out the line
    "    codes: ..." naming them (the file's header has them, for the tool's messages)."""
    lines = ["sections written: %d" % len(sections), "written without a datum shift: %d" % without_shift]

    def codes(group):
        if with_codes:
            lines.append("    codes: " + " ".join(group))

    for why, n in sorted(skipped.items()):
        lines.append("skipped, %s: %d" % (why, n))
    for (m, why), group in sorted(methods_skipped.items(), key=lambda kv: (-len(kv[1]), kv[0])):
        lines.append("  method %s: %d (%s)" % (m, len(group), why))
        codes(group)
    for why, group in sorted(not_written.items(), key=lambda kv: (-len(kv[1]), kv[0])):
        lines.append("not written, %s: %d" % (why, len(group)))
        codes(group)
    return lines


def write_whole(path, text):
    """Writes text to path through a temporary file beside it, so a failed run leaves the old file."""
    directory = os.path.dirname(os.path.abspath(path))
    fd, tmp = tempfile.mkstemp(prefix=".epsg_generate.", dir=directory)
    try:
        with os.fdopen(fd, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


def main(argv):
    if len(argv) not in (3, 4) or (len(argv) == 4 and argv[3] != "--check"):
        sys.stderr.write("usage: epsg_generate.py DATASET_DIR OUTPUT [--check]\n")
        return 2
    dataset, output, check = argv[1], argv[2], len(argv) == 4
    if not os.path.isfile(os.path.join(dataset, "coordinate-reference-system.csv")):
        sys.stderr.write("epsg_generate: %s holds no coordinate-reference-system.csv\n" % dataset)
        return 2
    out_dir = os.path.dirname(os.path.abspath(output))
    if not check:
        # A path such as "$DIR/epsg" with DIR unset names the filesystem root: never write there.
        if os.path.dirname(out_dir) == out_dir:
            sys.stderr.write("epsg_generate: refusing to write %s at the filesystem root (an empty "
                             "variable in the path?)\n" % output)
            return 2
        if not os.path.isdir(out_dir) or os.path.isdir(output):
            sys.stderr.write("epsg_generate: cannot write %s: %s\n" % (
                output, "it is a directory" if os.path.isdir(output) else "no such directory"))
            return 2
    version = dataset_version(dataset)
    if version is None:
        sys.stderr.write("epsg_generate: %s/README.md does not state the dataset's version\n" % dataset)
        return 2
    ds = Dataset(dataset)
    rounded = ds.rounded_probe()
    if rounded:
        sys.stderr.write("epsg_generate: the dataset's numbers are rounded (%s); refusing to write "
                         "definitions from it\n" % rounded)
        return 3
    counts = generate(ds)
    text = render(counts[0], report_lines(*counts, with_codes=True), version)
    for line in report_lines(*counts, with_codes=False):
        print(line)
    if check:
        try:
            with open(output, encoding="utf-8", newline="") as f:
                current = f.read()
        except OSError:
            current = None
        if current != text:
            sys.stderr.write("epsg_generate: %s differs from what the dataset generates\n" % output)
            return 1
        return 0
    write_whole(output, text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
