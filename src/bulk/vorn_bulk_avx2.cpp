// Bulk kernels at 4 lanes (avx2); built only with the vector library.
#define VORN_BULK_LANES 4
#define VORN_BULK_ISA_NAME vorn_bulk_avx2
#include "bulk/vorn_bulk_lanes.inc"
