#!/usr/bin/env python3
"""Table of atan(k/256), k = 16..256, as pairs of doubles (nearest double, nearest double of the
remainder), and the constants pi/2, pi, 3pi/4 split the same way, for the geodesic unit's atan2
(src/geodesic/vorn_atan2.h). Prints C++ initialisers."""
import mpmath

mpmath.mp.prec = 300


def split(v):
    hi = float(v)
    lo = float(v - mpmath.mpf(hi))
    return hi, lo


def main():
    for name, v in (("pi/2", mpmath.pi / 2), ("pi", mpmath.pi), ("3pi/4", 3 * mpmath.pi / 4)):
        hi, lo = split(v)
        print(f"// {name}: {hi!r}, {lo!r}")
    print("{")
    for k in range(16, 257):
        hi, lo = split(mpmath.atan(mpmath.mpf(k) / 256))
        print(f"    {{{hi!r}, {lo!r}}},   // {k}/256")
    print("}")


if __name__ == "__main__":
    main()
