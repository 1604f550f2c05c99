// Queries on a finished object: geographic, geocentric, earth figure, where its map is centred.
#include "vorn4/definitions.h"
#include "core/vorn_internal.h"

// These queries only read fields stored in the object and tolerate null: it counts as geographic
// here but not as geocentric below.
extern "C" VORN_API int vorn_is_latlong(VORN vorn) { return vorn == nullptr || vorn->is_latlong != 0; }

extern "C" VORN_API int vorn_is_geocent(VORN vorn) { return vorn != nullptr && vorn->is_geocent != 0; }

extern "C" VORN_API void vorn_get_spheroid_defn(VORN defn, double *major_axis, double *eccentricity_squared) {
    // A null object leaves both outputs unwritten, with no error reported.
    if (!defn) return;
    if (major_axis) *major_axis = defn->a;
    if (eccentricity_squared) *eccentricity_squared = defn->es;
}

extern "C" VORN_API int vorn_get_centre(VORN P, VORN_CENTRE *out) {
    if (!P || !out) return -1;
    out->lam0 = P->lam0;
    // Initialisation copies lam0 here if the projection left the HUGE_VAL preset.
    out->lam = P->centre_lam;
    out->phi = P->phi0;
    out->rotated = P->rotated;
    // Zero stands in when unrotated, so check rotated first.
    out->pole_lam = P->rotated ? P->pole_lam : 0.;
    out->pole_phi = P->rotated ? P->pole_phi : 0.;
    return 0;
}
