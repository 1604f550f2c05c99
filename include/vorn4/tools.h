/* libvorn4 analysis tools for hosts: angle text output. */
#ifndef VORN4_TOOLS_H
#define VORN4_TOOLS_H

#include "vorn4/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Room that always suffices for one text of rtodms, terminator included. */
#define RTODMS_TEXT_SIZE 32

/* Process-wide choice of the seconds' decimals (fract 0 to 8, others change nothing) and of
 * fixed-width output (con_w non-zero: two-digit minutes, zero-padded seconds, zeros kept). */
VORN_API void set_rtodms(int fract, int con_w);

/* Angle r (radians) as degree-minute-second text in dmstor notation ("12d30'45\"E") written into s
 * (RTODMS_TEXT_SIZE bytes suffice); gives s. pos/neg are the hemisphere letters for r >= 0 and
 * r < 0; with pos 0 a negative angle gets a leading '-' and no letter. The decimal point is '.'
 * whatever the locale. NaN gives "nan"; an angle beyond 2^31-1 degrees gives "inf" (with the
 * sign or letter rules above). */
VORN_API char *rtodms(char *s, double r, int pos, int neg);

#ifdef __cplusplus
}
#endif

#endif
