#include <stdio.h>
#include "vorn4/vorn4.h"
int main(void) {
    VORN P = vorn_init_plus("+vorn=utm +zone=32"); /* WGS84: the installed defaults */
    if (!P) return fprintf(stderr, "%s\n", vorn_strerrno(*vorn_get_errno_ref())), 1;
    LP lp = {9.0 * 0.017453292519943295, 48.0 * 0.017453292519943295}; /* lon, lat in radians */
    XY xy = vorn_fwd(lp, P);                                           /* metres */
    printf("%.3f %.3f\n", xy.x, xy.y);
    vorn_free(P);
    return 0;
}
