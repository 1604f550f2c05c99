// Forward conversion frame: range checks, central meridian, wrap, unit earth, then metres and units.
#include "core/vorn_frame.h"

using namespace vorn_frame;

extern "C" VORN_API XY vorn_fwd(LP lp, VORN P) { return convert<fwd_begin, fwd_end>(P, lp, P->fwd); }

extern "C" VORN_API XYZ vorn_fwd3d(LPZ lpz, VORN P) {
    return convert3d<fwd_begin, fwd_end>(P, lpz, P->fwd3d, VORN_ERR_TOLERANCE);
}
