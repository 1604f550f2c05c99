#!/usr/bin/env python3
"""50-digit values of the authalic q(phi) = (1 - e^2)(sin/(1 - e^2 sin^2) + atanh(e sin)/e) on WGS84,
at the doubles sin(phi) of a few latitudes, for the geomath tests (printed as C++ rows)."""
import math
import mpmath

mpmath.mp.dps = 50
es_double = 0.0066943799901413165
es = mpmath.mpf(es_double)
e = mpmath.sqrt(es)
for lat in (1e-7, 1e-3, 0.5, 10.0, 45.0, 80.0, 89.999):
    s = mpmath.mpf(math.sin(math.radians(lat)))  # the double the caller passes
    c = e * s
    q = (1 - es) * (s / (1 - c * c) + mpmath.atanh(c) / e)
    print("    {%s, %s}," % (repr(float(s)), mpmath.nstr(q, 20)))
