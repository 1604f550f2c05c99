/* The C loops that the package's throughput is measured against: what a C program does with the
 * same arrays of degrees, straight through the public interface. */
#include "vorn4/vorn4.h"

#define RADIANS_PER_DEGREE 0.017453292519943295

/* Forward of n points (degrees) into x, y. */
void c_loop_forward(VORN P, long n, const double *lon, const double *lat, double *x, double *y) {
    for (long i = 0; i < n; ++i) {
        LP lp = {lon[i] * RADIANS_PER_DEGREE, lat[i] * RADIANS_PER_DEGREE};
        XY r = vorn_fwd(lp, P);
        x[i] = r.x;
        y[i] = r.y;
    }
}

/* Inverse of n points into lon, lat (degrees). */
void c_loop_inverse(VORN P, long n, const double *x, const double *y, double *lon, double *lat) {
    for (long i = 0; i < n; ++i) {
        XY xy = {x[i], y[i]};
        LP r = vorn_inv(xy, P);
        lon[i] = r.lam * (180. / 3.141592653589793);
        lat[i] = r.phi * (180. / 3.141592653589793);
    }
}

/* Transformation of n points into ox, oy: copied (degrees to radians for a geographic source),
 * one vorn_transform call, radians to degrees for a geographic destination. */
int c_loop_transform(VORN src, VORN dst, long n, const double *x, const double *y, double *ox, double *oy) {
    const double in = vorn_is_latlong(src) ? RADIANS_PER_DEGREE : 1.0;
    const double out = vorn_is_latlong(dst) ? 180. / 3.141592653589793 : 1.0;
    for (long i = 0; i < n; ++i) {
        ox[i] = x[i] * in;
        oy[i] = y[i] * in;
    }
    const int rc = vorn_transform(src, dst, n, 1, ox, oy, 0);
    if (out != 1.0)
        for (long i = 0; i < n; ++i) {
            ox[i] *= out;
            oy[i] *= out;
        }
    return rc;
}
