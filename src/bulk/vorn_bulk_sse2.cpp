// Bulk kernels at 2 lanes (sse2); built only with the vector library.
#define VORN_BULK_LANES 2
#define VORN_BULK_ISA_NAME vorn_bulk_sse2
#include "bulk/vorn_bulk_lanes.inc"
