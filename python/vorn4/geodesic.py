"""Geodesics on an ellipsoid of revolution, over numpy arrays.

Angles (latitudes, longitudes, azimuths) are degrees, azimuths clockwise from north; lengths are
in the unit of the equatorial radius (metres for the named ellipsoids), areas in its square.
Latitudes beyond 90 degrees and NaN inputs give NaN outputs. The functions of this module use
WGS84 unless ``figure=`` names another earth figure, read as a definition reads it
(``"+ellps=intl"``, ``"+a=6378137 +rf=298.257"``, ``"+R=6371000"``).

    >>> from vorn4 import geodesic
    >>> s12, azi1, azi2 = geodesic.inverse(40.64, -73.78, 51.47, -0.46)
"""

from __future__ import annotations

import math

import numpy as np

from . import _vorn4

__all__ = ["Geodesic", "GeodesicLine", "WGS84", "inverse", "direct", "line", "inverse_line", "polygon"]


def _figure_of(figure):
    """(a, f) of figure options, read by a geographic definition as the vorn tool reads them."""
    from . import Projection

    text = figure if isinstance(figure, str) else " ".join(figure)
    fig = Projection("+vorn=latlong " + text).figure
    if not fig.es < 1:
        raise ValueError("the flattening must be a finite number below 1")
    return fig.a, fig.es / (1 + math.sqrt(1 - fig.es))


class Geodesic:
    """Geodesic problems on one ellipsoid.

    ``Geodesic()`` is WGS84; ``Geodesic("+ellps=intl")`` reads figure options as a definition
    does; ``Geodesic(a=6378137, f=1/298.257223563)`` takes the equatorial radius and the
    flattening (0 for a sphere). A figure that does not initialise raises ``vorn4.Error``.
    Objects are immutable, safe to share between threads, and pickle as (a, f).
    """

    def __init__(self, figure: str | None = None, *, a: float | None = None, f: float | None = None):
        if a is not None or f is not None:
            if figure is not None or a is None:
                raise TypeError("give either a figure text or a= (with f=, 0 by default)")
            f = 0.0 if f is None else f
        else:
            a, f = _figure_of(figure if figure is not None else "+ellps=WGS84")
        self._g = _vorn4.Geodesic(float(a), float(f))
        self.a: float = self._g.a
        self.f: float = self._g.f

    def inverse(self, lat1, lon1, lat2, lon2):
        """Shortest geodesic between points 1 and 2: (s12, azi1, azi2), broadcast over arrays."""
        return self._problem("inverse", ("lat1", "lon1", "lat2", "lon2"), (lat1, lon1, lat2, lon2))

    def direct(self, lat1, lon1, azi1, s12):
        """Point at distance s12 from point 1 along azimuth azi1: (lat2, lon2, azi2)."""
        return self._problem("direct", ("lat1", "lon1", "azi1", "s12"), (lat1, lon1, azi1, s12))

    def _problem(self, way, names, values):
        from . import _inputs, _outputs

        shape, flat, scalar = _inputs(names, values)
        out = np.empty((3, flat[0].size))
        getattr(self._g, way)(*flat, out)
        return _outputs(shape, scalar, list(out))

    def line(self, lat1, lon1, azi1):
        """The geodesic from (lat1, lon1) with azimuth azi1 (scalars), as a ``GeodesicLine``."""
        return GeodesicLine(self, self._g.line(float(lat1), float(lon1), float(azi1)))

    def inverse_line(self, lat1, lon1, lat2, lon2):
        """The shortest geodesic from point 1 to point 2 (scalars); its ``distance`` is s12."""
        return GeodesicLine(self, self._g.inverse_line(float(lat1), float(lon1), float(lat2), float(lon2)))

    def polygon(self, lats, lons, *, polyline=False):
        """(area, perimeter) of the polygon of the vertices (lats, lons), 1-D sequences.

        The area is counter-clockwise positive (square units of a); the closing side is
        included. With polyline=True the vertices form an open line: (nan, length).
        """
        lats = np.ascontiguousarray(lats, dtype=np.float64)
        lons = np.ascontiguousarray(lons, dtype=np.float64)
        if lats.ndim != 1 or lons.ndim != 1 or lats.shape != lons.shape:
            raise ValueError(f"vertices need two 1-D sequences of one length: lats {lats.shape}, lons {lons.shape}")
        return self._g.polygon(lats, lons, bool(polyline))

    def __repr__(self):
        return f"vorn4.geodesic.Geodesic(a={self.a!r}, f={self.f!r})"

    def __reduce__(self):
        return (_geodesic_of, (self.a, self.f))


def _geodesic_of(a, f):
    return Geodesic(a=a, f=f)


class GeodesicLine:
    """One geodesic through a point: ``positions(s)`` gives (lat, lon, azi) at distances s."""

    def __init__(self, geodesic: Geodesic, line):
        self.geodesic = geodesic
        self._line = line
        self.lat1: float = line.lat1
        self.lon1: float = line.lon1
        self.azi1: float = line.azi1
        d = line.distance
        self.distance: float = d if math.isfinite(d) else math.nan

    def positions(self, s):
        """(lat, lon, azi) at distances s (any shape) along the line from its first point."""
        from . import _inputs, _outputs

        shape, flat, scalar = _inputs(("s",), (s,))
        out = np.empty((3, flat[0].size))
        self._line.positions(flat[0], out)
        return _outputs(shape, scalar, list(out))

    def __repr__(self):
        return f"vorn4.geodesic.GeodesicLine(lat1={self.lat1!r}, lon1={self.lon1!r}, azi1={self.azi1!r})"


WGS84 = Geodesic(a=6378137.0, f=1 / 298.257223563)


def _on(figure):
    return WGS84 if figure is None else Geodesic(figure)


def inverse(lat1, lon1, lat2, lon2, *, figure=None):
    """Shortest geodesic between points 1 and 2: (s12, azi1, azi2); see ``Geodesic.inverse``."""
    return _on(figure).inverse(lat1, lon1, lat2, lon2)


def direct(lat1, lon1, azi1, s12, *, figure=None):
    """Point at distance s12 from point 1 along azimuth azi1: (lat2, lon2, azi2)."""
    return _on(figure).direct(lat1, lon1, azi1, s12)


def line(lat1, lon1, azi1, *, figure=None):
    """The geodesic from (lat1, lon1) with azimuth azi1, as a ``GeodesicLine``."""
    return _on(figure).line(lat1, lon1, azi1)


def inverse_line(lat1, lon1, lat2, lon2, *, figure=None):
    """The shortest geodesic from point 1 to point 2, as a ``GeodesicLine``."""
    return _on(figure).inverse_line(lat1, lon1, lat2, lon2)


def polygon(lats, lons, *, polyline=False, figure=None):
    """(area, perimeter) of a polygon (or (nan, length) of a polyline); see ``Geodesic.polygon``."""
    return _on(figure).polygon(lats, lons, polyline=polyline)
