// Error messages.
#include "core/vorn_internal.h"

#include <stdio.h>

namespace {
// Position is the only link between a code and its text: code -n reads entry n - 1, and the
// numbers at the right are just comments. A new message goes at the end, because one inserted in
// the middle would shift every later code onto its neighbour's text.
const char *const vorn_err_list[] = {
    "no arguments in initialization list",          /*  -1 */
    "no options found in 'init' file",              /*  -2 */
    "no colon in init= string",                     /*  -3 */
    "projection not named",                         /*  -4 */
    "unknown projection id",                        /*  -5 */
    "effective eccentricity = 1.",                  /*  -6 */
    "unknown unit conversion id",                   /*  -7 */
    "invalid boolean param argument",               /*  -8 */
    "unknown elliptical parameter name",            /*  -9 */
    "reciprocal flattening (1/f) = 0",              /* -10 */
    "|radius reference latitude| > 90",             /* -11 */
    "squared eccentricity < 0",                     /* -12 */
    "major axis or radius = 0 or not given",        /* -13 */
    "latitude or longitude exceeded limits",        /* -14 */
    "invalid x or y",                               /* -15 */
    "improperly formed DMS value",                  /* -16 */
    "non-convergent inverse meridional dist",       /* -17 */
    "non-convergent inverse phi2",                  /* -18 */
    "acos/asin: |arg| >1.+1e-14",                   /* -19 */
    "tolerance condition error",                    /* -20 */
    "conic lat_1 = -lat_2",                         /* -21 */
    "lat_1 >= 90",                                  /* -22 */
    "lat_1 = 0",                                    /* -23 */
    "lat_ts >= 90",                                 /* -24 */
    "no distance between control points",           /* -25 */
    "projection not selected to be rotated",        /* -26 */
    "W <= 0 or M <= 0",                             /* -27 */
    "lsat not in 1-5 range",                        /* -28 */
    "path not in range",                            /* -29 */
    "h <= 0",                                       /* -30 */
    "k <= 0",                                       /* -31 */
    "lat_0 = 0 or 90 or alpha = 90",                /* -32 */
    "lat_1=lat_2 or lat_1=0 or lat_2=90",           /* -33 */
    "elliptical usage required",                    /* -34 */
    "invalid UTM zone number",                      /* -35 */
    "arg(s) out of range for Tcheby eval",          /* -36 */
    "failed to find projection to be rotated",      /* -37 */
    "failed to load datum shift file",              /* -38 */
    "both n & m must be spec'd and > 0",            /* -39 */
    "n <= 0, n > 1 or not specified",               /* -40 */
    "lat_1 or lat_2 not specified",                 /* -41 */
    "|lat_1| == |lat_2|",                           /* -42 */
    "lat_0 is pi/2 from mean lat",                  /* -43 */
    "unparseable coordinate system definition",     /* -44 */
    "geocentric transformation missing z or ellps", /* -45 */
    "unknown prime meridian conversion id",         /* -46 */
    "illegal axis orientation combination",         /* -47 */
    "point not within available datum shift grids", /* -48 */
    "invalid sweep axis, choose x or y",            /* -49 */
};
// Taken from the table itself, so the range test in vorn_strerrno follows the table's length.
constexpr int err_count = static_cast<int>(sizeof(vorn_err_list) / sizeof(vorn_err_list[0]));
// Stops the build when an entry is added or lost, also when a dropped comma joins two literals
// into one. It checks the count only, so two swapped messages still pass.
static_assert(err_count == 49, "one message per code -1 to -49");

// Formatted messages share this buffer; callers copy the text before the next call.
char note[50];
}  // namespace

// The result is either null, a table entry or the shared buffer, so a caller must neither free it
// nor write through it, although the type is a plain char pointer.
extern "C" VORN_API char *vorn_strerrno(int err) {
    if (err == 0) return nullptr;
    // Positive codes are system errno values, such as the ENOMEM that vorn_setup_failed reports;
    // the text gives just their number.
    if (err > 0) {
        snprintf(note, sizeof note, "no system list, errno: %d\n", err);
        return note;
    }
    // Testing the range before negating keeps -err from overflowing for INT_MIN. Code -14 reads
    // index 13, the latitude or longitude message; -49 reads the last, index 48; -50 falls
    // through.
    if (err >= -err_count) return const_cast<char *>(vorn_err_list[-err - 1]);
    // Even the longest 32-bit value, 11 characters with its sign, makes 45 characters and fits the
    // buffer with its terminator.
    snprintf(note, sizeof note, "invalid projection system error (%d)", err);
    return note;
}
