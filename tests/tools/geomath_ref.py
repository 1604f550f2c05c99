#!/usr/bin/env python3
"""Reference values of the latitude functions on WGS84 at high precision (a = 1).

Meridian arc M(phi) = integral_0^phi (1 - e^2) / (1 - e^2 sin^2 t)^1.5 dt, by quadrature.
Isometric latitude psi(phi) = asinh(tan phi) - e atanh(e sin phi); vorn_tsfn is exp(-psi).
Authalic q(phi) = 2 (1 - e^2) integral_0^phi cos t / (1 - e^2 sin^2 t)^2 dt (twice the zone area
from the equator over 2 pi a^2), by quadrature; the authalic latitude is asin(q / q(90 deg)).

Run: python3 tests/tools/geomath_ref.py   (prints the table pasted into tests/geomath_test.cpp)
"""
import mpmath as mp

mp.mp.dps = 40
F = 1 / mp.mpf("298.257223563")
ES = F * (2 - F)
E = mp.sqrt(ES)


def arc(phi):
    return mp.quad(lambda t: (1 - ES) / (1 - ES * mp.sin(t) ** 2) ** mp.mpf(1.5), [0, phi])


def q(phi):
    return 2 * (1 - ES) * mp.quad(lambda t: mp.cos(t) / (1 - ES * mp.sin(t) ** 2) ** 2, [0, phi])


def main():
    qp = q(mp.pi / 2)
    print("// WGS84, a = 1, from tests/tools/geomath_ref.py: latitude (degrees), meridian arc,")
    print("// isometric latitude, authalic q and authalic latitude (radians).")
    print("const LatitudeRef kLatRef[] = {")
    for d in (-60, 0, 10, 30, 45, 60, 80, 89, 90):
        phi = mp.radians(d)
        m = arc(phi)
        psi = mp.asinh(mp.tan(phi)) - E * mp.atanh(E * mp.sin(phi)) if d != 90 else mp.inf
        qq = q(phi)
        beta = mp.asin(qq / qp)
        print("    {%d, %s, %s, %s, %s}," % (d, mp.nstr(m, 21), "HUGE_VAL" if d == 90 else mp.nstr(psi, 21),
                                          mp.nstr(qq, 21), mp.nstr(beta, 21)))
    print("};")
    print("const double kQuadrant = %s;  // M(90 deg)" % mp.nstr(arc(mp.pi / 2), 21))


if __name__ == "__main__":
    main()
