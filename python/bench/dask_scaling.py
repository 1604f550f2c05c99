#!/usr/bin/env python3
"""Throughput of vorn4.dask.transform on a LocalCluster of 1, 2 and 4 worker processes (one
thread each), against one plain process doing the same chunks in a loop.

    PYTHONPATH=build/python python3 python/bench/dask_scaling.py [--points N] [--chunk C]

The workload is N points (10^8 by default) in chunks of C (10^6): each worker makes the points of
its chunks (as the cluster test does), transforms them from UTM on Bessel's ellipsoid with a
seven-parameter Helmert shift to WGS84 geographic, and sums the latitudes, so that only small
results travel. Besides the throughput and the per-worker efficiency T1 / (n Tn) it measures what
bounds the scaling: the share of a core each worker process had (its CPU time over the wall time;
below 1 on a loaded machine), the scheduler's cost per task (1000 empty tasks), the cost of making
the points without transforming them, and the serialisation and worker-to-worker transfer of one
chunk (what data that start on the client or on another worker pay).
"""

import argparse
import os
import pickle
import time

import numpy as np

import vorn4
import vorn4.dask

SRC = "+vorn=utm +zone=32 +ellps=bessel +towgs84=582,105,414,-1.04,-0.35,3.08,8.3"
DST = "+vorn=latlong +datum=WGS84"


def points(i):
    """Eastings across the zone and northings over its length, scrambled (fractional parts of
    multiples of irrational steps: a few ns per point, so that the transformation dominates)."""
    u, v = i * 0.7548776662466927, i * 0.5698402909980532
    return 160000.0 + (u - np.floor(u)) * 680000.0, 10000.0 + (v - np.floor(v)) * 9300000.0


def timed(fn):
    t0 = time.perf_counter()
    result = fn()
    return time.perf_counter() - t0, result


def warm():
    # Builds this worker's transformer once, as the first chunk would.
    pool = vorn4.dask._pool(SRC, DST)
    pool.give(pool.take())
    return os.getpid()


def noop(i):
    return i


def make_chunk(n):
    return np.ones((n, 2))


def single_process(n, chunk):
    t = vorn4.Transformer(SRC, DST)
    total = 0.0
    for start in range(0, n, chunk):
        i = np.arange(start, min(n, start + chunk), dtype=np.float64)
        total += float(t.transform(*points(i))[1].sum())
    return total


def cluster_run(n, chunk, workers):
    import dask.array as da
    import distributed

    with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=":0", memory_limit=0, silence_logs=40) as cluster, \
            distributed.Client(cluster) as client:
        pids = client.run(warm)
        i = da.arange(n, dtype=np.float64, chunks=chunk)
        pts = da.stack(points(i), axis=-1)
        gen_only = pts[:, 1].sum()
        transformed = vorn4.dask.transform(pts, SRC, DST)[:, 1].sum()
        t_gen, _ = timed(gen_only.compute)
        cpu0 = client.run(time.process_time)
        t_all, total = timed(transformed.compute)
        cpu1 = client.run(time.process_time)
        # The share of a core each worker process had while it ran: on a shared machine the
        # bound that no change of ours can move.
        share = sum(cpu1[k] - cpu0[k] for k in cpu0) / (workers * t_all)
        futures = client.map(noop, range(1000), pure=False)
        t_tasks, _ = timed(lambda: client.gather(futures))
        t_move = None
        if workers >= 2:
            names = list(pids)
            block = client.submit(make_chunk, chunk, workers=[names[0]], pure=False)
            block.result()
            t_move, _ = timed(lambda: client.submit(np.sum, block, workers=[names[1]], pure=False).result())
        return t_all, t_gen, t_tasks / 1000, t_move, float(total), len(set(pids.values())), share


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--points", type=int, default=10**8)
    ap.add_argument("--chunk", type=int, default=10**6)
    ap.add_argument("--workers", default="1,2,4")
    args = ap.parse_args()
    n, chunk = args.points, args.chunk
    chunks = -(-n // chunk)

    block = np.ones((chunk, 2))
    t_ser, blob = timed(lambda: pickle.dumps(block, protocol=5))
    t_de, _ = timed(lambda: pickle.loads(blob))
    t1p, ref = timed(lambda: single_process(n, chunk))
    print(f"{n} points in {chunks} chunks of {chunk}; UTM (Bessel, 7-parameter Helmert) -> WGS84 geographic")
    print(f"one plain process, chunk after chunk: {t1p:.2f} s, {n / t1p / 1e6:.2f} M points/s, "
          f"{t1p / n * 1e9:.0f} ns/point")
    print(f"serialising one chunk ({block.nbytes / 1e6:.0f} MB, pickle 5): {t_ser * 1e3:.2f} ms out, "
          f"{t_de * 1e3:.2f} ms back")
    print()
    print(f"{'workers':>7} {'time s':>7} {'M pts/s':>8} {'eff.':>5} {'core share':>10} {'points only s':>13} "
          f"{'task ms':>7} {'chunk move ms':>13}")
    t1 = None
    for w in [int(v) for v in args.workers.split(",")]:
        t_all, t_gen, per_task, t_move, total, procs, share = cluster_run(n, chunk, w)
        if t1 is None:
            t1 = t_all * w
        assert procs == w
        assert total == ref or abs(total - ref) <= 1e-9 * abs(ref), (total, ref)
        move = f"{t_move * 1e3:13.1f}" if t_move is not None else f"{'-':>13}"
        print(f"{w:7d} {t_all:7.2f} {n / t_all / 1e6:8.2f} {t1 / (w * t_all):5.2f} {share:10.2f} {t_gen:13.2f} "
              f"{per_task * 1e3:7.2f} {move}")


if __name__ == "__main__":
    main()
