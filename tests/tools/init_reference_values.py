#!/usr/bin/env python3
"""Reference values for the initialisation tests (tests/init_test.cpp), at 40 digits.

Earth-figure values of the WGS 84 ellipsoid (a = 6378137, 1/f = 298.257223563) and the radii of the
spheres that may replace it, computed from their closed forms (the equal-area and equal-volume
radii from their three-term series in es), prime meridians and unit factors.
"""
from mpmath import mp, mpf, sqrt, sin, pi

mp.dps = 40

a = mpf(6378137)
rf = mpf("298.257223563")
es = (2 - 1 / rf) / rf
b = a * sqrt(1 - es)

def show(name, v):
    print(f"{name:12s} {mp.nstr(v, 20)}")

show("es_wgs84", es)
rf80 = mpf("298.257222101")
show("es_grs80", (2 - 1 / rf80) / rf80)
show("es_clrk66", 1 - mpf("6356583.8") ** 2 / mpf("6378206.4") ** 2)
show("R_A", a * (1 - es * (mpf(1) / 6 + es * (mpf(17) / 360 + es * mpf(67) / 3024))))
show("R_V", a * (1 - es * (mpf(1) / 6 + es * (mpf(5) / 72 + es * mpf(55) / 1296))))
show("R_a", (a + b) / 2)
show("R_g", sqrt(a * b))
show("R_h", 2 * a * b / (a + b))
phi = pi / 4
x = 1 - es * sin(phi) ** 2
show("R_lat_a_45", a * (1 - es + x) / (2 * x * sqrt(x)))
show("R_lat_g_45", a * sqrt(1 - es) / x)
show("pm_paris", (2 + mpf(20) / 60 + mpf("14.025") / 3600) * pi / 180)
show("pm_lisbon", -(9 + mpf(7) / 60 + mpf("54.862") / 3600) * pi / 180)
show("pm_ferro", -(17 + mpf(40) / 60) * pi / 180)
show("date", 2010 + mpf(4 * 31 + 14) / 372)
