#include <stdio.h>
#include "vorn4/vorn4.h"
/* An EPSG code from the installed init file, found by the library itself (no VORN_LIB). */
int main(void) {
    VORN P = vorn_init_plus("+init=epsg:27700");
    if (!P) return fprintf(stderr, "%s\n", vorn_strerrno(*vorn_get_errno_ref())), 1;
    LP lp = {-1.5 * 0.017453292519943295, 52.75 * 0.017453292519943295};
    XY xy = vorn_fwd(lp, P);
    printf("%.3f\t%.3f\n", xy.x, xy.y);
    vorn_free(P);
    return 0;
}
