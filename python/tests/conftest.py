"""Shared pieces of the package's suites: the library itself through ctypes, as the reference
that the package must reproduce bit for bit."""

import ctypes
import math

import numpy as np
import pytest

import vorn4

RAD = 0.017453292519943295  # radians per degree, as the package and the tool read degrees


def _library_path():
    with open("/proc/self/maps") as maps:
        for line in maps:
            path = line.split()[-1]
            if "/libvorn4.so" in path:
                return path
    raise RuntimeError("libvorn4.so is not loaded")


class Library:
    """The C interface called directly: vorn_transform over arrays in place, in radians."""

    def __init__(self):
        lib = ctypes.CDLL(_library_path())
        lib.vorn_init_plus.restype = ctypes.c_void_p
        lib.vorn_init_plus.argtypes = [ctypes.c_char_p]
        lib.vorn_free.argtypes = [ctypes.c_void_p]
        lib.vorn_is_latlong.argtypes = [ctypes.c_void_p]
        d = ctypes.POINTER(ctypes.c_double)
        lib.vorn_transform.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_long, ctypes.c_int, d, d, d]
        self.lib = lib

    def transform(self, src, dst, x, y, z=None):
        """Outputs of one vorn_transform call on copies of the points (degrees in and out for
        geographic ends), with HUGE_VAL results as NaN."""
        lib = self.lib
        ps, pd = lib.vorn_init_plus(src.encode()), lib.vorn_init_plus(dst.encode())
        assert ps and pd
        try:
            ins = 1.0 if not lib.vorn_is_latlong(ps) else RAD
            outs = 1.0 if not lib.vorn_is_latlong(pd) else 180 / math.pi
            bx = np.array(x, dtype=np.float64).ravel() * ins
            by = np.array(y, dtype=np.float64).ravel() * ins
            bz = None if z is None else np.array(z, dtype=np.float64).ravel().copy()
            ptr = lambda a: a.ctypes.data_as(ctypes.POINTER(ctypes.c_double)) if a is not None else None
            rc = lib.vorn_transform(ps, pd, bx.size, 1, ptr(bx), ptr(by), ptr(bz))
            assert rc == 0
            bad = ~(np.isfinite(bx) & np.isfinite(by))
            bx, by = bx * outs, by * outs
            bx[bad] = by[bad] = np.nan
            return (bx, by) if bz is None else (bx, by, np.where(bad, np.nan, bz))
        finally:
            lib.vorn_free(ps)
            lib.vorn_free(pd)


@pytest.fixture(scope="session")
def library():
    return Library()


def same_bits(a, b):
    """Equal to the last bit, NaN equal to NaN."""
    a, b = np.asarray(a, dtype=np.float64), np.asarray(b, dtype=np.float64)
    if a.shape != b.shape:
        return False
    both_nan = np.isnan(a) & np.isnan(b)
    return bool(np.all(both_nan | (a.view(np.uint64) == b.view(np.uint64))))
