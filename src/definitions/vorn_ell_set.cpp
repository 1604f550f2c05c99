// Earth figure of a definition: semi-major axis and squared eccentricity.
#include "vorn4/definitions.h"
#include "vorn4/tables.h"
#include "core/vorn_internal.h"
#include "definitions/vorn_culprit.h"

#include <errno.h>
#include <math.h>
#include <string.h>

namespace {
// Coefficients of the equal-area and equal-volume sphere radii, series in es.
constexpr double SIXTH = 0.16666666666666666;  // 1/6
constexpr double RA4 = 0.04722222222222222;    // 17/360
constexpr double RA6 = 0.022156084656084655;   // 67/3024
constexpr double RV4 = 0.06944444444444445;    // 5/72
constexpr double RV6 = 0.04243827160493827;    // 55/1296

// New node holding a constant table text.
paralist *node_of(const char *text) {
    const size_t len = strlen(text);
    char buffer[128];
    if (len >= sizeof buffer) return nullptr;
    memcpy(buffer, text, len + 1);
    return vorn_mkparam(buffer);
}

// The figure's shape keys describe no ellipsoid: a flattening of 1 or more, or a semi-minor axis
// that is not positive (its square would pass for a valid one).
double no_ellipsoid(vornCtx ctx, const char *why, bool *degenerate) {
    vorn_log(ctx, LOG_LEVEL_ERROR, "%s: the earth figure is no ellipsoid", why);
    *degenerate = true;
    return 0.0;
}

// Squared eccentricity from the first shape key present; `*rf_zero` reports a zero 1/f,
// `*degenerate` shape keys that describe no ellipsoid, and `*b_given` whether the semi-minor axis
// key supplied it (its value then in `*b`).
double shape_of(vornCtx ctx, paralist *pl, double a, bool *rf_zero, bool *degenerate, bool *b_given, double *b_out) {
    *degenerate = false;
    *rf_zero = false;
    *b_given = false;
    if (vorn_param(ctx, pl, "tes").i) return vorn_param(ctx, pl, "des").f;
    if (vorn_param(ctx, pl, "te").i) {
        double e = vorn_param(ctx, pl, "de").f;
        return e * e;
    }
    if (vorn_param(ctx, pl, "trf").i) {
        double rf = vorn_param(ctx, pl, "drf").f;
        if (rf == 0.0) {
            *rf_zero = true;
            return 0.0;
        }
        if (rf > 0.0 && rf <= 1.0) return no_ellipsoid(ctx, "rf is 1 or less", degenerate);
        return (2.0 - 1.0 / rf) / rf;
    }
    if (vorn_param(ctx, pl, "tf").i) {
        double f = vorn_param(ctx, pl, "df").f;
        if (f >= 1.0) return no_ellipsoid(ctx, "f is 1 or more", degenerate);
        return (2.0 - f) * f;
    }
    if (vorn_param(ctx, pl, "tb").i) {
        double b = vorn_param(ctx, pl, "db").f;
        if (b <= 0.0) return no_ellipsoid(ctx, "b is not positive", degenerate);
        *b_given = true;
        *b_out = b;
        // Without an axis the ratio means nothing; the missing axis is reported below.
        return a != 0.0 ? 1.0 - (b * b) / (a * a) : 0.0;
    }
    return 0.0;
}

// Radius of one of the spheres that may replace the ellipsoid (a, es, semi-minor b), or a
// unchanged when none is asked for. `*replaced` tells whether one was.
double sphere_of(vornCtx ctx, paralist *pl, double a, double es, double b, bool *replaced) {
    *replaced = true;
    if (vorn_param(ctx, pl, "bR_A").i) return a * (1.0 - es * (SIXTH + es * (RA4 + es * RA6)));
    if (vorn_param(ctx, pl, "bR_V").i) return a * (1.0 - es * (SIXTH + es * (RV4 + es * RV6)));
    if (vorn_param(ctx, pl, "bR_a").i) return 0.5 * (a + b);
    if (vorn_param(ctx, pl, "bR_g").i) return sqrt(a * b);
    if (vorn_param(ctx, pl, "bR_h").i) return 2.0 * a * b / (a + b);
    const bool lat_a = vorn_param(ctx, pl, "tR_lat_a").i != 0;
    if (lat_a || vorn_param(ctx, pl, "tR_lat_g").i) {
        double phi = vorn_param(ctx, pl, lat_a ? "rR_lat_a" : "rR_lat_g").f;
        if (!(fabs(phi) <= M_HALFPI)) {
            vorn_ctx_set_errno(ctx, VORN_ERR_R_LAT_OVER_90);
            return a;
        }
        double s = sin(phi);
        double x = 1.0 - es * s * s;
        return lat_a ? a * (1.0 - es + x) / (2.0 * x * sqrt(x)) : a * sqrt(1.0 - es) / x;
    }
    *replaced = false;
    return a;
}
}  // namespace

extern "C" VORN_API int vorn_ell_set(vornCtx ctx, paralist *pl, double *a, double *es) {
    if (!ctx) ctx = vorn_get_default_ctx();
    vorn_ctx_set_errno(ctx, 0);
    *a = *es = 0.0;

    if (vorn_param(ctx, pl, "tR").i) {
        *a = vorn_param(ctx, pl, "dR").f;
    } else {
        // A named ellipsoid joins at the end of the list, so keys given earlier win over it.
        paralist *old_last = nullptr;
        if (const char *name = vorn_param(ctx, pl, "sellps").s) {
            const VORN_ELLPS *row = vorn_find_id(vorn_get_ellps_ref(), name);
            if (!row) {
                vorn_log_unknown(ctx, "ellipsoid", name, vorn_get_ellps_ref());
                vorn_ctx_set_errno(ctx, VORN_ERR_UNKNOWN_ELLIPSE_PARAM);
                return 1;
            }
            for (old_last = pl; old_last->next;) old_last = old_last->next;
            paralist *major = node_of(row->major);
            paralist *shape = major ? node_of(row->ell) : nullptr;
            if (!shape) {
                vorn_dealloc(major);
                vorn_ctx_set_errno(ctx, ENOMEM);
                return 1;
            }
            major->next = shape;
            old_last->next = major;
        }

        *a = vorn_param(ctx, pl, "da").f;
        bool rf_zero = false, degenerate = false;
        double b = 0.0;
        bool b_given = false;
        *es = shape_of(ctx, pl, *a, &rf_zero, &degenerate, &b_given, &b);
        if (rf_zero) {
            vorn_ctx_set_errno(ctx, VORN_ERR_RF_ZERO);
        } else if (degenerate) {
            vorn_ctx_set_errno(ctx, VORN_ERR_ECCENTRICITY_ONE);
        } else {
            if (!b_given) b = *a * sqrt(1.0 - *es);
            bool replaced = false;
            double radius = sphere_of(ctx, pl, *a, *es, b, &replaced);
            if (replaced) {
                *a = radius;
                *es = 0.0;
            }
        }

        if (old_last) {
            paralist *temporary = old_last->next;
            old_last->next = nullptr;
            while (temporary) {
                paralist *next = temporary->next;
                vorn_dalloc(temporary);
                temporary = next;
            }
        }
    }

    // A value text that read as no number leaves its code for the shape keys; an axis that is NaN
    // or overflowed is as unusable as a missing one and says so.
    if (ctx->last_errno && ctx->last_errno != VORN_ERR_UNPARSEABLE) return 1;
    if (!(*a > 0.0) || !isfinite(*a)) {
        vorn_ctx_set_errno(ctx, VORN_ERR_NO_MAJOR_AXIS);
        return 1;
    }
    if (ctx->last_errno) return 1;
    // No planet's axis comes near the size where products with it overflow.
    if (vorn_outside_declared(ctx, vorn_param(ctx, pl, "tR").i ? "R" : "a", *a)) return 1;
    if (!(*es >= 0.0)) {
        vorn_ctx_set_errno(ctx, VORN_ERR_ES_NEGATIVE);
        return 1;
    }
    // A flattening of 1 or more (b <= 0, e >= 1) describes no ellipsoid.
    if (*es >= 1.0) {
        vorn_log(ctx, LOG_LEVEL_ERROR, "eccentricity 1 or more: the earth figure is no ellipsoid");
        vorn_ctx_set_errno(ctx, VORN_ERR_ECCENTRICITY_ONE);
        return 1;
    }
    return 0;
}
