#!/usr/bin/env python3
"""Ellipsoidal conic projections at high precision, for the tables of tests/conic_test.cpp.

Each projection is built from its defining property, with the latitude functions computed
independently of the library's series and iterations:

- Lambert conformal conic: radius a F t^n with t = exp(-psi), psi the isometric latitude
  asinh(tan phi) - e atanh(e sin phi); n and F make the scale 1 on both standard parallels.
- Albers equal-area: rho^2 = a^2 (C - n q) / n^2 with q the authalic function, here the area
  integral 2 (1 - e^2) int_0^phi cos t / (1 - e^2 sin^2 t)^2 dt by quadrature.
- Equidistant conic, polyconic, Bonne, the alternative Lambert form and the IMW polyconic use
  the meridian arc M(phi) = a (1 - e^2) int_0^phi (1 - e^2 sin^2 t)^-1.5 dt by quadrature.

The script checks the properties that define the mappings (conformal: h = k; equal-area: h k = 1;
standard parallels true to scale) by numerical differentiation at high precision, and two
worked examples of the textbook literature on the Clarke 1866 figure (35 N, 75 W; standard
parallels 29.5 and 45.5 N, or 33 and 45 N; origin 23 N, 96 W), which it reproduces to the
0.1 m they are printed to.

Run: python3 tests/tools/conic_ref.py   (prints the C++ rows pasted into tests/conic_test.cpp)
"""
import mpmath as mp

mp.mp.dps = 40
D = mp.pi / 180

WGS84 = (mp.mpf(6378137), 1 / mp.mpf("298.257223563"))
GRS80 = (mp.mpf(6378137), 1 / mp.mpf("298.257222101"))
SPHERE = (mp.mpf(6371000), mp.mpf(0))


def figure(a, f):
    es = f * (2 - f)
    return a, es, mp.sqrt(es)


def m_par(phi, es):
    """Parallel radius for a = 1: cos phi / sqrt(1 - es sin^2 phi)."""
    return mp.cos(phi) / mp.sqrt(1 - es * mp.sin(phi) ** 2)


def psi(phi, e):
    return mp.asinh(mp.tan(phi)) - e * mp.atanh(e * mp.sin(phi))


def q_auth(phi, es):
    return mp.quad(lambda t: 2 * (1 - es) * mp.cos(t) / (1 - es * mp.sin(t) ** 2) ** 2, [0, phi])


def arc(phi, es):
    return mp.quad(lambda t: (1 - es) / (1 - es * mp.sin(t) ** 2) ** mp.mpf(1.5), [0, phi])


class Lcc:
    def __init__(self, fig, p1, p2, p0, k0=1):
        self.a, self.es, self.e = fig
        p1, p2, p0 = p1 * D, p2 * D, p0 * D
        m1, m2 = m_par(p1, self.es), m_par(p2, self.es)
        t1, t2 = mp.exp(-psi(p1, self.e)), mp.exp(-psi(p2, self.e))
        self.n = mp.sin(p1) if p1 == p2 else mp.log(m1 / m2) / mp.log(t1 / t2)
        self.F = m1 / (self.n * t1 ** self.n)
        self.k0 = k0
        self.rho0 = self.rho(p0)

    def rho(self, phi):
        return self.F * mp.exp(-psi(phi, self.e)) ** self.n

    def fwd(self, lam, phi):
        r, th = self.rho(phi), self.n * lam
        return self.k0 * self.a * r * mp.sin(th), self.k0 * self.a * (self.rho0 - r * mp.cos(th))


class Aea:
    def __init__(self, fig, p1, p2, p0):
        self.a, self.es, self.e = fig
        p1, p2, p0 = p1 * D, p2 * D, p0 * D
        m1, m2 = m_par(p1, self.es), m_par(p2, self.es)
        q1, q2 = q_auth(p1, self.es), q_auth(p2, self.es)
        self.n = (m1 ** 2 - m2 ** 2) / (q2 - q1)
        self.C = m1 ** 2 + self.n * q1
        self.rho0 = self.rho(p0)

    def rho(self, phi):
        return mp.sqrt(self.C - self.n * q_auth(phi, self.es)) / self.n

    def fwd(self, lam, phi):
        r, th = self.rho(phi), self.n * lam
        return self.a * r * mp.sin(th), self.a * (self.rho0 - r * mp.cos(th))


class Eqdc:
    def __init__(self, fig, p1, p2, p0):
        self.a, self.es, self.e = fig
        p1, p2, p0 = p1 * D, p2 * D, p0 * D
        m1, m2 = m_par(p1, self.es), m_par(p2, self.es)
        M1, M2 = arc(p1, self.es), arc(p2, self.es)
        self.n = (m1 - m2) / (M2 - M1)
        self.G = m1 / self.n + M1
        self.rho0 = self.G - arc(p0, self.es)

    def fwd(self, lam, phi):
        r, th = self.G - arc(phi, self.es), self.n * lam
        return self.a * r * mp.sin(th), self.a * (self.rho0 - r * mp.cos(th))


class Poly:
    """Each parallel the circle of its own tangent cone, radius N cot phi, true to scale."""

    def __init__(self, fig, p0):
        self.a, self.es, self.e = fig
        self.M0 = arc(p0 * D, self.es)

    def fwd(self, lam, phi):
        if phi == 0:
            return self.a * lam, -self.a * self.M0
        r = m_par(phi, self.es) / mp.sin(phi)
        E = lam * mp.sin(phi)
        return self.a * r * mp.sin(E), self.a * (arc(phi, self.es) - self.M0 + r * (1 - mp.cos(E)))


class Bonne:
    """Concentric parallels true to scale, radius about the centre N1 cot phi1 + M1 - M."""

    def __init__(self, fig, p1):
        self.a, self.es, self.e = fig
        p1 = p1 * D
        self.am1 = m_par(p1, self.es) / mp.sin(p1)
        self.M1 = arc(p1, self.es)

    def fwd(self, lam, phi):
        r = self.am1 + self.M1 - arc(phi, self.es)
        E = m_par(phi, self.es) * lam / r
        return self.a * r * mp.sin(E), self.a * (self.am1 - r * mp.cos(E))


class Lcca:
    """The cubic along the meridian arc S from the origin: dr = S + S^3 / (6 R0 N0)."""

    def __init__(self, fig, p0, k0=1):
        self.a, self.es, self.e = fig
        p0 = p0 * D
        self.l = mp.sin(p0)
        self.M0 = arc(p0, self.es)
        R = 1 / (1 - self.es * self.l ** 2)
        N0 = mp.sqrt(R)
        R0 = (1 - self.es) * N0 * R
        self.r0 = N0 / mp.tan(p0)
        self.C = 1 / (6 * R0 * N0)
        self.k0 = k0

    def fwd(self, lam, phi):
        S = arc(phi, self.es) - self.M0
        r = self.r0 - S * (1 + self.C * S * S)
        th = self.l * lam
        return self.k0 * self.a * r * mp.sin(th), self.k0 * self.a * (self.r0 - r * mp.cos(th))


class ImwP:
    """The IMW construction in the textbook's own closed form, at a precision where the
    cancellation between the large radii near the equator does not matter."""

    def __init__(self, fig, p1, p2, lam1):
        self.a, self.es, self.e = fig
        self.p1, self.p2, self.lam1 = p1 * D, p2 * D, lam1 * D
        self.mode = 1 if self.p1 == 0 else (-1 if self.p2 == 0 else 0)

        def ctl(phi):
            sp = mp.sin(phi)
            R = 1 / (mp.tan(phi) * mp.sqrt(1 - self.es * sp * sp))
            F = self.lam1 * sp
            return sp, R, R * mp.sin(F), R * (1 - mp.cos(F))

        if self.mode == 1:
            self.s1, self.R1, x1, y1 = 0, 0, self.lam1, 0
        else:
            self.s1, self.R1, x1, y1 = ctl(self.p1)
        if self.mode == -1:
            self.s2, self.R2, x2, T2 = 0, 0, self.lam1, 0
        else:
            self.s2, self.R2, x2, T2 = ctl(self.p2)
        m1, m2 = arc(self.p1, self.es), arc(self.p2, self.es)
        t = m2 - m1
        y2 = mp.sqrt(t * t - (x2 - x1) ** 2) + y1
        self.C2 = y2 - T2
        self.P, self.Q = (m2 * y1 - m1 * y2) / t, (y2 - y1) / t
        self.Pp, self.Qp = (m2 * x1 - m1 * x2) / t, (x2 - x1) / t

    def fwd(self, lam, phi):
        assert phi != 0
        sp = mp.sin(phi)
        m = arc(phi, self.es)
        xa, ya = self.Pp + self.Qp * m, self.P + self.Q * m
        R = 1 / (mp.tan(phi) * mp.sqrt(1 - self.es * sp * sp))
        C = mp.sqrt(R * R - xa * xa) * (-1 if phi < 0 else 1) + ya - R
        if self.mode < 0:
            xb, yb = lam, self.C2
        else:
            t = lam * self.s2
            xb, yb = self.R2 * mp.sin(t), self.C2 + self.R2 * (1 - mp.cos(t))
        if self.mode > 0:
            xc, yc = lam, 0
        else:
            t = lam * self.s1
            xc, yc = self.R1 * mp.sin(t), self.R1 * (1 - mp.cos(t))
        Dd = (xb - xc) / (yb - yc)
        B = xc + Dd * (C + R - yc)
        s = -1 if phi > 0 else 1
        x = (B + s * Dd * mp.sqrt(R * R * (1 + Dd * Dd) - B * B)) / (1 + Dd * Dd)
        y = C + R + s * mp.sqrt(R * R - x * x)
        return self.a * x, self.a * y


def scales(mapping, lam, phi):
    """Meridian and parallel scale h, k and areal scale s by differentiation."""
    a, es = mapping.a, mapping.es
    N = a / mp.sqrt(1 - es * mp.sin(phi) ** 2)
    Mr = a * (1 - es) / (1 - es * mp.sin(phi) ** 2) ** mp.mpf(1.5)
    xl = mp.diff(lambda l: mapping.fwd(l, phi)[0], lam)
    yl = mp.diff(lambda l: mapping.fwd(l, phi)[1], lam)
    xp = mp.diff(lambda p: mapping.fwd(lam, p)[0], phi)
    yp = mp.diff(lambda p: mapping.fwd(lam, p)[1], phi)
    h = mp.hypot(xp, yp) / Mr
    k = mp.hypot(xl, yl) / (N * mp.cos(phi))
    s = (yp * xl - xp * yl) / (Mr * N * mp.cos(phi))
    return h, k, s


def self_check():
    mp.mp.dps = 30
    lcc = Lcc(figure(*WGS84), 33, 45, 39)
    aea = Aea(figure(*GRS80), 29.5, 45.5, 23)
    eqdc = Eqdc(figure(*WGS84), 20, 60, 0)
    for lam, phi in [(0.3, 0.5), (-1.2, 1.1)]:
        h, k, s = scales(lcc, mp.mpf(lam), mp.mpf(phi))
        assert abs(h - k) < 1e-20 and abs(s - h * k) < 1e-20, "lcc is not conformal"
        h, k, s = scales(aea, mp.mpf(lam), mp.mpf(phi))
        assert abs(s - 1) < 1e-20, "aea is not equal-area"
        h, k, s = scales(eqdc, mp.mpf(lam), mp.mpf(phi))
        assert abs(h - 1) < 1e-20, "eqdc meridians are not true to scale"
    for mapping, parallels in [(lcc, (33, 45)), (aea, (29.5, 45.5)), (eqdc, (20, 60))]:
        for p in parallels:
            assert abs(scales(mapping, mp.mpf(0.2), p * D)[1] - 1) < 1e-20, "standard parallel not true"
    # The worked examples on Clarke 1866 (a = 6378206.4 m, b = 6356583.8 m).
    a, b = mp.mpf("6378206.4"), mp.mpf("6356583.8")
    clarke = figure(a, (a - b) / a)
    x, y = Lcc(clarke, 33, 45, 23).fwd(21 * D, 35 * D)
    assert abs(x - mp.mpf("1894410.9")) < 0.05 and abs(y - mp.mpf("1564649.5")) < 0.05, (x, y)
    x, y = Aea(clarke, 29.5, 45.5, 23).fwd(21 * D, 35 * D)
    assert abs(x - mp.mpf("1885472.7")) < 0.05 and abs(y - mp.mpf("1535925.0")) < 0.05, (x, y)
    mp.mp.dps = 40


def rows(name, mapping, points):
    print(f"// {name}")
    for lon, lat in points:
        x, y = mapping.fwd(mp.mpf(lon) * D, mp.mpf(lat) * D)
        print(f"{{{lon}, {lat}, {mp.nstr(x, 17, min_fixed=-1, max_fixed=20)}, {mp.nstr(y, 17, min_fixed=-1, max_fixed=20)}}},")


def main():
    self_check()
    sph = [(0, 40), (-30, 10), (100, 70), (170, -50)]
    rows("lcc sphere R=6371000 lat_1=30 lat_2=60 lat_0=40", Lcc(figure(*SPHERE), 30, 60, 40), sph)
    rows("aea sphere R=6371000 lat_1=30 lat_2=60 lat_0=40", Aea(figure(*SPHERE), 30, 60, 40), sph)
    rows("eqdc sphere R=6371000 lat_1=30 lat_2=60 lat_0=40", Eqdc(figure(*SPHERE), 30, 60, 40), sph)
    rows("poly sphere R=6371000 lat_0=40", Poly(figure(*SPHERE), 40), [(0, 40), (-30, 10), (70, 70)])
    rows("bonne sphere R=6371000 lat_1=40", Bonne(figure(*SPHERE), 40), sph)
    # Longitudes below are from the central meridian (lon_0 = 0 in the test definitions).
    spread = [(0, 39), (-7.5, 33), (12, 45), (-45, 20), (60, 60), (150, -30), (-179, 80), (3, -60)]
    rows("lcc WGS84 lat_1=33 lat_2=45 lat_0=39", Lcc(figure(*WGS84), 33, 45, 39), spread)
    rows("lcc GRS80 lat_1=lat_2=52 k_0=0.9999 (tangent)", Lcc(figure(*GRS80), 52, 52, 52, mp.mpf("0.9999")),
         [(0, 52), (5, 47), (-8, 58), (100, 10), (-170, -40)])
    rows("aea GRS80 lat_1=29.5 lat_2=45.5 lat_0=23", Aea(figure(*GRS80), 29.5, 45.5, 23), spread)
    rows("aea WGS84 lat_1=-20 lat_2=-50 lat_0=-35 (southern)", Aea(figure(*WGS84), -20, -50, -35),
         [(0, -35), (30, -10), (-120, -80), (170, 40)])
    rows("eqdc WGS84 lat_1=20 lat_2=60", Eqdc(figure(*WGS84), 20, 60, 0), spread)
    rows("poly WGS84 lat_0=30", Poly(figure(*WGS84), 30), [(0, 30), (10, 45), (-40, 10), (60, -70), (5, 89)])
    rows("bonne WGS84 lat_1=45", Bonne(figure(*WGS84), 45), [(0, 45), (20, 60), (-120, -30), (179, 5), (90, 89)])
    rows("lcca WGS84 lat_0=40 k_0=0.9998", Lcca(figure(*WGS84), 40, mp.mpf("0.9998")),
         [(0, 40), (4, 43), (-6, 35), (30, 70)])
    rows("imw_p WGS84 lat_1=40 lat_2=44 (lon_1 = 2)", ImwP(figure(*WGS84), 40, 44, 2),
         [(0, 42), (2, 40), (-3, 46), (2.5, 38.5)])
    rows("imw_p WGS84 lat_1=-2 lat_2=4 (lon_1 = 2; the equator between the parallels)", ImwP(figure(*WGS84), -2, 4, 2),
         [(-3, 1e-4), (2, -1e-4), (1, -1.5), (-1, 3)])


if __name__ == "__main__":
    main()
