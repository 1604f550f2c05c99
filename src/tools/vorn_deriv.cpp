// Numerical partial derivatives of a projection's forward, by central differences over a square.
#include "vorn4/tools.h"
#include "core/vorn_internal.h"

extern "C" VORN_API int vorn_deriv(LP lp, double h, VORN P, DERIVS *der) {
    // Corners A = (+h, +h), B = (+h, -h), C = (-h, -h), D = (-h, +h); C and D share the latitudes
    // of B and A, so only those two are checked.
    const double lam[4] = {lp.lam + h, lp.lam + h, lp.lam - h, lp.lam - h};
    const double phi[4] = {lp.phi + h, lp.phi - h, lp.phi - h, lp.phi + h};
    XY r[4];
    if (!P->fwd) return 1;  // a system with a three-dimensional forward only
    for (int i = 0; i < 4; ++i) {
        if (i < 2 && fabs(phi[i]) > M_HALFPI) return 1;
        r[i] = P->fwd(LP{lam[i], phi[i]}, P);
        if (r[i].x == HUGE_VAL) return 1;
    }
    const double h4 = 4.0 * h;
    der->x_l = (r[0].x + r[1].x - r[2].x - r[3].x) / h4;
    der->x_p = (-r[0].x + r[1].x + r[2].x - r[3].x) / h4;
    der->y_l = (-r[0].y - r[1].y + r[2].y + r[3].y) / h4;
    der->y_p = (r[0].y - r[1].y - r[2].y + r[3].y) / h4;
    return 0;
}
