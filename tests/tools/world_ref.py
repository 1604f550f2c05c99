#!/usr/bin/env python3
"""High-precision positions of the miscellaneous world projections on the unit sphere, for the
value table in tests/world_test.cpp.

Where a projection has a geometric construction the script follows it rather than the closed
forms the library evaluates: Aitoff as the doubled azimuthal equidistant of half the longitude
(great-circle distance and azimuth), Hammer as the stretched azimuthal equal-area, van der
Grinten's ordinate by the textbook's P, Q form, the globulars as intersections of the circles
that carry their meridians and parallels, Airy from the distance and azimuth to the centre, the
transverse cylindricals through the rotated sphere, CalCOFI by the rotated grid on the Mercator
ordinate. The rest are polynomial or closed-form definitions evaluated at 40 digits.

Run: python3 tests/tools/world_ref.py   (prints the rows pasted into tests/world_test.cpp)
"""
import mpmath as mp

mp.mp.dps = 40
pi = mp.pi
HP = pi / 2


def rad(d):
    return mp.mpf(d) * pi / 180


def dist_az(phi0, lam0, phi, lam):
    """Great-circle distance and azimuth from (phi0, lam0) to (phi, lam)."""
    c = mp.acos(mp.sin(phi0) * mp.sin(phi) + mp.cos(phi0) * mp.cos(phi) * mp.cos(lam - lam0))
    az = mp.atan2(mp.cos(phi) * mp.sin(lam - lam0),
                  mp.cos(phi0) * mp.sin(phi) - mp.sin(phi0) * mp.cos(phi) * mp.cos(lam - lam0))
    return c, az


def aitoff(l, p):
    c, az = dist_az(0, 0, p, l / 2)
    return 2 * c * mp.sin(az), c * mp.cos(az)


def wintri(l, p, phi1=None):
    x, y = aitoff(l, p)
    c1 = 2 / pi if phi1 is None else mp.cos(rad(phi1))
    return (x + l * c1) / 2, (y + p) / 2


def hammer(l, p, W=mp.mpf("0.5"), M=1):
    c, az = dist_az(0, 0, p, W * l)
    rho = 2 * mp.sin(c / 2)
    return M / W * rho * mp.sin(az), rho * mp.cos(az) / M


def vandg(l, p):
    if p == 0:
        return l, mp.mpf(0)
    th = mp.asin(abs(2 * p / pi))
    if l == 0:
        return mp.mpf(0), mp.sign(p) * pi * mp.tan(th / 2)
    A = abs(pi / l - l / pi) / 2
    G = mp.cos(th) / (mp.sin(th) + mp.cos(th) - 1)
    P = G * (2 / mp.sin(th) - 1)
    Q = A * A + G
    x = pi * (A * (G - P * P) + mp.sqrt(A * A * (G - P * P) ** 2 - (P * P + A * A) * (G * G - P * P))) / (P * P + A * A)
    y = pi * (P * Q - A * mp.sqrt((A * A + 1) * (P * P + A * A) - Q * Q)) / (P * P + A * A)
    return mp.sign(l) * x, mp.sign(p) * y


def vandg23(l, p, three):
    b = abs(2 * p / pi)
    c = mp.sqrt(1 - b * b)
    a = abs(pi / l - l / pi) / 2
    if three:
        u = b / (1 + c)
        x, y = pi * (mp.sqrt(a * a + 1 - u * u) - a), pi * u
    else:
        u = (c * mp.sqrt(1 + a * a) - a * c * c) / (1 + a * a * b * b)
        x, y = pi * u, pi * mp.sqrt(1 - u * (u + 2 * a))
    return mp.sign(l) * x, mp.sign(p) * y


def vandg4(l, p):
    b = abs(2 * p / pi)
    c = (b * (8 - b * (2 + b * b)) - 5) / (2 * b * b * (b - 1))
    d = 2 * l / pi
    d = mp.sqrt((d + 1 / d) ** 2 - 4) * (-1 if abs(l) < HP else 1)
    s = (b + c) ** 2
    t = b + 3 * c
    f = s * (b * b + c * c * d * d - 1) + (1 - b * b) * (b * b * (t * t + 4 * c * c) + c * c * (12 * b * c + 4 * c * c))
    u = (d * (s + c * c - 1) + 2 * mp.sqrt(f)) / (4 * s + d * d)
    return mp.sign(l) * HP * u, mp.sign(p) * HP * mp.sqrt(1 + d * abs(u) - u * u)


def lagrng(l, p, W=2, lat1=0):
    # Conformal: the stereographic-like map of the isometric latitude with longitudes over W.
    s1 = mp.sin(rad(lat1))
    a1 = ((1 - s1) / (1 + s1)) ** (mp.mpf(1) / (2 * W))
    v = a1 * ((1 + mp.sin(p)) / (1 - mp.sin(p))) ** (mp.mpf(1) / (2 * W))
    c = (v + 1 / v) / 2 + mp.cos(l / W)
    return 2 * mp.sin(l / W) / c, (v - 1 / v) / c


def larr(l, p):
    return l * (1 + mp.sqrt(mp.cos(p))) / 2, p / (mp.cos(p / 2) * mp.cos(l / 6))


def lask(l, p):
    l2, p2 = l * l, p * p
    x = l * (mp.mpf("0.975534") + p2 * (mp.mpf("-0.119161") + mp.mpf("-0.0143059") * l2 + mp.mpf("-0.0547009") * p2))
    y = p * (mp.mpf("1.00384") + l2 * (mp.mpf("0.0802894") + mp.mpf("-0.02855") * p2 + mp.mpf("0.000199025") * l2)
             + p2 * (mp.mpf("0.0998909") + mp.mpf("-0.0491032") * p2))
    return x, y


def august(l, p):
    # The conformal epicycloid: w -> w + w^3/3 applied (times 4/3 * 3) to the stereographic of
    # the sphere with halved longitudes.
    t = mp.tan(p / 2)
    c1 = mp.sqrt(1 - t * t)
    c = 1 + c1 * mp.cos(l / 2)
    w = mp.mpc(mp.sin(l / 2) * c1 / c, t / c)
    z = 4 * (w + w ** 3 / 3)
    # Its conjugate symmetry gives x = 4/3 u (3 + u^2 - 3 v^2), y = 4/3 v (3 + 3 u^2 - v^2).
    return z.real, (4 * w.imag * (3 + 3 * w.real ** 2 - w.imag ** 2) / 3)


def globular(l, p, kind):
    """Bacon, Apian I, Ortelius: meridians are circular arcs through the poles (0, +-pi/2) and the
    equator at x = lam (Ortelius: semicircles beyond 90 degrees); parallels are straight lines."""
    y = HP * mp.sin(p) if kind == "bacon" else p
    a = abs(l)
    if a == 0:
        return mp.mpf(0), y
    if kind == "ortel" and a >= HP:
        # A semicircle of radius pi/2 about (a - pi/2, 0).
        return mp.sign(l) * (a - HP + mp.sqrt(HP * HP - p * p)), y
    xc = (a * a - HP * HP) / (2 * a)  # centre on the equator of the circle through the poles
    r = a - xc
    return mp.sign(l) * (xc + mp.sqrt(r * r - y * y)), y


def nicol(l, p):
    """Meridian: circle through (0, +-pi/2) and (lam, 0). Parallel: circle through (0, phi) and the
    rim points (+-pi/2 cos phi, pi/2 sin phi). Their intersection on the side of lam."""
    a = abs(l)
    xm = (a * a - HP * HP) / (2 * a)
    rm = a - xm
    q = abs(p)
    # Parallel's centre (0, yc): yc - q = -(radius) with (pi/2 cos q)^2 + (pi/2 sin q - yc)^2 = (q - yc)^2
    yc = (HP * HP - q * q) / (2 * (HP * mp.sin(q) - q))
    rp = abs(q - yc)
    # Intersect (x - xm)^2 + y^2 = rm^2 and x^2 + (y - yc)^2 = rp^2 with Newton from a guess.
    f = lambda x, y: [(x - xm) ** 2 + y * y - rm * rm, x * x + (y - yc) ** 2 - rp * rp]
    x, y = mp.findroot(f, (a * mp.cos(q), q))
    return mp.sign(l) * x, mp.sign(p) * y


def airy(l, p, lat0, latb):
    bb = (HP - rad(latb)) / 2
    z, az = dist_az(rad(lat0), 0, p, l)
    t = z / 2
    rho = -2 * (mp.log(mp.cos(t)) / mp.tan(t) + mp.tan(t) * mp.log(mp.cos(bb)) / mp.tan(bb) ** 2)
    return rho * mp.sin(az), rho * mp.cos(az)


def rotated(l, p, phi0):
    """Transverse aspect: the sphere turned so that the central meridian becomes the equator;
    gives the longitude along it (from latitude phi0) and the distance across it."""
    X, Y, Z = mp.cos(p) * mp.cos(l), mp.cos(p) * mp.sin(l), mp.sin(p)
    return mp.atan2(Z, X) - phi0, mp.asin(Y)


def tcea(l, p, lat0, k0):
    along, across = rotated(l, p, rad(lat0))
    return mp.sin(across) / k0, k0 * along


def tcc(l, p):
    along, across = rotated(l, p, 0)
    return mp.tan(across), along


def wag7(l, p):
    s = mp.sin(rad(65)) * mp.sin(p)
    c = mp.sqrt(1 - s * s)
    d = 1 / mp.sqrt((1 + c * mp.cos(l / 3)) / 2)
    return mp.mpf("2.66723") * c * mp.sin(l / 3) * d, mp.mpf("1.24104") * s * d


def wink2(l, p, lat1):
    t = mp.findroot(lambda t: t + mp.sin(t) - pi * mp.sin(p), 2 * p) / 2 if abs(p) < HP else mp.sign(p) * HP
    return l * (mp.cos(t) + mp.cos(rad(lat1))) / 2, pi / 4 * (mp.sin(t) + 2 * p / pi)


def merc_y(p, e=0):
    return mp.asinh(mp.tan(p)) - e * mp.atanh(e * mp.sin(p))


def calcofi(l, p, e=0):
    """Line and station: on the Mercator plane the grid lines run at 30 degrees; a line number
    counts 5 per degree of latitude where the point's line meets the meridian of the origin
    (going up the station direction), a station 15 per degree along it."""
    po, lo = rad("34.15"), rad("-121.15")
    mo = merc_y(po, e)
    my = merc_y(p, e)
    # Through the point along the station direction to where the line crosses the 30-degree
    # axis through the origin: a rotation by 30 degrees in the Mercator plane.
    c30, s30 = mp.cos(rad(30)), mp.sin(rad(30))
    l1 = (my - mo) * mp.tan(rad(30))
    l2 = -l - l1 + lo
    m = l2 * c30 * s30 + my
    ry = mp.findroot(lambda q: merc_y(q, e) - m, p)
    return 80 - (ry - po) * 180 / pi * 5 / c30, 60 + (ry - p) * 180 / pi * 15 / s30


def miller(l, p):
    return l, mp.mpf("1.25") * mp.log(mp.tan(pi / 4 + mp.mpf("0.4") * p))


def gall(l, p):
    return l / mp.sqrt(2), (1 + 1 / mp.sqrt(2)) * mp.tan(p / 2)


def comill(l, p):
    return l, p * (mp.mpf("0.9902") + p * p * (mp.mpf("0.1604") + mp.mpf("-0.03054") * p * p))


def times(l, p):
    t = mp.tan(p / 2)
    s = mp.sin(pi / 4 * t)
    return l * (mp.mpf("0.74482") - mp.mpf("0.34588") * s * s), mp.mpf("1.70711") * t


def oea(l, p, m, n, theta, lat0):
    z, az = dist_az(rad(lat0), 0, p, l)
    az += rad(theta)
    h = mp.sin(z / 2)
    M = mp.asin(h * mp.sin(az))
    N = mp.asin(h * mp.cos(az) * mp.cos(M) / mp.cos(2 * M / m))
    return m * mp.sin(2 * M / m) * mp.cos(N) / mp.cos(2 * N / n), n * mp.sin(2 * N / n)


WGS_CLRK66_E = mp.sqrt(1 - (mp.mpf("6356583.8") / mp.mpf("6378206.4")) ** 2)

ROWS = [
    ("+vorn=aitoff +R=1", aitoff, [(100, 40), (-179, -89), (30, 0)]),
    ("+vorn=wintri +R=1", wintri, [(100, 40), (-179, -89)]),
    ("+vorn=wintri +R=1 +lat_1=50.467", lambda l, p: wintri(l, p, "50.467"), [(100, 40)]),
    ("+vorn=hammer +R=1", hammer, [(100, 40), (-180, 10)]),
    ("+vorn=hammer +R=1 +W=0.25 +M=2", lambda l, p: hammer(l, p, mp.mpf("0.25"), 2), [(100, 40)]),
    ("+vorn=vandg +R=1", vandg, [(100, 40), (-150, -75), (20, 5)]),
    ("+vorn=vandg2 +R=1", lambda l, p: vandg23(l, p, False), [(100, 40), (-150, -75)]),
    ("+vorn=vandg3 +R=1", lambda l, p: vandg23(l, p, True), [(100, 40), (-150, -75)]),
    ("+vorn=vandg4 +R=1", vandg4, [(100, 40), (-60, -75)]),
    ("+vorn=lagrng +R=1 +W=2", lagrng, [(100, 40), (-150, -75)]),
    ("+vorn=lagrng +R=1 +W=1.4 +lat_1=20", lambda l, p: lagrng(l, p, mp.mpf("1.4"), 20), [(100, 40)]),
    ("+vorn=larr +R=1", larr, [(100, 40), (-150, -75)]),
    ("+vorn=lask +R=1", lask, [(100, 40), (-150, -75)]),
    ("+vorn=august +R=1", august, [(100, 40), (-150, -75)]),
    ("+vorn=bacon +R=1", lambda l, p: globular(l, p, "bacon"), [(100, 40), (-150, -75)]),
    ("+vorn=apian +R=1", lambda l, p: globular(l, p, "apian"), [(100, 40), (-150, -75)]),
    ("+vorn=ortel +R=1", lambda l, p: globular(l, p, "ortel"), [(60, 40), (-150, -75)]),
    ("+vorn=nicol +R=1", nicol, [(60, 40), (-30, -75), (85, 10)]),
    ("+vorn=airy +R=1 +lat_0=45 +lat_b=30", lambda l, p: airy(l, p, 45, 30), [(40, 20), (-60, 70)]),
    ("+vorn=airy +R=1 +lat_b=10", lambda l, p: airy(l, p, 0, 10), [(40, 20)]),
    ("+vorn=airy +R=1 +lat_0=90", lambda l, p: airy(l, p, 90, 0), [(40, 20)]),
    ("+vorn=oea +R=1 +m=2 +n=3 +theta=20 +lat_0=30", lambda l, p: oea(l, p, 2, 3, 20, 30), [(40, 20), (-60, 70)]),
    ("+vorn=wag7 +R=1", wag7, [(100, 40), (-150, -75)]),
    ("+vorn=wink2 +R=1 +lat_1=40", lambda l, p: wink2(l, p, 40), [(100, 40), (-150, -75)]),
    ("+vorn=mill +R=1", miller, [(100, 40), (-150, -90)]),
    ("+vorn=gall +R=1", gall, [(100, 40), (-150, -75)]),
    ("+vorn=tcc +R=1", tcc, [(40, 20), (-60, 70)]),
    ("+vorn=tcea +R=1 +lat_0=20 +k_0=0.9", lambda l, p: tcea(l, p, 20, mp.mpf("0.9")), [(40, 20), (-60, 70)]),
    ("+vorn=comill +R=1", comill, [(100, 40), (-150, -90)]),
    ("+vorn=times +R=1", times, [(100, 40), (-150, -75)]),
    ("+vorn=calcofi +R=1", calcofi, [(-121.15, 34.15), (-125, 30), (-118, 33.5)]),
    ("+vorn=calcofi +ellps=clrk66", lambda l, p: calcofi(l, p, WGS_CLRK66_E), [(-125, 30), (-118, 33.5)]),
]


def main():
    for definition, f, points in ROWS:
        for lon, lat in points:
            x, y = f(rad(lon), rad(lat))
            print('{"%s", %s, %s, %s, %s},' % (definition, lon, lat, mp.nstr(x, 20), mp.nstr(y, 20)))


if __name__ == "__main__":
    main()
