#!/usr/bin/env python3
"""Reference values of the modified-stereographic conformal map of the 48 conterminous states.

From the method's definition (a sphere of radius R = 6370997 m, centre 39 N, 96 W): the oblique
stereographic of the unit sphere,
    k' = 2 / (1 + sin phi1 sin phi + cos phi1 cos phi cos(lam - lam0)),
    x' = k' cos phi sin(lam - lam0),  y' = k' (cos phi1 sin phi - sin phi1 cos phi cos(lam - lam0)),
then the complex polynomial x + i y = R sum_j (A_j + i B_j) (x' + i y')^j, j = 1..5, with
A1 = 0.98879, A3 = -0.050909, A5 = 0.075528 and the other coefficients 0.

Run: python3 tests/tools/modster_ref.py   (prints the table pasted into tests/azimuthal_test.cpp)
"""
from mpmath import mp, mpf, mpc, sin, cos, radians

mp.dps = 40
R = mpf(6370997)
LAT0, LON0 = radians(39), radians(-96)
COEF = [mpf("0.98879"), 0, mpf("-0.050909"), 0, mpf("0.075528")]


def gs48(lon, lat):
    lam, phi = radians(lon) - LON0, radians(lat)
    k = 2 / (1 + sin(LAT0) * sin(phi) + cos(LAT0) * cos(phi) * cos(lam))
    z = mpc(k * cos(phi) * sin(lam), k * (cos(LAT0) * sin(phi) - sin(LAT0) * cos(phi) * cos(lam)))
    w = sum(c * z ** (j + 1) for j, c in enumerate(COEF))
    return R * w.real, R * w.imag


def main():
    print("// gs48: lon, lat (degrees), x, y (metres).")
    for lon, lat in [(-96, 39), (-77, 39), (-122.4, 37.8), (-80.2, 25.8), (-69, 47), (-124.5, 48.4), (-97.5, 26)]:
        x, y = gs48(mpf(lon), mpf(lat))
        print("{%s, %s, %s, %s}," % (lon, lat, mp.nstr(x, 17), mp.nstr(y, 17)))


if __name__ == "__main__":
    main()
