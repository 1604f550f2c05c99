// Rows of the projection benchmark: a family adds a header under bench/projections/ holding its
// rows and the straight-line floor kernels it has; the build includes every such header. A
// registered id without a row is measured on the example definition of its registry row.
#ifndef VORN_BENCH_PROJECTION_ROWS_H
#define VORN_BENCH_PROJECTION_ROWS_H

#include "core/vorn_internal.h"

#include <stddef.h>

#include <vector>

namespace vorn_bench {

// A floor kernel: the projection's own formulas on the unit earth written out plainly, with no
// frame, no object dispatch and no checks, over n points. Constants come from P's figure and
// parameters (computed once per call, outside the loop); inputs are as the object's fwd/inv get them.
using FloorForward = void (*)(VORN P, const LP *in, XY *out, size_t n);
using FloorInverse = void (*)(VORN P, const XY *in, LP *out, size_t n);

struct ProjectionRow {
    const char *id;    // registry id the definition sets up
    const char *name;  // the row's name in the results (null: the id); one per row
    const char *definition;
    double lon_half;          // points within this many degrees of the central meridian
    double lat_min, lat_max;  // and between these latitudes, degrees
    FloorForward floor_fwd;   // null where the family has no floor kernel yet
    FloorInverse floor_inv;
};

// A 50-digit reference point of a row's floor kernels (bench/floor_references.h).
struct FloorPoint {
    double lam, phi, x, y;
};

// A row's reference points and the tolerances its floors must meet on them: the forward in unit
// lengths (relative beyond 1), the inverse in radians (the longitude times cos(phi)).
struct FloorReference {
    const char *row;
    const FloorPoint *points;
    size_t count;
    double tol_fwd, tol_inv;
};

// A geocentric point and its exact geodetic latitude and height.
struct GeocentricPoint {
    double X, Y, Z, phi, h;
};

inline std::vector<const ProjectionRow *> &projection_rows() {
    static std::vector<const ProjectionRow *> rows;
    return rows;
}

// Adds a family's rows (at static initialisation of the benchmark program).
template <size_t N>
bool add_rows(const ProjectionRow (&rows)[N]) {
    for (const ProjectionRow &r : rows) projection_rows().push_back(&r);
    return true;
}

}  // namespace vorn_bench

#endif
