#!/usr/bin/env python3
"""Geocentric to geodetic at 50 digits for every kind of point: near the surface, deep inside and
within the evolute of the meridian ellipse (less than a e^2 = 43 km from the centre), on its cusps,
on the axis and the equatorial plane, far out, and at the extremes of the doubles.

The figure is the one the library's record holds for WGS84: a = 6378137 and the double
e2 = (a^2 - b^2) / a^2 computed from the double b = a sqrt(1 - es), as vorn_Set_Geocentric_Parameters
computes it (deep inside, the latitude depends on e2 to first order, so the reference must use the
record's own value).

With p = (X^2 + Y^2) / a^2 and q = (1 - e2) Z^2 / a^2, the foot of the normal through the point in
its own quadrant is (D, Z (1 - e2)) / k, D = k sqrt(p) / (k + e2), for the one root k > 0 of
    k^2 (1 - p / (k + e2)^2) = q
(g(k) = k^2 (1 - p / (k + e2)^2) rises through q once on [max(sqrt(q), sqrt(p) - e2), sqrt(p + q)]); it
is found by bisection at 50 digits. Then phi = atan2(Z, a D) and h = a (k + e2 - 1) sqrt(D^2 + (Z/a)^2) / k.
In the equatorial plane within the evolute (q = 0, p <= e2^2) the latitude is the limit from the
north, tan(phi) = sqrt(e2^2 - p) / sqrt(p (1 - e2)), h = -a (1 - e2) / sqrt(1 - e2 sin^2 phi).

Run: python3 tests/tools/geocent_ref.py   (prints the table pasted into tests/datum_test.cpp)
"""
import math

import mpmath as mp

mp.mp.dps = 50

A_D = 6378137.0
B_D = A_D * math.sqrt(1 - 0.0066943799901413165)
E2 = mp.mpf((A_D * A_D - B_D * B_D) / (A_D * A_D))
A = mp.mpf(A_D)


def solve(X, Y, Z):
    X, Y, Z = mp.mpf(X), mp.mpf(Y), mp.mpf(Z)
    pn = mp.sqrt(X * X + Y * Y) / A
    zn = Z / A
    p, q, e4 = pn * pn, (1 - E2) * zn * zn, E2 * E2
    if q == 0 and p <= e4:
        phi = mp.pi / 2 if p == 0 else mp.atan2(mp.sqrt(e4 - p), mp.sqrt(p * (1 - E2)))
        return phi, -A * (1 - E2) / mp.sqrt(1 - E2 * mp.sin(phi) ** 2)
    # g(k) <= k^2, so the root is at least sqrt(q): bisection by geometric means first (the root
    # may be as small as 1e-330), then by arithmetic ones.
    lo, hi = max(mp.sqrt(q), pn - E2), mp.sqrt(p + q)
    for i in range(800):
        mid = mp.sqrt(lo * hi) if i < 400 else (lo + hi) / 2
        if mid * mid * (1 - p / (mid + E2) ** 2) > q:
            hi = mid
        else:
            lo = mid
    k = (lo + hi) / 2
    D = k * pn / (k + E2)
    return mp.atan2(zn, D), A * (k + E2 - 1) / k * mp.sqrt(D * D + zn * zn)


POINTS = [
    (100.0, 100.0, 100.0), (100.0, 0.0, 0.0), (0.0, 0.0, 100.0), (0.0, 0.0, -100.0), (30000.0, 0.0, 5000.0),
    (30000.0, 0.0, 0.0), (-30000.0, 20000.0, -1e-3), (34124.101878539441, 13933.648742762784, 887.44799068874443),
    (42697.67270715754, 0.0, 0.0), (42697.0, 0.0, 1.0), (43000.0, 0.0, 0.0), (0.0, 0.0, 42841.31151331366),
    (1.0, 0.0, 42841.0), (5.0, 5.0, -28000.0), (1e-300, 0.0, 0.0), (0.0, 0.0, -1e-300), (3e-310, 0.0, 1e-300),
    (6378137.0, 0.0, 0.0), (0.0, 0.0, -6356752.314245179), (3000000.0, -4000000.0, 3500000.0),
    (1e10, 2e10, -3e10), (1e17, 1.0, 1e17), (4e18, 0.0, -3e18), (1e300, 1e300, 1e300), (-1.2e308, 0.0, 1e308),
]


def ulp_change(X, Y, Z, phi):
    """Largest change of the latitude when X, Y or Z moves by one unit in its last place (Z not
    across the equatorial plane, where the latitude within the evolute jumps to the other side)."""
    worst = mp.mpf(0)
    for i in range(3):
        for sgn in (-1, 1):
            if i == 2 and (Z == 0 and sgn < 0 or Z != 0 and abs(math.nextafter(Z, sgn * math.inf)) < abs(Z) and abs(Z) < 1e-300):
                continue
            v = [X, Y, Z]
            v[i] = math.nextafter(v[i], sgn * math.inf)
            if math.isinf(v[i]):
                continue
            worst = max(worst, abs(solve(*v)[0] - phi))
    return worst


def main():
    print("// X, Y, Z (metres) and the exact geodetic latitude (rad) and height (m) on the WGS84 record,")
    print("// and the largest change of the latitude that one ulp of X, Y or Z makes (the problem's own")
    print("// conditioning, large only at the evolute's cusps), from tests/tools/geocent_ref.py.")
    print("const EveryPointCase kEveryKindOfPoint[] = {")
    for X, Y, Z in POINTS:
        phi, h = solve(X, Y, Z)
        lon = 0.0 if math.hypot(X, Y) / A_D < 1e-12 else math.atan2(Y, X)
        cond = ulp_change(X, Y, Z, phi)
        cond = cond if cond > 1e-300 else 0  # beyond the doubles: nothing to allow for
        print("    {{%r, %r, %r}, {%s, %r, %s}, %s}," % (X, Y, Z, mp.nstr(phi, 20), lon, mp.nstr(h, 20), mp.nstr(cond, 3)))
    print("};")


if __name__ == "__main__":
    main()
