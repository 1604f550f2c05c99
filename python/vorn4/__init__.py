"""Cartographic projections, datum transformations and geodesics on numpy arrays.

    >>> import vorn4
    >>> t = vorn4.Transformer("+vorn=latlong +datum=WGS84", "+vorn=utm +zone=32 +datum=WGS84")
    >>> x, y = t.transform([9.0, 10.0], [48.0, 48.5])

* ``Projection(definition)``: one coordinate system; ``forward``, ``inverse``, ``factors``.
* ``Transformer(src, dst)``: points from one coordinate system to another, datum change included.
* ``vorn4.geodesic``: direct and inverse problems, geodesic lines, polygon area and perimeter.
* ``projections()``: the registry; ``crs(text)``: EPSG codes by name.
* ``Error``: a failure reported by the library, with its ``code`` and ``message``.
* ``vorn4.dask``: the same conversions over dask arrays and dataframes.

Definitions are ``+key=value`` texts (``"+vorn=utm +zone=32 +ellps=WGS84"``) or token lists.
Geographic coordinates are degrees (longitude first) unless ``radians=True``; projected and
geocentric ones are in the definition's units. Inputs are numbers or arrays of any shape that
broadcast together; outputs have the broadcast shape (floats for scalar inputs). A point that
fails comes back as NaN; ``errors="raise"`` raises ``Error`` for the first failed point instead,
and ``return_codes=True`` adds an int32 array of the library's per-point codes (0 for success).
A non-finite input coordinate is a failed point.

Every object converts on a library context of its own and serialises its own conversions, so
objects may be shared between threads; the interpreter's lock is released while points convert.
Objects pickle as their definition texts.
"""

from __future__ import annotations

import re
import warnings as _warnings
from collections import namedtuple

import numpy as np

from . import _vorn4
from ._data import data_dirs

__all__ = ["Error", "DefinitionWarning", "Projection", "Transformer", "Figure", "Factors", "ProjectionInfo", "CrsInfo",
           "projections", "crs", "geodesic"]

__version__ = "4.0.0"


class Error(Exception):
    """A failure reported by the library.

    ``code`` is the library's error code (negative codes are the library's own, positive ones C
    library errno values), ``message`` the library's message for it, and ``str(error)`` the whole
    text naming the culprit (the definition, or the failed point).
    """

    def __init__(self, code: int, message: str, text: str | None = None):
        super().__init__(code, message, text)
        self.code = code
        self.message = message
        self.text = text if text else f"error {code}: {message}"

    def __str__(self) -> str:
        return self.text


class DefinitionWarning(UserWarning):
    """A warning of the library about a definition, such as a key that no part of it declares
    (with the nearest declared key). ``strict=True`` turns these into ``Error``."""


def _check_warnings(texts, given, strict):
    """Warns of each of the library's warnings about a definition, or refuses it under strict."""
    if not texts:
        return
    if strict:
        n = len(texts)
        code = -44  # unparseable coordinate system definition
        raise Error(code, _vorn4.message(code),
                    f"cannot initialise '{_text(given)}': {n} warning{'s' if n != 1 else ''}, refused under "
                    f"strict=True: " + "; ".join(texts))
    for t in texts:
        _warnings.warn(t, DefinitionWarning, stacklevel=3)


def _text(definition):
    return definition if isinstance(definition, str) else " ".join(definition)


_vorn4._set_error_class(Error)
_vorn4.set_search_path(data_dirs())

_EPSG = re.compile(r"^(\s*)epsg:(\S*)", re.IGNORECASE)


def _epsg(text):
    """EPSG:CODE (any case) at the start of a text as +init=epsg:CODE, as the vorn tool reads it;
    more tokens may follow."""
    m = _EPSG.match(text)
    if not m:
        return text
    code = m.group(2)
    if not (code.isdigit() and code.isascii() and len(code.lstrip("0") or "0") <= 9):
        c = -44  # unparseable coordinate system definition
        raise Error(c, _vorn4.message(c),
                    f"'EPSG:{code}' is not an EPSG code (EPSG:CODE, a whole number such as EPSG:4326)")
    return f"{m.group(1)}+init=epsg:{code.lstrip('0') or '0'}{text[m.end():]}"


def _definition(definition):
    """The library's form of a definition: text, or tokens, with an EPSG code as its init section."""
    if isinstance(definition, str):
        return _epsg(definition)
    if isinstance(definition, (bytes, bytearray)):
        raise TypeError("a definition is a text or a sequence of texts, not bytes")
    tokens = list(definition)
    if not all(isinstance(t, str) for t in tokens):
        raise TypeError("a definition is a text or a sequence of texts")
    return [_epsg(t) for t in tokens]


def _epsg_code(definition):
    """The code of a definition given as EPSG:CODE (text or first token), or None."""
    first = definition if isinstance(definition, str) else (definition[0] if definition else "")
    m = _EPSG.match(first) if isinstance(first, str) else None
    return (m.group(2).lstrip("0") or "0") if m else None


def _missing_epsg(e, *given):
    """The Error of a missing init section, naming the EPSG code and, from the file's coverage
    report, why the file leaves it out; e itself when no EPSG code is concerned."""
    if e.code != -2:  # no options found in 'init' file
        return e
    data = _vorn4.read_resource("epsg")
    lines = data.decode("utf-8", "replace").splitlines() if data is not None else []
    sections = {ln[1:ln.find(">")] for ln in lines if ln.startswith("<") and ">" in ln}
    for definition in given:
        code = _epsg_code(definition)
        if code is None or code in sections:
            continue
        text = f"EPSG code {code} is not in the init file epsg"
        method = ""
        for ln in lines:
            if ln.startswith("<"):
                break  # the report precedes every section
            if ln.startswith("#   method "):
                method = ln[len("#   method "):]
            elif ln.startswith("#     codes: ") and code in ln[len("#     codes: "):].split():
                head, _, rest = method.rpartition(": ")
                why = rest[rest.find(" ("):] if " (" in rest and rest.endswith(")") else ""
                if head and why:
                    text += f": it was left out, as method {head} cannot be expressed{why}"
                break
        return Error(e.code, e.message, f"cannot initialise '+init=epsg:{code}': error {e.code}: {text}")
    return e


def _given(definition):
    return definition if isinstance(definition, str) else list(definition)


_ERRORS = ("nan", "raise")


def _check_errors(errors):
    if errors not in _ERRORS:
        raise ValueError(f"errors must be 'nan' or 'raise', not {errors!r}")


def _inputs(names, values):
    """Broadcast float64 inputs: (shape, flat contiguous arrays, whether all were scalars).

    Contiguous float64 arrays are used as they are; other dtypes are converted and other layouts
    copied once.
    """
    arrays = [np.asarray(v, dtype=np.float64) for v in values]
    try:
        shape = np.broadcast_shapes(*(a.shape for a in arrays))
    except ValueError:
        shapes = ", ".join(f"{n} {a.shape}" for n, a in zip(names, arrays))
        raise ValueError(f"shapes do not broadcast: {shapes}") from None
    flat = []
    for a in arrays:
        if a.shape != shape:
            a = np.broadcast_to(a, shape)
        flat.append(np.ascontiguousarray(a).reshape(-1))
    return shape, flat, all(a.ndim == 0 for a in arrays)


def _outputs(shape, scalar, arrays):
    if scalar:
        return tuple(float(a[0]) for a in arrays)
    return tuple(a.reshape(shape) for a in arrays)


def _point_error(outcome, shape, names, flat, offset=None):
    """The Error of the first failed point, naming it (its index shifted by offset, the start of
    the chunk it came from) and its coordinates."""
    _, first, code = outcome
    where = np.unravel_index(first, shape) if shape else ()
    if offset:
        where = tuple(int(i) + int(o) for i, o in zip(where, offset))
    index = int(where[0]) if len(where) == 1 else tuple(int(i) for i in where)
    coords = ", ".join(f"{n} {a[first]!r}" for n, a in zip(names, flat))
    message = _vorn4.message(code)
    at = f"point {index} " if shape else "point "
    return Error(code, message, f"{at}({coords}): error {code}: {message}")


def _finish(outcome, shape, scalar, names, flat, outs, codes, errors):
    if errors == "raise" and outcome[0]:
        raise _point_error(outcome, shape, names, flat)
    result = _outputs(shape, scalar, outs)
    if codes is not None:
        result += (int(codes[0]) if scalar else codes.reshape(shape),)
    return result


Figure = namedtuple("Figure", "a b rf es sphere")
Figure.__doc__ = """Earth figure after set-up: semi-major axis a and semi-minor axis b (metres),
reciprocal flattening rf (inf for a sphere), squared eccentricity es, and whether it is a sphere."""

Factors = namedtuple("Factors", "h k s omega thetap conv a b")
Factors.__doc__ = """Scale factors and distortion at points: meridian scale h, parallel scale k,
areal scale s, angular distortion omega, angle thetap between meridian and parallel, meridian
convergence conv (these three in degrees unless radians=True), largest and smallest scales a, b."""

ProjectionInfo = namedtuple("ProjectionInfo", "id name classes parameters inverse description")
ProjectionInfo.__doc__ = """One registered projection: its id (for +vorn=), name, classes (the
description's second line, such as "Cyl, Sph&Ell"), parameters it reads, whether it has an inverse
as its description says, and the whole description text."""

CrsInfo = namedtuple("CrsInfo", "code name")
CrsInfo.__doc__ = """An EPSG coordinate system of the init file epsg: its code ("EPSG:CODE" form
usable as a definition) and its name."""


def _figure(a, es):
    import math

    if es == 0:
        return Figure(a, a, math.inf, 0.0, True)
    f = es / (1 + math.sqrt(1 - es))
    return Figure(a, a * math.sqrt(1 - es), 1 / f, es, False)


def _id_of(definition):
    for token in definition.split():
        if token.startswith("+vorn="):
            return token[len("+vorn="):]
    return ""


class Projection:
    """One coordinate system built from a definition.

    ``Projection("+vorn=utm +zone=32 +ellps=WGS84")``, or a token list, or ``"EPSG:CODE"``.
    A definition that does not initialise raises ``Error`` with the library's code.

    ``forward(lon, lat)`` gives planar (x, y) in the definition's units, ``inverse(x, y)`` gives
    (lon, lat), ``factors(lon, lat)`` the distortion (``Factors``). Angles are degrees unless
    ``radians=True``. Inputs broadcast; a failed point is NaN (``errors="raise"`` raises,
    ``return_codes=True`` also returns the per-point codes).

    The library's warnings about the definition (a key no part of it declares, with the nearest
    declared key) are issued as ``DefinitionWarning``; with ``strict=True`` they raise ``Error``.

    Attributes: ``definition`` (the full text, defaults included), ``id``, ``figure``
    (``Figure``), ``kind`` ("projected", "geographic" or "geocentric"), ``has_inverse``,
    ``description``, ``warnings`` (the library's warning texts).
    """

    def __init__(self, definition, *, strict=False):
        self._given = _given(definition)
        try:
            self._system = _vorn4.System(_definition(definition))
        except Error as e:
            raise _missing_epsg(e, self._given) from None
        facts = self._system.facts()
        self.warnings: list = facts["warnings"]
        _check_warnings(self.warnings, self._given, strict)
        self.definition: str = facts["definition"]
        self.id: str = _id_of(self.definition)
        self.figure: Figure = _figure(facts["a"], facts["es"])
        self.kind: str = "geocentric" if facts["geocent"] else "geographic" if facts["latlong"] else "projected"
        self.has_inverse: bool = facts["inverse"]
        self.description: str = _descriptions().get(self.id, "")

    def forward(self, lon, lat, *, radians=False, errors="nan", return_codes=False):
        """Planar (x, y) of geographic points (lon, lat); degrees unless radians=True.

        Returns (x, y), or (x, y, codes) with return_codes=True. A point outside the
        projection's domain is NaN; errors="raise" raises Error for the first one.
        """
        return self._convert("forward", ("lon", "lat"), lon, lat, radians, errors, return_codes)

    def inverse(self, x, y, *, radians=False, errors="nan", return_codes=False):
        """Geographic (lon, lat) of planar points (x, y); degrees unless radians=True.

        Returns (lon, lat), or (lon, lat, codes) with return_codes=True. A projection without
        an inverse raises Error.
        """
        return self._convert("inverse", ("x", "y"), x, y, radians, errors, return_codes)

    def _convert(self, way, names, u, v, radians, errors, return_codes):
        _check_errors(errors)
        shape, flat, scalar = _inputs(names, (u, v))
        n = flat[0].size
        outs = (np.empty(n), np.empty(n))
        codes = np.empty(n, dtype=np.int32) if return_codes else None
        outcome = getattr(self._system, way)(flat[0], flat[1], outs[0], outs[1], codes, radians)
        return _finish(outcome, shape, scalar, names, flat, outs, codes, errors)

    def factors(self, lon, lat, *, radians=False, errors="nan", return_codes=False):
        """Scale factors and distortion (``Factors``) at geographic points (lon, lat).

        Each field has the broadcast shape; a point where the projection cannot be
        differentiated is NaN in every field. With return_codes=True gives (Factors, codes).
        """
        _check_errors(errors)
        names = ("lon", "lat")
        shape, flat, scalar = _inputs(names, (lon, lat))
        n = flat[0].size
        out = np.empty((8, n))
        codes = np.empty(n, dtype=np.int32) if return_codes else None
        outcome = self._system.factors(flat[0], flat[1], out, codes, radians)
        result = _finish(outcome, shape, scalar, names, flat, list(out), codes, errors)
        if return_codes:
            return Factors(*result[:8]), result[8]
        return Factors(*result)

    def __repr__(self):
        return f"vorn4.Projection({self.definition!r})"

    def __reduce__(self):
        return (Projection, (self._given,))


class Transformer:
    """Points from a source coordinate system to a destination one, datum change included.

    ``Transformer(src, dst)`` takes two definitions (texts, token lists or "EPSG:CODE"); one
    that does not initialise raises ``Error`` naming it. The library's warnings about them are
    issued as ``DefinitionWarning`` (and listed in ``warnings``); ``strict=True`` raises ``Error``.
    ``source`` and ``destination`` are the full definitions, defaults included.

    ``transform(x, y, z=None)`` converts arrays of any shapes that broadcast together:
    geographic coordinates in degrees (longitude first) unless ``radians=True``, others in the
    definition's units; heights z in metres of the vertical unit. It returns (x, y), or
    (x, y, z) when z is given or the destination gives heights of its own (geocentric, or a
    three-dimensional projection such as sch); heights 0 stand in for a missing z. The
    interpreter's lock is released while points convert; contiguous float64 inputs are read in
    place.

    A point that fails on its own (outside a projection's domain, outside the datum grids,
    non-finite) is NaN in every output; ``errors="raise"`` raises ``Error`` for the first one,
    and ``return_codes=True`` appends the int32 array of per-point codes. A failure of the whole
    transformation (such as a missing grid file) raises ``Error`` whatever ``errors`` says.

    Example::

        t = vorn4.Transformer("+vorn=utm +zone=32 +datum=WGS84", "+vorn=latlong +datum=WGS84")
        lon, lat = t.transform(500000.0, 5316300.224)    # (9.0, 48.0)
    """

    def __init__(self, src, dst, *, strict=False):
        self._given = (_given(src), _given(dst))
        try:
            self._pair = _vorn4.Pair(_definition(src), _definition(dst))
        except Error as e:
            raise _missing_epsg(e, *self._given) from None
        facts = self._pair.facts()
        self.warnings: list = facts["source_warnings"] + facts["destination_warnings"]
        _check_warnings(facts["source_warnings"], self._given[0], strict)
        _check_warnings(facts["destination_warnings"], self._given[1], strict)
        self.source: str = facts["source"]
        self.destination: str = facts["destination"]
        self._dst_heights = facts["destination_heights"]

    def transform(self, x, y, z=None, *, radians=False, errors="nan", return_codes=False, out=None):
        """Transformed (x, y) or (x, y, z) of the points (and their codes with return_codes=True);
        see the class's description.

        ``out=(ox, oy[, oz])`` writes the results into those arrays (C-contiguous, writable
        float64 of the inputs' broadcast shape) and returns them; ``out=(x, y)`` transforms in
        place. If the whole transformation fails, the blocks of 1024 points before the failing
        one stay transformed in them and the failing block keeps its inputs.
        """
        _check_errors(errors)
        names = ("x", "y") if z is None else ("x", "y", "z")
        values = (x, y) if z is None else (x, y, z)
        if out is not None:
            # Views of the inputs first: the arrays written to must not be converted copies.
            values = tuple(v if isinstance(v, np.ndarray) else np.asarray(v, dtype=np.float64) for v in values)
        shape, flat, scalar = _inputs(names, values)
        n = flat[0].size
        with_z = z is not None or self._pair.need_z
        if out is None:
            outs = (np.empty(n), np.empty(n)) + ((np.empty(n),) if with_z else ())
        else:
            outs = self._out_arrays(out, shape, with_z)
        codes = np.empty(n, dtype=np.int32) if return_codes else None
        outcome = self._pair.transform(flat[0], flat[1], flat[2] if z is not None else None, outs[0], outs[1],
                                       outs[2] if with_z else None, codes, radians)
        if z is None and with_z and not self._dst_heights:
            outs = outs[:2]
        if out is not None:
            if errors == "raise" and outcome[0]:
                raise _point_error(outcome, shape, names, flat)
            result = tuple(out[: len(outs)])
            return result + ((codes.reshape(shape),) if codes is not None else ())
        return _finish(outcome, shape, scalar, names, flat, outs, codes, errors)

    def _out_arrays(self, out, shape, with_z):
        out = tuple(out)
        want = 3 if with_z else 2
        if len(out) != want and not (with_z and not self._dst_heights and len(out) == 2):
            raise ValueError(f"out needs {want} arrays (x, y{', z' if want == 3 else ''}), not {len(out)}")
        flat = []
        for name, a in zip(("x", "y", "z"), out):
            if not (isinstance(a, np.ndarray) and a.dtype == np.float64 and a.flags.c_contiguous and a.flags.writeable):
                raise ValueError(f"out {name} must be a writable C-contiguous float64 array")
            if a.shape != shape:
                raise ValueError(f"out {name} has the shape {a.shape}, the points {shape}")
            flat.append(a.reshape(-1))
        if len(flat) < want:
            flat.append(np.empty(flat[0].size))  # heights of a system that needs them, not asked for
        return tuple(flat)

    def __repr__(self):
        return f"vorn4.Transformer({self.source!r}, {self.destination!r})"

    def __reduce__(self):
        return (Transformer, self._given)


_DESCRIPTIONS = None


def _descriptions():
    global _DESCRIPTIONS
    if _DESCRIPTIONS is None:
        _DESCRIPTIONS = dict(_vorn4.registry())
    return _DESCRIPTIONS


def projections():
    """The projection registry in its fixed order, one ``ProjectionInfo`` per id."""
    out = []
    for pid, text in _vorn4.registry():
        lines = [line.strip() for line in text.split("\n")]
        name = lines[0] if lines else ""
        classes = lines[1] if len(lines) > 1 else ""
        parameters = " ".join(line for line in lines[2:] if line)
        inverse = "no inv" not in classes
        out.append(ProjectionInfo(pid, name, classes, parameters, inverse, text))
    return out


def crs(text=""):
    """EPSG coordinate systems of the init file epsg whose code or name holds text (any case).

    Each is a ``CrsInfo`` whose code ("EPSG:CODE") is a definition. Raises FileNotFoundError
    when no init file epsg is in the data directories.
    """
    data = _vorn4.read_resource("epsg")
    if data is None:
        raise FileNotFoundError("the init file epsg is not in the data directories")
    want = text.lower()
    out = []
    name = ""
    for line in data.decode("utf-8", "replace").splitlines():
        if line.startswith("# "):
            name = line[2:]
        elif line.startswith("<") and not line.startswith("<>"):
            close = line.find(">")
            if close < 0:
                continue
            code = line[1:close]
            if not want or want in f"{code} {name}".lower():
                out.append(CrsInfo(f"EPSG:{code}", name))
            name = ""
    return out


from . import geodesic  # noqa: E402  (uses Error and the module set-up above)
