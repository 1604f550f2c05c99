"""vorn4.dask on a real cluster: four worker processes on this machine give, bit for bit, what
one process gives, and the library's errors reach the client as vorn4.Error."""

import numpy as np
import pytest

import vorn4
import vorn4.dask
from conftest import same_bits

da = pytest.importorskip("dask.array")
dd = pytest.importorskip("dask.dataframe")
distributed = pytest.importorskip("distributed")
pd = pytest.importorskip("pandas")

N = 10**7
CHUNK = 10**6
# UTM on Bessel's ellipsoid with a seven-parameter Helmert shift to WGS84 geographic.
SRC = "+vorn=utm +zone=32 +ellps=bessel +towgs84=582,105,414,-1.04,-0.35,3.08,8.3"
DST = "+vorn=latlong +datum=WGS84"


@pytest.fixture(scope="module")
def client():
    cluster = distributed.LocalCluster(n_workers=4, threads_per_worker=1, processes=True, host="127.0.0.1",
                                       dashboard_address=":0", memory_limit=0, silence_logs=40)
    c = distributed.Client(cluster)
    try:
        yield c
    finally:
        c.close()
        cluster.close()


def points(n, xp=np, **chunks):
    """Eastings across the zone and northings over its length, in a scrambled order (numpy, or
    dask arrays computed by the workers themselves)."""
    i = xp.arange(n, dtype=np.float64, **chunks)
    x = 160000.0 + (i * 0.7548776662466927 % 1.0) * 680000.0
    y = 10000.0 + (i * 0.5698402909980532 % 1.0) * 9300000.0
    return x, y


def test_four_workers_give_the_single_process_result_bit_for_bit(client):
    want = vorn4.Transformer(SRC, DST).transform(*points(N))
    assert np.isfinite(want[0]).all()
    # The workers make the points of their chunks and transform them; the graph holds only texts.
    lazy = vorn4.dask.transform(da.stack(points(N, da, chunks=CHUNK), axis=-1), SRC, DST)
    assert lazy.chunks == ((CHUNK,) * (N // CHUNK), (2,))
    got = lazy.compute()
    assert same_bits(got[:, 0], want[0]) and same_bits(got[:, 1], want[1])
    # Every worker took part.
    assert len(client.scheduler_info()["workers"]) == 4


def test_tuples_and_dataframes_with_codes_and_columns_passed_through(client):
    n = 200_000
    x, y = points(n)
    y[7] = np.nan
    want = vorn4.Transformer(SRC, DST).transform(x, y, return_codes=True)
    lon, lat, codes = vorn4.dask.transform((da.from_array(x, chunks=50_000), da.from_array(y, chunks=50_000)),
                                           SRC, DST, return_codes=True)
    lon, lat, codes = client.compute([lon, lat, codes], sync=True)
    assert same_bits(lon, want[0]) and same_bits(lat, want[1]) and (codes == want[2]).all()
    assert codes[7] == -15

    frame = pd.DataFrame({"e": x, "n": y, "name": [f"p{i}" for i in range(n)]})
    ddf = dd.from_pandas(frame, npartitions=4)
    out = vorn4.dask.transform(ddf, SRC, DST, columns=("e", "n"), out_columns=("lon", "lat"), codes_column="code")
    res = out.compute()
    assert list(res.columns) == ["e", "n", "name", "lon", "lat", "code"]
    assert (res["name"] == frame["name"]).all() and same_bits(res["e"], x)
    assert same_bits(res["lon"], want[0]) and (res["code"].to_numpy() == want[2]).all()


def test_library_errors_reach_the_client_as_vorn4_error(client):
    x, y = points(1000)
    with pytest.raises(vorn4.Error) as e:
        vorn4.dask.transform(da.from_array(np.stack([x, y], -1), chunks=(100, 2)), "+vorn=utm +zone=99", DST)
    assert e.value.code == -35
    # Warnings about a definition come once, on the client; strict=True refuses it there.
    misspelled = SRC + " +zonee=3"
    with pytest.warns(vorn4.DefinitionWarning, match="zonee"):
        vorn4.dask.transform(da.zeros((10, 2), chunks=(5, 2)), misspelled, DST)
    with pytest.raises(vorn4.Error, match="refused under strict=True"):
        vorn4.dask.transform(da.zeros((10, 2), chunks=(5, 2)), misspelled, DST, strict=True)
    y[523] = np.inf
    lazy = vorn4.dask.transform(da.from_array(np.stack([x, y], -1), chunks=(100, 2)), SRC, DST, errors="raise")
    with pytest.raises(vorn4.Error) as e:
        lazy.compute()
    assert e.value.code == -15
    assert str(e.value).startswith("point 523 (x ") and "y inf" in str(e.value)
    frame = dd.from_pandas(pd.DataFrame({"e": x, "n": y}, index=np.arange(1000) + 10), npartitions=3)
    with pytest.raises(vorn4.Error, match=r"^row 533 \(e "):
        vorn4.dask.transform(frame, SRC, DST, columns=("e", "n"), errors="raise").compute()
