// Scale factors and distortion against closed forms: the normal cylindricals on the sphere, the
// transverse Mercator's central meridian and convergence, the analytic-derivative protocol.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vorn4/tools.h"
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include "support/objects.h"

namespace {

using Obj = vorn_test::Object;

double rad(double deg) { return deg * DEG_TO_RAD; }

class Factors : public vorn_test::ContextTest {
protected:
    FACTORS at(VORN P, double lon, double lat, double step = 0) {
        FACTORS f{};
        last = vorn_factors(LP{rad(lon), rad(lat)}, P, step, &f);
        return f;
    }
    int last = 0;
};

// The numerical step of 1e-5 rad leaves errors of order step^2 times the third derivative, and
// rounding of order 1e-16 / step in each difference quotient.
constexpr double kTol = 1e-9;
constexpr double kConvTol = 1e-10;
// omega of a conformal map: b comes from sqrt(h^2 + k^2 - 2s), which cancels to the rounding of its
// terms, so its floor is about 2 sqrt(2.2e-16) = 3e-8 whatever the projection.
constexpr double kOmegaFloor = 5e-8;

TEST_F(Factors, SphereCylindricalsMatchClosedForms) {
    Obj merc = make("+vorn=merc +R=1");
    Obj cea = make("+vorn=cea +R=1 +lat_ts=30");
    Obj eqc = make("+vorn=eqc +R=1 +lat_ts=0");
    for (double lat : {0.0, 20.0, 45.0, 60.0, 80.0}) {
        SCOPED_TRACE(lat);
        const double sec = 1 / cos(rad(lat));
        FACTORS f = at(merc.get(), 10, lat);
        ASSERT_EQ(last, 0);
        EXPECT_NEAR(f.h, sec, kTol * sec * sec);  // Mercator: h = k = sec(phi), s = sec^2(phi)
        EXPECT_NEAR(f.k, sec, kTol * sec * sec);
        EXPECT_NEAR(f.s, sec * sec, kTol * sec * sec * sec);
        EXPECT_NEAR(f.omega, 0, kOmegaFloor);
        EXPECT_NEAR(f.thetap, M_HALFPI, 1e-6);
        EXPECT_NEAR(f.conv, 0, kConvTol);

        f = at(cea.get(), -30, lat);  // equal-area: s = 1, k = cos(lat_ts) sec(phi), h = 1 / k
        ASSERT_EQ(last, 0);
        EXPECT_NEAR(f.s, 1, kTol);
        EXPECT_NEAR(f.k, cos(rad(30)) * sec, kTol * sec);
        EXPECT_NEAR(f.h * f.k, 1, kTol * sec);

        f = at(eqc.get(), 100, lat);  // equidistant: h = 1, k = sec(phi)
        ASSERT_EQ(last, 0);
        EXPECT_NEAR(f.h, 1, kTol);
        EXPECT_NEAR(f.k, sec, kTol * sec);
        EXPECT_NEAR(f.a, std::max(1.0, sec), kTol * sec);
        EXPECT_NEAR(f.b, std::min(1.0, sec), kTol * sec);
        // Angular distortion of an ellipse with axes 1 and sec(phi): 2 asin((a - b) / (a + b)).
        EXPECT_NEAR(f.omega, 2 * asin((sec - 1) / (sec + 1)), kTol * sec);
    }
    // The plate carree's origin is free of distortion.
    FACTORS f = at(eqc.get(), 0, 0);
    EXPECT_NEAR(f.h, 1, 1e-12);
    EXPECT_NEAR(f.k, 1, 1e-12);
    EXPECT_NEAR(f.s, 1, 1e-12);
    EXPECT_NEAR(f.omega, 0, kOmegaFloor);
    EXPECT_NEAR(f.thetap, M_HALFPI, 1e-7);
    EXPECT_EQ(f.conv, 0);
}

// The transverse Mercator keeps k0 on its central meridian. Convergence: on the sphere exactly
// tan(gamma) = tan(dlam) sin(phi); on the ellipsoid the series in dlam, with eta^2 = e'^2 cos^2(phi),
// gamma = dlam s [1 + dlam^2 c^2 (1 + 3 eta^2 + 2 eta^4) / 3 + dlam^4 c^4 (2 - tan^2 phi) / 15].
TEST_F(Factors, TransverseMercatorScaleAndConvergence) {
    Obj utm = make("+vorn=utm +zone=32 +ellps=WGS84");
    Obj sph = make("+vorn=tmerc +R=6371000 +lon_0=9");
    const double es = utm->es, ep2 = es / (1 - es);
    for (double lat : {-60.0, -10.0, 0.0, 30.0, 52.0, 75.0}) {
        SCOPED_TRACE(lat);
        FACTORS f = at(utm.get(), 9, lat);
        ASSERT_EQ(last, 0);
        EXPECT_NEAR(f.k, 0.9996, 1e-10);
        EXPECT_NEAR(f.h, 0.9996, 1e-10);
        EXPECT_NEAR(f.conv, 0, kConvTol);
        for (double dlon : {1.0, 3.0}) {
            const double dl = rad(dlon), p = rad(lat), c = cos(p), s = sin(p), t = tan(p);
            const double eta2 = ep2 * c * c;
            const double gamma = dl * s *
                                 (1 + dl * dl * c * c * (1 + 3 * eta2 + 2 * eta2 * eta2) / 3 +
                                  pow(dl * c, 4) * (2 - t * t) / 15);
            f = at(utm.get(), 9 + dlon, lat);
            EXPECT_NEAR(f.conv, gamma, 2e-9) << dlon;
            f = at(sph.get(), 9 + dlon, lat);
            EXPECT_NEAR(f.conv, atan(tan(dl) * s), 1e-9) << dlon;
            EXPECT_NEAR(f.omega, 0, kOmegaFloor) << dlon;  // conformal
        }
    }
}

// A projection's spc may supply values analytically; what it flags is kept, the rest computed.
XY unused_fwd(LP, VORN) {
    ADD_FAILURE() << "derivatives were sampled although spc supplied them all";
    return XY{HUGE_VAL, HUGE_VAL};
}
void supplies_all(LP, VORN, FACTORS *f) {
    f->der = DERIVS{2, 0, 0, 3};  // x = 2 lam, y = 3 phi
    f->code |= VORN_FACTORS_XL_YL | VORN_FACTORS_XP_YP;
}
void supplies_scales(LP, VORN, FACTORS *f) {
    f->h = 7;
    f->k = 7;
    f->conv = 0.25;
    f->code |= VORN_FACTORS_HK | VORN_FACTORS_CONV;
}

TEST_F(Factors, AnalyticValuesFromTheProjection) {
    Obj P = make("+vorn=eqc +R=1");
    P->spc = supplies_all;
    auto own_fwd = P->fwd;
    P->fwd = unused_fwd;
    FACTORS f = at(P.get(), 0, 0);
    ASSERT_EQ(last, 0);
    EXPECT_EQ(f.h, 3);
    EXPECT_EQ(f.k, 2);
    EXPECT_EQ(f.s, 6);
    EXPECT_EQ(f.conv, 0);
    EXPECT_EQ(f.code, VORN_FACTORS_XL_YL | VORN_FACTORS_XP_YP | VORN_FACTORS_CONV);

    P->fwd = own_fwd;
    P->spc = supplies_scales;
    f = at(P.get(), 0, 0);
    EXPECT_EQ(f.h, 7);
    EXPECT_EQ(f.k, 7);
    EXPECT_EQ(f.conv, 0.25);
    EXPECT_NEAR(f.der.x_l, 1, 1e-12);  // derivatives still sampled
}

TEST_F(Factors, StepPolesAndFailures) {
    Obj merc = make("+vorn=merc +R=1");
    Obj eqc = make("+vorn=eqc +R=1");
    // A step of 0 is the default step: the same numbers.
    FACTORS a = at(merc.get(), 0, 40, 0), b = at(merc.get(), 0, 40, 1e-5);
    EXPECT_EQ(a.h, b.h);
    EXPECT_EQ(a.k, b.k);
    // A pole is moved inside by the step before sampling.
    FACTORS f = at(eqc.get(), 0, 90);
    ASSERT_EQ(last, 0);
    EXPECT_NEAR(f.k, 1 / sin(1e-5), 1e-3);
    EXPECT_NEAR(f.h, 1, 1e-9);
    struct Bad {
        double lon, lat;
        int code;
    } bad[] = {{0, 91, VORN_ERR_LATLON_LIMITS}, {600, 0, VORN_ERR_LATLON_LIMITS}, {NAN, 0, VORN_ERR_LATLON_LIMITS}};
    for (const Bad &c : bad) {
        f = at(merc.get(), c.lon, c.lat);
        EXPECT_EQ(last, 1);
        EXPECT_EQ(err(), c.code);
    }
    // A forward that declines a sample fails the call with the projection's own code.
    Obj tm = make("+vorn=tmerc +R=1");
    f = at(tm.get(), 90, 0);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(err(), VORN_ERR_LATLON_LIMITS);
}

}  // namespace
