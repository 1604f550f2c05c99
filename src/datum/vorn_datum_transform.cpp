// Helmert shifts towards and away from WGS84, datum comparison, and the datum-change stage of a
// transformation (geodetic coordinates in and out, through geocentric space or shift grids).
#include "datum/vorn_datum_private.h"

#include <errno.h>
#include <stdint.h>
#include <string.h>

namespace {
// Figure of the WGS84 ellipsoid, semi-major axis in metres and squared eccentricity.
// vorn_datum_transform works with it in place of a grid-shifted system's own a_orig and es_orig.
constexpr double SRS_WGS84_SEMIMAJOR = 6378137.0;
constexpr double SRS_WGS84_ESQUARED = 0.0066943799901413165;

inline bool is_helmert(const VORN P) { return P->datum_type == DATUM_3PARAM || P->datum_type == DATUM_7PARAM; }

// The code a step left in P's context when it ends the whole stage, else 0.
inline int fatal_code_of(VORN P) {
    // Point codes give 0, so the stage goes on past a single failed point. Positive errno values
    // such as ENOMEM do end it, since vorn_point_code accepts negative codes only.
    const int code = P->ctx->last_errno;
    return code != 0 && vorn_fatal_code(code) ? code : 0;
}

const char *nadgrids_text(VORN P) {
    // A missing list becomes an empty one, which keeps strcmp off a null pointer and lets two
    // systems without grids compare equal.
    const char *s = vorn_param(P->ctx, P->params, "snadgrids").s;
    return s ? s : "";
}
}  // namespace

extern "C" VORN_API int vorn_geocentric_to_wgs84(VORN defn, long point_count, int point_offset, double *x, double *y,
                                                 double *z) {
    const double *p = defn->datum_params;
    // The two cases can't share the seven-parameter formula: vorn_datum_set leaves p[6] at 0 for a
    // plain translation, and using that as the scale would collapse every point onto dx, dy, dz.
    if (defn->datum_type == DATUM_3PARAM) {
        for (long i = 0; i < point_count; ++i) {
            const long io = i * point_offset;
            if (x[io] == HUGE_VAL) continue;
            x[io] = x[io] + p[0];
            y[io] = y[io] + p[1];
            z[io] = z[io] + p[2];
        }
    } else if (defn->datum_type == DATUM_7PARAM) {
        const double dx = p[0], dy = p[1], dz = p[2], rx = p[3], ry = p[4], rz = p[5], m = p[6];
        for (long i = 0; i < point_count; ++i) {
            const long io = i * point_offset;
            // HUGE_VAL in x marks a failed point. Rotating it could turn x into NaN, which no
            // longer equals the mark, and later steps would take the point for a live one.
            if (x[io] == HUGE_VAL) continue;
            const double X = x[io], Y = y[io], Z = z[io];
            // Rotates (radians), scales, then translates. With no rotation, X = 4000000, a
            // difference of 1 ppm (m = 1.000001) and dx = 100, the result is 4000004 + 100 =
            // 4000104.
            x[io] = m * (X - rz * Y + ry * Z) + dx;
            y[io] = m * (rz * X + Y - rx * Z) + dy;
            z[io] = m * (-ry * X + rx * Y + Z) + dz;
        }
    }
    return 0;
}

// The reverse applies the transposed small-angle rotation, so a shift there and back leaves a
// residual of second order in the rotations.
extern "C" VORN_API int vorn_geocentric_from_wgs84(VORN defn, long point_count, int point_offset, double *x,
                                                   double *y, double *z) {
    const double *p = defn->datum_params;
    if (defn->datum_type == DATUM_3PARAM) {
        for (long i = 0; i < point_count; ++i) {
            const long io = i * point_offset;
            if (x[io] == HUGE_VAL) continue;
            x[io] = x[io] - p[0];
            y[io] = y[io] - p[1];
            z[io] = z[io] - p[2];
        }
    } else if (defn->datum_type == DATUM_7PARAM) {
        const double dx = p[0], dy = p[1], dz = p[2], rx = p[3], ry = p[4], rz = p[5], m = p[6];
        for (long i = 0; i < point_count; ++i) {
            const long io = i * point_offset;
            if (x[io] == HUGE_VAL) continue;
            // Undoes the forward steps in reverse order: translation off, then scale, then
            // rotation. With rz = 1e-5 alone, a round trip returns X * (1 + rz * rz), about 0.6 mm
            // too much at X = 6400000.
            const double Xt = (x[io] - dx) / m;
            const double Yt = (y[io] - dy) / m;
            const double Zt = (z[io] - dz) / m;
            x[io] = Xt + rz * Yt - ry * Zt;
            y[io] = -rz * Xt + Yt + rx * Zt;
            z[io] = ry * Xt - rx * Yt + Zt;
        }
    }
    return 0;
}

// Gives 1 for the same datum and 0 for different ones, unlike strcmp. Shift parameters must match
// exactly.
extern "C" VORN_API int vorn_compare_datums(VORN srcdefn, VORN dstdefn) {
    if (srcdefn->datum_type != dstdefn->datum_type) return 0;
    // The tolerance lets GRS80 and WGS84 pass as one ellipsoid: they share the semi-major axis,
    // and their squared eccentricities differ by about 3.3e-11, below 5e-11.
    if (srcdefn->a_orig != dstdefn->a_orig || fabs(srcdefn->es_orig - dstdefn->es_orig) > 0.000000000050) return 0;
    const double *s = srcdefn->datum_params, *d = dstdefn->datum_params;
    switch (srcdefn->datum_type) {
    case DATUM_3PARAM:
        return s[0] == d[0] && s[1] == d[1] && s[2] == d[2];
    case DATUM_7PARAM:
        return s[0] == d[0] && s[1] == d[1] && s[2] == d[2] && s[3] == d[3] && s[4] == d[4] && s[5] == d[5] &&
               s[6] == d[6];
    case DATUM_GRIDSHIFT:
        // Systems on two catalogs (or dates of one) name no grids and would otherwise look alike.
        return strcmp(nadgrids_text(srcdefn), nadgrids_text(dstdefn)) == 0 &&
               strcmp(srcdefn->catalog_name ? srcdefn->catalog_name : "",
                      dstdefn->catalog_name ? dstdefn->catalog_name : "") == 0 &&
               srcdefn->datum_date == dstdefn->datum_date;
    default:
        return 1;
    }
}

extern "C" VORN_API int vorn_datum_transform(VORN srcdefn, VORN dstdefn, long point_count, int point_offset,
                                             double *x, double *y, double *z) {
    // An unknown datum on either side turns off the whole stage, the change of ellipsoid included,
    // and the coordinates pass through as they are.
    if (srcdefn->datum_type == DATUM_UNKNOWN || dstdefn->datum_type == DATUM_UNKNOWN) return 0;
    if (vorn_compare_datums(srcdefn, dstdefn)) return 0;

    double src_a = srcdefn->a_orig, src_es = srcdefn->es_orig;
    double dst_a = dstdefn->a_orig, dst_es = dstdefn->es_orig;

    // Without heights the shift works at height 0, on a scratch array of the caller's layout.
    double *scratch = nullptr;
    double no_height = 0.0;
    if (!z) {
        if (point_count > 0) {
            const size_t stride = point_offset > 1 ? size_t(point_offset) : 1;
            // Tested by division because the product itself could wrap. Heights are indexed like x
            // and y, so 1000 points at offset 3 take 3000 doubles.
            if (size_t(point_count) > SIZE_MAX / stride) {
                vorn_ctx_set_errno(srcdefn->ctx, ENOMEM);
                return ENOMEM;
            }
            scratch = static_cast<double *>(vorn_calloc(size_t(point_count) * stride, sizeof(double)));
            if (!scratch) {
                vorn_ctx_set_errno(srcdefn->ctx, ENOMEM);
                return ENOMEM;
            }
            z = scratch;
        } else {
            z = &no_height;
        }
    }
    // Once scratch exists, every early return has to go through here, or the array leaks.
    auto fail = [&](int code) {
        vorn_dealloc(scratch);
        return code;
    };

    if (srcdefn->datum_type == DATUM_GRIDSHIFT) {
        // The result is dropped on purpose and the context read instead, so that a code concerning
        // one point doesn't end the call.
        vorn_apply_gridshift_2(srcdefn, 0, point_count, point_offset, x, y, z);
        if (const int code = fatal_code_of(srcdefn)) return fail(code);
        src_a = SRS_WGS84_SEMIMAJOR;
        src_es = SRS_WGS84_ESQUARED;
    }
    // The geocentric leg must end on the WGS84 figure, because the inverse grid shift at the end
    // starts from there.
    if (dstdefn->datum_type == DATUM_GRIDSHIFT) {
        dst_a = SRS_WGS84_SEMIMAJOR;
        dst_es = SRS_WGS84_ESQUARED;
    }

    // Two grid-shifted systems with different grids skip this leg: both figures are now WGS84 and
    // neither has Helmert parameters. A Helmert shift needs geocentric coordinates even when the
    // ellipsoids agree.
    if (src_es != dst_es || src_a != dst_a || is_helmert(srcdefn) || is_helmert(dstdefn)) {
        // -14 for a rejected latitude is transient: that point carries HUGE_VAL and the rest go on.
        vorn_ctx_set_errno(srcdefn->ctx, vorn_geodetic_to_geocentric(src_a, src_es, point_count, point_offset, x, y, z));
        if (const int code = fatal_code_of(srcdefn)) return fail(code);

        if (is_helmert(srcdefn)) {
            vorn_geocentric_to_wgs84(srcdefn, point_count, point_offset, x, y, z);
            if (const int code = fatal_code_of(srcdefn)) return fail(code);
        }
        if (is_helmert(dstdefn)) {
            vorn_geocentric_from_wgs84(dstdefn, point_count, point_offset, x, y, z);
            if (const int code = fatal_code_of(dstdefn)) return fail(code);
        }

        if (vorn_geocentric_to_geodetic(dst_a, dst_es, point_count, point_offset, x, y, z) != 0) {
            vorn_ctx_set_errno(dstdefn->ctx, VORN_ERR_GEOCENTRIC_Z_ELLPS);
            return fail(VORN_ERR_GEOCENTRIC_Z_ELLPS);
        }
        // Clears older codes so that the check after the inverse grid shift doesn't pick one up.
        vorn_ctx_set_errno(dstdefn->ctx, 0);
    }

    if (dstdefn->datum_type == DATUM_GRIDSHIFT) {
        vorn_apply_gridshift_2(dstdefn, 1, point_count, point_offset, x, y, z);
        if (const int code = fatal_code_of(dstdefn)) return fail(code);
    }
    vorn_dealloc(scratch);
    return 0;
}
