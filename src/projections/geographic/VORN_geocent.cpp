// The geocentric pseudo-projection: it only marks the system as geocentric; the transformation
// pipeline does the conversion to and from X, Y, Z on the object's ellipsoid.
#include "core/vorn_internal.h"

namespace {
XY forward(LP lp, VORN) { return XY{lp.lam, lp.phi}; }

LP inverse(XY xy, VORN) { return LP{xy.x, xy.y}; }
}  // namespace

VORN_PARAMS(geocent) = {{}};
VORN_FACTS(geocent, VORN_FAMILY_GEOGRAPHIC, 0, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=geocent +ellps=WGS84");
VORN_PROJECTION(geocent, "Geocentric\n\t") {
    P->is_geocent = 1;
    // A geocentric system has no false origin.
    P->x0 = 0.0;
    P->y0 = 0.0;
    P->fwd = forward;
    P->inv = inverse;
    return P;
}
