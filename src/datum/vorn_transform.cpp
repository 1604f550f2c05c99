// Transformation of point arrays between two coordinate systems: axis order and units off, source to
// geodetic, prime meridian, geoid heights, datum change, then the destination's side in reverse.
#include "datum/vorn_datum_private.h"
#include "bulk/vorn_bulk.h"

#include <errno.h>

#include <type_traits>

namespace {
// What a projection call left for one point: stored, failed alone, or ending the whole call.
enum class Outcome { stored,
                     point_failed,
                     call_failed };

// Per-point rule after a projection call on P: EDOM and ERANGE fail the point; with several points
// a transient code fails the point; any other code (or any code at all for a single point) ends the call.
// Codes beyond -44 belong to the datum and grid stages: left by a projection step, they end the call.
inline Outcome outcome_of(VORN P, long point_count, int *code) {
    const int e = P->ctx->last_errno;
    if (e == 0) return Outcome::stored;
    if (e == EDOM || e == ERANGE) return Outcome::point_failed;
    if (point_count == 1 || e < VORN_ERR_UNPARSEABLE || !vorn_point_code(e)) {
        *code = e;
        return Outcome::call_failed;
    }
    return Outcome::point_failed;
}

// Longitude x (radians) into [c - pi, c + pi]. A far value is first reduced by whole turns (exactly,
// by fmod), since stepping by 2 pi never ends where it no longer changes the value; an infinite one
// has no place on the circle (false).
inline bool wrap_longitude(double *x, double c) {
    double v = *x;
    if (!isfinite(v)) return false;
    if (fabs(v - c) > 64.0) v = c + fmod(v - c, M_TWOPI);
    while (v < c - M_PI) v += M_TWOPI;
    while (v > c + M_PI) v -= M_TWOPI;
    *x = v;
    return true;
}

// Calls f with the index of every point that has not failed (x not HUGE_VAL), in order; f may
// return false to stop, which for_each_live then gives.
template <typename F>
inline bool for_each_live(long n, int off, const double *x, F f) {
    for (long i = 0; i < n; ++i) {
        const long io = i * off;
        if (x[io] == HUGE_VAL) continue;
        if constexpr (std::is_same_v<decltype(f(io)), bool>) {
            if (!f(io)) return false;
        } else {
            f(io);
        }
    }
    return true;
}

// Multiplies x and y of every point that has not failed by factor.
void scale_planar(long n, int off, double *x, double *y, double factor) {
    for_each_live(n, off, x, [&](long io) {
        x[io] *= factor;
        y[io] *= factor;
    });
}

// Runs one of P's conversions (op, on pairs or triples) over the points that have not failed: each
// result stored, or the point failed, or the call ended with its code, by the outcome rule. Pairs
// go through the object's bulk kernel where it has one, with the same outcome for every point.
template <bool with_height, typename Out, typename In>
int convert_points(VORN P, Out (*op)(In, VORN), long n, int off, double *x, double *y, double *z) {
    int code = 0;
    auto one_point = [&](long io) {
        Out r;
        if constexpr (with_height)
            r = op(In{x[io], y[io], z[io]}, P);
        else
            r = op(In{x[io], y[io]}, P);
        switch (outcome_of(P, n, &code)) {
        case Outcome::stored:
            if constexpr (with_height) {
                const auto [a, b, c] = r;
                x[io] = a, y[io] = b, z[io] = c;
            } else {
                const auto [a, b] = r;
                x[io] = a, y[io] = b;
            }
            break;
        case Outcome::point_failed:
            x[io] = y[io] = HUGE_VAL;
            if (with_height) z[io] = HUGE_VAL;
            break;
        case Outcome::call_failed:
            return false;
        }
        return true;
    };
    if constexpr (!with_height) {
        constexpr bool forward = std::is_same_v<In, LP>;
        if (vorn_bulk_can(P, forward, n)) {
            if (const vorn_bulk_isa *isa = vorn_bulk_isa_for(P->ctx))
                return vorn_bulk_run(P, isa, forward, n, off, x, y, one_point) ? 0 : code;
        }
    }
    return for_each_live(n, off, x, one_point) ? 0 : code;
}

int source_to_geodetic(VORN src, long n, int off, double *x, double *y, double *z) {
    if (src->is_geocent) {
        if (!z) {
            vorn_ctx_set_errno(src->ctx, VORN_ERR_GEOCENTRIC_Z_ELLPS);
            return VORN_ERR_GEOCENTRIC_Z_ELLPS;
        }
        if (src->to_meter != 1.0) scale_planar(n, off, x, y, src->to_meter);
        // A rejected figure is reported by the result alone.
        return vorn_geocentric_to_geodetic(src->a_orig, src->es_orig, n, off, x, y, z);
    }
    if (src->is_latlong) return 0;
    if (src->inv3d) {
        if (!z) {
            vorn_ctx_set_errno(src->ctx, VORN_ERR_GEOCENTRIC_Z_ELLPS);
            return VORN_ERR_GEOCENTRIC_Z_ELLPS;
        }
        return convert_points<true>(src, vorn_inv3d, n, off, x, y, z);
    }
    if (!src->inv) {
        vorn_ctx_set_errno(src->ctx, VORN_ERR_INV_MLFN_DIVERGED);
        vorn_log(src->ctx, LOG_LEVEL_ERROR, "vorn_transform(): source projection not invertable");
        return VORN_ERR_INV_MLFN_DIVERGED;
    }
    return convert_points<false>(src, vorn_inv, n, off, x, y, z);
}

int geodetic_to_destination(VORN dst, long n, int off, double *x, double *y, double *z) {
    if (dst->is_geocent) {
        if (!z) {
            vorn_ctx_set_errno(dst->ctx, VORN_ERR_GEOCENTRIC_Z_ELLPS);
            return VORN_ERR_GEOCENTRIC_Z_ELLPS;
        }
        // Rejected latitudes leave failed points, not a failed call; a rejected figure converts nothing.
        if (vorn_geodetic_to_geocentric(dst->a_orig, dst->es_orig, n, off, x, y, z) == VORN_ERR_GEOCENTRIC_Z_ELLPS) {
            vorn_ctx_set_errno(dst->ctx, VORN_ERR_GEOCENTRIC_Z_ELLPS);
            return VORN_ERR_GEOCENTRIC_Z_ELLPS;
        }
        if (dst->fr_meter != 1.0) scale_planar(n, off, x, y, dst->fr_meter);
        return 0;
    }
    if (dst->is_latlong) {
        if (dst->is_long_wrap_set) {
            const double c = dst->long_wrap_center;
            for_each_live(n, off, x, [&](long io) {
                if (!wrap_longitude(&x[io], c)) x[io] = y[io] = HUGE_VAL;
            });
        }
        return 0;
    }
    if (dst->fwd3d) {
        if (!z) {
            vorn_ctx_set_errno(dst->ctx, VORN_ERR_GEOCENTRIC_Z_ELLPS);
            return VORN_ERR_GEOCENTRIC_Z_ELLPS;
        }
        return convert_points<true>(dst, vorn_fwd3d, n, off, x, y, z);
    }
    return convert_points<false>(dst, vorn_fwd, n, off, x, y, z);
}

// Adds lon (radians) to the longitude of every point that has not failed.
void shift_longitudes(long n, int off, double *x, double lon) {
    for_each_live(n, off, x, [&](long io) { x[io] += lon; });
}

void scale_heights(long n, int off, double *z, double factor) {
    for (long i = 0; i < n; ++i) z[i * off] *= factor;
}

// The code a failed stage left in P's context; its own result when it left none (never 0 for a failure).
inline int context_code_or(VORN P, int result) { return P->ctx->last_errno ? P->ctx->last_errno : result; }

inline bool is_enu(const char *axis) { return axis[0] == 'e' && axis[1] == 'n' && axis[2] == 'u' && axis[3] == '\0'; }
}  // namespace

int vorn_adjust_axis(vornCtx ctx, const char *axis, int denormalize_flag, long point_count, int point_offset,
                     double *x, double *y, double *z) {
    for (long i = 0; i < point_count; ++i) {
        const long io = i * point_offset;
        const double in[3] = {x[io], y[io], z ? z[io] : 0.0};
        if (!denormalize_flag) {
            for (int k = 0; k < 3; ++k) {
                const double v = in[k];
                switch (axis[k]) {
                case 'e': x[io] = v; break;
                case 'w': x[io] = -v; break;
                case 'n': y[io] = v; break;
                case 's': y[io] = -v; break;
                case 'u':
                    if (z) z[io] = v;
                    break;
                case 'd':
                    if (z) z[io] = -v;
                    break;
                default:
                    vorn_ctx_set_errno(ctx, VORN_ERR_AXIS);
                    return VORN_ERR_AXIS;
                }
            }
        } else {
            double *out[3] = {&x[io], &y[io], z ? &z[io] : nullptr};
            const int positions = z ? 3 : 2;
            for (int k = 0; k < positions; ++k) {
                double v;
                switch (axis[k]) {
                case 'e': v = in[0]; break;
                case 'w': v = -in[0]; break;
                case 'n': v = in[1]; break;
                case 's': v = -in[1]; break;
                case 'u': v = in[2]; break;
                case 'd': v = -in[2]; break;
                default:
                    vorn_ctx_set_errno(ctx, VORN_ERR_AXIS);
                    return VORN_ERR_AXIS;
                }
                *out[k] = v;
            }
        }
    }
    return 0;
}

extern "C" VORN_API int vorn_transform(VORN srcdefn, VORN dstdefn, long point_count, int point_offset, double *x,
                                       double *y, double *z) {
    // Arguments that would make the stages read or write outside the caller's arrays.
    if (!srcdefn || !dstdefn) {
        vornCtx ctx = srcdefn ? srcdefn->ctx : dstdefn ? dstdefn->ctx
                                                       : vorn_get_default_ctx();
        vorn_ctx_set_errno(ctx, EINVAL);
        return EINVAL;
    }
    vorn_ctx_set_errno(srcdefn->ctx, 0);
    vorn_ctx_set_errno(dstdefn->ctx, 0);
    if (point_offset < 0 || (point_count > 0 && (!x || !y))) {
        vorn_ctx_set_errno(srcdefn->ctx, EINVAL);
        return EINVAL;
    }
    if (point_offset == 0) point_offset = 1;
    const long n = point_count;
    const int off = point_offset;

    if (!is_enu(srcdefn->axis)) {
        if (const int code = vorn_adjust_axis(srcdefn->ctx, srcdefn->axis, 0, n, off, x, y, z)) return code;
    }
    if (z && srcdefn->vto_meter != 1.0) scale_heights(n, off, z, srcdefn->vto_meter);

    if (const int code = source_to_geodetic(srcdefn, n, off, x, y, z)) return code;

    if (srcdefn->from_greenwich != 0.0) shift_longitudes(n, off, x, srcdefn->from_greenwich);

    if (z && srcdefn->has_geoid_vgrids) {
        if (const int code = vorn_apply_vgridshift(srcdefn, "sgeoidgrids", &srcdefn->vgridlist_geoid,
                                                   &srcdefn->vgridlist_geoid_count, 0, n, off, x, y, z))
            return context_code_or(srcdefn, code);
    }

    // The datum stage's own result is the code of the step that ended it (a transient code left in
    // the source's context by an earlier step must not stand in for it).
    if (const int code = vorn_datum_transform(srcdefn, dstdefn, n, off, x, y, z)) return code;

    if (z && dstdefn->has_geoid_vgrids) {
        if (const int code = vorn_apply_vgridshift(dstdefn, "sgeoidgrids", &dstdefn->vgridlist_geoid,
                                                   &dstdefn->vgridlist_geoid_count, 1, n, off, x, y, z))
            return context_code_or(dstdefn, code);
    }

    if (dstdefn->from_greenwich != 0.0) shift_longitudes(n, off, x, -dstdefn->from_greenwich);

    if (const int code = geodetic_to_destination(dstdefn, n, off, x, y, z)) return code;

    if (z && dstdefn->vto_meter != 1.0) scale_heights(n, off, z, dstdefn->vfr_meter);

    if (!is_enu(dstdefn->axis)) {
        if (const int code = vorn_adjust_axis(dstdefn->ctx, dstdefn->axis, 1, n, off, x, y, z)) return code;
    }
    return 0;
}
