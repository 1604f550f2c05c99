#!/usr/bin/env python3
"""High-precision references for tests/datum_test.cpp: geodetic <-> geocentric conversion, Helmert
shifts in the library's rotation convention, and a datum change through geocentric space.

Geodetic to geocentric is the closed form
    X = (N + h) cos(phi) cos(lam),  Y = (N + h) cos(phi) sin(lam),  Z = (N (1 - e^2) + h) sin(phi),
    N = a / sqrt(1 - e^2 sin^2 phi).
The inverse is solved independently of the library's iteration: with p = hypot(X, Y), the latitude
is the root of  (p sin(phi) - Z cos(phi) - e^2 N(phi) sin(phi) cos(phi)) / a = 0  (secant steps at
50 digits, started from the latitude of the point on a sphere scaled by 1 - e^2), and h = p cos(phi) + Z sin(phi) - a sqrt(1 - e^2 sin^2 phi), valid at every latitude.
On the polar axis (p / a below 1e-12) the longitude is 0 by definition.

The seven-parameter shift towards WGS84 is  X' = m (X - rz Y + ry Z) + dx  (and its two companions);
the reverse is the transposed rotation after removing the translation and scale, so there and back
leaves a residual of second order in the rotations, which is printed exactly.

Inputs are doubles (printed with repr, so C++ reads the same values); outputs are exact values of
those inputs, printed with 20 significant digits.

Run: python3 tests/tools/datum_ref.py   (prints the tables pasted into tests/datum_test.cpp)
"""
import mpmath as mp

mp.mp.dps = 50

WGS84_A = mp.mpf(6378137)
WGS84_ES = mp.mpf(1) / mp.mpf("298.257223563") * (2 - mp.mpf(1) / mp.mpf("298.257223563"))
# The squared eccentricity as the library's WGS84 object holds it (the nearest double of the above).
WGS84_ES_D = float(WGS84_ES)
SEC_TO_RAD = mp.mpf("4.84813681109536e-06")


def d(x):
    return float(x)


def fmt(x):
    return mp.nstr(mp.mpf(x), 20, strip_zeros=False, min_fixed=-mp.inf, max_fixed=mp.inf) if x != 0 else "0.0"


def geocentric(lat, lon, h, a, es):
    lat, lon, h = mp.mpf(lat), mp.mpf(lon), mp.mpf(h)
    n = a / mp.sqrt(1 - es * mp.sin(lat) ** 2)
    return ((n + h) * mp.cos(lat) * mp.cos(lon), (n + h) * mp.cos(lat) * mp.sin(lon),
            (n * (1 - es) + h) * mp.sin(lat))


def geodetic(x, y, z, a, es):
    x, y, z = mp.mpf(x), mp.mpf(y), mp.mpf(z)
    p = mp.sqrt(x * x + y * y)
    if p / a < mp.mpf("1e-12"):
        lat = mp.pi / 2 if z >= 0 else -mp.pi / 2
        lon = mp.mpf(0)
    else:
        lon = mp.atan2(y, x)
        f = lambda t: (p * mp.sin(t) - z * mp.cos(t) -
                       es * a / mp.sqrt(1 - es * mp.sin(t) ** 2) * mp.sin(t) * mp.cos(t)) / a
        lat = mp.findroot(f, mp.atan2(z, p * (1 - es)), tol=mp.mpf(10) ** -80)
    h = p * mp.cos(lat) + z * mp.sin(lat) - a * mp.sqrt(1 - es * mp.sin(lat) ** 2)
    return lat, lon, h


def to_wgs84(p, X):
    dx, dy, dz, rx, ry, rz, m = p
    x, y, z = X
    return (m * (x - rz * y + ry * z) + dx, m * (rz * x + y - rx * z) + dy, m * (-ry * x + rx * y + z) + dz)


def from_wgs84(p, X):
    dx, dy, dz, rx, ry, rz, m = p
    xt, yt, zt = (X[0] - dx) / m, (X[1] - dy) / m, (X[2] - dz) / m
    return (xt + rz * yt - ry * zt, -rz * xt + yt + rx * zt, ry * xt - rx * yt + zt)


def seven(dx, dy, dz, rx, ry, rz, ppm):
    """Parameters as the definition reader leaves them: rotations in radians, scale as a factor."""
    return (mp.mpf(dx), mp.mpf(dy), mp.mpf(dz), mp.mpf(rx) * SEC_TO_RAD, mp.mpf(ry) * SEC_TO_RAD,
            mp.mpf(rz) * SEC_TO_RAD, 1 + mp.mpf(ppm) / 1000000)


def surface_points():
    lats = [-90, -89.999, -75, -60, -45, -30, -15, 0, 10, 30, 45, 60, 80, 89.9, 90]
    lons = [0, 37.5, -120.25, 179.75]
    pts = []
    for i, lat in enumerate(lats):
        for h in (-10000.0, 0.0, 10000.0):
            pts.append((d(mp.mpf(lat) * mp.pi / 180), d(mp.mpf(lons[i % 4]) * mp.pi / 180), h))
    return pts


def main():
    print("// Geodetic {lat, lon, h} on WGS84 and the exact {X, Y, Z} of those doubles.")
    for lat, lon, h in surface_points():
        X = geocentric(lat, lon, h, WGS84_A, mp.mpf(WGS84_ES_D))
        print("    {{%r, %r, %r}, {%s, %s, %s}}," % (lat, lon, h, fmt(X[0]), fmt(X[1]), fmt(X[2])))

    print("\n// Geocentric {X, Y, Z} doubles and the exact geodetic {lat, lon, h} of them on WGS84.")
    extra = [(0.0, 0.0, 6356752.314245179), (6378137.0, 0.0, 0.0), (0.0, 0.0, -6366752.314245179),
             (1000.0, -2000.0, 3000.0), (-4000000.0, 3000000.0, -2500000.0)]
    cases = [tuple(d(c) for c in geocentric(lat, lon, h, WGS84_A, mp.mpf(WGS84_ES_D)))
             for lat, lon, h in surface_points()] + extra
    for X in cases:
        lat, lon, h = geodetic(X[0], X[1], X[2], WGS84_A, mp.mpf(WGS84_ES_D))
        print("    {{%r, %r, %r}, {%s, %s, %s}}," % (X[0], X[1], X[2], fmt(lat), fmt(lon), fmt(h)))

    print("\n// Helmert shifts towards WGS84 and back: parameters (metres, arc seconds, ppm), the point, the")
    print("// shifted point and the residual of there and back (exact).")
    params = [(100.0, -50.5, 20.25, 0, 0, 0, 0), (-446.448, 125.157, -542.06, -0.15, -0.247, -0.842, 20.489),
              (582.0, 105.0, 414.0, -1.04, -0.35, 3.08, 8.3), (0, 0, 0, 10.0, 0, 0, 0), (0, 0, 0, 0, 0, 0, -100.0)]
    X0 = (3980581.21, 97.0, 4966824.52)
    for prm in params:
        p = seven(*prm)
        W = to_wgs84(p, [mp.mpf(c) for c in X0])
        B = from_wgs84(p, W)
        print("    {{%s}, {%r, %r, %r}, {%s, %s, %s}, {%s, %s, %s}}," % (
            ", ".join(repr(float(v)) for v in prm), X0[0], X0[1], X0[2], fmt(W[0]), fmt(W[1]), fmt(W[2]),
            fmt(B[0] - X0[0]), fmt(B[1] - X0[1]), fmt(B[2] - X0[2])))

    print("\n// A datum change through geocentric space: geodetic on the International 1924 ellipsoid")
    print("// with +towgs84=-87,-98,-121,0.5,-0.3,1.2,4.5 to geodetic on WGS84 (radians, metres).")
    intl_a = mp.mpf(6378388)
    intl_f = 1 / mp.mpf(297)
    intl_es = mp.mpf(d(intl_f * (2 - intl_f)))
    p = seven(-87, -98, -121, 0.5, -0.3, 1.2, 4.5)
    for lat_deg, lon_deg, h in ((48.5, 2.25, 0.0), (-33.75, 151.0, 500.0), (70.0, -20.0, 0.0), (0.0, 0.0, 0.0)):
        lat, lon = d(mp.mpf(lat_deg) * mp.pi / 180), d(mp.mpf(lon_deg) * mp.pi / 180)
        X = geocentric(lat, lon, h, intl_a, intl_es)
        W = to_wgs84(p, X)
        la, lo, hh = geodetic(W[0], W[1], W[2], WGS84_A, mp.mpf(WGS84_ES_D))
        print("    {{%r, %r, %r}, {%s, %s, %s}}," % (lon, lat, h, fmt(lo), fmt(la), fmt(hh)))


if __name__ == "__main__":
    main()
