// Bilinear interpolation of a horizontal grid's shifts.
#include "grids/vorn_grids_private.h"

extern "C" VORN_API LP nad_intr(LP t, CTABLE *ct) { return vorn_grid_intr(t, ct); }
