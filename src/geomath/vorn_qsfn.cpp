// The authalic function q of the equal-area projections.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"
#include "geomath/vorn_geomath_kernels.h"

// The authalic q of the latitude whose sine is sinphi (see vorn_qsfn_k).
extern "C" VORN_API double vorn_qsfn(double sinphi, double e, double one_es) { return vorn_qsfn_k(sinphi, e, one_es); }
