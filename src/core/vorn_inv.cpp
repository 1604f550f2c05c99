// Inverse conversion frame: units and false origin off, unit earth inverse, central meridian back on.
#include "core/vorn_frame.h"

using namespace vorn_frame;

extern "C" VORN_API LP vorn_inv(XY xy, VORN P) { return convert<inv_begin, inv_end>(P, xy, P->inv); }

extern "C" VORN_API LPZ vorn_inv3d(XYZ xyz, VORN P) {
    return convert3d<inv_begin, inv_end>(P, xyz, P->inv3d, VORN_ERR_INVALID_XY);
}
