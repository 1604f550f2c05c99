#!/usr/bin/env python3
"""Reference points at 50 digits for the floor kernels of bench/projections/, which the projection
benchmark checks at start-up before it measures anything.

Each row's points are on the unit earth as the kernels take them: longitude from the central
meridian and latitude in radians (doubles, taken exactly), x and y with the scale factor applied
and no false origin. Exact mappings: the isometric latitude for Mercator, the Lambert conformal
conic and the polar stereographic; the authalic latitude for the oblique Lambert equal-area;
the exact transverse Mercator of tests/tools/tmerc_ref.py for tmerc, etmerc and utm (tmerc's
series is checked within its own truncation); Mollweide's equation solved at 50 digits.

Run: cd tests/tools && python3 bench_floor_ref.py > ../../bench/floor_references.h
"""
import mpmath as mp

import geocent_ref
import tmerc_ref

mp.mp.dps = 50
tmerc_ref.mp.mp.dps = 50

F = 1 / mp.mpf("298.257223563")
WGS84_E = mp.sqrt(F * (2 - F))
FG = 1 / mp.mpf("298.257222101")
GRS80_E = mp.sqrt(FG * (2 - FG))


def rad(d):
    return mp.mpf(float(mp.radians(mp.mpf(d))))  # the double the kernels get


def psi(phi, e):
    s = mp.sin(phi)
    return mp.atanh(s) - e * mp.atanh(e * s)


def ts(phi, e):
    return mp.exp(-psi(phi, e))


def m(phi, e):
    return mp.cos(phi) / mp.sqrt(1 - e * e * mp.sin(phi) ** 2)


def q(phi, e):
    s = mp.sin(phi)
    return (1 - e * e) * (s / (1 - e * e * s * s) + mp.atanh(e * s) / e)


def merc(lam, phi):
    return lam, psi(phi, WGS84_E)


def merc_s(lam, phi):
    return lam, mp.log(mp.tan(mp.pi / 4 + phi / 2))


def lcc(lam, phi):
    e, p1, p2, p0 = WGS84_E, mp.radians(33), mp.radians(45), mp.radians(39)
    n = mp.log(m(p1, e) / m(p2, e)) / mp.log(ts(p1, e) / ts(p2, e))
    c = m(p1, e) / (n * ts(p1, e) ** n)
    rho, rho0 = c * ts(phi, e) ** n, c * ts(p0, e) ** n
    return rho * mp.sin(n * lam), rho0 - rho * mp.cos(n * lam)


def stere_with(akm1):
    def fwd(lam, phi):
        r = akm1 * ts(phi, WGS84_E)
        return r * mp.sin(lam), -r * mp.cos(lam)
    return fwd


def stere_akm1_ts(phits):
    e = WGS84_E
    return mp.cos(phits) / ts(phits, e) / mp.sqrt(1 - (e * mp.sin(phits)) ** 2)


def ups_akm1():
    e = WGS84_E
    return 2 * mp.mpf("0.994") / mp.sqrt((1 + e) ** (1 + e) * (1 - e) ** (1 - e))


def laea(lam, phi):
    e, p0 = GRS80_E, mp.radians(52)
    qp = q(mp.pi / 2, e)
    rq = mp.sqrt(qp / 2)
    b1 = mp.asin(q(p0, e) / qp)
    D = m(p0, e) / (rq * mp.cos(b1))
    b = mp.asin(q(phi, e) / qp)
    B = rq * mp.sqrt(2 / (1 + mp.sin(b1) * mp.sin(b) + mp.cos(b1) * mp.cos(b) * mp.cos(lam)))
    return B * D * mp.cos(b) * mp.sin(lam), B / D * (mp.cos(b1) * mp.sin(b) - mp.sin(b1) * mp.cos(b) * mp.cos(lam))


def tm(k0):
    def fwd(lam, phi):
        x, y = tmerc_ref.forward(phi, lam, WGS84_E)
        return k0 * x, k0 * y
    return fwd


def moll(lam, phi):
    """theta + sin theta = pi sin phi (for 2 theta), x = 2 sqrt(2) / pi lam cos theta, y = sqrt(2) sin theta."""
    if phi == 0:
        t = mp.mpf(0)
    else:
        k = mp.pi * mp.sin(abs(phi))
        t = mp.findroot(lambda v: v + mp.sin(v) - k, (mp.mpf(0), mp.pi), solver="illinois", tol=mp.mpf(10) ** -45)
        t = t if phi > 0 else -t
    th = t / 2
    return 2 * mp.sqrt(2) / mp.pi * lam * mp.cos(th), mp.sqrt(2) * mp.sin(th)


# name, mapping, tolerance of the forward (unit lengths) and of the inverse (radians), points
# (longitude, latitude in degrees).
ROWS = [
    ("merc", merc, 1e-15, 1e-15, [(0, 0), (-170, -60), (33.3, 1e-6), (120, 45), (179, 70), (5, 85)]),
    ("merc_s", merc_s, 1e-15, 1e-15, [(0, 0), (-170, -60), (33.3, 1e-6), (120, 45), (179, 70)]),
    ("lcc", lcc, 1e-15, 1e-15, [(0, 39), (-30, 20), (12.5, 33), (29, 60), (-7.25, 45.5)]),
    ("stere", stere_with(stere_akm1_ts(mp.radians(70))), 1e-15, 1e-15, [(0, 87), (-170, 33), (45, 70), (100.5, 60), (179, 89.9)]),
    ("ups", stere_with(ups_akm1()), 1e-15, 1e-15, [(0, 88.5), (-170, 61.5), (45, 70), (100.5, 80), (179, 89.9)]),
    ("laea", laea, 1e-15, 1e-15, [(0.5, 52.5), (-80, 20.5), (40, 83.5), (79, 30), (-5.5, 60)]),
    # The series in the longitude: its truncation at 3 degrees from the central meridian.
    ("tmerc", tm(mp.mpf("0.9996")), 2e-12, 2e-12, [(0, 0), (-3, -60), (2.5, 10), (3, 45), (-1, 70)]),
    ("etmerc", tm(mp.mpf("0.9996")), 3.2e-16, 3.2e-16, [(0, 0), (-3, -60), (2.5, 10), (3, 45), (-1, 70)]),
    ("utm", tm(mp.mpf("0.9996")), 3.2e-16, 3.2e-16, [(0, 0), (-3, -60), (2.5, 10), (3, 45), (-1, 70)]),
    ("moll", moll, 1e-14, 1e-15, [(0, 0), (-170, -60), (33.3, 1e-6), (120, 45), (179, 80), (10, 81)]),
]


GEOCENT = [(0, 0, 0), (30, 3, 100), (-45.5, 170, -5000), (70, -10, 1000), (89.9, 20, 3e5), (12, 45, 3.6e7), (-60, -100, 1e9)]


def geocentric(lat, lon, h):
    """The doubles nearest X, Y, Z of a geodetic point on the library's WGS84 record."""
    e2, a = geocent_ref.E2, geocent_ref.A
    phi, lam = mp.radians(lat), mp.radians(lon)
    N = a / mp.sqrt(1 - e2 * mp.sin(phi) ** 2)
    return (float((N + h) * mp.cos(phi) * mp.cos(lam)), float((N + h) * mp.cos(phi) * mp.sin(lam)),
            float((N * (1 - e2) + h) * mp.sin(phi)))


def main():
    print("// Generated by tests/tools/bench_floor_ref.py: 50-digit reference points of the floor kernels,")
    print("// unit earth, {longitude from the central meridian, latitude, x, y}.")
    print("namespace vorn_bench {")
    print("")
    for name, fn, tf, ti, pts in ROWS:
        print("const FloorPoint kRef_%s[] = {" % name)
        for lon, lat in pts:
            lam, phi = rad(lon), rad(lat)
            x, y = fn(lam, phi)
            print("    {%r, %r, %s, %s}," % (float(lam), float(phi), mp.nstr(x, 20), mp.nstr(y, 20)))
        print("};")
    print("")
    print("const FloorReference kFloorReferences[] = {")
    for name, fn, tf, ti, pts in ROWS:
        print("    {\"%s\", kRef_%s, sizeof kRef_%s / sizeof kRef_%s[0], %r, %r}," % (name, name, name, name, tf, ti))
    print("};")
    print("")
    print("// Geocentric X, Y, Z (m) on WGS84 and the exact latitude (rad) and height (m), from")
    print("// tests/tools/geocent_ref.py's solver: near the surface, in orbit and far out.")
    print("const GeocentricPoint kGeocentRef[] = {")
    for lat, lon, h in GEOCENT:
        X, Y, Z = geocentric(lat, lon, h)
        phi, hh = geocent_ref.solve(X, Y, Z)
        print("    {%r, %r, %r, %s, %s}," % (X, Y, Z, mp.nstr(phi, 20), mp.nstr(hh, 20)))
    print("};")
    print("")
    print("}  // namespace vorn_bench")


if __name__ == "__main__":
    main()
