// Tessellated projections: HEALPix and rHEALPix cells against the sphere's and the ellipsoid's
// areas, their outlines, the cube's edges and its constant area scale, the icosahedron's layout,
// cell outputs and failures.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "vorn4/definitions.h"
#include "vorn4/tools.h"
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include "support/objects.h"

namespace {

using Obj = vorn_test::Object;

double rad(double deg) { return deg * DEG_TO_RAD; }

using vorn_test::ulps;

class Tessellated : public vorn_test::ContextTest {};

// Area of the quadrilateral through the forward images of a cell's corners (shoelace).
double mapped_area(VORN P, double lon1, double lat1, double lon2, double lat2) {
    const LP c[4] = {{rad(lon1), rad(lat1)}, {rad(lon2), rad(lat1)}, {rad(lon2), rad(lat2)}, {rad(lon1), rad(lat2)}};
    XY p[4];
    for (int i = 0; i < 4; ++i) p[i] = vorn_fwd(c[i], P);
    double s = 0;
    for (int i = 0; i < 4; ++i) s += p[i].x * p[(i + 1) % 4].y - p[(i + 1) % 4].x * p[i].y;
    return fabs(s) / 2;
}

// Authalic q(phi) of the textbook, (1 - e^2) (sin/(1 - e^2 sin^2) - atanh(e sin)/e); 2 sin on the sphere.
double authalic_q(double phi, double e) {
    const double s = sin(phi);
    if (e == 0) return 2 * s;
    return (1 - e * e) * (s / (1 - e * e * s * s) + atanh(e * s) / e);
}

// Meridians are straight in the caps and the band, parallels horizontal: a cell inside one cap
// triangle or the band maps to a trapezoid, whose area is 3 pi / 8 of the cell's on the sphere of
// equal area (on the ellipsoid: a^2/2 dlam dq).
TEST_F(Tessellated, HealpixCellsKeepTheirArea) {
    const double a = 6378137, f = 1 / 298.257223563, e = sqrt(f * (2 - f));
    const struct {
        const char *def;
        double radius, e;
    } figures[] = {
        {"+vorn=healpix +R=1", 1, 0},
        {"+vorn=healpix +ellps=WGS84", a, e},
        {"+vorn=rhealpix +R=1 +north_square=2 +south_square=1", 1, 0},
        {"+vorn=rhealpix +ellps=WGS84 +north_square=3", a, e},
    };
    // Cells of the band, of each cap triangle on both sides of its central meridian, and up to
    // the poles.
    const double cells[][4] = {{-170, -40, -150, 10}, {10, 20, 40, 41}, {-170, 45, -140, 80}, {-130, 50, -95, 70}, {0, 60, 44, 90}, {95, -90, 135, -50}, {140, -75, 179, -42}, {-80, -80, -50, -45}};
    for (const auto &fig : figures) {
        SCOPED_TRACE(fig.def);
        Obj P = make(fig.def);
        ASSERT_TRUE(P);
        for (const auto &c : cells) {
            SCOPED_TRACE(std::to_string(c[0]) + " " + std::to_string(c[1]));
            const double cell = fig.radius * fig.radius / 2 * rad(c[2] - c[0]) * (authalic_q(rad(c[3]), fig.e) - authalic_q(rad(c[1]), fig.e));
            EXPECT_NEAR(mapped_area(P.get(), c[0], c[1], c[2], c[3]) / cell, 3 * M_PI / 8, 1e-12);
        }
        EXPECT_EQ(err(), 0);
    }
}

TEST_F(Tessellated, HealpixSpecialPoints) {
    Obj P = make("+vorn=healpix +R=1");
    ASSERT_TRUE(P);
    const struct {
        double lon, lat, x, y;
    } rows[] = {
        {-170, 90, -3 * M_FORTPI, M_HALFPI},
        {-60, 90, -M_FORTPI, M_HALFPI},
        {10, -90, M_FORTPI, -M_HALFPI},
        {100, 90, 3 * M_FORTPI, M_HALFPI},
        {180, 90, 3 * M_FORTPI, M_HALFPI},
        // The band's edge, where both laws give y = pi/4.
        {30, asin(2. / 3) / DEG_TO_RAD, rad(30), M_FORTPI},
        {0, 30, 0, 3 * M_PI / 8 * 0.5},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(std::to_string(r.lon) + " " + std::to_string(r.lat));
        const XY xy = vorn_fwd(LP{rad(r.lon), rad(r.lat)}, P.get());
        EXPECT_NEAR(xy.x, r.x, 1e-15);
        EXPECT_NEAR(xy.y, r.y, 1e-15);
    }
    // A cap apex, and points of the image's edge, are inside; the rest of the plane is not.
    LP lp = vorn_inv(XY{-3 * M_FORTPI, M_HALFPI}, P.get());
    EXPECT_EQ(lp.lam, -M_PI);
    EXPECT_EQ(lp.phi, M_HALFPI);
    lp = vorn_inv(XY{M_PI, 0}, P.get());
    EXPECT_EQ(err(), 0);
    EXPECT_NEAR(fabs(lp.lam), M_PI, 1e-15);
    const XY outside[] = {{-4, 0}, {4, 0}, {0, 1.6}, {-M_HALFPI, 1.0}, {M_HALFPI, -1.0}, {1, -2}};
    for (const XY &xy : outside) {
        lp = vorn_inv(xy, P.get());
        EXPECT_EQ(lp.lam, HUGE_VAL) << xy.x << " " << xy.y;
        EXPECT_EQ(err(), VORN_ERR_INVALID_XY);
    }
    // Next to a cap's edge the outline decides to within its rounding.
    const double x = M_FORTPI + 0.3, edge = M_HALFPI - 0.3;
    for (const double dy : {-1e-11, -1e-13, 1e-13, 1e-11}) {
        lp = vorn_inv(XY{x, edge + dy}, P.get());
        EXPECT_EQ(lp.lam == HUGE_VAL, dy > 0) << dy;
        EXPECT_EQ(err(), dy > 0 ? VORN_ERR_INVALID_XY : 0) << dy;
    }
    // On the ellipsoid the map is drawn on the sphere of equal area: the pole lies pi/2 of its
    // radius from the equator.
    Obj E = make("+vorn=healpix +ellps=WGS84");
    ASSERT_TRUE(E);
    const double f = 1 / 298.257223563, e = sqrt(f * (2 - f));
    EXPECT_NEAR(vorn_fwd(LP{0.1, M_HALFPI}, E.get()).y, M_HALFPI * 6378137 * sqrt(authalic_q(M_HALFPI, e) / 2), 1e-8);
}

// The scale factors are relative to the figure: the areal scale is 3 pi / 8 everywhere, and in the
// band x is the equal-area sphere's radius times the longitude, so k = R_q / (N cos phi).
TEST_F(Tessellated, HealpixScaleFactorsAreTheEllipsoids) {
    const double f = 1 / 298.257223563, es = f * (2 - f), rq = sqrt(authalic_q(M_HALFPI, sqrt(es)) / 2);
    const struct {
        const char *def;
        double es, rq;
    } figures[] = {
        {"+vorn=healpix +R=1", 0, 1},
        {"+vorn=healpix +ellps=WGS84", es, rq},
        {"+vorn=rhealpix +R=1 +north_square=2 +south_square=1", 0, 1},
        {"+vorn=rhealpix +ellps=WGS84 +north_square=3", es, rq},
    };
    for (const auto &fig : figures) {
        SCOPED_TRACE(fig.def);
        Obj P = make(fig.def);
        ASSERT_TRUE(P);
        for (double lon : {-160.0, -110.0, -20.0, 30.0, 125.0})
            for (double lat : {-75.0, -50.0, -10.0, 0.0, 25.0, 40.0, 60.0, 80.0}) {
                SCOPED_TRACE(std::to_string(lon) + " " + std::to_string(lat));
                FACTORS fac{};
                ASSERT_EQ(vorn_factors(LP{rad(lon), rad(lat)}, P.get(), 0, &fac), 0);
                EXPECT_NEAR(fac.s, 3 * M_PI / 8, 1e-8);
                if (fabs(lat) < 40) {
                    const double sp = sin(rad(lat));
                    EXPECT_NEAR(fac.k, fig.rq * sqrt(1 - fig.es * sp * sp) / cos(rad(lat)), 1e-9);
                }
            }
        EXPECT_EQ(err(), 0);
    }
}

TEST_F(Tessellated, RhealpixFoldsTheCapsIntoSquares) {
    Obj P = make("+vorn=rhealpix +R=1 +north_square=2 +south_square=1");
    ASSERT_TRUE(P);
    for (double lon = -180; lon <= 180; lon += 15)
        for (double lat = -90; lat <= 90; lat += 7.5) {
            SCOPED_TRACE(std::to_string(lon) + " " + std::to_string(lat));
            const XY xy = vorn_fwd(LP{rad(lon), rad(lat)}, P.get());
            const LP back = vorn_inv(xy, P.get());
            ASSERT_EQ(err(), 0);
            if (fabs(lat) < 90) {
                EXPECT_NEAR(remainder(back.lam - rad(lon), M_TWOPI) * cos(rad(lat)), 0, 1e-14);
            }
            EXPECT_NEAR(back.phi, rad(lat), 1e-14);
            const double e = 1e-14;
            if (xy.y > M_FORTPI + e) {
                EXPECT_GE(xy.x, -e);  // north square in column 2: x from 0 to pi/2
                EXPECT_LE(xy.x, M_HALFPI + e);
                EXPECT_LE(xy.y, 3 * M_FORTPI + e);
            } else if (xy.y < -M_FORTPI - e) {
                EXPECT_GE(xy.x, -M_HALFPI - e);  // south square in column 1
                EXPECT_LE(xy.x, e);
                EXPECT_GE(xy.y, -3 * M_FORTPI - e);
            }
        }
    // The poles are the squares' centres.
    EXPECT_NEAR(vorn_fwd(LP{1, M_HALFPI}, P.get()).x, M_FORTPI, 1e-15);
    EXPECT_NEAR(vorn_fwd(LP{1, -M_HALFPI}, P.get()).x, -M_FORTPI, 1e-15);
    // Where HEALPix has a cap triangle rHEALPix has nothing.
    for (const XY &xy : {XY{-3 * M_FORTPI, 1.2}, XY{2.5, -1.2}, XY{0.5, 2.4}}) {
        const LP lp = vorn_inv(xy, P.get());
        EXPECT_EQ(lp.phi, HUGE_VAL) << xy.x << " " << xy.y;
        EXPECT_EQ(err(), VORN_ERR_INVALID_XY);
    }
}

TEST_F(Tessellated, SetupFailures) {
    const struct {
        const char *def;
        int code;
    } cases[] = {
        {"+vorn=rhealpix +R=1 +north_square=4", VORN_ERR_AXIS},
        {"+vorn=rhealpix +R=1 +north_square=-1", VORN_ERR_AXIS},
        {"+vorn=rhealpix +R=1 +south_square=4", VORN_ERR_AXIS},
        {"+vorn=rhealpix +R=1 +north_square=3 +south_square=3", 0},
        {"+vorn=isea +R=1 +mode=foo", VORN_ERR_ELLIPSOID_REQUIRED},
        {"+vorn=isea +R=1 +orient=foo", VORN_ERR_ELLIPSOID_REQUIRED},
        {"+vorn=isea +R=1 +orient=pole +mode=dd", 0},
        {"+vorn=isea +R=1 +mode=hex +aperture=4 +resolution=60", VORN_ERR_ELLIPSOID_REQUIRED},  // cells beyond int
        {"+vorn=isea +R=1 +mode=di +aperture=3 +resolution=-2", VORN_ERR_ELLIPSOID_REQUIRED},   // no cell
        {"+vorn=isea +R=1 +mode=plane +aperture=4 +resolution=60", 0},                          // no cells are used
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        Obj P = make(c.def);
        EXPECT_EQ(P != nullptr, c.code == 0);
        EXPECT_EQ(err(), c.code);
    }
}

// Partial derivatives by five-point differences at steps h and h/2, combined (Richardson) to
// an error of order h^6, so the rounding of the differences (about 1e-13) is what is left.
double area_scale(VORN P, double lam, double phi) {
    auto d = [&](double h, double dl, double dp) {
        const XY a = vorn_fwd(LP{lam + 2 * h * dl, phi + 2 * h * dp}, P), b = vorn_fwd(LP{lam + h * dl, phi + h * dp}, P);
        const XY c = vorn_fwd(LP{lam - h * dl, phi - h * dp}, P), e = vorn_fwd(LP{lam - 2 * h * dl, phi - 2 * h * dp}, P);
        return XY{(-a.x + 8 * b.x - 8 * c.x + e.x) / (12 * h), (-a.y + 8 * b.y - 8 * c.y + e.y) / (12 * h)};
    };
    auto rich = [&](double dl, double dp) {
        const double h = 2e-3;
        const XY big = d(h, dl, dp), small = d(h / 2, dl, dp);
        return XY{(16 * small.x - big.x) / 15, (16 * small.y - big.y) / 15};
    };
    const XY l = rich(1, 0), p = rich(0, 1);
    return fabs(l.x * p.y - p.x * l.y) / cos(phi);
}

// The cube's face (the square |x|, |y| <= 1) holds a sixth of the sphere: area scale 6 / pi.
TEST_F(Tessellated, CubeFacesAreEqualArea) {
    for (const char *def : {"+vorn=qsc +R=1", "+vorn=qsc +R=1 +lat_0=90", "+vorn=qsc +R=1 +lat_0=-90 +lon_0=30",
                            "+vorn=qsc +R=1 +lon_0=-136"}) {
        SCOPED_TRACE(def);
        Obj P = make(def);
        ASSERT_TRUE(P);
        const double lon0 = P->lam0 / DEG_TO_RAD, lat0 = P->phi0 / DEG_TO_RAD;
        // Points inside the four areas of the face, away from their borders.
        const double offsets[][2] = {{20, 5}, {-7, 25}, {-30, -9}, {8, -33}, {25, 18}};
        for (const auto &o : offsets) {
            double lon = lon0 + o[0], lat = lat0 + o[1];
            if (fabs(lat0) == 90) lon = o[0] * 4, lat = lat0 > 0 ? 90 - fabs(o[1]) - 20 : -90 + fabs(o[1]) + 20;
            SCOPED_TRACE(std::to_string(lon) + " " + std::to_string(lat));
            EXPECT_NEAR(area_scale(P.get(), rad(lon), rad(lat)) * M_PI / 6, 1, 1e-12);
        }
        EXPECT_EQ(err(), 0);
    }
}

using Reference = vorn_test::SpherePosition;  // x, y: unit sphere
// From tests/tools/centre_ref.py: the defining formulas at 60 digits (the face turns and acos as they stand), at offsets of
// 1e-9 to 1 degree from the centre, along the axes and at ordinary points.
const Reference kCubeCentre[] = {
    {"+vorn=qsc +R=1", 1e-9, 1e-9, 2.6846462591012270032e-11, 2.6846462591012270032e-11},
    {"+vorn=qsc +R=1", 1e-7, 1e-7, 2.6846462591012266019e-9, 2.6846462591012266052e-9},
    {"+vorn=qsc +R=1", 1e-5, 1e-5, 2.6846462591011894572e-7, 2.6846462591012224632e-7},
    {"+vorn=qsc +R=1", 1e-3, 1e-3, 2.6846462587279612514e-5, 2.6846462590580219262e-5},
    {"+vorn=qsc +R=1", 1, 1, 2.6842729934139821495e-2, 2.6846030540881136106e-2},
    {"+vorn=qsc +R=1", 1e-3, 1e-7, 2.280382566662485998e-5, 2.5512228842167812216e-9},
    {"+vorn=qsc +R=1", -1e-5, -1e-7, -2.2804277640723408484e-7, -2.5512397390283522771e-9},
    {"+vorn=qsc +R=1", 30, 20, 7.0816486937546085866e-1, 5.410682215310520771e-1},
    {"+vorn=qsc +R=1", -20, -35, -4.4180104258487726048e-1, -8.332354086903859199e-1},
    {"+vorn=qsc +R=1 +lat_0=90", 100, 89.999999999, 2.2595408975531280277e-11, 4.4392113472060916274e-12},
    {"+vorn=qsc +R=1 +lat_0=90", -30, 89.99999, -1.3013733564541507117e-7, -2.100075690935472186e-7},
    {"+vorn=qsc +R=1 +lat_0=90", 170, 89.9, 4.4391749735477124911e-4, 2.2595223835058635784e-3},
    {"+vorn=qsc +R=1 +lat_0=90", -100, 60, -6.7014003145205486029e-1, 1.3165918948670240394e-1},
    {"+vorn=qsc +R=1 +lat_0=-90", 100, -89.999999999, 2.2595408975531280277e-11, -4.4392113472060916274e-12},
    {"+vorn=qsc +R=1 +lat_0=-90", -30, -89.99999, -1.3013733564541507117e-7, 2.100075690935472186e-7},
    {"+vorn=qsc +R=1 +lat_0=-90", 170, -89.9, 4.4391749735477124911e-4, -2.2595223835058635784e-3},
    {"+vorn=qsc +R=1 +lat_0=-90", -100, -60, -6.7014003145205486029e-1, -1.3165918948670240394e-1},
    {"+vorn=qsc +R=1 +lon_0=90", 90 + 1e-9, 1e-9, 2.6846551643297702985e-11, 2.6846452858118006584e-11},
    {"+vorn=qsc +R=1 +lon_0=90", 90 + 1e-7, 1e-7, 2.6846461968185563411e-9, 2.6846462433894135201e-9},
    {"+vorn=qsc +R=1 +lon_0=90", 90 + 1e-5, -1e-5, 2.6846462593694983546e-7, -2.6846462590719136632e-7},
    {"+vorn=qsc +R=1 +lon_0=90", 90 - 1e-3, 1e-3, -2.6846462587204065675e-5, 2.6846462590561161347e-5},
    {"+vorn=qsc +R=1 +lon_0=90", 90 - 30, 20, -7.0816486937546098201e-1, 5.4106822153105207944e-1},
};

// Near the centre the formulas subtract nearly equal numbers or take acos of a number near 1;
// the results keep their relative accuracy all the way in, and inverses return the point.
TEST_F(Tessellated, PositionsNearTheCentreKeepTheirDigits) {
    vorn_test::expect_positions_within_ulps(ctx.get(), kCubeCentre, sizeof kCubeCentre / sizeof kCubeCentre[0]);
}

TEST_F(Tessellated, CubeEdgesAndCorners) {
    const double corner = asin(1 / sqrt(3.0)) / DEG_TO_RAD;  // latitude of the cube's corners
    const struct {
        const char *def;
        double lon, lat, x, y;
    } rows[] = {
        {"+vorn=qsc +R=1", 0, 0, 0, 0},
        {"+vorn=qsc +R=1", 45, 0, 1, 0},
        {"+vorn=qsc +R=1", -45, 0, -1, 0},
        {"+vorn=qsc +R=1", 0, 45, 0, 1},
        {"+vorn=qsc +R=1", 45, corner, 1, 1},
        {"+vorn=qsc +R=1", -45, -corner, -1, -1},
        {"+vorn=qsc +R=1 +lon_0=100", 100, 0, 0, 0},
        {"+vorn=qsc +R=1 +lon_0=100", 145, 0, 1, 0},
        {"+vorn=qsc +R=1 +lon_0=-136", -136, 0, 0, 0},
        {"+vorn=qsc +R=1 +lat_0=90", 0, 90, 0, 0},
        {"+vorn=qsc +R=1 +lat_0=90", 90, 45, 1, 0},
        {"+vorn=qsc +R=1 +lat_0=90", 0, 45, 0, -1},
        {"+vorn=qsc +R=1 +lat_0=90", 45, corner, 1, -1},
        {"+vorn=qsc +R=1 +lat_0=-90", 0, -90, 0, 0},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.def) + " " + std::to_string(r.lon) + " " + std::to_string(r.lat));
        Obj P = make(r.def);
        ASSERT_TRUE(P);
        const XY xy = vorn_fwd(LP{rad(r.lon), rad(r.lat)}, P.get());
        EXPECT_NEAR(xy.x, r.x, 1e-14);
        EXPECT_NEAR(xy.y, r.y, 1e-14);
        const LP back = vorn_inv(xy, P.get());
        EXPECT_EQ(err(), 0);
        if (fabs(r.lat) < 90) {
            EXPECT_NEAR(remainder(back.lam - rad(r.lon), M_TWOPI), 0, 1e-14);
        }
        EXPECT_NEAR(back.phi, rad(r.lat), 1e-14);
    }
    // On the diagonals between the face's areas both neighbours give the same point.
    for (const char *def : {"+vorn=qsc +R=1", "+vorn=qsc +R=1 +lat_0=90", "+vorn=qsc +R=1 +lon_0=-136"}) {
        Obj Q = make(def);
        ASSERT_TRUE(Q);
        for (const XY d : {XY{0.6, 0.6}, XY{-0.6, 0.6}, XY{-0.6, -0.6}, XY{0.6, -0.6}}) {
            const LP on = vorn_inv(d, Q.get());
            const LP a = vorn_inv(XY{d.x * (1 + 1e-12), d.y}, Q.get());
            const LP b = vorn_inv(XY{d.x, d.y * (1 + 1e-12)}, Q.get());
            EXPECT_NEAR(remainder(a.lam - on.lam, M_TWOPI), 0, 1e-11) << def << " " << d.x << " " << d.y;
            EXPECT_NEAR(remainder(b.lam - on.lam, M_TWOPI), 0, 1e-11) << def << " " << d.x << " " << d.y;
            EXPECT_NEAR(a.phi, on.phi, 1e-11);
            EXPECT_NEAR(b.phi, on.phi, 1e-11);
        }
    }
    // The outline of the image is the antipode of the face centre, which the whole of it inverts
    // to; past it (the corners off the net, once taken to the antipode as well) is no point.
    Obj P = make("+vorn=qsc +R=1");
    ASSERT_TRUE(P);
    const XY rim = vorn_fwd(LP{M_PI, 0}, P.get());
    LP lp = vorn_inv(rim, P.get());
    EXPECT_NEAR(fabs(lp.lam), M_PI, 1e-12);
    EXPECT_NEAR(lp.phi, 0, 1e-12);
    for (const XY off : {XY{3, 0.5}, XY{rim.x * (1 + 1e-9), 0}, XY{2.5, 2.5}, XY{-2.5, 2.5}, XY{1e6, -1e6}}) {
        lp = vorn_inv(off, P.get());
        EXPECT_EQ(lp.lam, HUGE_VAL) << off.x << " " << off.y;
        EXPECT_EQ(err(), VORN_ERR_INVALID_XY);
    }
}

// On the ellipsoid the face is laid on the geocentric latitude.
TEST_F(Tessellated, CubeOnTheEllipsoidUsesGeocentricLatitude) {
    Obj E = make("+vorn=qsc +ellps=WGS84"), S = make("+vorn=qsc +a=6378137 +b=6378137");
    ASSERT_TRUE(E && S);
    const double f = 1 / 298.257223563;
    for (double lat : {-40.0, 10.0, 44.0}) {
        const double geoc = atan((1 - f) * (1 - f) * tan(rad(lat)));
        const XY e = vorn_fwd(LP{rad(20), rad(lat)}, E.get());
        const XY s = vorn_fwd(LP{rad(20), geoc}, S.get());
        EXPECT_NEAR(e.x, s.x, 1e-6);
        EXPECT_NEAR(e.y, s.y, 1e-6);
    }
}

// With the pole orientation the icosahedron's frame is the geographic one, so the triangle
// centres map to the centres of the plane layout: five triangles a row, the rows at
// +-0.8693 and +-0.1739, the southern rows shifted by half a triangle.
TEST_F(Tessellated, IcosahedronLayout) {
    Obj P = make("+vorn=isea +R=1 +orient=pole");
    ASSERT_TRUE(P);
    const double lat[4] = {0.9184381870218677, 0.18871053072122404, -0.18871053072122404, -0.9184381870218677};
    const double y[4] = {0.869338676773814, 0.1738677353547628, -0.1738677353547628, -0.869338676773814};
    const double step = 2 * 0.6615845383 * 0.9103832815309029;
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 5; ++k) {
            const double lon = row < 2 ? -144 + 72 * k : -108 + 72 * k;
            const XY xy = vorn_fwd(LP{rad(lon), lat[row]}, P.get());
            EXPECT_NEAR(xy.x, step * (k - 2) + (row >= 2 ? step / 2 : 0), 1e-12) << row << " " << k;
            EXPECT_NEAR(xy.y, y[row], 1e-12) << row << " " << k;
        }
    EXPECT_EQ(err(), 0);
    // Equal-area: a face of the layout (edge 2 * 0.66158 * 0.91038) holds a twentieth of the
    // sphere, so the area scale is 1 to the digits of the layout's constant.
    const double face = sqrt(3.0) / 4 * step * step;
    EXPECT_NEAR(face * 20 / (4 * M_PI), 1, 2e-9);
    for (const auto &pt : {LP{0.3, 1.0}, LP{-2.0, 0.25}, LP{1.0, -0.3}, LP{2.9, -1.1}}) {
        EXPECT_NEAR(area_scale(P.get(), pt.lam, pt.phi), 1, 2e-9) << pt.lam << " " << pt.phi;
    }
}

TEST_F(Tessellated, IcosahedronCellOutputs) {
    Obj di = make("+vorn=isea +R=1 +mode=di +aperture=4 +resolution=3");
    Obj hex = make("+vorn=isea +R=1 +mode=hex +aperture=4 +resolution=3");
    Obj dd = make("+vorn=isea +R=1 +mode=dd");
    Obj odd = make("+vorn=isea +R=1 +mode=di +aperture=3 +resolution=5");
    ASSERT_TRUE(di && hex && dd && odd);
    for (double lon = -180; lon <= 180; lon += 20)
        for (double lat = -90; lat <= 90; lat += 10) {
            SCOPED_TRACE(std::to_string(lon) + " " + std::to_string(lat));
            const LP lp = {rad(lon), rad(lat)};
            const XY c = vorn_fwd(lp, di.get()), h = vorn_fwd(lp, hex.get());
            // Cells are integers within a quad of side 4^(3/2) = 8; the hexagon form packs the quad
            // (0 to 11) into x.
            EXPECT_EQ(c.x, floor(c.x));
            EXPECT_EQ(c.y, floor(c.y));
            EXPECT_GE(c.x, 0);
            EXPECT_LE(c.x, 8);
            EXPECT_GE(c.y, 0);
            EXPECT_LE(c.y, 8);
            const double quad = h.x - 16 * c.x;
            EXPECT_GE(quad, 0);
            EXPECT_LE(quad, 11);
            EXPECT_EQ(h.y, c.y);
            // The quad's own coordinates lie in its rhombus of unit side.
            const XY q = vorn_fwd(lp, dd.get());
            EXPECT_GT(q.y, -1e-9);
            EXPECT_LT(q.y, 0.8660254037844387 + 1e-9);
            // Aperture 3 at an odd resolution counts on the rotated lattice: up to 2 (2^5 + 1) / 2.
            const XY o = vorn_fwd(lp, odd.get());
            EXPECT_GE(o.x, 0);
            EXPECT_LE(o.x, 33);
            EXPECT_EQ(o.x, floor(o.x));
        }
    // With the pole orientation the poles are vertices, single cells of their own quads 0 and 11.
    Obj polar = make("+vorn=isea +R=1 +mode=hex +aperture=4 +resolution=3 +orient=pole");
    ASSERT_TRUE(polar);
    EXPECT_EQ(vorn_fwd(LP{0.3, M_HALFPI}, polar.get()).x, 0);
    EXPECT_EQ(vorn_fwd(LP{0.3, -M_HALFPI}, polar.get()).x, 11);
    EXPECT_EQ(err(), 0);
}

// A NaN that reaches the point function (the frame rejects NaN, but not every caller goes
// through it) escapes every triangle: the point fails with a code and the process goes on.
TEST_F(Tessellated, IcosahedronWithoutTriangleFailsThePoint) {
    Obj P = make("+vorn=isea +R=1");
    ASSERT_TRUE(P);
    const XY xy = P->fwd(LP{std::nan(""), 0.3}, P.get());
    EXPECT_EQ(xy.x, HUGE_VAL);
    EXPECT_EQ(err(), VORN_ERR_TOLERANCE);
}

TEST(Registry, DescriptionTexts) {
    vorn_test::expect_description_texts({
        {"healpix", "HEALPix\n\tSph., Ellps."},
        {"rhealpix", "rHEALPix\n\tSph., Ellps.\n\tnorth_square= south_square="},
        {"qsc", "Quadrilateralized Spherical Cube\n\tAzi, Sph."},
        {"isea", "Icosahedral Snyder Equal Area\n\tSph"},
    });
}

}  // namespace
