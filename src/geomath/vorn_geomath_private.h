// Projection mathematics shared across families that is not part of the exported interface.
#ifndef VORN_GEOMATH_PRIVATE_H
#define VORN_GEOMATH_PRIVATE_H

#include "core/vorn_internal.h"

// Coefficient counts of the meridian arc series (vorn_enfn) and the authalic series (vorn_authset),
// so that private records hold them by value.
#define VORN_EN_SIZE 5
#define VORN_APA_SIZE 3

// Meridian arc coefficients for squared eccentricity es, written into en.
void vorn_enfn_fill(double es, double en[VORN_EN_SIZE]);

// Authalic-to-geodetic coefficients for squared eccentricity es, written into apa.
void vorn_authset_fill(double es, double apa[VORN_APA_SIZE]);

// Meridian arc from the equator to phi, a = 1, from sin and cos of phi: vorn_mlfn's operations in
// its order, inlined where a per-point path would otherwise spill every register around the call.
inline double vorn_mlfn_inline(double phi, double sphi, double cphi, const double *en) {
    cphi *= sphi;
    sphi *= sphi;
    return en[0] * phi - cphi * (en[1] + sphi * (en[2] + sphi * (en[3] + sphi * en[4])));
}

// vorn_tsfn's tan(pi/4 - phi/2) ((1 + e sin phi) / (1 - e sin phi))^(e/2), inlined the same way.
inline double vorn_tsfn_inline(double phi, double sinphi, double e) {
    sinphi *= e;
    return tan(0.5 * (M_HALFPI - phi)) / pow((1.0 - sinphi) / (1.0 + sinphi), 0.5 * e);
}

// vorn_qsfn's authalic q of sin(phi), inlined the same way (2 sin(phi) when e < 1e-7).
inline double vorn_qsfn_inline(double sinphi, double e, double one_es) {
    if (e >= 1.0e-7) {
        const double con = e * sinphi;
        return one_es * (sinphi / (1.0 - con * con) - (0.5 / e) * log((1.0 - con) / (1.0 + con)));
    }
    return sinphi + sinphi;
}

#endif
