#!/usr/bin/env python3
"""High-precision reference values for tests/azimuthal_test.cpp.

Each projection is computed from its geometric definition, without the library's series:

  stereographic (ellipsoid): conformal latitude chi = 2 atan(tan(pi/4 + phi/2) ((1 - e s)/(1 + e s))^(e/2)) - pi/2;
      polar: rho = 2 a k0 t / sqrt((1+e)^(1+e) (1-e)^(1-e)), or a m_c t / t_c with a true-scale latitude,
      t = tan(pi/4 - phi/2) / ((1 - e s)/(1 + e s))^(e/2), m = cos phi / sqrt(1 - e^2 s^2);
      oblique: A = 2 a k0 m1 / (cos chi1 (1 + sin chi1 sin chi + cos chi1 cos chi cos lam)),
      x = A cos chi sin lam, y = A (cos chi1 sin chi - sin chi1 cos chi cos lam).
  Lambert azimuthal equal-area (ellipsoid): authalic latitude beta = asin(q / qp) with the closed form
      q = (1 - e^2) (s / (1 - e^2 s^2) + atanh(e s) / e); Rq = a sqrt(qp / 2);
      D = a m1 / (Rq cos beta1), B = Rq sqrt(2 / (1 + sin beta1 sin beta + cos beta1 cos beta cos lam)),
      x = B D cos beta sin lam, y = (B / D) (cos beta1 sin beta - sin beta1 cos beta cos lam);
      polar: rho = a sqrt(qp -+ q).  That the projection is equal-area is checked below by the
      Jacobian against the ellipsoid's area element.
  azimuthal equidistant (ellipsoid): the point at distance s and azimuth alpha from the origin,
      by the direct geodesic problem of tests/tools/geodesic_ref.py (quadrature, no series); the
      map point is (s sin alpha, s cos alpha).
  geostationary view (ellipsoid): the point's geocentric vector seen from (a + h, 0, 0), angles
      atan(Vy / (rg - Vx)) and atan(Vz / hypot(Vy, rg - Vx)) (y sweep).
  double stereographic: the conformal sphere of Gauss-Schreiber about phi0, then the spherical
      stereographic; the sphere's constants from their defining conditions (no shared code).

Two published examples are reproduced as a check of the formulas: the polar stereographic
(International, true scale at 71 S, 100 W; 75 S, 150 E) and the Lambert azimuthal equal-area
(Clarke 1866, 40 N, 100 W; 30 N, 110 W) worked examples of the standard USGS manual of map
projections.

Run: python3 tests/tools/azimuthal_ref.py   (prints the C++ tables pasted into tests/azimuthal_test.cpp)
"""
import os
import sys

import mpmath as mp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import geodesic_ref as gr  # noqa: E402

mp.mp.dps = 40

ELLPS = {
    "WGS84": (mp.mpf(6378137), 1 / mp.mpf("298.257223563")),
    "GRS80": (mp.mpf(6378137), 1 / mp.mpf("298.257222101")),
    "intl": (mp.mpf(6378388), 1 / mp.mpf(297)),
    "clrk66": (mp.mpf("6378206.4"), 1 - mp.mpf("6356583.8") / mp.mpf("6378206.4")),
    "bessel": (mp.mpf("6377397.155"), 1 / mp.mpf("299.1528128")),
}


def rad(d):
    return mp.mpf(d) * mp.pi / 180


def ecc(name):
    a, f = ELLPS[name]
    es = f * (2 - f)
    return a, es, mp.sqrt(es)


def chi(phi, e):
    s = mp.sin(phi)
    return 2 * mp.atan(mp.tan(mp.pi / 4 + phi / 2) * ((1 - e * s) / (1 + e * s)) ** (e / 2)) - mp.pi / 2


def tfn(phi, e):
    s = mp.sin(phi)
    return mp.tan(mp.pi / 4 - phi / 2) / ((1 - e * s) / (1 + e * s)) ** (e / 2)


def mfn(phi, e):
    s = mp.sin(phi)
    return mp.cos(phi) / mp.sqrt(1 - e * e * s * s)


def stere(ell, lat0, lon0, k0, lon, lat, lat_ts=None):
    a, es, e = ecc(ell)
    phi, lam = rad(lat), rad(lon) - rad(lon0)
    phi0 = rad(lat0)
    if abs(lat0) == 90:
        sgn = 1 if lat0 > 0 else -1
        p, l = sgn * phi, lam
        if lat_ts is None or abs(lat_ts) == 90:
            rho = 2 * a * k0 * tfn(p, e) / mp.sqrt((1 + e) ** (1 + e) * (1 - e) ** (1 - e))
        else:
            pc = abs(rad(lat_ts))
            rho = a * mfn(pc, e) * tfn(p, e) / tfn(pc, e)
        return rho * mp.sin(l), -sgn * rho * mp.cos(l)
    c1, c = chi(phi0, e), chi(phi, e)
    A = 2 * a * k0 * mfn(phi0, e) / (mp.cos(c1) * (1 + mp.sin(c1) * mp.sin(c) + mp.cos(c1) * mp.cos(c) * mp.cos(lam)))
    return A * mp.cos(c) * mp.sin(lam), A * (mp.cos(c1) * mp.sin(c) - mp.sin(c1) * mp.cos(c) * mp.cos(lam))


def qfn(phi, e):
    s = mp.sin(phi)
    return (1 - e * e) * (s / (1 - e * e * s * s) + mp.atanh(e * s) / e)


def laea(ell, lat0, lon0, lon, lat):
    a, es, e = ecc(ell)
    phi, lam, phi0 = rad(lat), rad(lon) - rad(lon0), rad(lat0)
    qp = qfn(mp.pi / 2, e)
    if abs(lat0) == 90:
        sgn = 1 if lat0 > 0 else -1
        rho = a * mp.sqrt(qp - sgn * qfn(phi, e))
        return rho * mp.sin(lam), -sgn * rho * mp.cos(lam)
    Rq = a * mp.sqrt(qp / 2)
    b, b1 = mp.asin(qfn(phi, e) / qp), mp.asin(qfn(phi0, e) / qp)
    D = a * mfn(phi0, e) / (Rq * mp.cos(b1))
    B = Rq * mp.sqrt(2 / (1 + mp.sin(b1) * mp.sin(b) + mp.cos(b1) * mp.cos(b) * mp.cos(lam)))
    return B * D * mp.cos(b) * mp.sin(lam), (B / D) * (mp.cos(b1) * mp.sin(b) - mp.sin(b1) * mp.cos(b) * mp.cos(lam))


def laea_area_check():
    """|d(x, y) / d(lam, phi)| equals the ellipsoid's area element a^2 (1-e^2) cos phi / (1 - e^2 s^2)^2."""
    a, es, e = ecc("GRS80")
    for lon, lat in [(-10, 35), (40, 75), (10, 53)]:
        fx = lambda l, p: laea("GRS80", 52, 10, l, p)
        h = mp.mpf(10) ** -12
        xl = [(u - v) / (2 * h) for u, v in zip(fx(lon + h, lat), fx(lon - h, lat))]
        xp = [(u - v) / (2 * h) for u, v in zip(fx(lon, lat + h), fx(lon, lat - h))]
        jac = abs(xl[0] * xp[1] - xl[1] * xp[0]) / rad(1) ** 2
        s = mp.sin(rad(lat))
        area = a * a * (1 - es) * mp.cos(rad(lat)) / (1 - es * s * s) ** 2
        assert abs(jac / area - 1) < mp.mpf(10) ** -15, (lon, lat, jac / area)


def geos(ell, h, lon0, lon, lat, sweep="y"):
    a, es, e = ecc(ell)
    phi, lam = rad(lat), rad(lon) - rad(lon0)
    # Geocentric position of the point, units of a.
    N = 1 / mp.sqrt(1 - es * mp.sin(phi) ** 2)
    X, Y, Z = N * mp.cos(phi) * mp.cos(lam), N * mp.cos(phi) * mp.sin(lam), N * (1 - es) * mp.sin(phi)
    rg = 1 + mp.mpf(h) / a
    u = rg - X
    if sweep == "y":
        return mp.mpf(h) * mp.atan(Y / u), mp.mpf(h) * mp.atan(Z / mp.hypot(Y, u))
    return mp.mpf(h) * mp.atan(Y / mp.hypot(Z, u)), mp.mpf(h) * mp.atan(Z / u)


def sterea(ell, lat0, lon0, k0, lon, lat):
    """Gauss-Schreiber conformal sphere: tan(pi/4 + chi/2) = K tan(pi/4 + phi/2)^C ((1-es)/(1+es))^(Ce/2),
    lambda' = C lambda, with C, K and the sphere's radius R chosen so that the scale is stationary
    (to second order) at phi0: C^2 = 1 + e'^2 cos^4 phi0, sin chi0 = sin phi0 / C, R = sqrt(M0 N0)."""
    a, es, e = ecc(ell)
    phi0 = rad(lat0)
    s0 = mp.sin(phi0)
    C = mp.sqrt(1 + es * mp.cos(phi0) ** 4 / (1 - es))
    chi0 = mp.asin(s0 / C)
    K = mp.tan(mp.pi / 4 + chi0 / 2) / (mp.tan(mp.pi / 4 + phi0 / 2) ** C * ((1 - e * s0) / (1 + e * s0)) ** (C * e / 2))
    R = mp.sqrt(1 - es) / (1 - es * s0 * s0)
    phi, lam = rad(lat), rad(lon) - rad(lon0)
    s = mp.sin(phi)
    c = 2 * mp.atan(K * mp.tan(mp.pi / 4 + phi / 2) ** C * ((1 - e * s) / (1 + e * s)) ** (C * e / 2)) - mp.pi / 2
    L = C * lam
    k = 2 * R * k0 / (1 + mp.sin(chi0) * mp.sin(c) + mp.cos(chi0) * mp.cos(c) * mp.cos(L))
    return a * k * mp.cos(c) * mp.sin(L), a * k * (mp.cos(chi0) * mp.sin(c) - mp.sin(chi0) * mp.cos(c) * mp.cos(L))


def aeqd_rows(ell, lat0, lon0, pairs):
    """Points reached by the direct problem, rounded to doubles; the distance and azimuth are then
    those of the rounded point, by the inverse problem, so that nothing ill-conditioned near the
    antipode is left to the rounding."""
    a, f = ELLPS[ell]
    E = gr.Ell(a, f)
    rows = []
    for azi, s in pairs:
        p = gr.direct(E, lat0, azi, s)
        lon, lat = float(lon0 + gr.dg(p["lon12"])), float(gr.dg(p["lat2"]))
        lat = 0.0 if abs(lat) < 1e-30 else lat    # along the equator
        q = gr.inverse(E, lat0, lon0, lat, lon)
        rows.append((q["s12"] * mp.sin(q["azi1"]), q["s12"] * mp.cos(q["azi1"]), lon, lat))
    return rows


def r(x):
    return repr(float(x))


def main():
    laea_area_check()
    # Published examples (USGS manual): polar stereographic, International, lat_ts 71 S, lon_0 100 W.
    x, y = stere("intl", -90, -100, 1, 150, -75, lat_ts=-71)
    assert abs(x - mp.mpf("-1540033.6")) < 0.05 and abs(y - mp.mpf("-560526.4")) < 0.05, (x, y)
    # Lambert azimuthal equal-area, Clarke 1866, 40 N 100 W; 30 N 110 W.
    x, y = laea("clrk66", 40, -100, -110, 30)
    assert abs(x - mp.mpf("-965932.1")) < 0.05 and abs(y - mp.mpf("-1056814.9")) < 0.05, (x, y)

    print("// stere on the ellipsoid: definition, lon, lat (degrees), x, y (metres, no false origin).")
    for d, args, pts in [
        ("+vorn=stere +ellps=intl +lat_0=-90 +lat_ts=-71 +lon_0=-100", ("intl", -90, -100, 1, {"lat_ts": -71}),
         [(150, -75), (-100, -71), (0, -60)]),
        ("+vorn=ups +ellps=WGS84", ("WGS84", 90, 0, mp.mpf("0.994"), {}), [(45, 85), (-120, 60), (0, 90)]),
        ("+vorn=ups +south +ellps=WGS84", ("WGS84", -90, 0, mp.mpf("0.994"), {}), [(45, -85), (170, -70)]),
        ("+vorn=stere +ellps=intl +lat_0=52 +lon_0=5 +k_0=0.9999", ("intl", 52, 5, mp.mpf("0.9999"), {}),
         [(5, 52), (10, 60), (-20, 30), (60, 70)]),
        ("+vorn=stere +ellps=WGS84 +lon_0=10", ("WGS84", 0, 10, 1, {}), [(40, 20), (-60, -70), (10, 45)]),
    ]:
        ell, lat0, lon0, k0, kw = args
        for lon, lat in pts:
            x, y = stere(ell, lat0, lon0, k0, lon, lat, **kw)
            print('{"%s", %s, %s, %s, %s},' % (d, r(lon), r(lat), r(x), r(y)))

    print("// laea on the ellipsoid: definition, lon, lat (degrees), x, y (metres, no false origin).")
    for d, args, pts in [
        ("+vorn=laea +ellps=clrk66 +lat_0=40 +lon_0=-100", ("clrk66", 40, -100), [(-110, 30)]),
        ("+vorn=laea +ellps=GRS80 +lat_0=52 +lon_0=10", ("GRS80", 52, 10),
         [(-10, 35), (40, 75), (10, 53), (-30, 60), (60, 30)]),
        ("+vorn=laea +ellps=WGS84", ("WGS84", 0, 0), [(30, 40), (-120, -10), (0, 89)]),
        ("+vorn=laea +ellps=WGS84 +lat_0=90", ("WGS84", 90, 0), [(30, 40), (-135, 80), (90, -60)]),
        ("+vorn=laea +ellps=WGS84 +lat_0=-90 +lon_0=20", ("WGS84", -90, 20), [(30, -40), (-135, -80)]),
    ]:
        ell, lat0, lon0 = args
        for lon, lat in pts:
            x, y = laea(ell, lat0, lon0, lon, lat)
            print('{"%s", %s, %s, %s, %s},' % (d, r(lon), r(lat), r(x), r(y)))

    print("// sterea: definition, lon, lat (degrees), x, y (metres, no false origin).")
    for d, args, pts in [
        ("+vorn=sterea +ellps=bessel +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k_0=0.9999079",
         ("bessel", mp.mpf("52.15616055555555"), mp.mpf("5.38763888888889"), mp.mpf("0.9999079")),
         [(3.3, 50.8), (7.2, 53.5), (5.38763888888889, 52.15616055555555)]),
        ("+vorn=sterea +ellps=intl +lat_0=46 +lon_0=25 +k_0=0.99975", ("intl", 46, 25, mp.mpf("0.99975")),
         [(20.5, 43.7), (29.7, 48.2)]),
    ]:
        ell, lat0, lon0, k0 = args
        for lon, lat in pts:
            x, y = sterea(ell, lat0, lon0, k0, lon, lat)
            print('{"%s", %s, %s, %s, %s},' % (d, r(lon), r(lat), r(x), r(y)))

    print("// geos: definition, lon, lat (degrees), x, y (metres).")
    for d, args, pts in [
        ("+vorn=geos +h=35785831 +ellps=WGS84", ("WGS84", 35785831, 0, "y"), [(20, 40), (-60, -50), (70, 10)]),
        ("+vorn=geos +h=35785831 +ellps=WGS84 +sweep=x +lon_0=-75", ("WGS84", 35785831, -75, "x"),
         [(-55, 40), (-130, -50)]),
    ]:
        ell, h, lon0, sw = args
        for lon, lat in pts:
            x, y = geos(ell, h, lon0, lon, lat, sw)
            print('{"%s", %s, %s, %s, %s},' % (d, r(lon), r(lat), r(x), r(y)))

    print("// aeqd on the ellipsoid: origin lat, lon (degrees); s sin(azimuth), s cos(azimuth) (m); point lon, lat (degrees).")
    for ell, lat0, lon0, pairs in [
        ("WGS84", 40, -100, [(30, 1e6), (-135, 5e6), (95, 12e6), (179, 19e6)]),
        ("WGS84", 0, 0, [(60, 3e6), (-10, 15e6), (90, 19.5e6)]),
    ]:
        for x, y, lon, lat in aeqd_rows(ell, lat0, lon0, pairs):
            print("{%s, %s, %s, %s, %s, %s}," % (r(lat0), r(lon0), r(x), r(y), r(lon), r(lat)))


if __name__ == "__main__":
    main()
