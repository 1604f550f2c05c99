// The lat/long pseudo-projections: the frame does all the work, these only undo the radius.
#include "core/vorn_internal.h"

namespace {
// Divides by the radius where inverse multiplies by it, so the two cancel: with a = 6378137 an
// angle of 1 rad becomes about 1.568e-7 and comes back as 1. Neither checks a range or fails a
// point.
XY forward(LP lp, VORN P) {
    XY xy;
    xy.x = lp.lam / P->a;
    xy.y = lp.phi / P->a;
    return xy;
}

LP inverse(XY xy, VORN P) {
    LP lp;
    lp.phi = xy.y * P->a;
    lp.lam = xy.x * P->a;
    return lp;
}

// Shared by the four names below, so a change here alters them all. It leaves es alone, unlike the
// sphere-only projections, since the ellipsoid is a supported form.
VORN latlong_setup(VORN P) {
    P->is_latlong = 1;
    // Clears any false origin already set on P, since the coordinates here are angles.
    P->x0 = 0.0;
    P->y0 = 0.0;
    P->fwd = forward;
    P->inv = inverse;
    return P;
}
}  // namespace

VORN_PARAMS(lonlat) = {{}};
VORN_FACTS(lonlat, VORN_FAMILY_GEOGRAPHIC, 0, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=lonlat +ellps=WGS84");
VORN_PROJECTION(lonlat, "Lat/long (Geodetic)\n\t") { return latlong_setup(P); }
VORN_PARAMS(latlon) = {{}};
VORN_FACTS(latlon, VORN_FAMILY_GEOGRAPHIC, 0, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=latlon +ellps=WGS84");
VORN_PROJECTION(latlon, "Lat/long (Geodetic alias)\n\t") { return latlong_setup(P); }
VORN_PARAMS(latlong) = {{}};
VORN_FACTS(latlong, VORN_FAMILY_GEOGRAPHIC, 0, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=latlong +ellps=WGS84");
VORN_PROJECTION(latlong, "Lat/long (Geodetic alias)\n\t") { return latlong_setup(P); }
VORN_PARAMS(longlat) = {{}};
VORN_FACTS(longlat, VORN_FAMILY_GEOGRAPHIC, 0, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=longlat +ellps=WGS84");
VORN_PROJECTION(longlat, "Lat/long (Geodetic alias)\n\t") { return latlong_setup(P); }
