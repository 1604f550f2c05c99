#!/usr/bin/env python3
"""The conformal latitude and its inverse at 50 digits.

Isometric latitude psi(phi) = atanh(sin phi) - e atanh(e sin phi) of a latitude given as a double
(taken exactly), and the series truncation: phi(chi) solved by Newton's method at 50 digits against
the order-6 series in the third flattening n, evaluated at 50 digits with exact rational
coefficients, over chi = 0.5 .. 89.5 degrees, for a range of n.

Run: python3 tests/tools/conformal_ref.py   (prints the truncation table, then the C++ tables
pasted into tests/geomath_test.cpp)
"""
from fractions import Fraction as Fr

import mpmath as mp

mp.mp.dps = 50

# phi - chi = sum_k c_k sin(2k chi), c_k = sum_j CGB[k][j] n^(j+1), exact rationals.
CGB = [
    [Fr(2), Fr(-2, 3), Fr(-2), Fr(116, 45), Fr(26, 45), Fr(-2854, 675)],
    [0, Fr(7, 3), Fr(-8, 5), Fr(-227, 45), Fr(2704, 315), Fr(2323, 945)],
    [0, 0, Fr(56, 15), Fr(-136, 35), Fr(-1262, 105), Fr(73814, 2835)],
    [0, 0, 0, Fr(4279, 630), Fr(-332, 35), Fr(-399572, 14175)],
    [0, 0, 0, 0, Fr(4174, 315), Fr(-144838, 6237)],
    [0, 0, 0, 0, 0, Fr(601676, 22275)],
]


def figure(n):
    f = 2 * n / (1 + n)
    es = f * (2 - f)
    return es, mp.sqrt(es)


def psi_of(phi, e):
    s = mp.sin(phi)
    return mp.atanh(s) - e * mp.atanh(e * s)


def phi_of_psi(psi, e):
    chi = mp.atan(mp.sinh(psi))
    phi = chi
    for _ in range(200):
        s = mp.sin(phi)
        d = (psi_of(phi, e) - psi) * (1 - e * e * s * s) * mp.cos(phi) / (1 - e * e)
        phi -= d
        if abs(d) < mp.mpf(10) ** -48:
            break
    return phi


def series_error(n):
    es, e = figure(n)
    c = [sum(mp.mpf(CGB[k][j].numerator) / CGB[k][j].denominator * n ** (j + 1) for j in range(6)) for k in range(6)]
    worst = mp.mpf(0)
    for i in range(180):
        chi = mp.radians(mp.mpf(i) / 2 + mp.mpf(1) / 4)
        ser = chi + sum(c[k] * mp.sin(2 * (k + 1) * chi) for k in range(6))
        worst = max(worst, abs(ser - phi_of_psi(mp.asinh(mp.tan(chi)), e)))
    return worst


# phi - xi = sum_k a_k sin(2k xi) for the authalic latitude xi (Karney's series), exact rationals.
AUTH = [
    [Fr(4, 3), Fr(4, 45), Fr(-16, 35), Fr(-2582, 14175), Fr(60136, 467775), Fr(28112932, 212837625)],
    [0, Fr(46, 45), Fr(152, 945), Fr(-11966, 14175), Fr(-21016, 51975), Fr(251310128, 638512875)],
    [0, 0, Fr(3044, 2835), Fr(3802, 14175), Fr(-94388, 66825), Fr(-8797648, 10945935)],
    [0, 0, 0, Fr(6059, 4725), Fr(41072, 93555), Fr(-1472637812, 638512875)],
    [0, 0, 0, 0, Fr(768272, 467775), Fr(455935736, 638512875)],
    [0, 0, 0, 0, 0, Fr(4210684958, 1915538625)],
]


def authalic_error(n):
    """Largest |phi(series of xi) - phi| over phi = 1 .. 89 degrees, xi = asin(q(phi) / q(90))."""
    es, e = figure(n)
    q = lambda phi: (1 - es) * (mp.sin(phi) / (1 - es * mp.sin(phi) ** 2) + mp.atanh(e * mp.sin(phi)) / e)
    qp = q(mp.pi / 2)
    c = [sum(mp.mpf(AUTH[k][j].numerator) / AUTH[k][j].denominator * n ** (j + 1) for j in range(6)) for k in range(6)]
    worst = mp.mpf(0)
    for i in range(1, 90):
        phi = mp.radians(i)
        xi = mp.asin(q(phi) / qp)
        worst = max(worst, abs(xi + sum(c[k] * mp.sin(2 * (k + 1) * xi) for k in range(6)) - phi))
    return worst


LATS = ["0", "1e-300", "1e-9", "0.3", "10", "-33.5", "45", "60", "80", "89", "89.999999", "-89.9999999999"]


def main():
    print("// |n|, largest |phi(series) - phi| in rad")
    for n in ("0.00168", "0.0025", "0.003", "0.0035", "0.004", "0.005"):
        print("//  %s  %s" % (n, mp.nstr(series_error(mp.mpf(n)), 3)))
    print("// |n|, largest |phi(authalic series) - phi| in rad")
    for n in ("0.00168", "0.003", "0.004", "0.005"):
        print("//  %s  %s" % (n, mp.nstr(authalic_error(mp.mpf(n)), 3)))
    print("// From tests/tools/conformal_ref.py: the latitude (a double, degrees through DEG_TO_RAD")
    print("// rounding), its isometric latitude on three figures: WGS84, n = 0.0029999 (within the series' limit)")
    print("// and n = 0.01 (Newton's method).")
    print("const ConformalRef kConformalRef[] = {")
    figures = [None, mp.mpf("0.0029999"), mp.mpf("0.01")]
    for lat in LATS:
        phi = mp.mpf(float(lat) * 0.017453292519943295)
        row = []
        for fig in figures:
            if fig is None:
                fl = 1 / mp.mpf("298.257223563")
                e = mp.sqrt(fl * (2 - fl))
            else:
                e = figure(fig)[1]
            row.append(mp.nstr(psi_of(phi, e), 21))
        print("    {%s, %s}," % (lat, ", ".join(row)))
    print("};")


if __name__ == "__main__":
    main()
