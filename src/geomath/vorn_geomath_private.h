// Projection mathematics shared across families that is not part of the exported interface.
#ifndef VORN_GEOMATH_PRIVATE_H
#define VORN_GEOMATH_PRIVATE_H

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

#endif
