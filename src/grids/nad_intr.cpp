// Bilinear interpolation of a horizontal grid's shifts.
#include "grids/vorn_grids_private.h"

namespace {
// Cell index and fraction along one axis for scaled offset s of a grid of n nodes: false outside.
// A position within 1e-11 of a cell beyond the first or last node is taken onto that node; a grid
// of one node interpolates nothing along the axis.
inline bool axis(double s, int n, int *i0, int *i1, double *f) {
    if (!(s >= -1.0 && s < double(n))) return false;  // also keeps the int conversion defined
    int i = int(floor(s));
    double fr = s - i;
    if (i < 0) {
        if (i != -1 || !(fr > 0.99999999999)) return false;
        i = 0;
        fr = 0.0;
    } else if (i + 1 >= n) {
        if (i + 1 != n || !(fr < 1e-11)) return false;
        if (n == 1) {
            *i0 = *i1 = 0;
            *f = 0.0;
            return true;
        }
        --i;
        fr = 1.0;
    }
    if (n == 1) {
        *i0 = *i1 = 0;
        *f = 0.0;
        return true;
    }
    *i0 = i;
    *i1 = i + 1;
    *f = fr;
    return true;
}
}  // namespace

// Shifts (radians, longitude positive west) at offset t (radians) from the grid's lower-left node;
// HUGE_VAL in both members outside the interpolable area or when the cells are not loaded.
extern "C" VORN_API LP nad_intr(LP t, CTABLE *ct) {
    LP val{HUGE_VAL, HUGE_VAL};
    const FLP *cells = ct->cvs;
    int c0, c1, r0, r1;
    double fu, fv;
    if (!cells || !axis(t.lam / ct->del.lam, ct->lim.lam, &c0, &c1, &fu) ||
        !axis(t.phi / ct->del.phi, ct->lim.phi, &r0, &r1, &fv))
        return val;
    const size_t row0 = size_t(r0) * size_t(ct->lim.lam), row1 = size_t(r1) * size_t(ct->lim.lam);
    const FLP &f00 = cells[row0 + c0], &f10 = cells[row0 + c1];
    const FLP &f01 = cells[row1 + c0], &f11 = cells[row1 + c1];
    const double m00 = (1.0 - fu) * (1.0 - fv), m10 = fu * (1.0 - fv);
    const double m01 = (1.0 - fu) * fv, m11 = fu * fv;
    val.lam = double(f00.lam) * m00 + double(f10.lam) * m10 + double(f01.lam) * m01 + double(f11.lam) * m11;
    val.phi = double(f00.phi) * m00 + double(f10.phi) * m10 + double(f01.phi) * m01 + double(f11.phi) * m11;
    return val;
}
