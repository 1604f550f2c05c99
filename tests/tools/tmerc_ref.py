#!/usr/bin/env python3
"""Exact ellipsoidal transverse Mercator at high precision, for the tests' reference tables.

The mapping is conformal and true to scale on the central meridian, so with the isometric
latitude psi(phi) and the meridian arc M(phi), both continued to complex arguments,

    y + i x = k0 * M(w),   where w solves psi(w) = psi(phi) + i lam.

psi(w) = asinh(tan w) - e atanh(e sin w); M(w) = a * integral_0^w (1 - e^2) / (1 - e^2 sin^2 t)^1.5 dt,
integrated along the straight segment (the integrand is analytic well beyond the points used).
The inverse solves M(w) = (y + i x) / k0 for w, then takes lam = Im psi(w) and phi from Re psi(w).

Run: python3 tests/tools/tmerc_ref.py   (prints the C++ tables pasted into tests/tmerc_test.cpp)
"""
import mpmath as mp

mp.mp.dps = 40

A = mp.mpf(6378137)
F = 1 / mp.mpf("298.257223563")
ES = F * (2 - F)
E = mp.sqrt(ES)


def psi(w, e=E):
    return mp.asinh(mp.tan(w)) - e * mp.atanh(e * mp.sin(w))


def dpsi(w, e=E):
    s = mp.sin(w)
    return (1 - e * e) / (mp.cos(w) * (1 - e * e * s * s))


def arc(w, e=E):
    """Meridian arc for a = 1 from 0 to the (complex) latitude w."""
    es = e * e
    f = lambda s: (1 - es) / (1 - es * mp.sin(s * w) ** 2) ** mp.mpf(1.5) * w
    return mp.quad(f, [0, 0.5, 1])


def darc(w, e=E):
    es = e * e
    return (1 - es) / (1 - es * mp.sin(w) ** 2) ** mp.mpf(1.5)


def newton(f, df, target, w):
    for _ in range(100):
        d = (f(w) - target) / df(w)
        w -= d
        if abs(d) < mp.mpf(10) ** (-mp.mp.dps + 5):
            return w
    raise RuntimeError("no convergence")


def forward(phi, lam, e=E):
    """(x, y) for a = 1, k0 = 1 of geodetic (phi, lam) radians."""
    zeta = psi(mp.mpf(phi), e) + 1j * mp.mpf(lam)
    w = newton(lambda v: psi(v, e), lambda v: dpsi(v, e), zeta, mp.atan(mp.sinh(zeta)))
    m = arc(w, e)
    return m.imag, m.real


def inverse(x, y, e=E):
    """Geodetic (phi, lam) radians of (x, y) for a = 1, k0 = 1."""
    z = mp.mpc(y, x)
    w = newton(lambda v: arc(v, e), lambda v: darc(v, e), z, z)
    zeta = psi(w, e)
    lam = zeta.imag
    phi = newton(lambda v: psi(v, e), lambda v: dpsi(v, e), zeta.real, mp.atan(mp.sinh(zeta.real)))
    return mp.re(phi), lam


def self_check():
    # On the sphere the construction must give the closed form x = atanh(cos phi sin lam),
    # y = atan2(tan phi, cos lam).
    for phi, lam in [(0.3, 0.2), (1.1, 0.7), (-0.6, 1.2)]:
        x, y = forward(phi, lam, mp.mpf(0))
        assert abs(x - mp.atanh(mp.cos(phi) * mp.sin(lam))) < 1e-30
        assert abs(y - mp.atan2(mp.tan(phi), mp.cos(lam))) < 1e-30
    # The complex meridian arc by quadrature matches its closed form through the incomplete
    # elliptic integral of the second kind: E(w | e^2) - e^2 sin w cos w / sqrt(1 - e^2 sin^2 w).
    for w in (mp.mpc(0.7, 0.3), mp.mpc(1.2, 0.6), mp.mpc(-0.4, 0.9)):
        s = mp.sin(w)
        closed = mp.ellipe(w, ES) - ES * s * mp.cos(w) / mp.sqrt(1 - ES * s * s)
        assert abs(arc(w) - closed) < 1e-30
    # Forward and inverse agree on the ellipsoid.
    for phi, lam in [(0.7, 0.4), (-0.2, 0.5)]:
        x, y = forward(phi, lam)
        p, l = inverse(x, y)
        assert abs(p - phi) < 1e-30 and abs(l - lam) < 1e-30


def main():
    self_check()
    print("// Exact transverse Mercator on WGS84, k0 = 1, from tests/tools/tmerc_ref.py.")
    print("// Points at given distances from the central meridian: {lam, phi} radians, {x, y} metres.")
    print("const ExactPoint kFar[] = {")
    for xk in (100, 1000, 3000):
        for yk in (-6000, 0, 2500, 5000, 7500, 9000):
            x, y = mp.mpf(xk) * 1000, mp.mpf(yk) * 1000
            phi, lam = inverse(x / A, y / A)
            print("    {%d, {%s, %s}, {%s, %s}}," % (xk, mp.nstr(lam, 21), mp.nstr(phi, 21),
                                                 mp.nstr(x, 21), mp.nstr(y, 21)))
    print("};")
    print("// Points at given longitudes from the central meridian (degrees in the first column).")
    print("const ExactPoint kByLongitude[] = {")
    for ld in (1, 3, 6, 10):
        for pd in (0, 15, 30, 45, 60, 75, -40):
            phi, lam = mp.radians(pd), mp.radians(ld)
            x, y = forward(phi, lam)
            print("    {%d, {%s, %s}, {%s, %s}}," % (ld, mp.nstr(lam, 21), mp.nstr(phi, 21),
                                                 mp.nstr(x * A, 21), mp.nstr(y * A, 21)))
    print("};")


if __name__ == "__main__":
    main()
