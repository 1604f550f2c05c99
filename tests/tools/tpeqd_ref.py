#!/usr/bin/env python3
"""Reference values of the two-point equidistant map on the unit sphere, from its definition.

A point's distances z1, z2 to the two control points are kept: with the controls at (-z0/2, 0)
and (z0/2, 0), x = (z1^2 - z2^2) / (2 z0) and y = +-sqrt(z1^2 - (x + z0/2)^2), positive on the left
of the great circle run from the first control to the second. Distances are great-circle
distances (atan2 of the cross and dot products of unit vectors), all at 50 digits, so the
references hold where double-precision formulas cancel: at the controls, next to them, and on and
beside the great circle through them.

Run: python3 tests/tools/tpeqd_ref.py   (prints the table pasted into tests/oblique_test.cpp)
"""
from mpmath import mp, mpf, sin, cos, atan2, sqrt, radians, asin

mp.dps = 50
LAT1, LON1, LAT2, LON2 = 40, -10, 50, 20


def vec(lon, lat):
    lon, lat = radians(lon), radians(lat)
    return [cos(lat) * cos(lon), cos(lat) * sin(lon), sin(lat)]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def dist(a, b):
    c = cross(a, b)
    return atan2(sqrt(dot(c, c)), dot(a, b))


C1, C2 = vec(mpf(LON1), mpf(LAT1)), vec(mpf(LON2), mpf(LAT2))
Z0 = dist(C1, C2)
N = cross(C1, C2)


def tpeqd(lon, lat):
    p = vec(lon, lat)
    z1, z2 = dist(p, C1), dist(p, C2)
    x = (z1 * z1 - z2 * z2) / (2 * Z0)
    y2 = z1 * z1 - (x + Z0 / 2) ** 2
    y = sqrt(y2) if y2 > 0 else mpf(0)
    return x, (y if dot(p, N) >= 0 else -y)


def along(t, off):
    """The point at fraction t of the way from the first control to the second (beyond for t
    outside [0, 1]), moved `off` radians to the left of the great circle; degrees."""
    n = [c / sqrt(dot(N, N)) for c in N]
    e = [c / sqrt(dot(C1, C1)) for c in C1]
    f = cross(n, e)
    a = t * Z0
    q = [cos(a) * e[i] + sin(a) * f[i] for i in range(3)]
    q = [cos(off) * q[i] + sin(off) * n[i] for i in range(3)]
    lat = asin(q[2])
    lon = atan2(q[1], q[0])
    return lon * 180 / mp.pi, lat * 180 / mp.pi


def main():
    print("// tpeqd +R=1 +lat_1=%d +lon_1=%d +lat_2=%d +lon_2=%d: lon, lat (degrees), x, y." % (LAT1, LON1, LAT2, LON2))
    pts = [(mpf(LON1), mpf(LAT1)), (mpf(LON2), mpf(LAT2))]
    for t, off in [(0, mpf("1.5e-7")), (0, mpf("-1.5e-7")), (1, mpf("1e-9")), (mpf("1e-8"), 0), (mpf("-2e-8"), mpf("3e-8")),
                   (mpf("0.5"), 0), (mpf("0.3"), mpf("1e-7")), (mpf("0.7"), mpf("-2e-6")), (mpf("1.4"), mpf("1e-7")),
                   (mpf("-0.6"), mpf("-1e-7")), (mpf("0.5"), mpf("0.4"))]:
        pts.append(along(t, off))
    for lon, lat in pts:
        # The table's degrees are the doubles the test passes; the reference is for exactly those.
        lon, lat = mpf(float(lon)), mpf(float(lat))
        x, y = tpeqd(lon, lat)
        print("{%s, %s, %s, %s}," % (mp.nstr(lon, 17), mp.nstr(lat, 17), mp.nstr(x, 17), mp.nstr(y, 17)))


if __name__ == "__main__":
    main()
