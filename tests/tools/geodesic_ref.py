#!/usr/bin/env python3
"""High-precision reference values for tests/geodesic_test.cpp.

Everything is computed from the geodesic equations on the auxiliary sphere,
with the integrals evaluated by quadrature (no series):

  reduced latitude beta, tan(beta) = (1 - f) tan(phi); Clairaut: cos(beta) sin(alpha) = sin(alpha0)
  sin(beta) = cos(alpha0) sin(sigma),  k^2 = ep2 cos^2(alpha0),  w(sigma) = sqrt(1 + k^2 sin^2 sigma)
  distance        s = b * int w dsigma
  longitude       lambda = omega - f sin(alpha0) * int (2 - f) / (1 + (1 - f) w) dsigma
                  (from d lambda / d omega = (1 - f) w and 1 - (1 - f)^2 w^2 = e2 cos^2 beta)
  reduced length  m12 = b (w2 cos s1 sin s2 - w1 sin s1 cos s2 - cos s1 cos s2 J12),  J = int (w - 1/w)
  area            S12 = int Q(phi) d lambda,  Q(phi) = (b^2/2) (sin phi / (1 - e2 sin^2 phi) + atanh(e sin phi)/e),
                  the area between the equator and latitude phi per radian of longitude (Green's theorem).

The inverse problem is solved by root finding on alpha1 in the canonical
arrangement (lat1 <= 0, lat1 <= lat2 <= -lat1, 0 <= lon12 <= 180).  The script
checks itself: the reduced length against a finite difference of the direct
problem, M21 against d m12 / d s12, M12 against the reversed line, and each
inverse result against the direct problem.

Run: python3 tests/tools/geodesic_ref.py > /tmp/tables.txt  (about a minute)

With --series it instead checks the order-6 coefficient tables of src/geodesic/geodesic.cpp (read from
the source) against Fourier coefficients of the exact integrands, by quadrature, at
(n, eps) = (h, h/2) for h = 1e-5 and 1e-6; it prints, per coefficient, log10 of the ratio of
the two residuals. Every retained term is right when it is 7 or more for the series in eps alone
(A1, C1, C1', A2, C2, kept to eps^6) and 6 or more for those also in n (A3, C3, C4, kept to
total order 5); a wrong term of order k shows as k (half a minute).
"""
import os
import re
import sys

import mpmath as mp

mp.mp.dps = 40

A_WGS84 = 6378137.0
F_WGS84 = 1 / 298.257223563       # the same double as the tests' 1/298.257223563


class Ell:
    def __init__(self, a, f):
        self.a = mp.mpf(a)
        self.f = mp.mpf(f)
        self.b = self.a * (1 - self.f)
        self.e2 = self.f * (2 - self.f)
        self.ep2 = self.e2 / (1 - self.f) ** 2

    def Q(self, phi):
        """Area between the equator and latitude phi per radian of longitude."""
        s = mp.sin(phi)
        if self.e2 == 0:
            t = s
        elif self.e2 > 0:
            e = mp.sqrt(self.e2)
            t = mp.atanh(e * s) / e
        else:
            e = mp.sqrt(-self.e2)
            t = mp.atan(e * s) / e
        return self.b ** 2 / 2 * (s / (1 - self.e2 * s * s) + t)

    def area0(self):
        """Area of the whole ellipsoid, closed form."""
        return 4 * mp.pi * self.Q(mp.pi / 2)

    def meridian_arc(self, phi):
        """Meridian distance from the equator to geodetic latitude phi (quadrature in phi)."""
        return self.a * (1 - self.e2) * mp.quad(lambda p: (1 - self.e2 * mp.sin(p) ** 2) ** mp.mpf(-1.5), [0, phi])


def rad(x):
    return mp.mpf(x) * mp.pi / 180


def dg(x):
    return x * 180 / mp.pi


def splits(s1, s2):
    """Integration nodes: the ends and the vertices (sigma = pi/2 + k pi) between them."""
    lo, hi = (s1, s2) if s1 <= s2 else (s2, s1)
    pts = [lo]
    k = mp.ceil((lo - mp.pi / 2) / mp.pi)
    while mp.pi / 2 + k * mp.pi < hi:
        v = mp.pi / 2 + k * mp.pi
        if v > lo:
            pts.append(v)
        k += 1
    pts.append(hi)
    return pts, (1 if s1 <= s2 else -1)


def integral(fn, s1, s2):
    pts, sg = splits(s1, s2)
    return sg * mp.quad(fn, pts)


class Line:
    """The geodesic through (lat1, 0) with azimuth azi1 (radians inside)."""

    def __init__(self, E, phi1, alp1):
        self.E = E
        self.phi1 = phi1
        self.alp1 = alp1
        sb, cb = (1 - E.f) * mp.sin(phi1), mp.cos(phi1)
        r = mp.hypot(sb, cb)
        self.sbet1, self.cbet1 = sb / r, cb / r
        self.salp0 = mp.sin(alp1) * self.cbet1
        self.calp0 = mp.hypot(mp.cos(alp1), mp.sin(alp1) * self.sbet1)
        self.sig1 = mp.atan2(self.sbet1, mp.cos(alp1) * self.cbet1)
        self.k2 = E.ep2 * self.calp0 ** 2

    def w(self, s):
        return mp.sqrt(1 + self.k2 * mp.sin(s) ** 2)

    def omega(self, s):
        """Spherical longitude from the node, continuous in sigma."""
        k = mp.nint(s / mp.pi)
        sa = abs(self.salp0)
        o = k * mp.pi + mp.atan(sa * mp.tan(s - k * mp.pi))
        return o if self.salp0 >= 0 else -o

    def dist(self, sig2):
        return self.E.b * integral(self.w, self.sig1, sig2)

    def lam12(self, sig2):
        E = self.E
        I3 = integral(lambda s: (2 - E.f) / (1 + (1 - E.f) * self.w(s)), self.sig1, sig2)
        return self.omega(sig2) - self.omega(self.sig1) - E.f * self.salp0 * I3

    def sig_at(self, s12):
        """sigma2 at distance s12 by Newton's method."""
        sig = self.sig1 + s12 / self.E.b
        for _ in range(60):
            d = (self.dist(sig) - s12) / (self.E.b * self.w(sig))
            sig -= d
            if abs(d) < mp.mpf(10) ** (-(mp.mp.dps - 4)):
                break
        return sig

    def point(self, sig2):
        """Everything at sigma2: lat2, lon12, azi2 (radians), s12, m12, M12, M21, S12, a12 (radians)."""
        E = self.E
        s1, s2 = self.sig1, sig2
        sbet2 = self.calp0 * mp.sin(s2)
        cbet2 = mp.hypot(self.salp0, self.calp0 * mp.cos(s2))
        phi2 = mp.atan2(sbet2, (1 - E.f) * cbet2)
        alp2 = mp.atan2(self.salp0, self.calp0 * mp.cos(s2))
        w1, w2 = self.w(s1), self.w(s2)
        J12 = integral(lambda s: self.w(s) - 1 / self.w(s), s1, s2)
        m12 = E.b * (w2 * mp.cos(s1) * mp.sin(s2) - w1 * mp.sin(s1) * mp.cos(s2) - mp.cos(s1) * mp.cos(s2) * J12)
        t = self.k2 * (mp.sin(s2) ** 2 - mp.sin(s1) ** 2) / (w1 + w2)
        c12 = mp.cos(s2 - s1)
        M12 = c12 + (t * mp.sin(s2) - mp.cos(s2) * J12) * mp.sin(s1) / w1
        M21 = c12 - (t * mp.sin(s1) - mp.cos(s1) * J12) * mp.sin(s2) / w2

        def dlam(s):
            cb2 = 1 - (self.calp0 * mp.sin(s)) ** 2          # cos^2 beta
            return self.salp0 * (1 - E.f) * self.w(s) / cb2

        def phi_of(s):
            sb = self.calp0 * mp.sin(s)
            cb = mp.hypot(self.salp0, self.calp0 * mp.cos(s))
            return mp.atan2(sb, (1 - E.f) * cb)

        S12 = integral(lambda s: E.Q(phi_of(s)) * dlam(s), s1, s2) if self.salp0 != 0 else mp.mpf(0)
        return dict(lat2=phi2, lon12=self.lam12(s2), azi2=alp2, s12=self.dist(s2), m12=m12, M12=M12, M21=M21,
                    S12=S12, a12=s2 - s1)


def direct(E, lat1, azi1, s12):
    L = Line(E, rad(lat1), rad(azi1))
    return L.point(L.sig_at(mp.mpf(s12)))


def canonical_lam12(E, phi1, phi2, alp1):
    """Longitude reached at latitude phi2 (first northward crossing) from phi1 <= 0 with azimuth alp1."""
    L = Line(E, phi1, alp1)
    sb, cb = (1 - E.f) * mp.sin(phi2), mp.cos(phi2)
    sbet2 = sb / mp.hypot(sb, cb)
    x = sbet2 / L.calp0
    x = max(-1, min(1, x))
    sig2 = mp.asin(x)
    if sig2 < L.sig1 - mp.mpf(10) ** -30:
        sig2 += 2 * mp.pi
    elif sig2 < L.sig1:
        sig2 = L.sig1      # equal latitudes, heading north: the start itself
    return L, sig2


def bracket_root(g, lo, hi):
    """Root of g in [lo, hi] (g(lo) < 0 < g(hi)) by the Illinois variant of regula falsi."""
    glo, ghi = g(lo), g(hi)
    assert glo < 0 < ghi, (glo, ghi)
    side = 0
    eps = mp.mpf(10) ** -(mp.mp.dps - 3)
    for _ in range(400):
        x = (lo * ghi - hi * glo) / (ghi - glo)
        gx = g(x)
        if abs(gx) < eps or hi - lo < eps:
            return x
        if gx < 0:
            lo, glo = x, gx
            if side == -1:
                ghi /= 2
            side = -1
        else:
            hi, ghi = x, gx
            if side == 1:
                glo /= 2
            side = 1
    raise RuntimeError('no convergence')


def inverse(E, lat1, lon1, lat2, lon2):
    lat1, lat2 = mp.mpf(lat1), mp.mpf(lat2)
    lon12 = mp.mpf(lon2) - mp.mpf(lon1)
    lon12 = lon12 - 360 * mp.nint(lon12 / 360)
    swap = abs(lat1) < abs(lat2)
    if swap:
        lat1, lat2, lon12 = lat2, lat1, -lon12
    latsign = 1 if lat1 < 0 else -1
    lat1, lat2 = lat1 * latsign, lat2 * latsign
    lonsign = 1 if lon12 >= 0 else -1
    lon12 *= lonsign
    phi1, phi2, lam = rad(lat1), rad(lat2), rad(lon12)

    if lat1 == 0 and lat2 == 0 and lon12 <= (1 - E.f) * 180:
        alp1 = mp.pi / 2                       # along the equator
        L = Line(E, phi1, alp1)
        sig2 = lam / (1 - E.f)
    else:
        # With equal latitudes only southward starts reach the second point again.
        lo = mp.pi / 2 if lat1 == lat2 else mp.mpf(10) ** -30
        hi = mp.pi - mp.mpf(10) ** -30

        def g(alp):
            L, s2 = canonical_lam12(E, phi1, phi2, alp)
            return L.lam12(s2) - lam

        alp1 = bracket_root(g, lo + mp.mpf(10) ** -30, hi)
        L, sig2 = canonical_lam12(E, phi1, phi2, alp1)
    p = L.point(sig2)
    a1, a2 = alp1, p['azi2']
    M12, M21 = p['M12'], p['M21']
    # Undo the reflections: latitude flip alpha -> pi - alpha, longitude flip alpha -> -alpha;
    # the swap reverses the line (both azimuths turn by pi and exchange ends).
    def refl(a):
        sa, ca = mp.sin(a) * lonsign, mp.cos(a) * latsign
        return sa, ca
    s1a, c1a = refl(a1)
    s2a, c2a = refl(a2)
    if swap:
        s1a, c1a, s2a, c2a = -s2a, -c2a, -s1a, -c1a
        M12, M21 = M21, M12
    azi1, azi2 = mp.atan2(s1a, c1a), mp.atan2(s2a, c2a)
    s12 = p['s12']
    return dict(azi1=azi1, azi2=azi2, s12=s12, m12=p['m12'], M12=M12, M21=M21, a12=p['a12'])


def selfcheck():
    E = Ell(A_WGS84, F_WGS84)
    tol = mp.mpf(10) ** -25
    for lat1, azi1, s12 in [(40, 30, 5e6), (-70, 150, 1.5e7), (10, 89, 1.9e7)]:
        p = direct(E, lat1, azi1, s12)
        h = mp.mpf(10) ** -12
        q1, q2 = direct(E, lat1, dg(rad(azi1) + h), s12), direct(E, lat1, dg(rad(azi1) - h), s12)
        phi = p['lat2']
        W = mp.sqrt(1 - E.e2 * mp.sin(phi) ** 2)
        Mr, Nr = E.a * (1 - E.e2) / W ** 3, E.a / W
        east = Nr * mp.cos(phi) * (q1['lon12'] - q2['lon12'])
        north = Mr * (q1['lat2'] - q2['lat2'])
        m_fd = (east * mp.cos(p['azi2']) - north * mp.sin(p['azi2'])) / (2 * h)
        assert abs(m_fd - p['m12']) < 1e-9, (m_fd, p['m12'])
        hs = mp.mpf(10) ** -6
        dm = (direct(E, lat1, azi1, s12 + hs)['m12'] - direct(E, lat1, azi1, s12 - hs)['m12']) / (2 * hs)
        assert abs(dm - p['M21']) < 1e-12, (dm, p['M21'])
        L = Line(E, p['lat2'], p['azi2'] + mp.pi)
        back = L.point(L.sig_at(mp.mpf(s12)))
        assert abs(back['M21'] - p['M12']) < tol and abs(back['lat2'] - rad(lat1)) < tol
    for lat1, lon1, lat2, lon2 in [(-30, 0, 29.9, 179.8), (20, 10, -50, 100)]:
        r = inverse(E, lat1, lon1, lat2, lon2)
        p = direct(E, lat1, dg(r['azi1']), r['s12'])
        assert abs(p['lat2'] - rad(lat2)) < tol
        assert abs(mp.sin(p['lon12'] - rad(lon2 - lon1))) < tol
    # Octant by Green's theorem equals a quarter of the northern hemisphere.
    assert abs(E.Q(mp.pi / 2) * mp.pi / 2 - E.area0() / 8) < 1e-10


def hilo(x):
    hi = float(x)
    lo = float(x - mp.mpf(hi))
    return hi, lo


def r(x):
    return repr(float(x))


def main():
    selfcheck()
    E = Ell(A_WGS84, F_WGS84)
    print('// WGS84 inverse: lat1, lon1, lat2, lon2 | s12 (hi, lo), azi1, azi2, m12, M12, M21, a12')
    inv_cases = [
        (40.0, -75.0, 40.000009, -74.999988),       # about 1.3 m
        (40.0, -75.0, 40.008, -74.99),              # about 1.1 km
        (40.64, -73.78, 51.47, -0.46),              # transatlantic
        (-33.9, 18.4, 35.7, 139.7),                 # about 14700 km
        (-30.0, 0.0, 29.9, 179.8),                  # nearly antipodal
        (-30.0, 0.0, 30.0, 179.5),                  # nearly antipodal, opposite latitudes
        (0.0, 0.0, 0.5, 179.5),                     # nearly antipodal across the equator
        (0.0, 0.0, 0.0, 179.7),                     # equatorial points beyond (1 - f) 180
        (-10.0, 0.0, 9.99, 179.98),                 # close to 20000 km
        (85.0, 0.0, 80.0, 179.0),                   # over the polar cap, not through the pole
        (89.9, 10.0, -89.9, 10.3),                  # pole to pole, nearly meridional
        (-45.0, 20.0, 45.0, 120.0),                 # across the equator
        (1e-10, 0.0, -1e-10, 90.0),                 # almost equatorial
        (12.0, 0.0, 12.0, 0.2),                     # short, equal latitudes
    ]
    for c in inv_cases:
        v = inverse(E, *c)
        hi, lo = hilo(v['s12'])
        print('    {%s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s},' % (
            r(c[0]), r(c[1]), r(c[2]), r(c[3]), repr(hi), repr(lo), r(dg(v['azi1'])), r(dg(v['azi2'])),
            r(v['m12']), r(v['M12']), r(v['M21']), r(dg(v['a12']))))

    print('// WGS84 direct: lat1, azi1, s12 | lat2, lon12, azi2, m12, M12, M21, S12, a12')
    dir_cases = [
        (40.0, 45.0, 1e6),
        (-30.0, 170.0, 1.99e7),
        (0.0, 30.0, 1.5e7),
        (89.0, 10.0, 5e5),
        (-60.0, 135.0, 2e7),
        (20.0, -100.0, 3e6),
        (0.0, 1e-3, 1e7),
        (50.0, 90.0, 1.2e7),
    ]
    for c in dir_cases:
        v = direct(E, *c)
        print('    {%s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s},' % (
            r(c[0]), r(c[1]), r(c[2]), r(dg(v['lat2'])), r(dg(v['lon12'])), r(dg(v['azi2'])), r(v['m12']),
            r(v['M12']), r(v['M21']), r(v['S12']), r(dg(v['a12']))))

    print('// Figures other than WGS84: a, f, lat1, lon1, lat2, lon2 | s12 (hi, lo), azi1, azi2')
    fig_cases = [
        (6378137.0, -1 / 298.257223563, 30.0, 0.0, -29.9, 179.7),    # prolate mirror of WGS84, nearly antipodal
        (6378137.0, -1 / 298.257223563, 10.0, 0.0, 40.0, 100.0),
        (6378137.0, 1 / 150.0, -20.0, 0.0, 20.1, 179.6),              # strongly oblate, nearly antipodal
        (6378137.0, -1 / 150.0, 0.0, 0.0, 0.0, 179.8),               # prolate, equator
        (6400000.0, 0.0, 30.0, 0.0, -30.0, 179.0),                   # sphere
        (6378137.0, -1 / 298.257223563, -25.0, 0.0, 24.999999999999996, 180.0),  # prolate, an ulp off antipodal
    ]
    for c in fig_cases:
        Ex = Ell(c[0], c[1])
        v = inverse(Ex, *c[2:])
        hi, lo = hilo(v['s12'])
        print('    {%s, %s, %s, %s, %s, %s, %s, %s, %s, %s},' % (
            r(c[0]), r(c[1]), r(c[2]), r(c[3]), r(c[4]), r(c[5]), repr(hi), repr(lo), r(dg(v['azi1'])),
            r(dg(v['azi2']))))

    print('// Meridian arcs on WGS84 (quadrature in geodetic latitude): lat | arc (hi, lo)')
    for lat in [10.0, 45.0, 80.0, 90.0]:
        hi, lo = hilo(E.meridian_arc(rad(lat)))
        print('    {%s, %s, %s},' % (r(lat), repr(hi), repr(lo)))

    print('// WGS84 whole-ellipsoid area (hi, lo)')
    hi, lo = hilo(E.area0())
    print('    %s, %s' % (repr(hi), repr(lo)))

    print('// Regular n-gons around the North Pole at latitude lat (geodesic sides, CCW): lat, n | area, perimeter')
    for lat, n in [(80.0, 4), (60.0, 360), (-45.0, 7)]:
        sides_S = mp.mpf(0)
        perim = mp.mpf(0)
        # One side suffices: every side is the same by symmetry.
        v = inverse(E, lat, 0, lat, mp.mpf(360) / n)
        L = Line(E, rad(lat), v['azi1'])
        p = L.point(L.sig_at(v['s12']))
        sides_S = n * p['S12']
        perim = n * v['s12']
        # Going east around the pole: the sum of S12 is the band between the loop and the equator.
        if lat > 0:
            area = E.area0() / 2 - sides_S
        else:
            area = -(E.area0() / 2 + sides_S)   # a loop around the South Pole entered eastward is clockwise
        print('    {%s, %d, %s, %s},' % (r(lat), n, r(area), r(perim)))

    print('// Cap north of latitude 60 (closed form), for comparison with the 360-gon')
    print('    %s' % r(E.area0() / 2 - 2 * mp.pi * E.Q(rad(60))))

    print('// WGS84 triangle (0.5, 0.5), (1, 10), (20, 5) entered counter-clockwise: area, perimeter')
    pts = [(0.5, 0.5), (1.0, 10.0), (20.0, 5.0)]
    tot = mp.mpf(0)
    per = mp.mpf(0)
    for i in range(3):
        (la1, lo1), (la2, lo2) = pts[i], pts[(i + 1) % 3]
        v = inverse(E, la1, lo1, la2, lo2)
        L = Line(E, rad(la1), v['azi1'])
        p = L.point(L.sig_at(v['s12']))
        tot += p['S12']
        per += v['s12']
    print('    %s, %s' % (r(-tot), r(per)))


def series_check():
    src = open(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'src', 'geodesic', 'geodesic.cpp')).read()
    tabs = {}
    for name in ['C1f', 'C1pf', 'C2f', 'A3coeff', 'C3coeff', 'C4coeff']:
        m = re.search(r'\n(?:void|double) ' + name + r'\(.*?static const double coeff\[\] = \{(.*?)\};', src, re.S)
        tabs[name] = [mp.mpf(int(x)) for x in re.findall(r'-?\d+', m.group(1))]

    def polyval(N, p, x):
        y = p[0] if N >= 0 else mp.mpf(0)
        for i in range(1, N + 1):
            y = y * x + p[i]
        return y

    def fill(coeff, eps):        # C1, C1', C2: eps^l times a polynomial in eps^2, over a divisor
        c, o = [], 0
        for l in range(1, 7):
            m = (6 - l) // 2
            c.append(eps ** l * polyval(m, coeff[o:], eps ** 2) / coeff[o + m + 1])
            o += m + 2
        return c

    def xcoeffs(name, n, ls, degree):    # A3x, C3x, C4x: polynomials in n, over a divisor
        co, out, o = tabs[name], [], 0
        for l in ls:
            for j in range(5, l - 1, -1):
                m = degree(j)
                out.append(polyval(m, co[o:], n) / co[o + m + 1])
                o += m + 2
        return out

    def series(n, e):
        A3x = xcoeffs('A3coeff', n, [0], lambda j: min(5 - j, j))
        C3x = xcoeffs('C3coeff', n, range(1, 6), lambda j: min(5 - j, j))
        C4x = xcoeffs('C4coeff', n, range(6), lambda j: 5 - j)
        C3, C4, o = [], [], 0
        for l in range(1, 6):
            C3.append(e ** l * polyval(5 - l, C3x[o:], e))
            o += 6 - l
        o = 0
        for l in range(6):
            C4.append(e ** l * polyval(5 - l, C4x[o:], e))
            o += 6 - l
        t1 = e * e * (e * e * (e * e + 4) + 64) / 256
        t2 = e * e * (e * e * (-11 * e * e - 28) - 192) / 256
        return dict(A1m1=[(t1 + e) / (1 - e)], C1=fill(tabs['C1f'], e), C1p=fill(tabs['C1pf'], e),
                    A2m1=[(t2 - e) / (1 + e)], C2=fill(tabs['C2f'], e), A3=[polyval(5, A3x, e)], C3=C3, C4=C4)

    def exact(n, e):
        Q = lambda fn: mp.quad(fn, [0, mp.pi / 4, mp.pi / 2, 3 * mp.pi / 4, mp.pi])
        k2, f, ep2 = 4 * e / (1 - e) ** 2, 2 * n / (1 + n), 4 * n / (1 - n) ** 2
        w = lambda s: mp.sqrt(1 + k2 * mp.sin(s) ** 2)

        def fourier(g, L):       # A and C[l] of the integral of g = A (sigma + sum C[l] sin 2 l sigma)
            A = Q(g) / mp.pi
            return A, [Q(lambda s: g(s) * mp.cos(2 * l * s)) * 2 / mp.pi / (2 * l * A) for l in range(1, L + 1)]

        A1, C1 = fourier(w, 40)                          # enough terms to be exact at these eps
        tau = lambda s: s + sum(c * mp.sin(2 * l * s) for l, c in enumerate(C1, 1))
        C1 = C1[:6]                                      # sigma = tau + sum C1'[l] sin 2 l tau
        C1p = [Q(lambda s: (s - tau(s)) * mp.sin(2 * l * tau(s)) * w(s) / A1) * 2 / mp.pi for l in range(1, 7)]
        A2, C2 = fourier(lambda s: 1 / w(s), 6)
        A3, C3 = fourier(lambda s: (2 - f) / (1 + (1 - f) * w(s)), 5)
        t = lambda x: x + mp.sqrt(1 / x + 1) * mp.asinh(mp.sqrt(x)) if x != 0 else mp.mpf(1)
        # I4 = sum C4[l] cos((2l + 1) sigma), minus the integral of g4 from pi/2
        g4 = lambda s: (t(ep2) - t(k2 * mp.sin(s) ** 2)) / (ep2 - k2 * mp.sin(s) ** 2) * mp.sin(s) / 2
        C4 = [Q(lambda s: g4(s) * mp.sin((2 * l + 1) * s)) * 2 / mp.pi / (2 * l + 1) for l in range(6)]
        return dict(A1m1=[A1 - 1], C1=C1, C1p=C1p, A2m1=[A2 - 1], C2=C2, A3=[A3], C3=C3, C4=C4)

    with mp.workdps(90):
        res = {}
        for h in [mp.mpf('1e-5'), mp.mpf('1e-6')]:
            ex, se = exact(h, h / 2), series(h, h / 2)
            for k in ex:
                res.setdefault(k, []).append([abs(x - y) for x, y in zip(ex[k], se[k])])
        for k, (r1, r2) in res.items():
            print('%-5s' % k, '  '.join('%.1f' % float(mp.log10(x / y)) for x, y in zip(r1, r2)))


if __name__ == '__main__':
    if '--series' in sys.argv[1:]:
        series_check()
    else:
        main()
