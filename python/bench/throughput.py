#!/usr/bin/env python3
"""Per-point cost of the package's conversions from numpy against the C loops over the same
arrays (c_loop.c, loaded through ctypes), in one process, one thread.

    PYTHONPATH=build/python python3 python/bench/throughput.py [--points N] [--repeats R]

Each case converts N points (10^6 by default) R times and keeps the fastest run of each side;
the package's run includes everything a caller pays: the checks, the output arrays it allocates
and the scan for failed points. The ratio package / C loop is the figure of merit.
"""

import argparse
import ctypes
import glob
import os
import time

import numpy as np

import vorn4

GEO = "+vorn=latlong +datum=WGS84"
UTM = "+vorn=utm +zone=32 +datum=WGS84"
UTM_HELMERT = "+vorn=utm +zone=32 +ellps=bessel +towgs84=582,105,414,-1.04,-0.35,3.08,8.3"
MERC = "+vorn=merc +ellps=WGS84"


def library_path():
    with open("/proc/self/maps") as maps:
        for line in maps:
            if "/libvorn4.so" in line:
                return line.split()[-1]
    raise RuntimeError("libvorn4.so is not loaded")


def c_loops(build_dir):
    found = glob.glob(os.path.join(build_dir, "python", "bench", "libvorn_c_loop.so"))
    if not found:
        raise SystemExit(f"no {build_dir}/python/bench/libvorn_c_loop.so: build the target vorn4_python_c_loop")
    lib = ctypes.CDLL(library_path())
    lib.vorn_init_plus.restype = ctypes.c_void_p
    lib.vorn_init_plus.argtypes = [ctypes.c_char_p]
    loops = ctypes.CDLL(found[0])
    d = ctypes.POINTER(ctypes.c_double)
    for name in ("c_loop_forward", "c_loop_inverse"):
        getattr(loops, name).argtypes = [ctypes.c_void_p, ctypes.c_long, d, d, d, d]
    loops.c_loop_transform.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_long, d, d, d, d]
    return lib, loops


def ptr(a):
    return a.ctypes.data_as(ctypes.POINTER(ctypes.c_double))


def best(fn, repeats):
    times = []
    for _ in range(repeats):
        t0 = time.perf_counter()
        fn()
        times.append(time.perf_counter() - t0)
    return min(times)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--points", type=int, default=10**6)
    ap.add_argument("--repeats", type=int, default=7)
    ap.add_argument("--build", default=os.path.join(os.path.dirname(vorn4.__file__), "..", ".."))
    args = ap.parse_args()
    lib, loops = c_loops(args.build)
    n = args.points
    rng = np.random.default_rng(1)
    lon = rng.uniform(6.0, 12.0, n)
    lat = rng.uniform(-80.0, 84.0, n)
    e, nn = vorn4.Transformer(GEO, UTM).transform(lon, lat)
    ox, oy = np.empty(n), np.empty(n)

    cases = []
    for label, src, dst, xs, ys in [
        ("transform latlong -> UTM", GEO, UTM, lon, lat),
        ("transform UTM + Helmert -> latlong", UTM_HELMERT, GEO, e, nn),
    ]:
        t = vorn4.Transformer(src, dst)
        ps, pd = lib.vorn_init_plus(src.encode()), lib.vorn_init_plus(dst.encode())
        cases.append((label, lambda t=t, xs=xs, ys=ys: t.transform(xs, ys),
                      lambda ps=ps, pd=pd, xs=xs, ys=ys: loops.c_loop_transform(ps, pd, n, ptr(xs), ptr(ys), ptr(ox), ptr(oy))))
    for label, definition, way, xs, ys in [
        ("Projection.forward UTM", UTM, "forward", lon, lat),
        ("Projection.inverse UTM", UTM, "inverse", e, nn),
        ("Projection.forward Mercator", MERC, "forward", lon, lat),
    ]:
        p = vorn4.Projection(definition)
        P = lib.vorn_init_plus(definition.encode())
        loop = getattr(loops, f"c_loop_{way}")
        cases.append((label, lambda p=p, way=way, xs=xs, ys=ys: getattr(p, way)(xs, ys),
                      lambda P=P, loop=loop, xs=xs, ys=ys: loop(P, n, ptr(xs), ptr(ys), ptr(ox), ptr(oy))))

    print(f"{n} points, fastest of {args.repeats} runs, one thread")
    print(f"{'case':36} {'package ns/pt':>14} {'C loop ns/pt':>13} {'ratio':>6}")
    for label, package, c in cases:
        package()
        c()
        tp, tc = best(package, args.repeats), best(c, args.repeats)
        print(f"{label:36} {tp / n * 1e9:14.1f} {tc / n * 1e9:13.1f} {tp / tc:6.3f}")


if __name__ == "__main__":
    main()
