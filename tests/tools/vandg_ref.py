#!/usr/bin/env python3
"""Reference positions of van der Grinten I to IV on the unit sphere, for the near-centre table
in tests/world_test.cpp.

Each projection is evaluated by its textbook closed forms, the special cases included, as the
library's definition states them, with the stated constants as their doubles. Two choices:

- The scaled latitude (|phi| / (pi/2), or |0.6366197723675814 phi|) is rounded to a double, as
  the library rounds it; the rest is exact. Near the poles that one rounding moves x by up to
  1e-8 relatively (x grows as sqrt(1 - b)); no later step can recover it, so it is not counted.
- The forms cancel up to ~45 digits near the centre (terms of size (pi/lam)^2 (pi/phi)^4 whose
  difference is of size 1), so 60 digits do not always suffice: each point is evaluated at 60
  digits and again at twice the precision until two evaluations agree to 30 digits.
- vandg2's 1e-10 under its ordinate's square root is a guard against rounding, not part of the
  projection: it is left out (with it, the equator would sit at y = pi 1e-5).

For vandg the ordinate is checked against the textbook's other form, y from P and Q, which
does not go through x.

Run: python3 tests/tools/vandg_ref.py   (prints the rows pasted into tests/world_test.cpp)
"""
import mpmath as mp

PI = mp.mpf(3.141592653589793)
HALFPI = mp.mpf(1.5707963267948966)
TWO_OVER_PI = 0.6366197723675814
DEG_TO_RAD = 0.017453292519943295
TOL = mp.mpf(1e-10)


def sgn(v, like):
    return -v if like < 0 else v


def vandg(lam, phi):
    s = mp.mpf(abs(float(phi) / float(HALFPI)))
    if abs(phi) <= TOL:
        return lam, mp.mpf(0)
    if abs(lam) <= TOL or abs(s - 1) < TOL:
        return mp.mpf(0), sgn(PI * mp.tan(mp.asin(s) / 2), phi)
    a = abs(PI / lam - lam / PI) / 2
    g = mp.sqrt(1 - s * s)
    g = g / (s + g - 1)
    q = (g * (2 / s - 1)) ** 2
    u = g - q
    G = a * a + q
    x = PI * (a * u + mp.sqrt(a * a * u * u - G * (g * g - q))) / G
    t = abs(x / PI)
    y = PI * mp.sqrt(1 - t * (t + 2 * a))
    # The textbook's y from P and Q.
    P, Q = mp.sqrt(q), a * a + g
    y2 = PI * (P * Q - a * mp.sqrt((a * a + 1) * (P * P + a * a) - Q * Q)) / (P * P + a * a)
    assert abs(y - y2) <= abs(y) * mp.mpf(10) ** (-mp.mp.dps // 3), (lam, phi, y, y2)
    return sgn(x, lam), sgn(y, phi)


def vandg23(lam, phi, three):
    b = mp.mpf(abs(TWO_OVER_PI * float(phi)))
    c = 1 - b * b
    c = mp.mpf(0) if c < 0 else mp.sqrt(c)
    if abs(lam) < TOL:
        return mp.mpf(0), sgn(PI * b / (1 + c), phi)
    a = abs(PI / lam - lam / PI) / 2
    if three:
        u = b / (1 + c)
        x, y = PI * (mp.sqrt(a * a + 1 - u * u) - a), PI * u
    else:
        u = (c * mp.sqrt(1 + a * a) - a * c * c) / (1 + a * a * b * b)
        x, y = PI * u, PI * mp.sqrt(1 - u * (u + 2 * a))
    return sgn(x, lam), sgn(y, phi)


def vandg4(lam, phi):
    if abs(phi) < TOL:
        return lam, mp.mpf(0)
    if abs(lam) < TOL or abs(abs(phi) - HALFPI) < TOL:
        return mp.mpf(0), phi
    b = mp.mpf(abs(TWO_OVER_PI * float(phi)))
    b2 = b * b
    c = (b * (8 - b * (2 + b2)) - 5) / (2 * b2 * (b - 1))
    c2 = c * c
    d = 2 * lam / PI
    d = mp.sqrt((d + 1 / d) ** 2 - 4)
    if abs(lam) < HALFPI:
        d = -d
    d2 = d * d
    s = (b + c) ** 2
    t = b + 3 * c
    f = s * (b2 + c2 * d2 - 1) + (1 - b2) * (b2 * (t * t + 4 * c2) + c2 * (12 * b * c + 4 * c2))
    u = (d * (s + c2 - 1) + 2 * mp.sqrt(f)) / (4 * s + d2)
    return sgn(HALFPI * u, lam), sgn(HALFPI * mp.sqrt(1 + d * abs(u) - u * u), phi)


def settled(f, lam, phi):
    """f at 60 digits, or at doubled precision until two evaluations agree to 30 digits."""
    dps = 60
    with mp.workdps(dps):
        prev = f(mp.mpf(lam), mp.mpf(phi))
    while True:
        dps *= 2
        with mp.workdps(dps):
            cur = f(mp.mpf(lam), mp.mpf(phi))
            if all(abs(a - b) <= abs(b) * mp.mpf(10) ** -30 for a, b in zip(prev, cur)):
                return cur
        prev = cur


POINTS = [
    # near the centre, above and below the 1e-10 rad special cases
    (1e-9, 1e-9), (1e-9, 1), (1e-8, 1e-8), (-1e-7, 1e-6), (1e-6, -1e-7), (1e-5, 1e-5),
    (1e-4, 2e-3), (-1e-3, -1e-3), (0.01, 0.05), (0.3, -0.2), (1, 1), (1, 1e-6), (1e-7, 1),
    # away from it
    (30, 30), (-45, 60), (90, 30), (100, 40), (150, -75), (60, 80), (120, 1e-6),
    # near the poles and the bounding meridians
    (10, 89.9), (120, 89.9999), (-0.001, -89.99), (179.999, 45), (-180, -30), (180, 1e-5),
    (-179.9, 85),
]

PROJECTIONS = [
    ("vandg", vandg),
    ("vandg2", lambda l, p: vandg23(l, p, False)),
    ("vandg3", lambda l, p: vandg23(l, p, True)),
    ("vandg4", vandg4),
]


def main():
    for name, f in PROJECTIONS:
        for lon, lat in POINTS:
            # The radians the test passes: degrees times the double DEG_TO_RAD, rounded.
            x, y = settled(f, lon * DEG_TO_RAD, lat * DEG_TO_RAD)
            print('{"%s", %r, %r, %s, %s},' % (name, lon, lat, mp.nstr(x, 20), mp.nstr(y, 20)))


if __name__ == "__main__":
    main()
