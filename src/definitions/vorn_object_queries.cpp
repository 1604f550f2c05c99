// Queries on a finished object: geographic, geocentric, earth figure.
#include "vorn4/definitions.h"
#include "core/vorn_internal.h"

// Reads fields of a finished object without changing it; a null object counts as geographic but
// not as geocentric.
extern "C" VORN_API int vorn_is_latlong(VORN vorn) { return vorn == nullptr || vorn->is_latlong != 0; }

extern "C" VORN_API int vorn_is_geocent(VORN vorn) { return vorn != nullptr && vorn->is_geocent != 0; }

// A null object leaves both outputs untouched; either pointer may be null.
extern "C" VORN_API void vorn_get_spheroid_defn(VORN defn, double *major_axis, double *eccentricity_squared) {
    if (!defn) return;
    if (major_axis) *major_axis = defn->a;
    if (eccentricity_squared) *eccentricity_squared = defn->es;
}
