// The object protocol, the conversion frame, the guarded helpers and the registry.
#include "core/vorn_internal.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// Records what the frame hands to the projection, and optionally raises an error.
struct Probe {
    // These four hold the latest point each probe function received, taken after the frame's
    // shifts and scaling, so a test can compare them with what it passed in.
    LP lp_in{};
    XY xy_in{};
    LPZ lpz_in{};
    XYZ xyz_in{};
    // One counter serves all four functions; a test that expects rejection ahead of the projection
    // checks that it stays at zero.
    int calls = 0;
    // A nonzero value is put into the context as an error code by the two-dimensional functions;
    // the three-dimensional ones ignore it.
    int raise = 0;
};
// Global because the projection functions are plain pointers with no room for test state.
// Constructing a ProbeObject resets it, so a second object in the same test would wipe the records
// of the first.
Probe probe;

// Returns the angles unchanged as x and y, so whatever differs between input and output is the
// frame's own arithmetic. The point is recorded and returned as finite even when an error is
// raised.
XY probe_fwd(LP lp, VORN P) {
    probe.lp_in = lp;
    ++probe.calls;
    if (probe.raise) vorn_ctx_set_errno(P->ctx, probe.raise);
    return XY{lp.lam, lp.phi};
}
LP probe_inv(XY xy, VORN P) {
    probe.xy_in = xy;
    ++probe.calls;
    if (probe.raise) vorn_ctx_set_errno(P->ctx, probe.raise);
    return LP{xy.x, xy.y};
}
XYZ probe_fwd3d(LPZ lpz, VORN) {
    probe.lpz_in = lpz;
    ++probe.calls;
    return XYZ{lpz.lam, lpz.phi, lpz.z};
}
LPZ probe_inv3d(XYZ xyz, VORN) {
    probe.xyz_in = xyz;
    ++probe.calls;
    return LPZ{xyz.x, xyz.y, xyz.z};
}

// Fills the fields initialisation owns, for a figure of radius or axis a and eccentricity² es.
void fill(VORN P, vornCtx ctx, double a, double es) {
    P->ctx = ctx;
    // The fields from here to rone_es depend on one another: a test that later changes a or es
    // alone leaves the derived ones at their old values.
    P->a = P->a_orig = a;
    P->es = P->es_orig = es;
    P->e = sqrt(es);
    P->ra = 1 / a;
    P->one_es = 1 - es;
    P->rone_es = 1 / P->one_es;
    P->k0 = 1;
    // Unit factors of 1 make the output plain metres. A test that sets fr_meter or to_meter must
    // set both as reciprocals if it wants a round trip.
    P->to_meter = P->fr_meter = 1;
    P->vto_meter = P->vfr_meter = 1;
    strcpy(P->axis, "enu");
}

struct ProbeObject {
    // Members are initialised in declaration order, so the context and the object both exist
    // before the constructor body links them.
    vornCtx ctx = vorn_ctx_alloc();
    // Zeroed memory leaves lam0, x0, y0, over and geoc at zero, which fill does not set and the
    // tests count on.
    VORN P = static_cast<VORN>(vorn_calloc(1, sizeof(VORNconsts)));
    explicit ProbeObject(double a = 1.0, double es = 0.0) {
        fill(P, ctx, a, es);
        P->pfree = vorn_freeup_plain;
        P->fwd = probe_fwd;
        P->inv = probe_inv;
        P->fwd3d = probe_fwd3d;
        P->inv3d = probe_inv3d;
        probe = Probe{};
    }
    ~ProbeObject() {
        // The object goes first because it still holds a pointer to the context.
        vorn_free(P);
        vorn_ctx_free(ctx);
    }
};

// Builds a lat/long object through the two entry calls.
VORN make_latlong(VORN (*entry)(VORN), vornCtx ctx) {
    // The entry is called twice: with a null pointer it returns a new object, and with that
    // object, once its fields are filled, it completes the set-up.
    VORN P = entry(nullptr);
    if (!P) return nullptr;
    fill(P, ctx, 6378137.0, 0.0066943799901413165);
    P->x0 = 1000;  // the pseudo-projection ignores a false origin
    P->y0 = -2000;
    return entry(P);
}

// The axis is 6378137 and the false origin 1000, yet 0.5 must come out as 0.5: the set-up has to
// switch off both the scaling and the offset.
TEST(Frame, LatLongPassesRadiansThrough) {
    vornCtx ctx = vorn_ctx_alloc();
    VORN P = make_latlong(vorn_latlong, ctx);
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->is_latlong, 1);
    EXPECT_EQ(P->x0, 0.0);
    EXPECT_EQ(P->opaque, nullptr);
    XY xy = vorn_fwd(LP{0.5, 0.25}, P);
    EXPECT_DOUBLE_EQ(xy.x, 0.5);
    EXPECT_DOUBLE_EQ(xy.y, 0.25);
    LP lp = vorn_inv(xy, P);
    EXPECT_DOUBLE_EQ(lp.lam, 0.5);
    EXPECT_DOUBLE_EQ(lp.phi, 0.25);

    // Central meridian and wrap apply; the output unit scales the angle too.
    P->lam0 = 0.4;
    // -3.0 - 0.4 = -3.4 lies below -pi, so a full turn is added and the result is about 2.883.
    xy = vorn_fwd(LP{-3.0, 0.1}, P);
    EXPECT_NEAR(xy.x, -3.4 + 2 * M_PI, 1e-15);
    // (0.5 - 0.4) * 2 = 0.2 and 0.25 * 2 = 0.5: the factor is applied after the central meridian
    // is taken off.
    P->fr_meter = 2;
    xy = vorn_fwd(LP{0.5, 0.25}, P);
    EXPECT_NEAR(xy.x, 0.2, 1e-15);
    EXPECT_NEAR(xy.y, 0.5, 1e-15);
    vorn_free(P);
    vorn_ctx_free(ctx);
}

TEST(Frame, FourLatLongIdsShareOneProjection) {
    struct Case {
        VORN(*entry)
        (VORN);
        const char *descr;
    } cases[] = {{vorn_lonlat, "Lat/long (Geodetic)\n\t"},
                 {vorn_latlon, "Lat/long (Geodetic alias)\n\t"},
                 {vorn_latlong, "Lat/long (Geodetic alias)\n\t"},
                 {vorn_longlat, "Lat/long (Geodetic alias)\n\t"}};
    vornCtx ctx = vorn_ctx_alloc();
    for (const Case &c : cases) {
        VORN P = make_latlong(c.entry, ctx);
        ASSERT_NE(P, nullptr);
        EXPECT_STREQ(P->descr, c.descr);
        LP lp = vorn_inv(vorn_fwd(LP{-1.25, 0.75}, P), P);
        EXPECT_DOUBLE_EQ(lp.lam, -1.25);
        EXPECT_DOUBLE_EQ(lp.phi, 0.75);
        vorn_free(P);
    }
    vorn_ctx_free(ctx);
}

// The rows bracket both limits. A latitude within 1e-13 of a pole, on either side of it, reaches
// the projection as exactly M_HALFPI, while one 2e-12 beyond is refused. A longitude of exactly 10
// radians is accepted with either sign, and 10.000001 is not.
TEST(Frame, ForwardRangeChecksAndPoleSnap) {
    ProbeObject o;
    struct Case {
        double lam, phi;
        bool accepted;
        // Latitude the projection must receive; not read for refused rows.
        double phi_seen;
    } cases[] = {
        {0, M_HALFPI + 1e-13, true, M_HALFPI},
        {0, -M_HALFPI - 1e-13, true, -M_HALFPI},
        {0, M_HALFPI - 1e-13, true, M_HALFPI},
        {0, M_HALFPI + 2e-12, false, 0},
        {0, -M_HALFPI - 2e-12, false, 0},
        {10.0, 0.5, true, 0.5},
        {-10.0, 0.5, true, 0.5},
        {10.000001, 0.5, false, 0},
        {-10.000001, 0.5, false, 0},
    };
    for (const Case &c : cases) {
        // Cleared for each row, so the expected 1 or 0 belongs to that row alone.
        probe.calls = 0;
        XY xy = vorn_fwd(LP{c.lam, c.phi}, o.P);
        if (c.accepted) {
            EXPECT_EQ(probe.calls, 1) << c.lam << " " << c.phi;
            EXPECT_EQ(probe.lp_in.phi, c.phi_seen);
            // Accepted rows also follow refused ones in the table, so a zero here shows that the
            // earlier code was cleared.
            EXPECT_EQ(vorn_ctx_get_errno(o.ctx), 0);
        } else {
            EXPECT_EQ(probe.calls, 0);
            EXPECT_EQ(xy.x, HUGE_VAL);
            EXPECT_EQ(xy.y, HUGE_VAL);
            EXPECT_EQ(vorn_ctx_get_errno(o.ctx), VORN_ERR_LATLON_LIMITS);
            EXPECT_EQ(*vorn_get_errno_ref(), VORN_ERR_LATLON_LIMITS);
        }
    }
    // Longitude 10 is wrapped before the projection sees it.
    vorn_fwd(LP{10.0, 0}, o.P);
    // One turn would leave 10 - 2 pi = 3.717, still above pi, so two are taken and the result is
    // about -2.566.
    EXPECT_NEAR(probe.lp_in.lam, 10.0 - 4 * M_PI, 1e-15);
}

// 3.5 exceeds pi and normally becomes about -2.783. With over set, both directions must leave the
// longitude as it is, which is why the comparisons there are exact.
TEST(Frame, OverKeepsLongitudeUnwrapped) {
    ProbeObject o;
    vorn_fwd(LP{3.5, 0}, o.P);
    EXPECT_NEAR(probe.lp_in.lam, 3.5 - 2 * M_PI, 1e-15);
    o.P->over = 1;
    vorn_fwd(LP{3.5, 0}, o.P);
    EXPECT_EQ(probe.lp_in.lam, 3.5);
    LP lp = vorn_inv(XY{3.5 + 1, 0}, o.P);
    EXPECT_EQ(lp.lam, 4.5);
    o.P->over = 0;
    lp = vorn_inv(XY{4.5, 0}, o.P);
    EXPECT_NEAR(lp.lam, 4.5 - 2 * M_PI, 1e-15);
}

// The forward order is central meridian, radius, false origin, unit. For x: (0.3 - 0.1) * 6378137
// = 1275627.4, plus 500000 gives 1775627.4, and divided by 0.3048 about 5825549.
TEST(Frame, ScalesByRadiusOriginAndUnits) {
    ProbeObject o(6378137.0, 0.0);
    o.P->x0 = 500000;
    o.P->y0 = 10000000;
    o.P->to_meter = 0.3048;
    o.P->fr_meter = 1 / 0.3048;
    o.P->lam0 = 0.1;
    XY xy = vorn_fwd(LP{0.3, 0.2}, o.P);
    EXPECT_DOUBLE_EQ(xy.x, (6378137.0 * (0.3 - 0.1) + 500000) / 0.3048);
    EXPECT_DOUBLE_EQ(xy.y, (6378137.0 * 0.2 + 10000000) / 0.3048);
    LP lp = vorn_inv(xy, o.P);
    // The inverse peels the steps off in reverse: unit, false origin, radius, and the central
    // meridian last, after the projection has run.
    EXPECT_DOUBLE_EQ(probe.xy_in.x, (xy.x * 0.3048 - 500000) / 6378137.0);
    EXPECT_NEAR(lp.lam, 0.3, 1e-15);
    EXPECT_NEAR(lp.phi, 0.2, 1e-15);
}

// With geoc set, callers use geocentric latitudes and the projection sees geodetic ones. An input
// of 0.7 reaches it as about 0.7033, and a projection result of 0.7 comes back as about 0.6967.
TEST(Frame, GeocentricLatitudes) {
    const double es = 0.0066943799901413165;
    ProbeObject o(6378137.0, es);
    o.P->geoc = 1;
    vorn_fwd(LP{0, 0.7}, o.P);
    EXPECT_DOUBLE_EQ(probe.lp_in.phi, atan(tan(0.7) / (1 - es)));
    LP lp = vorn_inv(XY{0, 6378137.0 * 0.7}, o.P);
    EXPECT_DOUBLE_EQ(lp.phi, atan((1 - es) * tan(0.7)));
    // Poles are left alone both ways.
    vorn_fwd(LP{0, M_HALFPI}, o.P);
    // Compared exactly, since a trip through tan and atan could disturb the last bits of the pole.
    EXPECT_EQ(probe.lp_in.phi, M_HALFPI);
    lp = vorn_inv(XY{0, 6378137.0 * M_HALFPI}, o.P);
    EXPECT_EQ(lp.phi, M_HALFPI);
}

TEST(Frame, ErrorsFromTheProjectionSurvive) {
    ProbeObject o;
    probe.raise = VORN_ERR_TOLERANCE;
    // The probe still returns finite coordinates here, so HUGE_VAL in the result shows that the
    // frame goes by the context's code and not just by the values.
    XY xy = vorn_fwd(LP{0.1, 0.1}, o.P);
    EXPECT_EQ(xy.x, HUGE_VAL);
    EXPECT_EQ(xy.y, HUGE_VAL);
    EXPECT_EQ(vorn_ctx_get_errno(o.ctx), VORN_ERR_TOLERANCE);
    EXPECT_EQ(*vorn_get_errno_ref(), VORN_ERR_TOLERANCE);
    LP lp = vorn_inv(XY{0.1, 0.1}, o.P);
    EXPECT_EQ(lp.lam, HUGE_VAL);
    EXPECT_EQ(lp.phi, HUGE_VAL);
    EXPECT_EQ(vorn_ctx_get_errno(o.ctx), VORN_ERR_TOLERANCE);

    // The next conversion starts clean: context, process-wide code and errno.
    probe.raise = 0;
    // Planted so that the check below can tell a reset errno from one that was merely never set.
    errno = EDOM;
    xy = vorn_fwd(LP{0.1, 0.1}, o.P);
    EXPECT_NE(xy.x, HUGE_VAL);
    EXPECT_EQ(vorn_ctx_get_errno(o.ctx), 0);
    EXPECT_EQ(*vorn_get_errno_ref(), 0);
    EXPECT_EQ(errno, 0);
}

// Every non-finite coordinate is no point, in all four functions, before the projection is called.
TEST(Frame, NonFiniteInputIsRejectedBeforeTheProjection) {
    ProbeObject o;
    const double bad[] = {HUGE_VAL, -HUGE_VAL, NAN};
    for (double v : bad) {
        SCOPED_TRACE(v);
        // The bad value takes one slot at a time with zeros in the others, so each coordinate's
        // check is exercised alone.
        for (XY xy : {XY{v, 0}, XY{0, v}}) {
            const LP lp = vorn_inv(xy, o.P);
            EXPECT_TRUE(lp.lam == HUGE_VAL && lp.phi == HUGE_VAL);
            EXPECT_EQ(vorn_ctx_get_errno(o.ctx), VORN_ERR_INVALID_XY);
        }
        for (XYZ xyz : {XYZ{v, 0, 0}, XYZ{0, v, 0}, XYZ{0, 0, v}}) {
            const LPZ lpz = vorn_inv3d(xyz, o.P);
            EXPECT_TRUE(lpz.lam == HUGE_VAL && lpz.phi == HUGE_VAL && lpz.z == HUGE_VAL);
            EXPECT_EQ(vorn_ctx_get_errno(o.ctx), VORN_ERR_INVALID_XY);
        }
        for (LP lp : {LP{v, 0}, LP{0, v}}) {
            const XY xy = vorn_fwd(lp, o.P);
            EXPECT_TRUE(xy.x == HUGE_VAL && xy.y == HUGE_VAL);
            EXPECT_EQ(vorn_ctx_get_errno(o.ctx), VORN_ERR_LATLON_LIMITS);
        }
        // Height is tried by itself because it reports a different code from a bad longitude or
        // latitude in the same function.
        const XYZ xyz = vorn_fwd3d(LPZ{0, 0, v}, o.P);
        EXPECT_TRUE(xyz.x == HUGE_VAL && xyz.y == HUGE_VAL && xyz.z == HUGE_VAL);
        EXPECT_EQ(vorn_ctx_get_errno(o.ctx), VORN_ERR_INVALID_XY);
    }
    // The counter is never reset inside the loop, so this one check covers every call above.
    EXPECT_EQ(probe.calls, 0);
}

// A NaN compares false with everything, so a test of the form "greater than the limit" would let
// it through. The range checks have to catch it explicitly.
TEST(Frame, NanCoordinatesAreRangeErrors) {
    ProbeObject o;
    for (LP bad : {LP{NAN, 0}, LP{0, NAN}}) {
        XY xy = vorn_fwd(bad, o.P);
        EXPECT_EQ(xy.x, HUGE_VAL);
        EXPECT_EQ(xy.y, HUGE_VAL);
        EXPECT_EQ(vorn_ctx_get_errno(o.ctx), VORN_ERR_LATLON_LIMITS);
        XYZ xyz = vorn_fwd3d(LPZ{bad.lam, bad.phi, 0}, o.P);
        EXPECT_EQ(xyz.z, HUGE_VAL);
        EXPECT_EQ(vorn_ctx_get_errno(o.ctx), VORN_ERR_LATLON_LIMITS);
    }
    for (XY bad : {XY{NAN, 0}, XY{0, NAN}}) {
        LP lp = vorn_inv(bad, o.P);
        EXPECT_EQ(lp.lam, HUGE_VAL);
        EXPECT_EQ(lp.phi, HUGE_VAL);
        EXPECT_EQ(vorn_ctx_get_errno(o.ctx), VORN_ERR_INVALID_XY);
        LPZ lpz = vorn_inv3d(XYZ{bad.x, bad.y, 0}, o.P);
        EXPECT_EQ(lpz.z, HUGE_VAL);
        EXPECT_EQ(vorn_ctx_get_errno(o.ctx), VORN_ERR_INVALID_XY);
    }
    // The inverse checks its third coordinate as it checks the first two.
    LPZ lpz = vorn_inv3d(XYZ{0, 0, NAN}, o.P);
    EXPECT_EQ(lpz.lam, HUGE_VAL);
    EXPECT_EQ(lpz.z, HUGE_VAL);
    EXPECT_EQ(vorn_ctx_get_errno(o.ctx), VORN_ERR_INVALID_XY);
    EXPECT_EQ(probe.calls, 0);
}

// A projection that declines a point with HUGE_VAL and no code, or whose formulas give NaN or an
// infinity, hands back the failure marker with a code, never a number; its own code is kept.
double declined_value = HUGE_VAL;
// Code the two-dimensional functions raise before returning; zero means they decline without
// saying why.
int declined_code = 0;
LP declining_inv(XY, VORN P) {
    if (declined_code) vorn_ctx_set_errno(P->ctx, declined_code);
    // One coordinate is an ordinary number, so the test shows that a single bad one spoils the
    // whole point.
    return LP{0.25, declined_value};
}
LPZ declining_inv3d(XYZ, VORN) { return LPZ{0.25, declined_value, 1}; }
XY declining_fwd(LP, VORN P) {
    if (declined_code) vorn_ctx_set_errno(P->ctx, declined_code);
    return XY{0.25, declined_value};
}
// Here the bad value sits in x, where declining_fwd puts it in y, so the two forwards cover
// different slots.
XYZ declining_fwd3d(LPZ, VORN) { return XYZ{declined_value, 0.25, 1}; }

TEST(Frame, DeclinedPointsFailWithACode) {
    ProbeObject o;
    // A nonzero central meridian gives the inverse something to add, and a failed point must still
    // come out as HUGE_VAL rather than a shifted number.
    o.P->lam0 = 0.5;
    o.P->inv = declining_inv;
    o.P->inv3d = declining_inv3d;
    o.P->fwd = declining_fwd;
    o.P->fwd3d = declining_fwd3d;
    struct Case {
        double value;
        // A fwd_code of zero means the forward is not tried: a value just past M_HALFPI is no
        // latitude, but it is a perfectly ordinary y.
        int own_code, inv_code, fwd_code;
    } cases[] = {
        {HUGE_VAL, 0, VORN_ERR_INVALID_XY, VORN_ERR_TOLERANCE},
        {-HUGE_VAL, 0, VORN_ERR_INVALID_XY, VORN_ERR_TOLERANCE},
        {NAN, 0, VORN_ERR_INVALID_XY, VORN_ERR_TOLERANCE},
        // A latitude beyond a pole is no point of the globe; the rounding of a pole is.
        {M_HALFPI + 1e-9, 0, VORN_ERR_LATLON_LIMITS, 0},
        {-M_HALFPI - 1e-9, 0, VORN_ERR_LATLON_LIMITS, 0},
        {HUGE_VAL, VORN_ERR_INV_PHI2_DIVERGED, VORN_ERR_INV_PHI2_DIVERGED, VORN_ERR_INV_PHI2_DIVERGED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        declined_value = c.value;
        declined_code = c.own_code;
        const LP lp = vorn_inv(XY{0.1, 0.1}, o.P);
        EXPECT_TRUE(lp.lam == HUGE_VAL && lp.phi == HUGE_VAL);
        EXPECT_EQ(vorn_ctx_get_errno(o.ctx), c.inv_code);
        if (c.fwd_code) {
            const XY xy = vorn_fwd(LP{0.1, 0.1}, o.P);
            EXPECT_TRUE(xy.x == HUGE_VAL && xy.y == HUGE_VAL);
            EXPECT_EQ(vorn_ctx_get_errno(o.ctx), c.fwd_code);
        }
        if (c.own_code) continue;
        const LPZ lpz = vorn_inv3d(XYZ{0.1, 0.1, 1}, o.P);
        EXPECT_TRUE(lpz.lam == HUGE_VAL && lpz.phi == HUGE_VAL && lpz.z == HUGE_VAL);
        EXPECT_EQ(vorn_ctx_get_errno(o.ctx), c.inv_code);
        if (c.fwd_code) {
            const XYZ xyz = vorn_fwd3d(LPZ{0.1, 0.1, 1}, o.P);
            EXPECT_TRUE(xyz.x == HUGE_VAL && xyz.y == HUGE_VAL && xyz.z == HUGE_VAL);
            EXPECT_EQ(vorn_ctx_get_errno(o.ctx), c.fwd_code);
        }
    }
    // Within the tolerance a rounded pole is the pole, which the forward takes back.
    declined_code = 0;
    // The first value is the next double above M_HALFPI and the second lies 5e-13 beyond the south
    // pole; both are snapped, unlike the 1e-9 rows above.
    for (double v : {M_HALFPI + 2e-16, -M_HALFPI - 5e-13}) {
        declined_value = v;
        const LPZ lpz = vorn_inv3d(XYZ{0.1, 0.1, 1}, o.P);
        EXPECT_EQ(lpz.phi, copysign(M_HALFPI, v));
        EXPECT_EQ(vorn_ctx_get_errno(o.ctx), 0);
    }
    // A result that overflows in the scaling to metres is no number either.
    o.P->a = 1e300;
    // Finite in itself, but 1e10 * 1e300 exceeds the largest double, so the infinity appears only
    // in the frame's scaling.
    declined_value = 1e10;
    const XY xy = vorn_fwd(LP{0.1, 0.1}, o.P);
    EXPECT_TRUE(xy.x == HUGE_VAL && xy.y == HUGE_VAL);
    EXPECT_EQ(vorn_ctx_get_errno(o.ctx), VORN_ERR_TOLERANCE);
    declined_value = HUGE_VAL;
}

// A null operation gives HUGE_VAL with the code left at zero, which lets a caller tell "not
// available" from a point that failed.
TEST(Frame, MissingOperationsGiveHugeValWithoutCode) {
    ProbeObject o;
    o.P->fwd = nullptr;
    o.P->inv = nullptr;
    o.P->fwd3d = nullptr;
    o.P->inv3d = nullptr;
    XY xy = vorn_fwd(LP{0.1, 0.1}, o.P);
    LP lp = vorn_inv(XY{0.1, 0.1}, o.P);
    XYZ xyz = vorn_fwd3d(LPZ{0.1, 0.1, 5}, o.P);
    LPZ lpz = vorn_inv3d(XYZ{0.1, 0.1, 5}, o.P);
    for (double v : {xy.x, xy.y, lp.lam, lp.phi, xyz.x, xyz.y, xyz.z, lpz.lam, lpz.phi, lpz.z}) EXPECT_EQ(v, HUGE_VAL);
    EXPECT_EQ(vorn_ctx_get_errno(o.ctx), 0);
}

// Only x and y take part in the scaling: x = 0.5 * (1000 * 0.25 + 5) = 127.5 and y = 250, while
// the height stays 123. The inverse gets back to 0.25 through (127.5 * 2 - 5) / 1000.
TEST(Frame, ThreeDimensionalPassesHeightUnscaled) {
    ProbeObject o(1000.0, 0.0);
    o.P->x0 = 5;
    o.P->fr_meter = 0.5;
    o.P->to_meter = 2;
    XYZ xyz = vorn_fwd3d(LPZ{0.25, 0.5, 123.0}, o.P);
    EXPECT_EQ(probe.lpz_in.z, 123.0);
    EXPECT_DOUBLE_EQ(xyz.x, 0.5 * (1000 * 0.25 + 5));
    EXPECT_DOUBLE_EQ(xyz.y, 0.5 * (1000 * 0.5));
    EXPECT_EQ(xyz.z, 123.0);
    LPZ lpz = vorn_inv3d(xyz, o.P);
    EXPECT_EQ(probe.xyz_in.z, 123.0);
    EXPECT_DOUBLE_EQ(lpz.lam, 0.25);
    EXPECT_DOUBLE_EQ(lpz.phi, 0.5);
    EXPECT_EQ(lpz.z, 123.0);

    // The same limits as in two dimensions: latitude 2 is past the pole and longitude 11 past 10
    // radians.
    for (LPZ bad : {LPZ{0, 2, 0}, LPZ{11, 0, 0}}) {
        xyz = vorn_fwd3d(bad, o.P);
        EXPECT_EQ(xyz.z, HUGE_VAL);
        EXPECT_EQ(vorn_ctx_get_errno(o.ctx), VORN_ERR_LATLON_LIMITS);
    }
    lpz = vorn_inv3d(XYZ{0, 0, HUGE_VAL}, o.P);
    EXPECT_EQ(lpz.lam, HUGE_VAL);
    EXPECT_EQ(lpz.z, HUGE_VAL);
    EXPECT_EQ(vorn_ctx_get_errno(o.ctx), VORN_ERR_INVALID_XY);
}

TEST(Guarded, Adjlon) {
    // Slightly larger than M_PI, so that pi itself, with a little rounding, counts as in range and
    // keeps its sign.
    const double spi = 3.14159265359;
    struct Case {
        double in, out;
    } cases[] = {{spi, spi}, {-spi, -spi}, {3.2, 3.2 - 2 * M_PI}, {-7, -7 + 2 * M_PI}, {0.5, 0.5}, {M_PI, M_PI}, {10, 10 - 4 * M_PI}, {-3.2, -3.2 + 2 * M_PI}, {3 * M_PI, -M_PI}, {100.0, 100.0 - 32 * M_PI}};
    for (const Case &c : cases) {
        double r = adjlon(c.in);
        EXPECT_NEAR(r, c.out, 1e-13) << c.in;
        // The bound is spi and not M_PI, because values between the two are returned as they came.
        EXPECT_LE(fabs(r), spi) << c.in;
    }
    EXPECT_EQ(adjlon(spi), spi);  // unchanged, bit for bit
}

// An excess of 5e-15 is taken as rounding and clamped silently. An excess of 1e-4 is clamped to
// the same angle but also sets a code, so the return value alone does not reveal the failure.
TEST(Guarded, ArcsinArccosTolerance) {
    vornCtx ctx = vorn_ctx_alloc();
    EXPECT_EQ(aasin(ctx, 1.000000000000005), M_HALFPI);
    EXPECT_EQ(aasin(ctx, -1.000000000000005), -M_HALFPI);
    EXPECT_EQ(aacos(ctx, 1.000000000000005), 0.0);
    EXPECT_EQ(aacos(ctx, -1.000000000000005), M_PI);
    EXPECT_EQ(aasin(ctx, 1.0), M_HALFPI);
    EXPECT_EQ(vorn_ctx_get_errno(ctx), 0);
    EXPECT_EQ(aasin(ctx, 0.5), asin(0.5));
    EXPECT_EQ(aacos(ctx, -0.5), acos(-0.5));

    EXPECT_EQ(aasin(ctx, 1.0001), M_HALFPI);
    EXPECT_EQ(vorn_ctx_get_errno(ctx), VORN_ERR_ASIN_ACOS_RANGE);
    // Cleared by hand, since otherwise the code left by aasin would satisfy the check on aacos.
    vorn_ctx_set_errno(ctx, 0);
    EXPECT_EQ(aacos(ctx, -1.0001), M_PI);
    EXPECT_EQ(vorn_ctx_get_errno(ctx), VORN_ERR_ASIN_ACOS_RANGE);
    // A NaN argument is no angle either: it is reported, not passed off as a pole.
    for (double (*f)(vornCtx, double) : {aasin, aacos}) {
        vorn_ctx_set_errno(ctx, 0);
        f(ctx, NAN);
        EXPECT_EQ(vorn_ctx_get_errno(ctx), VORN_ERR_ASIN_ACOS_RANGE);
    }
    vorn_ctx_free(ctx);

    EXPECT_EQ(asqrt(-1), 0.0);
    EXPECT_EQ(asqrt(0), 0.0);
    EXPECT_EQ(asqrt(4), 2.0);
    // When both arguments are this tiny the angle is taken as zero, where plain atan2 would give 3
    // pi / 4. One argument of 1e-49 is enough to get the ordinary result.
    EXPECT_EQ(aatan2(1e-51, -1e-51), 0.0);
    EXPECT_EQ(aatan2(1e-49, -1e-51), atan2(1e-49, -1e-51));
    EXPECT_EQ(aatan2(0, -1), M_PI);
}

TEST(Objects, FreeReleasesEverythingOwned) {
    vorn_free(nullptr);
    vornCtx ctx = vorn_ctx_alloc();
    VORN P = make_latlong(vorn_latlong, ctx);
    ASSERT_NE(P, nullptr);
    char a[] = "+vorn=latlong", b[] = "+ellps=WGS84";
    P->params = vorn_mkparam(a);
    P->params->next = vorn_mkparam(b);
    // From here on the object owns these arrays, and nothing else in the test releases them.
    P->gridlist = static_cast<VORN_GRIDINFO **>(vorn_calloc(2, sizeof(void *)));
    P->vgridlist_geoid = static_cast<VORN_GRIDINFO **>(vorn_calloc(1, sizeof(void *)));
    P->catalog_name = static_cast<char *>(vorn_calloc(8, 1));
    vorn_free(P);  // the sanitizer build reports anything left behind
    vorn_ctx_free(ctx);
}

// The unit helpers: a zeroed private record, a failed point that carries its code, and a failed
// set-up that keeps the code it was given, the code a helper left, or reports running out of memory.
TEST(Objects, UnitHelpers) {
    struct Record {
        double v[6];
    };
    struct SetUp {
        int preset, code, expected;
    };
    // The rows give the order of choice: a code passed in is reported, with none the code already
    // in the context stands, and with neither it is ENOMEM.
    const SetUp cases[] = {
        {0, VORN_ERR_LAT_TS_OVER_90, VORN_ERR_LAT_TS_OVER_90},
        {VORN_ERR_INV_MLFN_DIVERGED, 0, VORN_ERR_INV_MLFN_DIVERGED},
        {0, 0, ENOMEM},
    };
    vornCtx ctx = vorn_ctx_alloc();
    for (const SetUp &c : cases) {
        // Each row needs a new object, because vorn_setup_failed frees the one it is given.
        VORN P = static_cast<VORN>(vorn_calloc(1, sizeof(VORNconsts)));
        P->ctx = ctx;
        P->pfree = vorn_freeup_plain;
        Record *q = vorn_opaque_new<Record>(P);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(P->opaque, q);
        EXPECT_EQ(vorn_opaque_of<Record>(P), q);
        for (double v : q->v) EXPECT_EQ(v, 0.0);

        vorn_ctx_set_errno(ctx, 0);
        // The same call yields an XY here and an LPZ below: its result converts to whichever point
        // type the caller returns.
        const XY xy = vorn_point_failed(P, VORN_ERR_TOLERANCE);
        EXPECT_EQ(vorn_ctx_get_errno(ctx), VORN_ERR_TOLERANCE);
        EXPECT_TRUE(xy.x == HUGE_VAL && xy.y == HUGE_VAL);
        const LPZ lpz = vorn_point_failed(P, VORN_ERR_INVALID_XY);
        EXPECT_EQ(vorn_ctx_get_errno(ctx), VORN_ERR_INVALID_XY);
        EXPECT_TRUE(lpz.lam == HUGE_VAL && lpz.phi == HUGE_VAL && lpz.z == HUGE_VAL);

        // Plays the part of a code left behind by a helper during set-up.
        vorn_ctx_set_errno(ctx, c.preset);
        EXPECT_EQ(vorn_setup_failed(P, c.code), nullptr);  // the leak checker sees the record go
        // P and q are gone by now; the code can still be read because the context is separate and
        // outlives them.
        EXPECT_EQ(vorn_ctx_get_errno(ctx), c.expected);
    }
    vorn_ctx_free(ctx);
}

}  // namespace
