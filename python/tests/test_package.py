"""The package vorn4 on numpy: the library's numbers unchanged through every input form, failures
as NaN, codes or Error, definitions, pickling, threads and the registry."""

import math
import os
import pickle
import threading
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pytest

import vorn4
from conftest import same_bits

UTM32 = "+vorn=utm +zone=32 +ellps=WGS84"
GEO = "+vorn=latlong +datum=WGS84"
UTM32_DHDN = "+vorn=utm +zone=32 +ellps=bessel +towgs84=582,105,414,-1.04,-0.35,3.08,8.3"
A = 6378137.0


def grid(n=1000):
    lon = np.linspace(3.0, 15.0, n)
    lat = np.linspace(-80.0, 84.0, n)[::-1].copy()
    return lon, lat


# Each input form must give the numbers of one vorn_transform call over the same points.
INPUT_FORMS = [
    ("contiguous float64", lambda a: a),
    ("float32", lambda a: a.astype(np.float32)),
    ("Python list", lambda a: a.tolist()),
    ("strided view", lambda a: np.repeat(a, 2)[::2]),
    ("2-D Fortran order", lambda a: np.asfortranarray(a.reshape(25, 40))),
]


@pytest.mark.parametrize("form", INPUT_FORMS, ids=[f[0] for f in INPUT_FORMS])
@pytest.mark.parametrize("src,dst", [(GEO, UTM32), (UTM32_DHDN, GEO), (GEO, "+vorn=geocent +datum=WGS84")])
def test_transform_gives_the_librarys_numbers_for_every_input_form(library, form, src, dst):
    lon, lat = grid()
    if src != GEO:
        lon, lat = vorn4.Transformer(GEO, src).transform(lon, lat)
    t = vorn4.Transformer(src, dst)
    conv = form[1]
    got = t.transform(conv(lon), conv(lat))
    ref_in = [np.asarray(conv(lon), dtype=np.float64).ravel(), np.asarray(conv(lat), dtype=np.float64).ravel()]
    want = library.transform(src, dst, *ref_in, z=np.zeros(lon.size) if "geocent" in dst else None)
    assert len(got) == len(want)
    shape = np.shape(conv(lon))
    for g, w in zip(got, want):
        assert g.shape == shape
        assert same_bits(np.ravel(g), w)


def test_contiguous_float64_input_is_read_in_place_and_others_once_converted():
    x = np.arange(6.0)
    _, flat, _ = vorn4._inputs(("x", "y"), (x, x.reshape(1, 6)))
    assert np.shares_memory(flat[0], x) and np.shares_memory(flat[1], x)
    _, flat, _ = vorn4._inputs(("x",), (x.astype(np.float32),))
    assert flat[0].dtype == np.float64 and flat[0].flags.c_contiguous


def test_broadcasting_and_scalars():
    t = vorn4.Transformer(GEO, UTM32)
    x, y = t.transform(9.0, [[48.0], [0.0]])
    assert x.shape == y.shape == (2, 1)
    # The central meridian of the zone: x is the false easting, y on the equator 0.
    assert x[0, 0] == 500000.0 and x[1, 0] == 500000.0 and y[1, 0] == 0.0
    sx, sy = t.transform(9, 48)
    assert isinstance(sx, float) and sx == 500000.0 and sy == y[0, 0]
    with pytest.raises(ValueError, match=r"shapes do not broadcast: x \(3,\), y \(4,\)"):
        t.transform(np.zeros(3), np.zeros(4))
    with pytest.raises(ValueError, match=r"x \(2, 3\), y \(2,\), z \(3,\)"):
        t.transform(np.zeros((2, 3)), np.zeros(2), np.zeros(3))
    ex, ey, ec = t.transform(np.zeros((0, 3)), 1.0, return_codes=True)
    assert ex.shape == ey.shape == ec.shape == (0, 3)


def test_geocentric_closed_forms_and_heights():
    t = vorn4.Transformer(GEO, "+vorn=geocent +datum=WGS84")
    x, y, z = t.transform([0.0, 90.0, 0.0], [0.0, 0.0, 90.0], [0.0, 0.0, 100.0])
    b = A * (1 - 1 / 298.257223563)
    np.testing.assert_allclose(x, [A, 0, 0], atol=1e-6)
    np.testing.assert_allclose(y, [0, A, 0], atol=1e-6)
    np.testing.assert_allclose(z, [0, 0, b + 100], rtol=1e-15, atol=1e-6)
    # Without heights a geocentric destination still gives Z (heights 0), and so does a
    # projection that converts only in three dimensions; the way back returns the heights.
    assert len(t.transform(0.0, 90.0)) == 3
    sch = "+vorn=sch +ellps=WGS84 +plat_0=30 +plon_0=-120 +phdg_0=45"
    s, c, h = vorn4.Transformer(GEO, sch).transform([-120.1, -119.5], [30.1, 29.0])
    lon, lat, h0 = vorn4.Transformer(sch, GEO).transform(s, c, h)
    np.testing.assert_allclose(lon, [-120.1, -119.5], atol=1e-10)
    np.testing.assert_allclose(lat, [30.1, 29.0], atol=1e-10)
    np.testing.assert_allclose(h0, 0, atol=1e-6)
    with pytest.raises(vorn4.Error, match="converts only in three dimensions: use a Transformer with heights"):
        vorn4.Projection(sch).forward(-120.0, 30.0)


FAILURES = [
    # (what, lon, lat, code)
    ("latitude beyond the pole", 9.0, 95.0, -14),
    ("NaN longitude", math.nan, 48.0, -14),
    ("infinite latitude", 9.0, math.inf, -14),
]


@pytest.mark.parametrize("what,lon,lat,code", FAILURES, ids=[f[0] for f in FAILURES])
def test_a_failed_point_is_nan_with_its_code_or_raises(what, lon, lat, code):
    t = vorn4.Transformer(GEO, UTM32)
    x, y, codes = t.transform([9.0, lon, 10.0], [48.0, lat, 50.0], return_codes=True)
    assert np.isnan(x[1]) and np.isnan(y[1]) and codes.tolist() == [0, code, 0]
    assert np.isfinite(x[[0, 2]]).all()
    # A point alone fails as a point, not as the whole call.
    sx, sy, c = t.transform(lon, lat, return_codes=True)
    assert math.isnan(sx) and math.isnan(sy) and c == code
    with pytest.raises(vorn4.Error) as e:
        t.transform(np.array([[9.0, lon]]), np.array([[48.0, lat]]), errors="raise")
    assert e.value.code == code
    assert str(e.value).startswith("point (0, 1) (x ")
    assert f"error {code}: latitude or longitude exceeded limits" in str(e.value)


def test_results_into_given_arrays_in_place_and_crosswise():
    lon, lat = grid(3000)  # three blocks of points
    lat[[5, 2500]] = [95.0, np.nan]
    t = vorn4.Transformer(GEO, UTM32_DHDN)
    want = t.transform(lon, lat, return_codes=True)
    x, y = lon.copy(), lat.copy()
    got = t.transform(x, y, out=(x, y), return_codes=True)
    assert got[0] is x and got[1] is y
    assert same_bits(x, want[0]) and same_bits(y, want[1]) and (got[2] == want[2]).all()
    # Outputs crosswise over the inputs: every point still reads its own coordinates.
    x, y = lon.copy(), lat.copy()
    t.transform(x, y, out=(y, x))
    assert same_bits(y, want[0]) and same_bits(x, want[1])
    with pytest.raises(ValueError, match="out x must be a writable C-contiguous float64 array"):
        t.transform(lon, lat, out=(lon.astype(np.float32), lat))
    with pytest.raises(ValueError, match=r"out y has the shape \(2,\), the points \(3000,\)"):
        t.transform(lon, lat, out=(np.empty(3000), np.empty(2)))


def test_a_failure_of_the_whole_call_raises_whatever_errors_says(tmp_path):
    t = vorn4.Transformer(f"+vorn=latlong +ellps=WGS84 +nadgrids={tmp_path}/missing.gsb", GEO)
    with pytest.raises(vorn4.Error) as e:
        t.transform([9.0, 10.0], [48.0, 49.0])
    assert e.value.code == -38 and "missing.gsb" in str(e.value)
    # In place, the block that failed keeps its inputs.
    x, y = np.array([9.0, 10.0]), np.array([48.0, 49.0])
    with pytest.raises(vorn4.Error):
        t.transform(x, y, out=(x, y))
    assert x.tolist() == [9.0, 10.0] and y.tolist() == [48.0, 49.0]


def test_a_definition_that_does_not_initialise_raises_error_naming_it():
    with pytest.raises(vorn4.Error) as e:
        vorn4.Projection("+vorn=utn +zone=32")
    assert (e.value.code, e.value.message) == (-5, "unknown projection id")
    # The library's own message names the culprit and the nearest known id.
    assert str(e.value) == "cannot initialise '+vorn=utn +zone=32': error -5: unknown projection id 'utn'; did you mean utm?"
    with pytest.raises(vorn4.Error, match="'\\+vorn=utm \\+zone=61': error -35"):
        vorn4.Transformer(GEO, ["+vorn=utm", "+zone=61"])
    # The error travels between processes whole.
    back = pickle.loads(pickle.dumps(e.value))
    assert (type(back), back.code, back.message, str(back)) == (vorn4.Error, -5, e.value.message, str(e.value))


def test_misspelled_keys_warn_and_strict_refuses_them():
    with pytest.warns(vorn4.DefinitionWarning, match=r"'\+zonee=3' is not a parameter of utm; did you mean \+zone\?"):
        p = vorn4.Projection("+vorn=utm +zone=32 +zonee=3 +ellps=WGS84")
    assert len(p.warnings) == 1
    with pytest.raises(vorn4.Error) as e:
        vorn4.Transformer(GEO, "+vorn=utm +zone=32 +zonee=3 +ellps=WGS84", strict=True)
    assert e.value.code == -44
    assert str(e.value).startswith("cannot initialise '+vorn=utm +zone=32 +zonee=3 +ellps=WGS84': 1 warning, refused")
    import warnings

    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert vorn4.Transformer(GEO, UTM32, strict=True).warnings == []


def test_projection_forward_inverse_round_trip_and_attributes():
    p = vorn4.Projection(UTM32)
    assert (p.id, p.kind, p.has_inverse) == ("utm", "projected", True)
    assert p.figure.a == A and p.figure.rf == pytest.approx(298.257223563, rel=1e-12)
    assert p.description.startswith("Universal Transverse Mercator")
    assert repr(p) == "vorn4.Projection('+vorn=utm +zone=32 +ellps=WGS84')"
    lon, lat = grid()
    x, y = p.forward(lon, lat)
    lon2, lat2 = p.inverse(x, y)
    np.testing.assert_allclose(lon2, lon, atol=1e-9)
    np.testing.assert_allclose(lat2, lat, atol=1e-9)
    xr, yr = p.forward(np.radians(lon), np.radians(lat), radians=True)
    np.testing.assert_allclose(xr, x, rtol=1e-15)
    _, _, codes = p.forward([9, 9], [48, 91], return_codes=True)
    assert codes.tolist() == [0, -14]
    with pytest.raises(vorn4.Error, match="has no inverse"):
        vorn4.Projection("+vorn=bacon +R=1").inverse(0.0, 0.0)
    assert not vorn4.Projection("+vorn=bacon +R=1").has_inverse


def test_factors_on_the_central_meridian():
    # On the central meridian of a transverse Mercator the scale is k0 in every direction.
    f = vorn4.Projection(UTM32).factors(9.0, [0.0, 45.0])
    np.testing.assert_allclose(f.h, 0.9996, rtol=1e-9)
    np.testing.assert_allclose(f.k, 0.9996, rtol=1e-9)
    np.testing.assert_allclose(f.omega, 0, atol=1e-7)
    np.testing.assert_allclose(f.conv, 0, atol=1e-9)
    f, codes = vorn4.Projection(UTM32).factors([9, 9], [45, 95], return_codes=True)
    assert np.isnan(f.h[1]) and codes[1] == -14


def test_objects_pickle_as_their_definitions():
    p = vorn4.Projection(["+vorn=utm", "+zone=32", "+ellps=WGS84"])
    t = vorn4.Transformer(UTM32_DHDN, GEO)
    assert pickle.loads(pickle.dumps(p)).definition == p.definition
    assert b"0x" not in pickle.dumps(t)
    t2 = pickle.loads(pickle.dumps(t))
    assert t2.transform(500000.0, 5300000.0) == t.transform(500000.0, 5300000.0)


def test_threads_sharing_one_transformer_or_each_its_own_give_the_serial_numbers():
    lon, lat = grid(20000)
    shared = vorn4.Transformer(UTM32_DHDN.replace("utm +zone=32", "latlong"), UTM32)
    want = shared.transform(lon, lat)

    def work(own):
        t = vorn4.Transformer(shared._given[0], shared._given[1]) if own else shared
        return [t.transform(lon, lat) for _ in range(5)]

    with ThreadPoolExecutor(8) as pool:
        results = list(pool.map(work, [False, True] * 4))
    for runs in results:
        for got in runs:
            assert all(same_bits(g, w) for g, w in zip(got, want))


def test_the_lock_is_released_while_points_convert():
    # Another Python thread runs while a long transformation is under way.
    t = vorn4.Transformer(GEO, UTM32)
    lon, lat = grid(2_000_000)
    ticks = []
    done = threading.Event()

    def ticker():
        while not done.is_set():
            ticks.append(1)
            done.wait(0.001)

    th = threading.Thread(target=ticker)
    th.start()
    try:
        before = len(ticks)
        t.transform(lon, lat)
        during = len(ticks) - before
    finally:
        done.set()
        th.join()
    assert during >= 2


def test_geodesic_closed_forms():
    g = vorn4.geodesic
    # Along the equator the geodesic is the equator: a times the longitude difference.
    s12, azi1, azi2 = g.inverse(0.0, 0.0, 0.0, [1.0, 10.0])
    np.testing.assert_allclose(s12, A * np.radians([1.0, 10.0]), rtol=1e-15)
    np.testing.assert_allclose(azi1, 90.0)
    lat2, lon2, azi = g.direct(0.0, 0.0, 90.0, A * math.pi / 2)
    assert abs(lat2) < 1e-12 and lon2 == pytest.approx(90.0, abs=1e-12)
    # A meridian quadrant on a sphere of radius R is pi R / 2; the octant's area 4 pi R^2 / 8.
    sphere = g.Geodesic(a=6371000.0, f=0.0)
    np.testing.assert_allclose(sphere.inverse(0, 0, 90, 0)[0], math.pi * 6371000 / 2, rtol=1e-15)
    area, perimeter = sphere.polygon([0, 0, 90], [0, 90, 0])
    assert area == pytest.approx(4 * math.pi * 6371000**2 / 8, rel=1e-13)
    assert perimeter == pytest.approx(3 * math.pi * 6371000 / 2, rel=1e-13)
    # Clockwise vertices give the negative area; a polyline has only its length.
    assert sphere.polygon([0, 90, 0], [0, 0, 90])[0] == pytest.approx(-area, rel=1e-13)
    length = sphere.polygon([0, 0, 90], [0, 90, 0], polyline=True)
    assert math.isnan(length[0]) and length[1] == pytest.approx(math.pi * 6371000, rel=1e-13)
    # Points along a line are the direct problem's.
    line = g.line(10.0, 20.0, 30.0)
    lat, lon, azi = line.positions(np.array([[1e5, 2e6]]))
    assert lat.shape == (1, 2)
    want = g.direct(10.0, 20.0, 30.0, [1e5, 2e6])
    np.testing.assert_allclose(lat[0], want[0], rtol=1e-14)
    np.testing.assert_allclose(lon[0], want[1], rtol=1e-14)
    il = g.inverse_line(0.0, 0.0, 0.0, 10.0)
    assert il.distance == pytest.approx(A * math.radians(10.0), rel=1e-15)
    with pytest.raises(vorn4.Error):
        g.Geodesic("+ellps=nonesuch")
    intl = g.Geodesic("+ellps=intl")
    assert (intl.a, intl.f) == (6378388.0, pytest.approx(1 / 297.0, rel=1e-15))
    assert pickle.loads(pickle.dumps(intl)).f == intl.f


def test_registry_lists_every_projection_with_its_facts():
    reg = vorn4.projections()
    assert len(reg) == 143 and len({p.id for p in reg}) == 143
    by_id = {p.id: p for p in reg}
    assert by_id["utm"].name == "Universal Transverse Mercator (UTM)" and by_id["utm"].inverse
    assert "zone=" in by_id["utm"].parameters
    # Every id sets up through the package or fails with a library code, never otherwise.
    for p in reg:
        try:
            vorn4.Projection(f"+vorn={p.id} +ellps=WGS84")
        except vorn4.Error as e:
            assert e.code != 0


def test_epsg_codes_through_the_init_file():
    found = vorn4.crs("RGF93 / Lambert-93")
    assert found == [vorn4.CrsInfo("EPSG:2154", "RGF93 / Lambert-93")]
    # EPSG:CODE reads the init section, as +init=epsg:CODE does, with more tokens after it.
    t = vorn4.Transformer("EPSG:4326", "epsg:032632 +units=km")
    want = vorn4.Transformer(GEO, "+vorn=utm +zone=32 +datum=WGS84 +units=km").transform(13.0, 52.0)
    assert t.transform(13.0, 52.0) == pytest.approx(want, abs=1e-12)
    assert vorn4.Projection("EPSG:32632").definition.startswith("+init=epsg:32632 ")
    with pytest.raises(vorn4.Error, match="'EPSG:32x' is not an EPSG code"):
        vorn4.Projection("EPSG:32x")
    with pytest.raises(vorn4.Error, match="EPSG code 99999 is not in the init file epsg$") as e:
        vorn4.Projection(["EPSG:99999"])
    assert e.value.code == -2
    # A code the file leaves out is named with the reason its coverage report gives
    # ("#   method CODE NAME: COUNT (WHY)" over "#     codes: ...").
    report = vorn4._vorn4.read_resource("epsg").decode().split("\n<", 1)[0].splitlines()
    at = next(i for i, ln in enumerate(report) if ln.startswith("#     codes: "))
    method, count_why = report[at - 1][len("#   method "):].rsplit(": ", 1)
    left_out = report[at].split()[2]
    with pytest.raises(vorn4.Error) as e:
        vorn4.Transformer("EPSG:4326", f"EPSG:{left_out}")
    assert str(e.value).endswith(f"EPSG code {left_out} is not in the init file epsg: it was left out, as method "
                                 f"{method} cannot be expressed {count_why[count_why.index('('):]}")


def test_stubs_declare_every_public_name():
    here = os.path.dirname(vorn4.__file__)
    for module, stub in [(vorn4, "__init__.pyi"), (vorn4.geodesic, "geodesic.pyi")]:
        text = open(os.path.join(here, stub)).read()
        for name in module.__all__:
            assert f"{name}" in text, f"{name} missing from {stub}"
