"""Transformations over dask arrays and dataframes, for data that outgrow one machine.

``transform(data, src, dst)`` builds a lazy dask collection: each chunk (array block or
dataframe partition) is transformed where it lives, by a ``vorn4.Transformer`` that each worker
process builds once from the two definition texts and keeps for later chunks. Only the texts
travel in the task graph; the library's objects never leave the process that made them.

    >>> import dask.array as da
    >>> import vorn4.dask
    >>> pts = da.random.uniform(0, 1, size=(10**7, 2), chunks=(10**6, 2))
    >>> out = vorn4.dask.transform(pts, "+vorn=utm +zone=32 +datum=WGS84", "+vorn=latlong +datum=WGS84")

The definitions are checked on the client when the graph is built, so a definition that does
not initialise raises ``vorn4.Error`` at once; an ``Error`` raised in a chunk (``errors="raise"``)
reaches the client as ``vorn4.Error`` when the result is computed.
"""

from __future__ import annotations

import threading
import warnings

import numpy as np

from . import DefinitionWarning, Error, Transformer, _check_errors, _given, _point_error

__all__ = ["transform"]


class _Pool:
    """Transformers of one pair of definitions in this process: one per thread that needs one
    at the same time (so one per single-threaded worker), reused for every later chunk."""

    def __init__(self, src, dst):
        self.src, self.dst = src, dst
        self.free = []
        self.lock = threading.Lock()

    def take(self):
        with self.lock:
            if self.free:
                return self.free.pop()
        # The client has warned about the definitions already.
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DefinitionWarning)
            return Transformer(self.src, self.dst)

    def give(self, t):
        with self.lock:
            self.free.append(t)


_POOLS: dict = {}
_POOLS_LOCK = threading.Lock()


def _key(definition):
    return definition if isinstance(definition, str) else tuple(definition)


def _pool(src, dst):
    key = (_key(src), _key(dst))
    with _POOLS_LOCK:
        p = _POOLS.get(key)
        if p is None:
            p = _POOLS[key] = _Pool(src, dst)
    return p


def _run(src, dst, x, y, z, radians, errors, start=None):
    """(outputs..., codes) of one chunk on this process's transformer of (src, dst); with
    errors="raise" the first failed point is named by its index in the whole collection (the
    chunk begins at index start)."""
    pool = _pool(src, dst)
    t = pool.take()
    try:
        res = t.transform(x, y, z, radians=radians, return_codes=True)
    finally:
        pool.give(t)
    codes = res[-1]
    if errors == "raise" and np.any(codes):
        flat_codes = np.ravel(codes)
        first = int(np.flatnonzero(flat_codes)[0])
        names = ("x", "y") if z is None else ("x", "y", "z")
        values = [np.ravel(v) for v in ((x, y) if z is None else (x, y, z))]
        raise _point_error((1, first, int(flat_codes[first])), np.shape(codes), names, values, start)
    return res


def _start(block_info):
    """Where the chunk of the first input begins in its collection, or None."""
    if block_info and 0 in block_info:
        loc = block_info[0].get("array-location")
        if loc:
            return tuple(a for a, _ in loc)
    return None


def _block_last_axis(block, src, dst, k_out, codes, radians, errors, block_info=None):
    # A chunk of points along the last axis (x, y[, z]) -> the outputs along it (then the codes).
    z = block[..., 2] if block.shape[-1] == 3 else None
    start = _start(block_info)
    res = _run(src, dst, block[..., 0], block[..., 1], z, radians, errors, start[:-1] if start else None)
    return np.stack(list(res[:k_out]) + ([res[-1]] if codes else []), axis=-1).astype(np.float64, copy=False)


def _block_stacked(src, dst, k_out, codes, radians, errors, *blocks, block_info=None):
    # Chunks of x, y[, z] of one shape -> one array stacking the outputs (then the codes).
    z = blocks[2] if len(blocks) == 3 else None
    res = _run(src, dst, blocks[0], blocks[1], z, radians, errors, _start(block_info))
    return np.stack(list(res[:k_out]) + ([res[-1]] if codes else []), axis=0).astype(np.float64, copy=False)


def _partition(df, src, dst, columns, out_columns, codes_column, radians, errors):
    x = df[columns[0]].to_numpy(dtype=np.float64)
    y = df[columns[1]].to_numpy(dtype=np.float64)
    z = df[columns[2]].to_numpy(dtype=np.float64) if len(columns) == 3 else None
    res = _run(src, dst, x, y, z, radians, "nan")
    if errors == "raise" and np.any(res[-1]):
        first = int(np.flatnonzero(res[-1])[0])
        e = _point_error((1, first, int(res[-1][first])), (len(df),), columns, [df[c].to_numpy() for c in columns])
        raise Error(e.code, e.message, e.text.replace(f"point {first} ", f"row {df.index[first]!r} ", 1))
    out = df.copy(deep=False)
    for name, values in zip(out_columns, res[:-1]):
        out[name] = values
    if codes_column:
        out[codes_column] = res[-1]
    return out


def transform(data, src, dst, *, columns=("x", "y"), out_columns=None, codes_column=None, radians=False,
              errors="nan", return_codes=False, strict=False):
    """Lazy transformation of a dask collection from src to dst (definitions as for Transformer).

    * A dask array whose last axis holds x, y or x, y, z (one chunk along that axis) gives an
      array of the same chunks holding the outputs (three along the last axis when z is given or
      the destination gives heights of its own).
    * A tuple (x, y) or (x, y, z) of dask arrays of one shape and chunking gives a tuple of arrays.
    * A dask dataframe: ``columns`` names the x, y[, z] columns; the outputs replace them, or go to
      ``out_columns``; ``codes_column`` adds the per-point codes; other columns pass through.

    Coordinates and failures follow ``Transformer.transform``: degrees unless radians=True, NaN
    for a failed point, ``errors="raise"`` to raise ``vorn4.Error`` instead. For arrays,
    ``return_codes=True`` returns the int32 codes (of the points' shape) as one more result.
    The definitions' warnings are issued once, on the client; ``strict=True`` raises there.
    """
    import dask.array as da

    _check_errors(errors)
    src, dst = _given(src), _given(dst)
    # Fails here, on the client, for a definition that does not initialise.
    probe = Transformer(src, dst, strict=strict)
    heights_out = probe._dst_heights

    if _is_dataframe(data):
        columns = tuple(columns)
        if len(columns) not in (2, 3):
            raise ValueError(f"columns names the x, y[, z] columns, not {columns!r}")
        missing = [c for c in columns if c not in data.columns]
        if missing:
            raise KeyError(f"no columns {missing!r} in the dataframe (it has {list(data.columns)!r})")
        k_out = 3 if (len(columns) == 3 or heights_out) else 2
        if out_columns is None:
            out_columns = columns if len(columns) == k_out else columns + ("z",)
        out_columns = tuple(out_columns)
        if len(out_columns) != k_out:
            raise ValueError(f"out_columns needs {k_out} names, not {out_columns!r}")
        meta = data._meta.copy()
        for name in out_columns:
            meta[name] = np.array([], dtype=np.float64)
        if codes_column:
            meta[codes_column] = np.array([], dtype=np.int32)
        return data.map_partitions(_partition, src, dst, columns, out_columns, codes_column, radians, errors,
                                   meta=meta)

    if isinstance(data, (tuple, list)):
        arrays = [da.asarray(a) for a in data]
        if len(arrays) not in (2, 3):
            raise ValueError(f"give (x, y) or (x, y, z), not {len(arrays)} arrays")
        shapes = [a.shape for a in arrays]
        if len(set(shapes)) != 1:
            names = ("x", "y", "z")
            raise ValueError("the arrays need one shape: " + ", ".join(f"{n} {s}" for n, s in zip(names, shapes)))
        arrays = da.core.unify_chunks(*sum(((a, tuple(range(a.ndim))) for a in arrays), ()))[1]
        k_out = 3 if (len(arrays) == 3 or heights_out) else 2
        rows = k_out + (1 if return_codes else 0)
        stacked = da.map_blocks(_block_stacked, src, dst, k_out, return_codes, radians, errors, *arrays, new_axis=0,
                                chunks=((rows,),) + arrays[0].chunks, dtype=np.float64, name="vorn4-transform")
        outs = tuple(stacked[i] for i in range(k_out))
        if return_codes:
            outs += (stacked[k_out].astype(np.int32),)
        return outs

    arr = da.asarray(data)
    if arr.ndim < 1 or arr.shape[-1] not in (2, 3):
        raise ValueError(f"the last axis holds x, y[, z]: size 2 or 3, not the shape {arr.shape}")
    if len(arr.chunks[-1]) != 1:
        arr = arr.rechunk({arr.ndim - 1: -1})
    k_out = 3 if (arr.shape[-1] == 3 or heights_out) else 2
    rows = k_out + (1 if return_codes else 0)
    full = arr.map_blocks(_block_last_axis, src, dst, k_out, return_codes, radians, errors,
                          chunks=arr.chunks[:-1] + ((rows,),), dtype=np.float64, name="vorn4-transform")
    if return_codes:
        return full[..., :k_out], full[..., k_out].astype(np.int32)
    return full


def _is_dataframe(data):
    try:
        import dask.dataframe as dd
    except ImportError:
        return False
    return isinstance(data, dd.DataFrame)
