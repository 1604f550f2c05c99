// Latitude functions and series against high-precision references, closed forms and round trips.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>

#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"
#include "geomath/vorn_geomath_private.h"

#include "support/objects.h"

namespace {

// One row ties a latitude to its four reference values. Rows are brace-initialised by position, so
// the field order here has to match the table columns. deg stays an integer so that it prints
// cleanly in SCOPED_TRACE and can be compared exactly; rad() converts it for the calls.
struct LatitudeRef {
    int deg;
    double arc, psi, q, beta;
};

// WGS84, a = 1, from tests/tools/geomath_ref.py: latitude (degrees), meridian arc,
// isometric latitude, authalic q and authalic latitude (radians).
const LatitudeRef kLatRef[] = {
    {-60, -1.04326276144437031334, -1.31115066178427172813, -1.72624064062582154752, -1.04525649321536473528},
    {0, 0.0, 0.0, 0.0, 0.0},
    {10, 0.173382107225726292037, 0.174263284537824198185, 0.345017854010789655772, 0.173768437807228715601},
    {30, 0.5205459522020901879, 0.545957085181553518088, 0.994415552854551707668, 0.521661408370140454843},
    {45, 0.781567466797552876436, 0.876634653434598924554, 1.40789038772544476087, 0.783158956118022688703},
    {60, 1.04326276144437031334, 1.31115066178427172813, 1.72624064062582154752, 1.04525649321536473528},
    {80, 1.39306193516020008874, 2.42963905286507942199, 1.96494804829447858834, 1.39549617481497213592},
    {89, 1.55065215193692499266, 4.73464040830057599876, 1.99522442552914391089, 1.55326473806926194833},
    {90, 1.56816414092590403934, HUGE_VAL, 1.99553108750283679138, 1.57079632679489661923},
};

// Each constant is built from the one above it, so their order matters. The eccentricity squared
// is about 0.00669438 and the eccentricity about 0.0818192. The library calls differ in which they
// take: vorn_enfn, vorn_mdist_ini and vorn_authset get kEs, while vorn_tsfn, vorn_phi2, vorn_qsfn
// and vorn_gauss_ini get kE.
const double kF = 1 / 298.257223563;
const double kEs = kF * (2 - kF);
const double kE = std::sqrt(kEs);

double rad(int deg) { return deg * DEG_TO_RAD; }

// Releases setup blocks through the library's own deallocator, even when a failed ASSERT returns
// from the test early. Taking void * lets one deleter serve both typed and untyped blocks.
struct Dealloc {
    void operator()(void *p) const { vorn_dealloc(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Dealloc>;

class GeomathTest : public vorn_test::ContextTest {};

struct ConformalRef {
    double deg;
    double psi[3];
};

// From tests/tools/conformal_ref.py: the latitude (a double, degrees through DEG_TO_RAD
// rounding), its isometric latitude on three figures: WGS84, n = 0.0029999 (within the series' limit)
// and n = 0.01 (Newton's method).
const ConformalRef kConformalRef[] = {
    {0, 0.0, 0.0, 0.0},
    {1e-300, 1.73364535477357038971e-302, 1.72451109125386499998e-302, 1.67689167716855443956e-302},
    {1e-9, 1.73364535477357064461e-11, 1.72451109125386525354e-11, 1.67689167716855468612e-11},
    {0.3, 0.0052009601470966918959, 0.00517355747708456000216, 0.0050306998208215920008},
    {10, 0.17426328453782418821, 0.173354318404160145139, 0.16861407920627570558},
    {-33.5, -0.617465217991936364526, -0.614571152900480137717, -0.59943334479602413164},
    {45, 0.876634653434598881402, 0.87292244103573039578, 0.853463261544635452868},
    {60, 1.31115066178427149884, 1.30659703877229368197, 1.28266055199149419604},
    {80, 2.42963905286507896657, 2.42445372489935921229, 2.39712892860826458903},
    {89, 4.73464040830057111557, 4.72937490401632643603, 4.70161820483736327097},
    {89.999999, 18.5501753303038300531, 18.5449090138679504667, 18.517147937446246549},
    {-89.9999999999, -27.7605142216226181547, -27.7552479051867385674, -27.7274868287650346454},
};

// Squared eccentricity of third flattening n.
double es_of_n(double n) {
    const double f = 2 * n / (1 + n);
    return f * (2 - f);
}

TEST_F(GeomathTest, MeridianArcMatchesQuadrature) {
    Owned<double> en(vorn_enfn(kEs));
    Owned<void> md(vorn_mdist_ini(kEs));
    ASSERT_TRUE(en && md);
    for (const auto &r : kLatRef) {
        SCOPED_TRACE(r.deg);
        const double phi = rad(r.deg), s = sin(phi), c = cos(phi);
        // The five-term series is truncated after es^4: a few 1e-12 of the radius, 0.02 mm.
        EXPECT_NEAR(vorn_mlfn(phi, s, c, en.get()), r.arc, 4e-12);
        // The adaptive series runs until its terms vanish in double precision.
        EXPECT_NEAR(vorn_mdist(phi, s, c, md.get()), r.arc, 4e-16);
        // Inverting the function's own output cancels the truncation error of the forward series,
        // so this measures only the inverse. The next check starts from the reference arc instead
        // and so tests absolute accuracy.
        EXPECT_NEAR(vorn_inv_mlfn(ctx.get(), vorn_mlfn(phi, s, c, en.get()), kEs, en.get()), phi, 1e-11);
        EXPECT_NEAR(vorn_inv_mdist(ctx.get(), r.arc, md.get()), phi, 2e-15);
        // Odd in phi.
        EXPECT_EQ(vorn_mlfn(-phi, -s, c, en.get()), -vorn_mlfn(phi, s, c, en.get()));
    }
    EXPECT_EQ(err(), 0);
}

TEST_F(GeomathTest, MeridianArcOnTheSphere) {
    Owned<double> en(vorn_enfn(0.0));
    ASSERT_TRUE(en);
    // With zero eccentricity the arc equals the latitude: a leading coefficient of 1 and zeros
    // elsewhere leave phi unchanged, which is why the checks below can demand exact equality.
    const double expect[5] = {1, 0, 0, 0, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(en.get()[i], expect[i]);
    Owned<void> md(vorn_mdist_ini(0.0));
    ASSERT_TRUE(md);
    const auto *m = static_cast<const MDIST *>(md.get());
    EXPECT_EQ(m->nb, 0);
    EXPECT_EQ(m->E, 1.0);
    EXPECT_EQ(m->b[0], 0.0);
    for (double phi : {-1.2, 0.0, 0.4, 1.5707963267948966}) {
        EXPECT_EQ(vorn_mlfn(phi, sin(phi), cos(phi), en.get()), phi);
        EXPECT_EQ(vorn_mdist(phi, sin(phi), cos(phi), md.get()), phi);
        // One Newton step is exact on the sphere.
        EXPECT_EQ(vorn_inv_mlfn(ctx.get(), phi, 0.0, en.get()), phi);
    }
    EXPECT_EQ(err(), 0);
}

TEST_F(GeomathTest, InverseMeridianArcReportsNonConvergence) {
    Owned<double> en(vorn_enfn(kEs));
    Owned<void> md(vorn_mdist_ini(kEs));
    // Comparisons with NaN are false, so a test for a small enough step cannot succeed. The
    // returned value is ignored; only the error code matters.
    vorn_inv_mlfn(ctx.get(), NAN, kEs, en.get());
    EXPECT_EQ(err(), VORN_ERR_INV_MLFN_DIVERGED);
    // Without this reset the second expectation would pass on the code left by the first call.
    vorn_ctx_set_errno(ctx.get(), 0);
    vorn_inv_mdist(ctx.get(), NAN, md.get());
    EXPECT_EQ(err(), VORN_ERR_INV_MLFN_DIVERGED);
}

TEST_F(GeomathTest, IsometricLatitudeAndInverse) {
    for (const auto &r : kLatRef) {
        SCOPED_TRACE(r.deg);
        const double phi = rad(r.deg);
        const double ts = vorn_tsfn(phi, sin(phi), kE);
        // At the pole psi is infinite, so taking the logarithm would compare infinities. The
        // function value itself, exp(-psi), is compared with zero instead.
        if (r.deg == 90) {
            EXPECT_NEAR(ts, 0.0, 1e-16);
        } else {
            EXPECT_NEAR(-log(ts), r.psi, 2e-15 * (1 + fabs(r.psi)));
        }
        // Iteration stops once a step is below 1e-10; the steps shrink by about es each time.
        EXPECT_NEAR(vorn_phi2(ctx.get(), exp(-r.psi), kE), phi, 1e-12);
        // The spherical form the projections use for tan(pi/4 + phi/2).
        EXPECT_NEAR(vorn_tsfn(-phi, 0.0, 0.0), tan(M_FORTPI + 0.5 * phi), 1e-15 * tan(M_FORTPI + 0.5 * phi));
    }
    // An argument of 1 means psi = 0, the equator, and 0 means infinite psi, the pole. Both must
    // come out exactly.
    EXPECT_EQ(vorn_phi2(ctx.get(), 1.0, kE), 0.0);
    EXPECT_EQ(vorn_phi2(ctx.get(), 0.0, kE), M_HALFPI);
    EXPECT_EQ(err(), 0);
}

// The closed forms of the conformal latitude: the isometric latitude from one sine and cosine, its
// inverse by the order-6 series up to its limit of the third flattening and by Newton's method beyond.
TEST(ConformalLatitude, ClosedFormsMatchReferences) {
    const double es[3] = {kEs, es_of_n(0.0029999), es_of_n(0.01)};
    for (int f = 0; f < 3; ++f) {
        vorn_conformal cf;
        vorn_conformal_fill(es[f], &cf);
        EXPECT_EQ(cf.series, f < 2);
        for (const ConformalRef &r : kConformalRef) {
            SCOPED_TRACE(testing::Message() << "figure " << f << ", " << r.deg << " deg");
            const double phi = r.deg * DEG_TO_RAD, psi = r.psi[f];
            EXPECT_NEAR(vorn_isometric_lat(sin(phi), cos(phi), cf.e), psi, 5e-16 * std::max(1., fabs(psi)));
            const double tol = fabs(phi) < 1e-3 ? 1e-15 * fabs(phi) : 1e-15;
            EXPECT_NEAR(vorn_phi_of_psi(psi, &cf), phi, tol);
            EXPECT_NEAR(vorn_phi_of_ts(exp(-psi), &cf), phi, std::max(tol, 2e-16));
            EXPECT_NEAR(-log(vorn_ts_of(sin(phi), cos(phi), cf.e)), psi, 5e-16 * std::max(1., fabs(psi)));
        }
        // The poles and the values beyond them.
        EXPECT_EQ(vorn_phi_of_ts(0., &cf), M_HALFPI);
        EXPECT_EQ(vorn_phi_of_ts(HUGE_VAL, &cf), -M_HALFPI);
        EXPECT_EQ(vorn_phi_of_psi(-HUGE_VAL, &cf), -M_HALFPI);
        EXPECT_EQ(vorn_phi_of_ts(1., &cf), 0.);
        EXPECT_TRUE(std::isnan(vorn_phi_of_ts(NAN, &cf)));
        EXPECT_TRUE(std::isnan(vorn_phi_of_psi(NAN, &cf)));
    }
    // The series' limit is inclusive.
    vorn_conformal cf;
    vorn_conformal_fill(es_of_n(VORN_CONFORMAL_N_MAX * (1 + 1e-9)), &cf);
    EXPECT_EQ(cf.series, 0);
}

// The authalic latitude's order-6 series against the 50-digit authalic latitudes of kLatRef.
TEST(AuthalicLatitude, SeriesMatchesReferences) {
    double c[VORN_CONFORMAL_ORDER];
    ASSERT_TRUE(vorn_authalic_fill(kEs, c));
    for (const auto &r : kLatRef) {
        SCOPED_TRACE(r.deg);
        EXPECT_NEAR(vorn_phi_of_authalic(r.beta, sin(r.beta), c), rad(r.deg), 4e-16);
    }
    EXPECT_FALSE(vorn_authalic_fill(es_of_n(0.0041), c));
}

TEST_F(GeomathTest, Phi2ReportsNonConvergenceAndKeepsEstimate) {
    // With e = 0.9 the fixed point iteration contracts too slowly for 15 steps.
    const double phi = vorn_phi2(ctx.get(), 0.5, 0.9);
    EXPECT_EQ(err(), VORN_ERR_INV_PHI2_DIVERGED);
    EXPECT_NEAR(phi, 1.2569, 1e-2);
    // A NaN correction stops the loop without a code.
    vorn_ctx_set_errno(ctx.get(), 0);
    // Unlike the inverse arc functions, NaN input leaves the error code at 0, so a caller has to
    // look at the result as well.
    EXPECT_TRUE(std::isnan(vorn_phi2(ctx.get(), NAN, kE)));
    EXPECT_EQ(err(), 0);
}

TEST_F(GeomathTest, AuthalicFunctionAndLatitude) {
    Owned<double> apa(vorn_authset(kEs));
    ASSERT_TRUE(apa);
    const double one_es = 1 - kEs;
    for (const auto &r : kLatRef) {
        SCOPED_TRACE(r.deg);
        const double phi = rad(r.deg);
        EXPECT_NEAR(vorn_qsfn(sin(phi), kE, one_es), r.q, 1e-15);
        // The series stops at es^3; what is left is of order es^4, below 3e-10 rad here.
        EXPECT_NEAR(vorn_authlat(r.beta, apa.get()), phi, 3e-10);
    }
    for (double phi : {-1.0, 0.3, 1.5707963267948966}) {
        EXPECT_EQ(vorn_qsfn(sin(phi), 0.0, 1.0), 2 * sin(phi));
        // Here the eccentricity squared is 2.5e-15, which would still shift the ellipsoidal result
        // by more than double rounding. Exact equality therefore requires such a tiny eccentricity
        // to be handled as a sphere.
        EXPECT_EQ(vorn_qsfn(sin(phi), 5e-8, 1.0 - 25e-16), 2 * sin(phi));
    }
}

TEST_F(GeomathTest, GaussianSphereIsConformalAndInvertible) {
    for (double phi0 : {-0.7, 0.0, 0.3, 0.85, 1.3}) {
        SCOPED_TRACE(phi0);
        double chi = 0, rc = 0;
        Owned<void> g(vorn_gauss_ini(kE, phi0, &chi, &rc));
        ASSERT_TRUE(g);
        const double s0 = sin(phi0);
        // The expected radius is the geometric mean of the meridian and prime vertical radii of
        // curvature at phi0.
        EXPECT_NEAR(rc, sqrt(1 - kEs) / (1 - kEs * s0 * s0), 1e-15);
        LP o = {0.0, phi0};
        EXPECT_NEAR(vorn_gauss(ctx.get(), o, g.get()).phi, chi, 1e-15);
        const double C = static_cast<const GAUSS *>(g.get())->C;
        // Scales along the meridian and the parallel, by central differences: equal everywhere
        // (conformal), and 1 at the origin on a sphere of radius rc.
        for (double phi : {phi0 - 0.2, phi0, phi0 + 0.1}) {
            // Keeps the sample points away from the pole, where cos(phi) in the parallel scale
            // approaches zero.
            if (fabs(phi) > 1.5) continue;
            const double h = 1e-5, s = sin(phi), w = 1 - kEs * s * s;
            LP a = {0.0, phi - h}, b = {0.0, phi + h}, p = {0.0, phi};
            // The central difference has an error of order h squared, about 1e-10, hence the
            // looser 1e-9 tolerance on the ratio below.
            const double dchi = (vorn_gauss(ctx.get(), b, g.get()).phi - vorn_gauss(ctx.get(), a, g.get()).phi) / (2 * h);
            // Sphere distance per radian over ellipsoid distance per radian: the divisor is the
            // meridian radius of curvature. The next line does the same with the radius of the
            // parallel, where C is the factor applied to longitude.
            const double k_meridian = rc * dchi / ((1 - kEs) / (w * sqrt(w)));
            const double k_parallel = rc * C * cos(vorn_gauss(ctx.get(), p, g.get()).phi) / (cos(phi) / sqrt(w));
            EXPECT_NEAR(k_meridian / k_parallel, 1.0, 1e-9);
            // Exact comparison works because the middle sample is a plain copy of phi0.
            if (phi == phi0) {
                EXPECT_NEAR(k_parallel, 1.0, 1e-12);
            }
        }
        for (double lam : {-0.5, 0.0, 0.2})
            for (double phi : {-1.2, -0.1, 0.0, 0.6, 1.4}) {
                LP lp = {lam, phi};
                LP back = vorn_inv_gauss(ctx.get(), vorn_gauss(ctx.get(), lp, g.get()), g.get());
                EXPECT_NEAR(back.lam, lam, 1e-15);
                EXPECT_NEAR(back.phi, phi, 1e-14);
            }
    }
    EXPECT_EQ(err(), 0);
}

TEST_F(GeomathTest, InverseGaussReportsNonConvergence) {
    // Null output pointers are passed on purpose: the setup must work for a caller that wants
    // neither chi nor rc.
    Owned<void> g(vorn_gauss_ini(kE, 0.5, nullptr, nullptr));
    LP bad = {0.1, NAN};
    vorn_inv_gauss(ctx.get(), bad, g.get());
    EXPECT_EQ(err(), VORN_ERR_INV_MLFN_DIVERGED);
}

TEST(ComplexPolynomial, MatchesDirectEvaluation) {
    const COMPLEX C[] = {{1.5, -0.25}, {0.75, 2.0}, {-1.0, 0.5}, {0.125, -0.375}, {2.0, 1.0}};
    const COMPLEX zs[] = {{0.3, -0.7}, {-1.1, 0.4}, {0.0, 0.0}, {2.0, 0.0}};
    for (int n = 0; n <= 4; ++n)
        for (const COMPLEX &z : zs) {
            SCOPED_TRACE(n);
            std::complex<double> zz(z.r, z.i), value = 0, der = 0, pw = 1;
            // The polynomial has no constant term: coefficient k multiplies z to the power k + 1,
            // and n is the index of the last coefficient, not the count. For n = 0 and z = 2 the
            // value is 2 * (1.5 - 0.25i) = 3 - 0.5i and the derivative is 1.5 - 0.25i.
            for (int k = 0; k <= n; ++k) {
                const std::complex<double> c(C[k].r, C[k].i);
                // The derivative must be updated before pw is multiplied, while pw still holds z
                // to the power k.
                der += double(k + 1) * c * pw;
                pw *= zz;
                value += c * pw;
            }
            const COMPLEX v1 = vorn_zpoly1(z, C, n);
            COMPLEX d;
            const COMPLEX v2 = vorn_zpolyd1(z, C, n, &d);
            // The tolerance grows with the size of the result, with 1 added so that it stays
            // usable at z = 0, where the value is zero.
            const double tol = 1e-14 * (1 + std::abs(value));
            EXPECT_NEAR(v1.r, value.real(), tol);
            EXPECT_NEAR(v1.i, value.imag(), tol);
            EXPECT_NEAR(v2.r, value.real(), tol);
            EXPECT_NEAR(v2.i, value.imag(), tol);
            EXPECT_NEAR(d.r, der.real(), 1e-14 * (1 + std::abs(der)));
            EXPECT_NEAR(d.i, der.imag(), 1e-14 * (1 + std::abs(der)));
        }
    // No coefficients at all: the empty polynomial, not a read before the array.
    COMPLEX d = {7, 7};
    const COMPLEX z = {1, 1};
    // The derivative was preset to 7, so reading 0 from it afterwards proves that the call wrote
    // it even with nothing to sum.
    const COMPLEX v = vorn_zpolyd1(z, C, -1, &d);
    EXPECT_EQ(v.r, 0.0);
    EXPECT_EQ(d.i, 0.0);
    EXPECT_EQ(vorn_zpoly1(z, C, -1).r, 0.0);
}

}  // namespace

// The authalic q on WGS84 against 50-digit values (tests/tools/qsfn_ref.py) at the doubles sin(phi)
// of latitudes from 1e-7 degrees to the pole: within two units in the last place of q throughout,
// where the logarithm of a ratio near 1 lost up to 1e-15 absolute near the equator.
TEST(Geomath, AuthalicQAgainstReferences) {
    const double es = 0.0066943799901413165, e = sqrt(es);
    const double rows[][2] = {
        {1.7453292519943295e-09, 3.4672907095471407776e-9},
        {1.7453292519057202e-05, 0.000034672907093758221372},
        {0.008726535498373935, 0.017336239399433294954},
        {0.17364817766693033, 0.34501785401078962085},
        {0.7071067811865475, 1.407890387725444636},
        {0.984807753012208, 1.9649480482944785101},
        {0.9999999998476913, 1.9955310871961663811},
    };
    for (const auto &r : rows) {
        const double q = vorn_qsfn(r[0], e, 1 - es);
        EXPECT_LE(fabs(q - r[1]), 2 * (nextafter(r[1], 2 * r[1]) - r[1])) << r[0];
    }
}
