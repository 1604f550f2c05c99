#!/usr/bin/env python3
"""High-precision references for the oblique projections, the national grids and the satellite
tracks, for the tables in tests/oblique_test.cpp and tests/satellite_test.cpp.

Each mapping is built from its geometric definition with mpmath at 40 digits, with the sphere
rotations done on unit vectors in an explicit frame rather than by spherical trigonometry:

- somerc: Gauss's conformal sphere about the origin latitude, the sphere turned so that the
  origin lies on its equator, a Mercator about that equator (Bessel figure, the Swiss origin).
- krovak: Gauss's conformal sphere, an oblique pole at 59 42' 42.69689" on the sphere's meridian
  of 24 50' E, a conformal conic with standard parallel 78 30' on that oblique sphere, k0 0.9999.
- omerc: Hotine's construction: the "aposphere" of isometric latitude B psi + ln E and longitude
  B lam, a Mercator about the great circle through the centre at azimuth gamma0, turned by the
  rotation angle; the constants A, B, D, E, F, gamma0 and lam0 as Hotine defines them.
- omerc_variant_b: the Hotine variant B formulas as IOGP Guidance Note 7-2 prints them (origin at
  the projection centre), for the Hungarian grid (HD72 / EOV), whose central line runs at azimuth
  90 degrees; checked against Hotine's construction above and against somerc with the same origin.
- nzmg: the grid's defining polynomials; the inverse by exact root finding of both polynomials
  (the grid's own inverse uses a fitted series for the latitude).
- som: the space oblique Mercator as integrals over the transformed longitude lam' (the exact
  mapping, which the library approximates by a five-term Fourier series), with lam' found as the
  fixed point of the track equation in the window of the library's branch choice.

Run: python3 tests/tools/oblique_ref.py   (prints the C++ tables pasted into the tests)
"""
import mpmath as mp

mp.mp.dps = 40
PI = mp.pi


def dms(d, m=0, s=0):
    sign = -1 if d < 0 else 1
    return sign * mp.radians(abs(d) + mp.mpf(m) / 60 + mp.mpf(s) / 3600)


def figure(a, rf=None, b=None):
    a = mp.mpf(a)
    if rf is not None:
        f = 1 / mp.mpf(rf)
    else:
        f = 1 - mp.mpf(b) / a
    es = f * (2 - f)
    return a, es, mp.sqrt(es)


GRS67 = figure("6378160", rf="298.247167427")
BESSEL = figure("6377397.155", rf="299.1528128")
WGS84 = figure("6378137", rf="298.257223563")
GRS80 = figure("6378137", rf="298.257222101")
EVRSTSS = figure("6377298.556", rf="300.8017")
CLRK66 = figure("6378206.4", b="6356583.8")


def isometric(phi, e):
    s = mp.sin(phi)
    return mp.asinh(mp.tan(phi)) - e * mp.atanh(e * s)


def gauss_sphere(phi0, es, e):
    """Gauss's conformal sphere about phi0: exponent alpha, latitude b0 of phi0, constant K."""
    alpha = mp.sqrt(1 + es * mp.cos(phi0) ** 4 / (1 - es))
    b0 = mp.asin(mp.sin(phi0) / alpha)
    K = mp.asinh(mp.tan(b0)) - alpha * isometric(phi0, e)
    R = mp.sqrt(1 - es) / (1 - es * mp.sin(phi0) ** 2)
    return alpha, b0, K, R


def sphere_lat(psi):
    return mp.atan(mp.sinh(psi))


def vec(lat, lon):
    return mp.matrix([mp.cos(lat) * mp.cos(lon), mp.cos(lat) * mp.sin(lon), mp.sin(lat)])


def dot(p, q):
    return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]


# ---------------------------------------------------------------- somerc
def somerc(lon, lat, fig=BESSEL, phi0=dms(46, 57, "8.66"), lam0=dms(7, 26, "22.5"), k0=1):
    a, es, e = fig
    alpha, b0, K, R = gauss_sphere(phi0, es, e)
    b = sphere_lat(alpha * isometric(lat, e) + K)
    l = alpha * (lon - lam0)
    p = vec(b, l)
    # Frame whose x axis is the origin on the sphere and whose z axis is 90 degrees north of it.
    ex = vec(b0, 0)
    ey = mp.matrix([0, 1, 0])
    ez = vec(b0 + PI / 2, 0)
    lbar = mp.atan2(dot(p, ey), dot(p, ex))
    bbar = mp.asin(dot(p, ez))
    east = a * k0 * R * lbar
    north = a * k0 * R * mp.asinh(mp.tan(bbar))
    return east, north


# ---------------------------------------------------------------- krovak
def krovak(lon, lat, fig=BESSEL, phi0=dms(49, 30), lam0=dms(24, 50), k0=mp.mpf("0.9999")):
    a, es, e = fig
    alpha, U0, K, R = gauss_sphere(phi0, es, e)
    U = sphere_lat(alpha * isometric(lat, e) + K)
    V = alpha * (lon - lam0)
    p = vec(U, V)
    UK = dms(59, 42, "42.69689")
    S0 = dms(78, 30)
    pole = vec(UK, 0)
    # Oblique longitude D counted westward from the meridian through the sphere's own pole.
    ex = vec(UK - PI / 2, 0)
    ey = mp.matrix([0, -1, 0])
    S = mp.asin(dot(p, pole))
    D = mp.atan2(dot(p, ey), dot(p, ex))
    n = mp.sin(S0)
    rho0 = k0 * R / mp.tan(S0)
    rho = rho0 * (mp.tan(S0 / 2 + PI / 4) / mp.tan(S / 2 + PI / 4)) ** n
    eps = n * D
    # Southing X and westing Y of the grid.
    return a * rho * mp.sin(eps), a * rho * mp.cos(eps)


# ---------------------------------------------------------------- omerc
def omerc_constants(fig, phi0, k0):
    a, es, e = fig
    B = mp.sqrt(1 + es * mp.cos(phi0) ** 4 / (1 - es))
    A = k0 * B * mp.sqrt(1 - es) / (1 - es * mp.sin(phi0) ** 2)
    D = B * mp.sqrt(1 - es) / (mp.cos(phi0) * mp.sqrt(1 - es * mp.sin(phi0) ** 2))
    F = D + mp.sign(phi0) * mp.sqrt(max(D * D - 1, 0))
    E = F * mp.exp(-B * isometric(phi0, e))
    return a, es, e, A, B, D, F, E


def omerc(lon, lat, fig, phi0, lonc, alpha, k0, gamma=None, x0=0, y0=0):
    a, es, e, A, B, D, F, E = omerc_constants(fig, phi0, k0)
    gamma0 = mp.asin(mp.sin(alpha) / D)
    lam0 = lonc - mp.asin((F - 1 / F) / 2 * mp.tan(gamma0)) / B
    rot = alpha if gamma is None else gamma
    # The aposphere point and Hotine's frame: x toward the aposphere's (lam0, 0), n the pole of the
    # central great circle, m completing the frame along that circle.
    p = vec(sphere_lat(B * isometric(lat, e) + mp.log(E)), B * (lon - lam0))
    ex = mp.matrix([1, 0, 0])
    n = mp.matrix([0, -mp.cos(gamma0), mp.sin(gamma0)])
    m = mp.matrix([0, mp.sin(gamma0), mp.cos(gamma0)])
    u = A / B * mp.atan2(dot(p, m), dot(p, ex))
    v = -A / B * mp.atanh(dot(p, n))
    uc = mp.sign(phi0) * abs(A / B * mp.atan2(mp.sqrt(D * D - 1), mp.cos(alpha)))
    u -= uc
    x = v * mp.cos(rot) + u * mp.sin(rot)
    y = u * mp.cos(rot) - v * mp.sin(rot)
    return a * x + x0, a * y + y0


def omerc_variant_b(lon, lat, fig, phi0, lonc, alpha, k0, gamma, x0=0, y0=0):
    """IOGP Guidance Note 7-2, Hotine Oblique Mercator variant B, forward, term by term. The
    arctangent of u is taken in the quadrant of its numerator and denominator: on a central line
    at azimuth 90 degrees B (lam - lam0) lies near 90 degrees, and the denominator changes sign
    at the centre's meridian."""
    a, es, e = fig
    sgn = mp.sign(phi0)
    B = mp.sqrt(1 + es * mp.cos(phi0) ** 4 / (1 - es))
    A = a * B * k0 * mp.sqrt(1 - es) / (1 - es * mp.sin(phi0) ** 2)

    def t_of(phi):
        return mp.tan(PI / 4 - phi / 2) / ((1 - e * mp.sin(phi)) / (1 + e * mp.sin(phi))) ** (e / 2)

    D = B * mp.sqrt(1 - es) / (mp.cos(phi0) * mp.sqrt(1 - es * mp.sin(phi0) ** 2))
    F = D + mp.sqrt(D * D - 1) * sgn
    H = F * t_of(phi0) ** B
    G = (F - 1 / F) / 2
    gamma0 = mp.asin(mp.sin(alpha) / D)
    lam0 = lonc - mp.asin(G * mp.tan(gamma0)) / B
    if alpha == PI / 2:
        uc = A * (lonc - lam0)
    else:
        uc = A / B * mp.atan(mp.sqrt(D * D - 1) / mp.cos(alpha)) * sgn
    Q = H / t_of(lat) ** B
    S = (Q - 1 / Q) / 2
    T = (Q + 1 / Q) / 2
    V = mp.sin(B * (lon - lam0))
    U = (-V * mp.cos(gamma0) + S * mp.sin(gamma0)) / T
    v = A * mp.log((1 - U) / (1 + U)) / (2 * B)
    u = A * mp.atan2(S * mp.cos(gamma0) + V * mp.sin(gamma0), mp.cos(B * (lon - lam0))) / B - abs(uc) * sgn
    E = v * mp.cos(gamma) + u * mp.sin(gamma) + x0
    N = u * mp.cos(gamma) - v * mp.sin(gamma) + y0
    return E, N


# ---------------------------------------------------------------- nzmg
NZ_A = mp.mpf(6378388)
NZ_PHI0 = mp.radians(-41)
NZ_LAM0 = mp.radians(173)
SEC5 = 100000 * PI / 648000  # 100000 seconds of arc in radians
BF = [mp.mpc("0.7557853228", "0"), mp.mpc("0.249204646", "0.003371507"), mp.mpc("-0.001541739", "0.04105856"),
      mp.mpc("-0.10162907", "0.01727609"), mp.mpc("-0.26623489", "-0.36249218"), mp.mpc("-0.6870983", "-1.1651967")]
TPSI = [mp.mpf(c) for c in ("0.6399175073", "-0.1358797613", "0.063294409", "-0.02526853", "0.0117879",
                            "-0.0055161", "0.0026906", "-0.001333", "0.00067", "-0.00034")]


def nz_psi(dp):
    return sum(c * dp ** (k + 1) for k, c in enumerate(TPSI))


def nz_z(zeta):
    return sum(c * zeta ** (k + 1) for k, c in enumerate(BF))


def nzmg(lon, lat):
    z = nz_z(mp.mpc(nz_psi((lat - NZ_PHI0) / SEC5), lon - NZ_LAM0))
    return NZ_A * z.imag + 2510000, NZ_A * z.real + 6023150


def nzmg_inv(x, y):
    target = mp.mpc((y - 6023150) / NZ_A, (x - 2510000) / NZ_A)
    zeta = mp.findroot(lambda w: nz_z(w) - target, target)
    dp = mp.findroot(lambda q: nz_psi(q) - zeta.real, zeta.real / TPSI[0])
    return zeta.imag + NZ_LAM0, NZ_PHI0 + dp * SEC5


# ---------------------------------------------------------------- space oblique Mercator
class Orbit:
    def __init__(self, fig, p22, incl=None, sa=None, ca=None, lam0=0, window=(0, 2 * PI)):
        self.a, self.es, self.e = fig
        self.p22 = p22
        self.sa = mp.sin(incl) if sa is None else sa
        self.ca = mp.cos(incl) if ca is None else ca
        self.lam0 = lam0
        self.window = window
        es = self.es
        esc, ess = es * self.ca ** 2, es * self.sa ** 2
        self.w = ((1 - esc) / (1 - es)) ** 2 - 1
        self.q = ess / (1 - es)
        self.t = ess * (2 - es) / (1 - es) ** 2
        self.u = esc / (1 - es)
        self.J = (1 - es) ** 3

    def S(self, ld):
        s2 = mp.sin(ld) ** 2
        return self.p22 * self.sa * mp.cos(ld) * mp.sqrt((1 + self.t * s2) / ((1 + self.w * s2) * (1 + self.q * s2)))

    def H(self, ld):
        s2 = mp.sin(ld) ** 2
        return mp.sqrt((1 + self.q * s2) / (1 + self.w * s2)) * ((1 + self.w * s2) / (1 + self.q * s2) ** 2 - self.p22 * self.ca)

    def f(self, ld):
        S, J = self.S(ld), self.J
        return (self.H(ld) * J - S * S) / mp.sqrt(J * J + S * S)

    def g(self, ld):
        S, J = self.S(ld), self.J
        return S * (self.H(ld) + J) / mp.sqrt(J * J + S * S)

    def forward(self, lon, lat):
        lam = lon - self.lam0
        tanphi = mp.tan(lat)
        best = None
        for k in range(-1, 3):
            ld = mp.mpf(0)
            for _ in range(200):
                lt = lam + self.p22 * ld
                new = mp.atan2(self.ca * mp.sin(lt) + (1 - self.es) * tanphi * self.sa, mp.cos(lt)) + 2 * PI * k
                if abs(new - ld) < mp.mpf(10) ** -35:
                    break
                ld = new
            if self.window[0] < ld < self.window[1]:
                best = ld
                break
        ld = best
        lt = lam + self.p22 * ld
        sp = mp.sin(lat)
        phid = mp.asin(((1 - self.es) * self.ca * sp - self.sa * mp.cos(lat) * mp.sin(lt)) / mp.sqrt(1 - self.es * sp * sp))
        Y = mp.asinh(mp.tan(phid))
        S, J = self.S(ld), self.J
        d = mp.sqrt(J * J + S * S)
        x = mp.quad(self.f, [0, ld]) - Y * S / d
        y = mp.quad(self.g, [0, ld]) + Y * J / d
        return self.a * x, self.a * y

    def omitted(self):
        """Largest Fourier coefficients the five-term series leaves out (A6, A8; C5, C7), a = 1."""
        out = []
        for n in (6, 8):
            out.append(2 / (n * PI) * 2 * mp.quad(lambda l: self.f(l) * mp.cos(n * l), [0, PI / 2]))
        for n in (5, 7):
            out.append(2 / (n * PI) * 2 * mp.quad(lambda l: self.g(l) * mp.cos(n * l), [0, PI / 2]))
        return out


def c(v, digits=17):
    return mp.nstr(v, digits, strip_zeros=False, min_fixed=-5, max_fixed=12)


def table(name, rows):
    print(f"// {name}")
    for r in rows:
        print("    {" + ", ".join(c(v) if not isinstance(v, str) else v for v in r) + "},")
    print()


def main():
    pts = [(6.1, 46.2), (7.439583333333333, 46.95240555555556), (8.73, 47.5), (9.9, 46.5), (10.45, 46.6), (7.0, 45.9)]
    rows = []
    for lon, lat in pts:
        E, N = somerc(mp.radians(lon), mp.radians(lat))
        rows.append((mp.mpf(lon), mp.mpf(lat), E + 600000, N + 200000))
    table("somerc, Bessel, Swiss origin, x_0=600000 y_0=200000: lon, lat (degrees), x, y (metres)", rows)

    pts = [(12.1, 50.2), (14.42, 50.08), (16.6, 49.2), (18.3, 49.8), (17.1, 48.15), (21.25, 48.7), (22.5, 49.1)]
    rows = []
    for lon, lat in pts:
        Y, X = krovak(mp.radians(lon), mp.radians(lat))
        rows.append((mp.mpf(lon), mp.mpf(lat), Y, X))
    table("krovak, Bessel, default origin: lon, lat (degrees), westing Y, southing X (metres)", rows)

    borneo = dict(fig=EVRSTSS, phi0=mp.radians(4), lonc=mp.radians(115), alpha=mp.radians(mp.mpf("53.31582047222222")),
                  k0=mp.mpf("0.99984"), x0=mp.mpf("590476.87"), y0=mp.mpf("442857.65"))
    pts = [(109.7, 1.5), (113.0, 3.2), (115.0, 4.0), (116.1, 5.98), (118.1, 5.8), (119.2, 4.3), (111.0, 2.0)]
    rows = []
    for lon, lat in pts:
        x, y = omerc(mp.radians(lon), mp.radians(lat), **borneo)
        xg, yg = omerc(mp.radians(lon), mp.radians(lat), gamma=mp.radians(mp.mpf("53.13010236111111")), **borneo)
        rows.append((mp.mpf(lon), mp.mpf(lat), x, y, xg, yg))
    table("omerc, Everest (Sabah & Sarawak), Borneo centre: lon, lat, x, y (alpha only), x, y (gamma given)", rows)

    alaska = dict(fig=CLRK66, phi0=mp.radians(57), lonc=mp.radians(mp.mpf("-133.6666666666667")),
                  alpha=mp.radians(mp.mpf("323.1301023611111")), k0=mp.mpf("0.9999"))
    pts = [(-141.0, 60.0), (-136.0, 58.5), (-133.6666666666667, 57.0), (-131.0, 55.3), (-130.0, 56.0)]
    rows = []
    for lon, lat in pts:
        x, y = omerc(mp.radians(lon), mp.radians(lat), **alaska)
        rows.append((mp.mpf(lon), mp.mpf(lat), x, y))
    table("omerc, Clarke 1866, Alaska panhandle centre, no false origin: lon, lat, x, y", rows)

    eov = dict(fig=GRS67, phi0=mp.radians(mp.mpf("47.14439372222222")), lonc=mp.radians(mp.mpf("19.04857177777778")),
               alpha=PI / 2, k0=mp.mpf("0.99993"), gamma=PI / 2, x0=650000, y0=200000)
    # Two points within a metre of the centre's meridian, where cos B (lam - lam0) is below 1e-7.
    pts = [(16.2, 47.0), (17.9, 46.3), (18.5, 48.0), (19.04857177777778, 47.14439372222222), (19.04857, 46.2),
           (19.048572, 48.4), (20.3, 46.2), (21.6, 47.5), (22.8, 48.3)]
    rows = []
    worst = 0
    for lon, lat in pts:
        x, y = omerc_variant_b(mp.radians(lon), mp.radians(lat), **eov)
        xh, yh = omerc(mp.radians(lon), mp.radians(lat), **eov)
        xs, ys = somerc(mp.radians(lon), mp.radians(lat), fig=GRS67, phi0=eov["phi0"], lam0=eov["lonc"], k0=eov["k0"])
        worst = max(worst, abs(x - xh), abs(y - yh), abs(x - xs - 650000), abs(y - ys - 200000))
        rows.append((mp.mpf(lon), mp.mpf(lat), x, y))
    table("omerc variant B (IOGP 7-2), GRS67, HD72 / EOV: lon, lat (degrees), x, y (metres)", rows)
    print(f"// largest difference from Hotine's construction and from somerc: {mp.nstr(worst, 3)} m\n")

    pts = [(166.5, -46.0), (168.3, -46.4), (170.5, -45.9), (172.6, -43.5), (174.8, -41.3), (174.76, -36.85), (173.0, -35.2), (178.0, -37.7)]
    rows = []
    for lon, lat in pts:
        x, y = nzmg(mp.radians(lon), mp.radians(lat))
        rows.append((mp.mpf(lon), mp.mpf(lat), x, y))
    table("nzmg: lon, lat (degrees), x, y (metres) by the defining polynomials", rows)
    worst = 0
    for lon, lat in pts:
        x, y = nzmg(mp.radians(lon), mp.radians(lat))
        l2, p2 = nzmg_inv(x, y)
        worst = max(worst, abs(l2 - mp.radians(lon)), abs(p2 - mp.radians(lat)))
    print(f"// nzmg exact inverse round trip: {mp.nstr(worst, 3)} rad\n")

    deg = mp.radians
    lsat5 = Orbit(GRS80, mp.mpf("98.8841202") / 1440, incl=deg(mp.mpf("98.2")),
                  lam0=deg(mp.mpf("129.3")) - 2 * PI * 27 / 233, window=(mp.mpf("1.6341348883592068"), mp.mpf("1.6341348883592068") + 2 * PI))
    lsat2 = Orbit((mp.mpf(6371000), mp.mpf(0), mp.mpf(0)), mp.mpf("103.2669323") / 1440, incl=deg(mp.mpf("99.092")),
                  lam0=deg(mp.mpf("128.87")) - 2 * PI * 251 / 251, window=(mp.mpf("1.6341348883592068"), mp.mpf("1.6341348883592068") + 2 * PI))
    misr = Orbit(WGS84, mp.mpf("98.88") / 1440, sa=mp.mpf("0.9895161624140744"), ca=mp.mpf("-0.14442217392534673"),
                 lam0=mp.mpf("2.25680846126678") - mp.mpf("0.026966460545835135"), window=(0, 2 * PI))
    for name, orb, pts in (
            ("lsat=5 path=27, GRS80", lsat5, [(87.6, 0.0), (80.0, 30.0), (95.0, -40.0), (70.6, 60.0), (100.0, 10.0)]),
            ("lsat=2 path=251, sphere R=6371000", lsat2, [(-17.2, 0.0), (-25.0, 45.0), (-5.0, -20.0)]),
            ("misrsom path=1, WGS84", misr, [(127.8, 0.0), (120.0, 35.0), (135.0, -50.0)])):
        rows = []
        for lon, lat in pts:
            x, y = orb.forward(deg(lon), deg(lat))
            rows.append((mp.mpf(lon), mp.mpf(lat), x, y))
        table(f"som exact integrals, {name}: lon, lat (degrees), x, y (metres)", rows)
        print("// omitted coefficients A6 A8 C5 C7 (a = 1):", ", ".join(mp.nstr(v, 3) for v in orb.omitted()), "\n")


if __name__ == "__main__":
    main()
