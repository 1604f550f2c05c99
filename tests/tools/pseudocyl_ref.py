#!/usr/bin/env python3
"""High-precision references for the pseudocylindrical and world-map tests.

Each map is written here from its defining relation, with the auxiliary angles found by bracketed
root finding at 40 digits (not by the library's bounded Newton steps), on the unit sphere:

  Mollweide family   theta + sin theta = C_p sin phi, x = C_x lam cos(theta/2), y = C_y sin(theta/2)
                     (moll and wag4 constants derived from their shape angles pi/2 and pi/3)
  general sinusoidal m theta + sin theta = n sin phi, x = C_x lam (m + cos theta), y = C_y theta
  Eckert IV          theta + sin theta (cos theta + 2) = C_p sin phi
  Putnins P2, P6/P6', McBryde-Thomas No. 2 and quartic, Hatano, Nell, Boggs: their relations
  sinusoidal, WGS84  y = meridian arc by quadrature, x = lam cos phi / sqrt(1 - e^2 sin^2 phi)
  Robinson           the cubic of its band with the table values rounded to single precision
  polynomial maps    latitude of an ordinate by root finding on the fitted polynomial
  Goode              the ordinate gap between Mollweide and sinusoidal at the Goode latitudes

Run: python3 tests/tools/pseudocyl_ref.py   (prints the C++ tables pasted into the tests)
"""
import struct

import mpmath as mp

mp.mp.dps = 40
PI = mp.pi


def f32(v):
    return mp.mpf(struct.unpack("f", struct.pack("f", float(v)))[0])


def root(f, lo, hi):
    return mp.findroot(f, (mp.mpf(lo), mp.mpf(hi)), solver="illinois", tol=mp.mpf(10) ** -35)


def odd(solve, phi):
    """Solves for |phi| and mirrors, the relations being odd."""
    t = solve(abs(phi)) if phi != 0 else mp.mpf(0)
    return t if phi >= 0 else -t


def moll_consts(p):
    cp = 2 * p + mp.sin(2 * p)
    r = mp.sqrt(2 * PI * mp.sin(p) / cp)
    return 2 * r / PI, r / mp.sin(p), cp


def moll_like(cx, cy, cp):
    def fwd(lam, phi):
        k = cp * mp.sin(phi)
        th = odd(lambda a: root(lambda t: t + mp.sin(t) - cp * mp.sin(a), 0, PI), phi) / 2
        return cx * lam * mp.cos(th), cy * mp.sin(th)
    return fwd


def gn_sinu(m, n):
    cy = mp.sqrt((m + 1) / n)
    cx = cy / (m + 1)

    def fwd(lam, phi):
        th = odd(lambda a: root(lambda t: m * t + mp.sin(t) - n * mp.sin(a), 0, PI / 2 + 1), phi)
        return cx * lam * (m + mp.cos(th)), cy * th
    return fwd


def eck4(lam, phi):
    cx, cy, cp = mp.mpf("0.4222382003157712"), mp.mpf("1.3265004281770023"), 2 + PI / 2
    th = odd(lambda a: root(lambda t: t + mp.sin(t) * (mp.cos(t) + 2) - cp * mp.sin(a), 0, PI / 2), phi)
    return cx * lam * (1 + mp.cos(th)), cy * mp.sin(th)


def putp2(lam, phi):
    cp = mp.mpf("0.6141848493043784")
    th = odd(lambda a: root(lambda t: t + mp.sin(t) * (mp.cos(t) - 1) - cp * mp.sin(a), 0, PI / 3), phi)
    return mp.mpf("1.8949") * lam * (mp.cos(th) - mp.mpf(0.5)), mp.mpf("1.71848") * mp.sin(th)


def putp6(cx, cy, a, b, d):
    def fwd(lam, phi):
        g = lambda t, s: (a - mp.sqrt(1 + t * t)) * t - mp.asinh(t) - b * mp.sin(s)
        t = odd(lambda s: root(lambda t: g(t, s), 0, mp.sqrt(3)), phi)
        return cx * lam * (d - mp.sqrt(1 + t * t)), cy * t
    return fwd


def mbt_fps(lam, phi):
    c1, c2, c3 = mp.mpf("0.45503"), mp.mpf("1.36509"), mp.mpf("1.41546")
    t = odd(lambda s: root(lambda t: c1 * mp.sin(t / c2) + mp.sin(t) - c3 * mp.sin(s), 0, mp.mpf("1.75")), phi)
    return mp.mpf("0.22248") * lam * (1 + 3 * mp.cos(t) / mp.cos(t / c2)), mp.mpf("1.44492") * mp.sin(t / c2)


def mbtfpq(lam, phi):
    c = 1 + mp.sqrt(2) / 2
    t = odd(lambda s: root(lambda t: mp.sin(t / 2) + mp.sin(t) - c * mp.sin(s), 0, PI / 2), phi)
    return (mp.mpf("0.3124597141037825") * lam * (1 + 2 * mp.cos(t) / mp.cos(t / 2)),
            mp.mpf("1.874758284622695") * mp.sin(t / 2))


def hatano(lam, phi):
    c = mp.mpf("2.43763") if phi < 0 else mp.mpf("2.67595")
    th = odd(lambda a: root(lambda t: t + mp.sin(t) - c * mp.sin(a), 0, PI), phi) / 2
    fy = mp.mpf("1.93052") if th < 0 else mp.mpf("1.75859")
    return mp.mpf("0.85") * lam * mp.cos(th), fy * mp.sin(th)


def nell(lam, phi):
    t = odd(lambda a: root(lambda t: t + mp.sin(t) - 2 * mp.sin(a), 0, PI / 2 + 0.1), phi)
    return lam * (1 + mp.cos(t)) / 2, t


def boggs(lam, phi):
    th = odd(lambda a: root(lambda t: t + mp.sin(t) - PI * mp.sin(a), 0, PI), phi) / 2
    x = mp.mpf("2.00276") * lam / (1 / mp.cos(phi) + mp.mpf("1.11072") / mp.cos(th))
    return x, mp.mpf("0.49931") * (phi + mp.sqrt(2) * mp.sin(th))


# WGS84 sinusoidal.
F = 1 / mp.mpf("298.257223563")
ES = F * (2 - F)


def arc(phi):
    return mp.quad(lambda t: (1 - ES) / (1 - ES * mp.sin(t) ** 2) ** mp.mpf(1.5), [0, phi])


def sinu_ell(lam, phi):
    return lam * mp.cos(phi) / mp.sqrt(1 - ES * mp.sin(phi) ** 2), arc(phi)


# Robinson, band nodes every 5 degrees, single-precision coefficients.
X = [(1, 2.2199e-17, -7.15515e-05, 3.1103e-06), (0.9986, -0.000482243, -2.4897e-05, -1.3309e-06),
     (0.9954, -0.00083103, -4.48605e-05, -9.86701e-07), (0.99, -0.00135364, -5.9661e-05, 3.6777e-06),
     (0.9822, -0.00167442, -4.49547e-06, -5.72411e-06), (0.973, -0.00214868, -9.03571e-05, 1.8736e-08),
     (0.96, -0.00305085, -9.00761e-05, 1.64917e-06), (0.9427, -0.00382792, -6.53386e-05, -2.6154e-06),
     (0.9216, -0.00467746, -0.00010457, 4.81243e-06), (0.8962, -0.00536223, -3.23831e-05, -5.43432e-06),
     (0.8679, -0.00609363, -0.000113898, 3.32484e-06), (0.835, -0.00698325, -6.40253e-05, 9.34959e-07),
     (0.7986, -0.00755338, -5.00009e-05, 9.35324e-07), (0.7597, -0.00798324, -3.5971e-05, -2.27626e-06),
     (0.7186, -0.00851367, -7.01149e-05, -8.6303e-06), (0.6732, -0.00986209, -0.000199569, 1.91974e-05),
     (0.6213, -0.010418, 8.83923e-05, 6.24051e-06), (0.5722, -0.00906601, 0.000182, 6.24051e-06),
     (0.5322, -0.00677797, 0.000275608, 6.24051e-06)]
Y = [(-5.20417e-18, 0.0124, 1.21431e-18, -8.45284e-11), (0.062, 0.0124, -1.26793e-09, 4.22642e-10),
     (0.124, 0.0124, 5.07171e-09, -1.60604e-09), (0.186, 0.0123999, -1.90189e-08, 6.00152e-09),
     (0.248, 0.0124002, 7.10039e-08, -2.24e-08), (0.31, 0.0123992, -2.64997e-07, 8.35986e-08),
     (0.372, 0.0124029, 9.88983e-07, -3.11994e-07), (0.434, 0.0123893, -3.69093e-06, -4.35621e-07),
     (0.4958, 0.0123198, -1.02252e-05, -3.45523e-07), (0.5571, 0.0121916, -1.54081e-05, -5.82288e-07),
     (0.6176, 0.0119938, -2.41424e-05, -5.25327e-07), (0.6769, 0.011713, -3.20223e-05, -5.16405e-07),
     (0.7346, 0.0113541, -3.97684e-05, -6.09052e-07), (0.7903, 0.0109107, -4.89042e-05, -1.04739e-06),
     (0.8435, 0.0103431, -6.4615e-05, -1.40374e-09), (0.8936, 0.00969686, -6.4636e-05, -8.547e-06),
     (0.9394, 0.00840947, -0.000192841, -4.2106e-06), (0.9761, 0.00616527, -0.000256, -4.2106e-06),
     (1, 0.00328947, -0.000319159, -4.2106e-06)]


def cubic(c, z):
    c0, c1, c2, c3 = (f32(v) for v in c)
    return c0 + z * (c1 + z * (c2 + z * c3))


def robin(lam, deg):
    i = min(int(mp.floor(abs(deg) / 5)), 17)
    z = abs(deg) - 5 * i
    y = cubic(Y[i], z) * mp.mpf("1.3523")
    return cubic(X[i], z) * mp.mpf("0.8487") * lam, (y if deg >= 0 else -y)


def natearth_y(p):
    q = p * p
    return p * (mp.mpf("1.007226") + q * (mp.mpf("0.015085") + q * q * (mp.mpf("-0.044475") + mp.mpf("0.028874") * q - mp.mpf("0.005916") * q * q)))


def natearth2_y(p):
    q = p * p
    q4 = q * q
    return p * (mp.mpf("1.01183") + q4 * q4 * (mp.mpf("-0.02625") + mp.mpf("0.01926") * q - mp.mpf("0.00396") * q4))


def patterson_y(p):
    q = p * p
    return p * (mp.mpf("1.0148") + q * q * (mp.mpf("0.23185") + q * (mp.mpf("-0.14499") + mp.mpf("0.02406") * q)))


def show(v):
    return mp.nstr(v, 21, min_fixed=-30, max_fixed=30)


def main():
    cx, cy, cp = moll_consts(PI / 2)
    print("// moll constants", show(cx), show(cy), show(cp))
    cx4, cy4, cp4 = moll_consts(PI / 3)
    print("// wag4 constants", show(cx4), show(cy4), show(cp4))
    maps = [
        ("moll", moll_like(cx, cy, cp)),
        ("wag4", moll_like(cx4, cy4, cp4)),
        ("wag5", moll_like(mp.mpf("0.90977"), mp.mpf("1.65014"), mp.mpf("3.00896"))),
        ("eck4", eck4),
        ("eck6", gn_sinu(mp.mpf(1), 1 + PI / 2)),
        ("mbtfps", gn_sinu(mp.mpf(0.5), 1 + PI / 4)),
        ("gn_sinu +m=2 +n=3", gn_sinu(mp.mpf(2), mp.mpf(3))),
        ("putp2", putp2),
        ("putp6", putp6(mp.mpf("1.01346"), mp.mpf("0.9191"), 4, mp.mpf("2.147143718212938"), 2)),
        ("putp6p", putp6(mp.mpf("0.44329"), mp.mpf("0.80404"), 6, mp.mpf("5.61125"), 3)),
        ("mbt_fps", mbt_fps),
        ("mbtfpq", mbtfpq),
        ("hatano", hatano),
        ("nell", nell),
        ("boggs", boggs),
    ]
    print("// {definition, lam, phi, x, y} on the unit sphere")
    for name, fwd in maps:
        for phi in ("0.3", "0.9", "1.4", "-0.9"):
            lam, ph = mp.mpf("2"), mp.mpf(phi)
            x, y = fwd(lam, ph)
            print('{"%s", 2.0, %s, %s, %s},' % (name, phi, show(x), show(y)))
    # Near moll's poles t + sin t = pi sin phi has a flat root at t = pi: solved in u = pi - t from
    # u - sin u = pi (1 - sin phi), at the latitudes' exact binary values, with the double nearest
    # pi/2 taken as the pole (as the library takes it): 1 - sin phi = 2 sin^2((pole - phi)/2).
    print("// moll near the poles {lam, phi, x, y}")
    pole = mp.mpf(float(PI / 2))
    for phi in ("1.35", "1.4", "1.45", "1.55", "1.562", "1.569", "1.5706", "1.57079", "1.5707963", "1.5707963267948966"):
        ph = mp.mpf(float(phi))
        d = 2 * PI * mp.sin((pole - ph) / 2) ** 2
        if d == 0:
            print("{2.0, %s, 0.0, %s}," % (phi, show(cy)))
            continue
        u = mp.findroot(lambda v: v - mp.sin(v) - d, mp.cbrt(6 * d), tol=mp.mpf(10) ** -38)
        th = (PI - u) / 2
        print("{2.0, %s, %s, %s}," % (phi, show(cx * 2 * mp.cos(th)), show(cy * mp.sin(th))))
    print("// WGS84 sinusoidal {lam, phi degrees, x, y}")
    for deg in (30, 60, 89):
        x, y = sinu_ell(mp.mpf(1), mp.radians(deg))
        print("{1.0, %d, %s, %s}," % (deg, show(x), show(y)))
    print("// robin {lam, phi degrees, x, y}")
    for deg in ("2.5", "42.5", "87.5", "90", "-61.25"):
        x, y = robin(mp.mpf(1), mp.mpf(deg))
        print("{1.0, %s, %s, %s}," % (deg, show(x), show(y)))
    print("// polynomial maps {id, y, phi}")
    for name, f in (("natearth", natearth_y), ("natearth2", natearth2_y), ("patterson", patterson_y)):
        for y in ("0.5", "1.0", "1.4"):
            print('{"%s", %s, %s},' % (name, y, show(root(lambda p: f(p) - mp.mpf(y), 0, PI / 2 + 0.01))))
        print("// %s pole ordinate %s" % (name, show(f(PI / 2))))
    phig = mp.mpf("0.7109879899933945")
    print("// igh dy0", show(phig - moll_like(cx, cy, cp)(0, phig)[1]))
    phil = mp.mpf("0.7109307819790236")
    print("// goode gap at its latitude", show(moll_like(cx, cy, cp)(0, phil)[1] - phil))


main()
