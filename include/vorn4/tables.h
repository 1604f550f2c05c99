/* Reference tables: named ellipsoids, datums, prime meridians and linear units. Every cell is
 * text in definition syntax; each table ends with a row whose id is null. */
#ifndef VORN4_TABLES_H
#define VORN4_TABLES_H

#include "vorn4/core.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VORN_ELLPS {
    const char *id;    /* name after ellps= */
    const char *major; /* a=value */
    const char *ell;   /* rf=value or b=value */
    const char *name;
} VORN_ELLPS;

typedef struct VORN_DATUMS {
    const char *id;         /* name after datum= */
    const char *defn;       /* towgs84=... or nadgrids=... */
    const char *ellipse_id; /* an id of the ellipsoid table */
    const char *comments;
} VORN_DATUMS;

typedef struct VORN_PRIME_MERIDIANS {
    const char *id;
    const char *defn; /* angle text east of Greenwich */
} VORN_PRIME_MERIDIANS;

typedef struct VORN_UNITS {
    const char *id;
    const char *to_meter; /* metres per unit: number or numerator/denominator */
    const char *name;
} VORN_UNITS;

VORN_API const VORN_ELLPS *vorn_get_ellps_ref(void);
VORN_API const VORN_DATUMS *vorn_get_datums_ref(void);
VORN_API const VORN_PRIME_MERIDIANS *vorn_get_prime_meridians_ref(void);
VORN_API const VORN_UNITS *vorn_get_units_ref(void);

#ifdef __cplusplus
}
#endif

#endif
