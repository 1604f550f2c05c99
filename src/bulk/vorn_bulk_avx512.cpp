// Bulk kernels at 8 lanes (avx512); built only with the vector library.
#define VORN_BULK_LANES 8
#define VORN_BULK_ISA_NAME vorn_bulk_avx512
#include "bulk/vorn_bulk_lanes.inc"
