#!/usr/bin/env python3
"""Reference values for tests/tables_test.cpp: squared eccentricities of table ellipsoids and
prime-meridian longitudes, computed at 50 digits and printed to 17 significant digits."""
import mpmath as mp

mp.mp.dps = 50


def es_from_rf(rf):
    rf = mp.mpf(rf)
    return (2 - 1 / rf) / rf


def es_from_b(a, b):
    return 1 - (mp.mpf(b) / mp.mpf(a)) ** 2


def dms(d, m=0, s=0, west=False):
    v = (mp.mpf(d) + mp.mpf(m) / 60 + mp.mpf(s) / 3600) * mp.pi / 180
    return -v if west else v


values = {
    "es WGS84": es_from_rf("298.257223563"),
    "es GRS80": es_from_rf("298.257222101"),
    "es clrk66": es_from_b("6378206.4", "6356583.8"),
    "es airy": es_from_b("6377563.396", "6356256.910"),
    "pm paris": dms(2, 20, "14.025"),
    "pm lisbon": dms(9, 7, "54.862", west=True),
    "pm ferro": dms(17, 40, west=True),
    "pm jakarta": dms(106, 48, "27.79"),
    "us-in": 1 / mp.mpf("39.37"),
}
for k, v in values.items():
    print(f"{k:12s} {mp.nstr(v, 17)}")
