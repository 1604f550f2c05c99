#!/usr/bin/env python3
"""Reference positions near and away from the centres of aitoff, wintri, bacon, apian, ortel,
nicol and qsc on the unit sphere: the defining formulas (acos, 1 - cos and the differences of
large terms written as they stand) evaluated at 60 digits, at the exact doubles the tests pass.

Inputs are in degrees; each is turned into radians as the tests do (degrees times the double
0.017453292519943295), and for the rows with lon_0 = 90 the longitude from the central meridian
is that double minus the double of 90 degrees (exact, the two being close). pi, pi/2, pi^2/4,
12/pi and 1/sqrt(2) are exact here; wintri's default cos(lat_1) is the double 0.6366197723675814.
nicol keeps its ordered tests with tolerance 1e-10 (its formulas divide by lam and phi); bacon and
qsc have no tolerance guard: their formulas are continuous up to the centre itself.

Prints the C++ rows of the tables in tests/world_test.cpp and tests/tessellated_test.cpp.
Needs python3-mpmath.
"""
from mpmath import mp, mpf, acos, asin, atan, atan2, cos, sin, sqrt, pi, fabs

mp.dps = 60
DEG = 0.017453292519943295


def rad(deg_text):
    return float(deg_text) * DEG


def aitoff(lam, phi, wintri=False, cosphi1=mpf(0.6366197723675814)):
    c = lam / 2
    d = acos(cos(phi) * cos(c))
    if d != 0:
        x = 2 * d * cos(phi) * sin(c) / sin(d)
        y = d * sin(phi) / sin(d)
    else:
        x = y = mpf(0)
    if wintri:
        x = (x + lam * cosphi1) / 2
        y = (y + phi) / 2
    return x, y


def bacon(lam, phi, bacn, ortl):
    y = pi / 2 * sin(phi) if bacn else phi
    a = fabs(lam)
    if a == 0:
        x = mpf(0)
    elif ortl and a >= pi / 2:
        x = a + sqrt(pi ** 2 / 4 - phi ** 2 + mpf('1e-10')) - pi / 2
    else:
        f = (pi ** 2 / 4 / a + a) / 2
        x = a - f + sqrt(f * f - y * y)
    return (-x if lam < 0 else x), y


def nicol(lam, phi):
    eps = mpf('1e-10')
    h = pi / 2
    if fabs(lam) < eps:
        return mpf(0), phi
    if fabs(phi) < eps:
        return lam, mpf(0)
    if fabs(fabs(lam) - h) < eps:
        return lam * cos(phi), h * sin(phi)
    if fabs(fabs(phi) - h) < eps:
        return mpf(0), phi
    tb = h / lam - lam / h
    c = phi / h
    sp = sin(phi)
    d = (1 - c * c) / (sp - c)
    r2 = (tb / d) ** 2
    m = (tb * sp / d - tb / 2) / (1 + r2)
    n = (sp / r2 + d / 2) / (1 + 1 / r2)
    rx = sqrt(m * m + cos(phi) ** 2 / (1 + r2))
    x = h * (m - rx if lam < 0 else m + rx)
    ry = sqrt(n * n - (sp * sp / r2 + d * sp - 1) / (1 + 1 / r2))
    y = h * (n + ry if phi < 0 else n - ry)
    return x, y


def shift(v, o):
    s = v + o
    if s < -pi:
        s += 2 * pi
    elif s > pi:
        s -= 2 * pi
    return s


def qsc(lam, phi, face):
    h = pi / 2
    lat = phi
    if face == 'top':
        psi = h - lat
        if pi / 4 <= lam <= 3 * pi / 4:
            area, theta = 0, lam - h
        elif lam > 3 * pi / 4 or lam <= -3 * pi / 4:
            area, theta = 1, (lam - pi if lam > 0 else lam + pi)
        elif -3 * pi / 4 < lam <= -pi / 4:
            area, theta = 2, lam + h
        else:
            area, theta = 3, lam
    elif face == 'bottom':
        psi = h + lat
        if pi / 4 <= lam <= 3 * pi / 4:
            area, theta = 0, h - lam
        elif -pi / 4 <= lam < pi / 4:
            area, theta = 1, -lam
        elif -3 * pi / 4 <= lam < -pi / 4:
            area, theta = 2, -h - lam
        else:
            area, theta = 3, (pi - lam if lam > 0 else -pi - lam)
    else:
        l = {'front': lam, 'right': shift(lam, h)}[face]
        q, r, s = cos(lat) * cos(l), cos(lat) * sin(l), sin(lat)
        if face == 'front':
            psi, u, v = acos(q), s, r
        else:
            psi, u, v = acos(r), s, -q
        theta = atan2(u, v)
        if -pi / 4 <= theta <= pi / 4:
            area = 0
        elif pi / 4 < theta <= 3 * pi / 4:
            area, theta = 1, theta - h
        elif theta > 3 * pi / 4 or theta <= -3 * pi / 4:
            area, theta = 2, (theta - pi if theta >= 0 else theta + pi)
        else:
            area, theta = 3, theta + h
    mu = atan(12 / pi * (theta + acos(sin(theta) / sqrt(2)) - h))
    t = sqrt((1 - cos(psi)) / cos(mu) ** 2 / (1 - cos(atan(1 / cos(theta)))))
    mu += area * h
    return t * cos(mu), t * sin(mu)


def num(v):
    return mp.nstr(v, 20, min_fixed=-1, max_fixed=1) if v != 0 else '0'


# Offsets from the centre (degrees), then ordinary points.
NEAR = ['1e-9', '1e-7', '1e-5', '1e-3', '1']
WORLD = {
    '+vorn=aitoff +R=1': lambda l, p: aitoff(l, p),
    '+vorn=wintri +R=1': lambda l, p: aitoff(l, p, True),
    '+vorn=bacon +R=1': lambda l, p: bacon(l, p, 1, 0),
    '+vorn=apian +R=1': lambda l, p: bacon(l, p, 0, 0),
    '+vorn=ortel +R=1': lambda l, p: bacon(l, p, 0, 1),
    '+vorn=nicol +R=1': nicol,
}
WORLD_POINTS = [(d, d) for d in NEAR] + [(d, '0') for d in NEAR[:3]] + [('-1e-7', '-1e-5'), ('1e-5', '-1e-7'),
                                                                        ('60', '40'), ('-150', '-75')]


def qsc_points(face):
    if face == 'top':
        return [('100', '89.999999999'), ('-30', '89.99999'), ('170', '89.9'), ('-100', '60')]
    if face == 'bottom':
        return [('100', '-89.999999999'), ('-30', '-89.99999'), ('170', '-89.9'), ('-100', '-60')]
    if face == 'right':
        # 'R' marks a longitude of 90 + d degrees.
        return [('R1e-9', '1e-9'), ('R1e-7', '1e-7'), ('R1e-5', '-1e-5'), ('R-1e-3', '1e-3'), ('R-30', '20')]
    return [(d, d) for d in NEAR] + [('1e-3', '1e-7'), ('-1e-5', '-1e-7'), ('30', '20'), ('-20', '-35')]


QSC = [('+vorn=qsc +R=1', 'front'), ('+vorn=qsc +R=1 +lat_0=90', 'top'), ('+vorn=qsc +R=1 +lat_0=-90', 'bottom'),
       ('+vorn=qsc +R=1 +lon_0=90', 'right')]

if __name__ == '__main__':
    print('// world_test.cpp')
    for d, f in WORLD.items():
        for lon, lat in WORLD_POINTS:
            x, y = f(mpf(rad(lon)), mpf(rad(lat)))
            print('        {"%s", %s, %s, %s, %s},' % (d, lon, lat, num(x), num(y)))
    print('// tessellated_test.cpp (lon "90 + d" rows: d degrees east of the central meridian 90)')
    for d, face in QSC:
        for lon, lat in qsc_points(face):
            if lon.startswith('R'):
                off = lon[1:]
                # The double of 90 + off degrees, less the double of 90 degrees: exact.
                lam = mpf(float(90 + float(off)) * DEG) - mpf(90.0 * DEG)
                lon_txt = '90 - ' + off[1:] if off.startswith('-') else '90 + ' + off
            else:
                lam = mpf(rad(lon))
                lon_txt = lon
            x, y = qsc(lam, mpf(rad(lat)), face)
            print('        {"%s", %s, %s, %s, %s},' % (d, lon_txt, lat, num(x), num(y)))
