// The authalic function q of the equal-area projections.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"
#include "geomath/vorn_geomath_kernels.h"

// q(phi) = (1 - e^2) (sin / (1 - e^2 sin^2) - ln((1 - e sin) / (1 + e sin)) / (2e)); 2 sin(phi) when e < 1e-7.
extern "C" VORN_API double vorn_qsfn(double sinphi, double e, double one_es) { return vorn_qsfn_k(sinphi, e, one_es); }
