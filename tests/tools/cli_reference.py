#!/usr/bin/env python3
"""Reference values for the vorn tool's fixture tests (tests/cli/fixtures/*.ref).

Independent of the library: closed forms and quadrature at 40 digits.

- Mercator on the ellipsoid: x = a lam, y = a psi(phi), psi = asinh(tan phi) - e atanh(e sin phi).
- UTM (transverse Mercator, k0 = 0.9996, x0 = 500000, y0 = 0 or 10000000 with +south): the exact
  conformal map y + i x = k0 M(w) with psi(w) = psi(phi) + i lam, M the meridian arc
  a (1 - e^2) integral_0^w (1 - e^2 sin^2 t)^-1.5 dt continued to complex w (on the central
  meridian this is just k0 M(phi)).
- Geodesics and polygons on a sphere of radius R: spherical trigonometry.
- The WGS84 octant (equator, two meridians 90 degrees apart, the pole): its sides are geodesics, so
  its perimeter is a pi/2 + 2 M(pi/2) and its area one eighth of the ellipsoid's,
  pi/2 * c2 with c2 = (a^2 + b^2 atanh(e)/e) / 2 (authalic radius squared).

Run: python3 tests/tools/cli_reference.py   (prints the values kept in the .ref files)
"""
import mpmath as mp

mp.mp.dps = 40

A = mp.mpf(6378137)
F = 1 / mp.mpf("298.257223563")
ES = F * (2 - F)
E = mp.sqrt(ES)
B = A * (1 - F)
deg = mp.pi / 180


def psi(w):
    return mp.asinh(mp.tan(w)) - E * mp.atanh(E * mp.sin(w))


def dpsi(w):
    return (1 - ES) / (mp.cos(w) * (1 - ES * mp.sin(w) ** 2))


def arc(w):
    return A * (1 - ES) * mp.quad(lambda t: (1 - ES * mp.sin(t) ** 2) ** mp.mpf(-1.5), [0, w])


def tm(lon, lat, lon0, k0=mp.mpf("0.9996")):
    lam = (mp.mpf(lon) - lon0) * deg
    phi = mp.mpf(lat) * deg
    target = psi(phi) + 1j * lam
    w = mp.mpc(phi, lam)
    for _ in range(60):
        step = (psi(w) - target) / dpsi(w)
        w -= step
        if abs(step) < mp.mpf(10) ** -35:
            break
    z = k0 * arc(w)
    return z.imag, z.real  # x, y


def utm(lon, lat, zone, south=False):
    x, y = tm(lon, lat, 6 * zone - 183)
    return 500000 + x, (10000000 if south else 0) + y


def merc(lon, lat):
    return A * mp.mpf(lon) * deg, A * psi(mp.mpf(lat) * deg)


def show(*values, digits=4):
    return "\t".join(mp.nstr(v, 25, min_fixed=-30, max_fixed=30) if not isinstance(v, str) else v for v in values)


print("# utm zone 32 north: lon lat -> x y")
for lon, lat in [("9", "48"), ("9", "0"), ("6", "50"), ("11.5755", "48.1374"), ("12", "60")]:
    print(show(lon, lat, *utm(lon, lat, 32)))
print("# utm zone 19 south: lon lat -> x y")
for lon, lat in [("-69", "-33"), ("-70.6693", "-33.4489")]:
    print(show(lon, lat, *utm(lon, lat, 19, south=True)))
print("# merc WGS84: lon lat -> x y")
for lon, lat in [("9", "48"), ("-75.5", "-33.25"), ("0", "0"), ("179", "85")]:
    print(show(lon, lat, *merc(lon, lat)))

R = mp.mpf(6371000)
print("# sphere R=6371000 inverse: lat1 lon1 lat2 lon2 -> azi1 azi2 s12")


def sph_inverse(lat1, lon1, lat2, lon2):
    p1, p2, dl = lat1 * deg, lat2 * deg, (lon2 - lon1) * deg
    s = R * mp.acos(mp.sin(p1) * mp.sin(p2) + mp.cos(p1) * mp.cos(p2) * mp.cos(dl))
    az1 = mp.atan2(mp.sin(dl) * mp.cos(p2), mp.cos(p1) * mp.sin(p2) - mp.sin(p1) * mp.cos(p2) * mp.cos(dl))
    # Forward azimuth at point 2: the back azimuth from 2 to 1 turned by 180 degrees.
    back = mp.atan2(-mp.sin(dl) * mp.cos(p1), mp.cos(p2) * mp.sin(p1) - mp.sin(p2) * mp.cos(p1) * mp.cos(dl))
    az2 = back / deg + 180
    if az2 > 180:
        az2 -= 360
    return az1 / deg, az2, s


for pts in [(0, 0, 0, 90), (0, 0, 45, 45), (10, 20, -30, 100)]:
    print(show(*[str(p) for p in pts], *sph_inverse(*[mp.mpf(p) for p in pts])))

print("# sphere octant: perimeter area")
print(show(3 * mp.pi * R / 2, mp.pi * R ** 2 / 2))
print("# sphere octant area entered clockwise, --unsigned: 4 pi R^2 - pi R^2 / 2")
print(show(4 * mp.pi * R ** 2 - mp.pi * R ** 2 / 2))

c2 = (A ** 2 + B ** 2 * mp.atanh(E) / E) / 2
print("# WGS84 octant: perimeter area")
print(show(A * mp.pi / 2 + 2 * arc(mp.pi / 2), mp.pi * c2 / 2))
