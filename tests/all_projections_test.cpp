// Every registered projection: it sets up from a sensible definition, maps a grid of points, and
// where it has an inverse, brings each point back. A family joins by adding its file of rows to
// tests/all_projections/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "vorn4/definitions.h"
#include "vorn4/tools.h"
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include "support/hostile_input.h"
#include "support/objects.h"

namespace {

// A property the projection claims, checked through its scale factors at every grid point: this
// finds wrong coefficients that a round trip cannot see. Equidistant here means true scale along
// the meridians (h = 1), the sense the gallery page states. The properties of an id come from its
// registry row; a row names only one its aspect adds.
enum Property { ANY,
                CONFORMAL,
                EQUAL_AREA,
                EQUIDISTANT };

// How a map treats the plane beyond the image of the globe: a bounded map has an edge there; a
// periodic one repeats along its own equator (normal, transverse or oblique), a point one period
// on being the same point of the globe again.
enum Extent { BOUNDED,
              PERIODIC };

struct Case {
    const char *id;
    const char *def;  // full definition, with the "+vorn=<id>"
    double lon_c;     // grid centre, degrees
    double lat_c;
    double lon_half;  // grid half-widths, degrees
    double lat_half;
    double tol;  // round trip, radians (longitude scaled by cos(latitude)); 0: no inverse
    Property property = ANY;
    Extent extent = BOUNDED;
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

void has_property(Property property, VORN P, LP lp) {
    if (property == ANY) return;
    FACTORS f{};
    ASSERT_EQ(vorn_factors(lp, P, 0, &f), 0) << "error " << vorn_ctx_get_errno(P->ctx);
    if (f.h > kLargestScale || f.k > kLargestScale) return;
    const double tol = kScaleTol * (1.0 + 1.0 / std::max(cos(lp.phi), 1e-3));
    if (property == CONFORMAL) {
        EXPECT_NEAR(f.h / f.k, 1.0, tol) << "h " << f.h << " k " << f.k;
        // omega amplifies any mismatch between analytic scales (a projection's own factors) and
        // the numerical areal scale to its square root, so those and mirrored maps compare |s| = hk.
        if (f.s > 0 && !(f.code & VORN_FACTORS_HK)) {
            EXPECT_LT(f.omega, kOmegaFloor);
        } else {
            EXPECT_NEAR(fabs(f.s) / (f.h * f.k), 1.0, tol);
        }
    } else if (property == EQUAL_AREA) {
        EXPECT_NEAR(f.s, 1.0, tol);
    } else {
        EXPECT_NEAR(f.h, 1.0, tol);
    }
}

// The properties the registry states for the id, and what the row's aspect adds to them (the
// polar azimuthal equidistant is equidistant along its meridians as well).
void has_its_properties(const Case *c, VORN P, LP lp) {
    const VORN_PROJECTION_FACTS *facts = vorn_get_projection_facts(c->id);
    ASSERT_NE(facts, nullptr);
    const struct {
        int bit;
        Property check;
    } checks[] = {{VORN_PROP_CONFORMAL, CONFORMAL}, {VORN_PROP_EQUAL_AREA, EQUAL_AREA}, {VORN_PROP_EQUIDISTANT, EQUIDISTANT}};
    for (const auto &k : checks)
        if ((facts->properties & k.bit) || c->property == k.check) has_property(k.check, P, lp);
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
            if (!three_d) has_its_properties(c, P.get(), lp);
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

// Off the image. A planar point either fails with a code or is the image of the point the inverse gives: forward(inverse(p)) = p
// to the inverse's accuracy. Points are sampled on rays from the image's centre out to far beyond
// it; each change between a refused and an accepted stretch of a ray is bisected to the edge and
// probed on both sides of it, so thin slivers the inverse wrongly accepts are met as well.
enum Verdict { REFUSED,
               ROUND_TRIP,
               WRONG };

struct OffImage {
    const Case *c;
    VORN P;
    XY mid;  // centre of the walk, the object's units
    int wrong = 0;
    std::string report;
};

// How far (unit earth) the forward moves from `at` when lp moves by d radians along a meridian or
// a parallel, each way that stays on the globe and on this side of the seam: the reach, in the
// plane, of the inverse's accuracy. At a point the forward spreads over a line (a flat pole, the
// edge of a map whose antipode is its outline) the reach is that spread.
double reach_of(VORN P, LP lp, XY at, double d) {
    const double lam = remainder(lp.lam - P->lam0, M_TWOPI);
    double r = 0;
    for (int k = 0; k < 4; ++k) {
        const double s = k % 2 ? -d : d;
        const LP q = k < 2 ? LP{lp.lam + s, lp.phi} : LP{lp.lam, lp.phi + s};
        if (k < 2 && fabs(lam + s) > M_PI) continue;
        if (k >= 2 && fabs(q.phi) > M_HALFPI) continue;
        const XY b = vorn_fwd(q, P);
        if (std::isfinite(b.x) && std::isfinite(b.y)) r = std::max(r, hypot(b.x - at.x, b.y - at.y) / P->a);
    }
    return r;
}

// Whether xy lies on the outline that a point the forward refuses, and only that point, spreads
// to (an azimuthal map's antipode, which has every azimuth): the forward takes the points within
// the inverse's accuracy of lp on all sides, and xy is no further from their images than they
// lie from one another.
bool on_a_singular_outline(const OffImage &w, LP lp, XY xy) {
    VORN P = w.P;
    const double d = std::max(16 * w.c->tol, 1e-9), lam = remainder(lp.lam - P->lam0, M_TWOPI);
    std::vector<XY> images;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) {
            const LP q{lp.lam + i * d, lp.phi + j * d};
            if ((i == 0 && j == 0) || fabs(lam + i * d) > M_PI || fabs(q.phi) > M_HALFPI) continue;
            const XY b = vorn_fwd(q, P);
            if (std::isfinite(b.x) && std::isfinite(b.y)) images.push_back(b);
        }
    if (images.size() < 2) return false;
    double spread = 0, nearest = HUGE_VAL;
    for (const XY &a : images) {
        nearest = std::min(nearest, hypot(a.x - xy.x, a.y - xy.y));
        for (const XY &b : images) spread = std::max(spread, hypot(a.x - b.x, a.y - b.y));
    }
    return nearest <= spread;
}

// The codes of a refused point: -15 beyond the image and -20 for an iteration that cannot finish,
// as the projections give them, and the backstops beneath them: the frame's -14 for a latitude
// beyond a pole, -19 from the guarded arcsine and arccosine, -17 and -18 from the shared latitude
// iterations.
bool refusal_code(int code) {
    switch (code) {
    case VORN_ERR_INVALID_XY:
    case VORN_ERR_TOLERANCE:
    case VORN_ERR_LATLON_LIMITS:
    case VORN_ERR_ASIN_ACOS_RANGE:
    case VORN_ERR_INV_MLFN_DIVERGED:
    case VORN_ERR_INV_PHI2_DIVERGED:
        return true;
    default:
        return false;
    }
}

// What is left of the step v from a point to its forward's image once the periods it spans are
// taken off (unit earth): a periodic map's forward brings the walk's centre moved by a whole
// number of periods back onto the centre, so the step that brings the centre moved by v back is
// those periods, measured where the map is well conditioned. For a period, the rest is the
// point's own round-trip error.
double beyond_periods(const OffImage &w, XY v) {
    const XY c = vorn_fwd(vorn_inv(XY{w.mid.x + v.x, w.mid.y + v.y}, w.P), w.P);
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return HUGE_VAL;
    return hypot(c.x - w.mid.x, c.y - w.mid.y) / w.P->a;
}

// Distance (unit earth) from xy to the nearer image of the seam's point at latitude phi.
double seam_residual(const OffImage &w, XY xy, double phi) {
    VORN P = w.P;
    const int over = P->over;
    P->over = 1;
    double r = HUGE_VAL;
    for (double side : {-M_PI, M_PI}) {
        const XY b = vorn_fwd(LP{P->lam0 + side, phi}, P);
        if (std::isfinite(b.x) && std::isfinite(b.y)) r = std::min(r, hypot(b.x - xy.x, b.y - xy.y) / P->a);
    }
    P->over = over;
    return r;
}

Verdict judge(OffImage &w, XY xy) {
    VORN P = w.P;
    const LP lp = vorn_inv(xy, P);
    const int code = vorn_ctx_get_errno(P->ctx);
    std::string why;
    XY back{HUGE_VAL, HUGE_VAL};
    if (lp.lam == HUGE_VAL || lp.phi == HUGE_VAL) {
        if (refusal_code(code)) return REFUSED;
        why = "refused with code " + std::to_string(code);
    } else if (!std::isfinite(lp.lam) || !std::isfinite(lp.phi) || code != 0) {
        why = "no number, code " + std::to_string(code);
    } else {
        back = vorn_fwd(lp, P);
        if (!std::isfinite(back.x) || !std::isfinite(back.y)) {
            if (on_a_singular_outline(w, lp, xy)) return ROUND_TRIP;
            why = "its forward refuses the inverse's point, code " + std::to_string(vorn_ctx_get_errno(P->ctx));
        } else {
            double r = hypot(back.x - xy.x, back.y - xy.y) / P->a;
            // A periodic map's inverse takes a point and the same point a period on alike.
            if (w.c->extent == PERIODIC) r = std::min(r, beyond_periods(w, XY{xy.x - back.x, xy.y - back.y}));
            // The seam (180 degrees from the central meridian) has an image on either side.
            if (fabs(remainder(lp.lam - P->lam0, M_TWOPI)) > M_PI - 1e-9) r = std::min(r, seam_residual(w, xy, lp.phi));
            // The forward's own rounding on the coordinate's magnitude, then the inverse's
            // accuracy carried to the plane by the forward. The walk looks for points put in the
            // wrong place, so no row is held to better than 1e-9 here: accuracy within the image
            // is the grid walk's, at each row's own tolerance.
            const double floor = 1e-12 * (1 + hypot(xy.x, xy.y) / P->a);
            const double angle = std::max(16 * w.c->tol, 1e-9);
            // Twice the reach: xy may lie on the far side of a spread as well as on this one.
            if (r <= floor || r <= 2 * reach_of(P, lp, back, angle) + floor) return ROUND_TRIP;
            why = "forward of the inverse is " + std::to_string(r) + " away";
        }
    }
    if (w.wrong++ < 6) {
        char line[400];
        snprintf(line, sizeof line, "  (%.17g, %.17g) -> (%.17g, %.17g) deg -> (%.17g, %.17g): %s\n", xy.x, xy.y,
                 lp.lam * RAD_TO_DEG, lp.phi * RAD_TO_DEG, back.x, back.y, why.c_str());
        w.report += line;
    }
    return WRONG;
}

void walks_off_the_image(const Case *c) {
    SCOPED_TRACE(c->def);
    vorn_test::Context ctx(vorn_ctx_alloc());
    vorn_test::Object P(vorn_init_plus_ctx(ctx.get(), c->def));
    ASSERT_TRUE(P) << "error " << vorn_ctx_get_errno(ctx.get());
    OffImage w{c, P.get(), vorn_fwd(LP{c->lon_c * DEG_TO_RAD, c->lat_c * DEG_TO_RAD}, P.get()), 0, {}};

    // The image of the row's grid: its box gives the centre and the scale of the walk, and the
    // grid's own edge, sampled densely, must invert (an edge test must not refuse the edge).
    double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
    const int n = 129;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const bool edge = i == 0 || j == 0 || i == n - 1 || j == n - 1;
            if (!edge && (i % 8 || j % 8)) continue;
            const double lon = c->lon_c + c->lon_half * (2.0 * i / (n - 1) - 1);
            const double lat = c->lat_c + c->lat_half * (2.0 * j / (n - 1) - 1);
            const XY xy = vorn_fwd(LP{lon * DEG_TO_RAD, lat * DEG_TO_RAD}, P.get());
            if (!std::isfinite(xy.x) || !std::isfinite(xy.y)) continue;
            x0 = std::min(x0, xy.x), x1 = std::max(x1, xy.x), y0 = std::min(y0, xy.y), y1 = std::max(y1, xy.y);
            if (edge) {
                EXPECT_NE(judge(w, xy), REFUSED) << "edge point " << lon << " " << lat << " refused, code "
                                                 << vorn_ctx_get_errno(ctx.get());
            }
        }
    ASSERT_LT(x0, x1);
    const XY mid{(x0 + x1) / 2, (y0 + y1) / 2};
    const double reach = std::max(x1 - x0, y1 - y0);
    w.mid = mid;

    const int rays = 144, steps = 96;
    for (int k = 0; k < rays; ++k) {
        // Half the rays on the axes' multiples of 5 degrees (pole lines, the equator's ends), half
        // between them.
        const double t = (k / 2) * (M_PI / 36) + (k % 2) * 0.0367;
        const double ux = cos(t), uy = sin(t);
        auto at = [&](double r) { return XY{mid.x + r * ux, mid.y + r * uy}; };
        double r_prev = 0;
        Verdict v_prev = judge(w, at(0));
        for (int s = 1; s <= steps; ++s) {
            const double r = reach * 1.5 * s / steps;
            const Verdict v = judge(w, at(r));
            if (v != WRONG && v_prev != WRONG && v != v_prev) {
                double lo = r_prev, hi = r;
                for (int b = 0; b < 60 && hi - lo > 1e-15 * hi; ++b) {
                    const double m = (lo + hi) / 2;
                    const Verdict vm = judge(w, at(m));
                    if (vm == WRONG) break;
                    (vm == v_prev ? lo : hi) = m;
                }
                for (double f = 1e-14; f < 1e-2; f *= 100) {
                    judge(w, at(lo * (1 - f)));
                    judge(w, at(hi * (1 + f)));
                }
            }
            r_prev = r;
            v_prev = v;
        }
        for (double far = 2; far < 1e7; far *= 10) judge(w, at(reach * far));
    }
    EXPECT_EQ(w.wrong, 0) << w.wrong << " points off the image came back as points, for example\n"
                          << w.report;
}

// Ids whose inverses still give points for some coordinates off their image: each leaves this
// list with the mend that brings it through the walk.
const char *const kNotYetOffImageSound[] = {
    "hammer", "healpix", "labrd", "leac", "nzmg", "ob_tran", "oea", "poly", "qsc", "rhealpix", "rouss", "vandg"};

TEST_P(EveryProjection, OffTheImageFailsOrRoundTrips) {
    for (const char *id : kNotYetOffImageSound)
        if (GetParam() == id) GTEST_SKIP() << "inverse not yet sound off the image";
    for (const Case *c : find_cases(GetParam().c_str())) {
        vorn_test::Object probe(vorn_init_plus(c->def));
        if (c->tol > 0 && probe && probe->inv) walks_off_the_image(c);
    }
}

// At the poles and antimeridians, non-finite and far beyond the image, every definition of every id
// gives a point without a code or a failure with one.
TEST_P(EveryProjection, EdgeInputGivesAPointOrACode) {
    for (const Case *c : find_cases(GetParam().c_str())) {
        SCOPED_TRACE(c->def);
        vorn_test::Context ctx(vorn_ctx_alloc());
        vorn_test::Object P(vorn_init_plus_ctx(ctx.get(), c->def));
        // Without a two-dimensional operation the frame declines every point, without a code.
        if (!P || !P->fwd) continue;
        vorn_test::expect_value_or_code(ctx.get(), P.get(), vorn_test::edge_lps(),
                                        P->inv ? vorn_test::edge_xys() : std::vector<XY>{});
    }
}

// A value for a declared key the walk's rows do not give, which still sets the projection up.
std::string test_value(const VORN_PARAMETER &row) {
    switch (row.kind) {
    case VORN_KIND_BOOLEAN: return "";
    case VORN_KIND_TEXT: return row.defval ? row.defval : "1";
    case VORN_KIND_INTEGER: return row.defval ? row.defval : "1";
    default: return row.defval ? row.defval : "10";
    }
}

bool declared(const VORN_PARAMETER *table, const std::string &key) {
    for (; table && table->key; ++table)
        if (key == table->key) return true;
    return false;
}

// Every key an id declares is read by its set-up (given or not, in some definition of its rows or
// of its rows with that key added), and every key its set-up reads is declared, by the id, by an
// inner object or as a general key: the table and the set-up cannot drift apart.
TEST_P(EveryProjection, ReadsExactlyTheKeysItDeclares) {
    const VORN_PARAMETER *own = vorn_get_params_ref(GetParam().c_str());
    ASSERT_NE(own, nullptr);
    const VORN_PARAMETER *general = vorn_get_general_params_ref();
    unsigned long long read = 0;
    auto try_definition = [&](const std::string &def) {
        vorn_test::Context ctx(vorn_ctx_alloc());
        vorn_test::Object P(vorn_init_plus_ctx(ctx.get(), def.c_str()));
        if (!P) return;
        EXPECT_EQ(P->declared, own);
        read |= P->declared_read;
        for (const paralist *t = P->params; t; t = t->next) {
            const std::string key = std::string(t->param).substr(0, std::string(t->param).find('='));
            if (!t->used) continue;
            EXPECT_TRUE(declared(own, key) || declared(P->inner_declared, key) || declared(general, key))
                << "'" << key << "' is read and not declared, in " << def;
        }
    };
    for (const Case *c : find_cases(GetParam().c_str())) {
        try_definition(c->def);
        for (int i = 0; own[i].key; ++i) {
            if (read & (1ULL << i)) continue;
            const std::string value = test_value(own[i]);
            try_definition(std::string(c->def) + " +" + own[i].key + (value.empty() ? "" : "=" + value));
        }
    }
    for (int i = 0; own[i].key; ++i) EXPECT_TRUE(read & (1ULL << i)) << "'" << own[i].key << "' is declared and never read";
}

// The example definition with its earth figure replaced by figure.
std::string with_figure(const std::string &example, const std::string &figure) {
    static const char *const keys[] = {"ellps", "R", "a", "b", "rf", "f", "e", "es", "datum"};
    std::string out;
    size_t pos = 0;
    while (pos < example.size()) {
        size_t end = example.find(' ', pos);
        if (end == std::string::npos) end = example.size();
        const std::string token = example.substr(pos, end - pos);
        const std::string key = token.substr(1, token.find('=') - 1);
        bool figure_key = false;
        for (const char *k : keys) figure_key = figure_key || key == k;
        if (!figure_key) out += (out.empty() ? "" : " ") + token;
        pos = end + 1;
    }
    return out + " " + figure;
}

// The registry's facts of an id are what its set-up does: its example sets up, it sets up on a
// sphere and keeps an ellipsoid exactly when it says so, and it has an inverse and a 3D form
// exactly when it says so.
TEST_P(EveryProjection, HasTheFormsItsRegistryRowStates) {
    const VORN_PROJECTION_FACTS *facts = vorn_get_projection_facts(GetParam().c_str());
    ASSERT_NE(facts, nullptr);
    EXPECT_EQ(facts->id, GetParam());
    EXPECT_EQ(facts->params, vorn_get_params_ref(GetParam().c_str()));
    EXPECT_NE(vorn_family_name(facts->family), nullptr);
    EXPECT_EQ(std::string(facts->example).find("+vorn=" + GetParam() + " "), 0u) << facts->example;
    vorn_test::Context ctx(vorn_ctx_alloc());
    vorn_test::Object example(vorn_init_plus_ctx(ctx.get(), facts->example));
    ASSERT_TRUE(example) << facts->example << ": error " << vorn_ctx_get_errno(ctx.get());
    EXPECT_EQ(vorn_get_warning_count(example.get()), 0) << vorn_get_warning(example.get(), 0);
    const struct {
        const char *figure;
        int form;
    } figures[] = {{"+R=6371000", VORN_FORM_SPHERE}, {"+ellps=WGS84", VORN_FORM_ELLIPSOID}};
    for (const auto &f : figures) {
        const std::string def = with_figure(facts->example, f.figure);
        SCOPED_TRACE(def);
        vorn_test::Object P(vorn_init_plus_ctx(ctx.get(), def.c_str()));
        const bool kept = P && (f.form == VORN_FORM_SPHERE || P->es != 0.0);
        EXPECT_EQ(kept, (facts->forms & f.form) != 0) << vorn_form_name(f.form) << ", error " << vorn_ctx_get_errno(ctx.get());
        if (!P) continue;
        EXPECT_EQ(P->inv != nullptr || P->inv3d != nullptr, (facts->forms & VORN_FORM_INVERSE) != 0) << "inverse";
        EXPECT_EQ(P->fwd3d != nullptr, (facts->forms & VORN_FORM_3D) != 0) << "3D form";
    }
}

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
