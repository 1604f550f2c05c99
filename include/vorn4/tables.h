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

/* Kinds of a declared parameter: how its value text is read. An angle is written in degrees (or
 * angle text) and read to radians; a boolean is the key alone or =T/=F. */
enum {
    VORN_KIND_ANGLE = 1,
    VORN_KIND_REAL = 2,
    VORN_KIND_INTEGER = 3,
    VORN_KIND_BOOLEAN = 4,
    VORN_KIND_TEXT = 5
};

/* One declared key of a projection or of initialisation. The range, when code is non-zero, is
 * closed and in the written units (degrees for angles); a value outside it fails the definition
 * with that code. Each table ends with a row whose key is null. */
typedef struct VORN_PARAMETER {
    const char *key;     /* without '+' or '=' */
    int kind;            /* VORN_KIND_... */
    const char *defval;  /* the value taken when the key is absent, as written; null: none */
    const char *meaning; /* a few words */
    double min;
    double max;
    int code; /* VORN_ERR_... of a value outside [min, max]; 0: no range */
} VORN_PARAMETER;

/* The keys initialisation reads for every definition (figure, datum, units, axis, origin, prime
 * meridian, init, no_defs, ...): a static table, null-key terminated. */
VORN_API const VORN_PARAMETER *vorn_get_general_params_ref(void);
/* The keys projection id declares (static table, null-key terminated; an empty one has only the
 * terminator); null for an id the registry does not have. */
VORN_API const VORN_PARAMETER *vorn_get_params_ref(const char *id);

VORN_API const VORN_ELLPS *vorn_get_ellps_ref(void);
VORN_API const VORN_DATUMS *vorn_get_datums_ref(void);
VORN_API const VORN_PRIME_MERIDIANS *vorn_get_prime_meridians_ref(void);
VORN_API const VORN_UNITS *vorn_get_units_ref(void);

#ifdef __cplusplus
}
#endif

#endif
