// Every registered projection: it sets up from a sensible definition, maps a grid of points, and
// where it has an inverse, brings each point back. A family joins by adding its file of rows to
// tests/all_projections/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "vorn4/definitions.h"
#include "vorn4/tools.h"
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include "support/objects.h"

namespace {

// A property the projection claims, checked through its scale factors at every grid point: this
// finds wrong coefficients that a round trip cannot see. Equidistant here means true scale along
// the meridians (h = 1), the sense the gallery page states.
enum Property { ANY, CONFORMAL, EQUAL_AREA, EQUIDISTANT };

struct Case {
    const char *id;
    const char *def;   // full definition, with the "+vorn=<id>"
    double lon_c;      // grid centre, degrees
    double lat_c;
    double lon_half;   // grid half-widths, degrees
    double lat_half;
    double tol;        // round trip, radians (longitude scaled by cos(latitude)); 0: no inverse
    Property property = ANY;
};

// Conformal: h = k, and the meridian and parallel meet at right angles (omega below the floor that
// the numerical derivatives allow: b is the square root of h^2 + k^2 - 2s, which cancels to
// rounding, about 2 sqrt(2.2e-16); a mirrored map, s < 0, has |s| = hk instead). Equal-area:
// |s - 1| small. The relative tolerance grows as 1 / cos(phi) towards the poles, where the
// derivatives' sampling error does; points of a scale beyond 1e3 (next to a singular point, or
// with samples straddling an interruption) say nothing about the formulas and are skipped.
constexpr double kScaleTol = 1e-8;
constexpr double kOmegaFloor = 5e-8;
constexpr double kLargestScale = 1e3;

void has_its_property(const Case *c, VORN P, LP lp) {
    if (c->property == ANY) return;
    FACTORS f{};
    ASSERT_EQ(vorn_factors(lp, P, 0, &f), 0) << "error " << vorn_ctx_get_errno(P->ctx);
    if (f.h > kLargestScale || f.k > kLargestScale) return;
    const double tol = kScaleTol * (1.0 + 1.0 / std::max(cos(lp.phi), 1e-3));
    if (c->property == CONFORMAL) {
        EXPECT_NEAR(f.h / f.k, 1.0, tol) << "h " << f.h << " k " << f.k;
        // omega amplifies any mismatch between analytic scales (a projection's own factors) and
        // the numerical areal scale to its square root, so those and mirrored maps compare |s| = hk.
        if (f.s > 0 && !(f.code & VORN_FACTORS_HK)) {
            EXPECT_LT(f.omega, kOmegaFloor);
        } else {
            EXPECT_NEAR(fabs(f.s) / (f.h * f.k), 1.0, tol);
        }
    } else if (c->property == EQUAL_AREA) {
        EXPECT_NEAR(f.s, 1.0, tol);
    } else {
        EXPECT_NEAR(f.h, 1.0, tol);
    }
}

// One file of rows per family under tests/all_projections/, gathered by the build.
const Case kCases[] = {
#include "all_projection_cases.inc"
};

// Every row of an id: one per separate code path (sphere and ellipsoid, each aspect or form).
std::vector<const Case *> find_cases(const char *id) {
    std::vector<const Case *> rows;
    for (const Case &c : kCases)
        if (std::strcmp(c.id, id) == 0) rows.push_back(&c);
    return rows;
}

std::vector<std::string> registered_ids() {
    std::vector<std::string> ids;
    for (const VORN_LIST *row = vorn_get_list_ref(); row->id; ++row) ids.push_back(row->id);
    return ids;
}

class EveryProjection : public ::testing::TestWithParam<std::string> {};

void sets_up_maps_and_inverts(const Case *c) {
    SCOPED_TRACE(c->def);
    vorn_test::Context ctx(vorn_ctx_alloc());
    vorn_test::Object P(vorn_init_plus_ctx(ctx.get(), c->def));
    ASSERT_TRUE(P) << c->def << ": error " << vorn_ctx_get_errno(ctx.get());
    const VORN_LIST *row = vorn_test::registry_row(c->id);
    ASSERT_NE(row, nullptr) << c->id;
    EXPECT_EQ(P->descr, *row->descr);
    // A projection of three coordinates only is walked at a height, which must come back too.
    const bool three_d = !P->fwd && P->fwd3d;
    const bool has_inverse = three_d ? P->inv3d != nullptr : P->inv != nullptr;
    EXPECT_EQ(c->tol == 0, !has_inverse) << "inverse presence does not match the table";
    const double height = 1234.5;

    const int n = 9;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double lon = c->lon_c + c->lon_half * (2.0 * i / (n - 1) - 1);
            const double lat = c->lat_c + c->lat_half * (2.0 * j / (n - 1) - 1);
            SCOPED_TRACE(std::to_string(lon) + " " + std::to_string(lat));
            const LP lp = {lon * DEG_TO_RAD, lat * DEG_TO_RAD};
            XY xy;
            double z = 0;
            if (three_d) {
                const XYZ r = vorn_fwd3d(LPZ{lp.lam, lp.phi, height}, P.get());
                xy = XY{r.x, r.y};
                z = r.z;
                ASSERT_TRUE(std::isfinite(z)) << "error " << vorn_ctx_get_errno(ctx.get());
            } else {
                xy = vorn_fwd(lp, P.get());
            }
            ASSERT_TRUE(std::isfinite(xy.x) && std::isfinite(xy.y)) << "error " << vorn_ctx_get_errno(ctx.get());
            ASSERT_EQ(vorn_ctx_get_errno(ctx.get()), 0);
            if (!three_d) has_its_property(c, P.get(), lp);
            LP back;
            if (three_d) {
                const LPZ r = vorn_inv3d(XYZ{xy.x, xy.y, z}, P.get());
                back = LP{r.lam, r.phi};
                if (has_inverse) {
                    EXPECT_NEAR(r.z, height, c->tol * P->a);
                }
            } else {
                back = vorn_inv(xy, P.get());
            }
            if (!has_inverse) {
                EXPECT_EQ(back.lam, HUGE_VAL);
                EXPECT_EQ(vorn_ctx_get_errno(ctx.get()), 0);
                continue;
            }
            ASSERT_EQ(vorn_ctx_get_errno(ctx.get()), 0);
            const double dlam = remainder(back.lam - lp.lam, M_TWOPI);
            // At a pole every longitude is the same point.
            if (fabs(lat) < 90) {
                EXPECT_NEAR(dlam * cos(lp.phi), 0.0, c->tol);
            }
            EXPECT_NEAR(back.phi, lp.phi, c->tol);
        }
}

TEST_P(EveryProjection, SetsUpMapsAndInverts) {
    const std::vector<const Case *> rows = find_cases(GetParam().c_str());
    ASSERT_FALSE(rows.empty()) << "no definition for registered projection '" << GetParam()
                               << "' in tests/all_projections/";
    for (const Case *c : rows) sets_up_maps_and_inverts(c);
}

INSTANTIATE_TEST_SUITE_P(Registry, EveryProjection, ::testing::ValuesIn(registered_ids()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

TEST(EveryProjectionTable, NamesOnlyRegisteredIds) {
    const std::vector<std::string> ids = registered_ids();
    for (const Case &c : kCases) {
        bool found = false;
        for (const std::string &id : ids) found = found || id == c.id;
        EXPECT_TRUE(found) << "table row for unregistered id '" << c.id << "'";
        EXPECT_EQ(std::string(c.def).find(std::string("+vorn=") + c.id + " "), 0u) << c.def;
    }
}

}  // namespace
