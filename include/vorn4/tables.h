/** @file
 * Reference tables: named ellipsoids, datums, prime meridians and linear units. Every cell is
 * text in definition syntax; each table ends with a row whose id is null. The tables are static,
 * owned by the library and never change: thread-safe, never released. */
#ifndef VORN4_TABLES_H
#define VORN4_TABLES_H

#include "vorn4/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/** A named ellipsoid (+ellps=). */
typedef struct VORN_ELLPS {
    const char *id;    /**< name after ellps= */
    const char *major; /**< a=value, the semi-major axis in metres */
    const char *ell;   /**< rf=value or b=value (metres) */
    const char *name;  /**< its full name */
} VORN_ELLPS;

/** A named datum (+datum=): its ellipsoid and its shift to WGS84. */
typedef struct VORN_DATUMS {
    const char *id;         /**< name after datum= */
    const char *defn;       /**< towgs84=... (metres, arc seconds, ppm) or nadgrids=... */
    const char *ellipse_id; /**< an id of the ellipsoid table */
    const char *comments;   /**< its full name, or empty */
} VORN_DATUMS;

/** A named prime meridian (+pm=). */
typedef struct VORN_PRIME_MERIDIANS {
    const char *id;   /**< name after pm= */
    const char *defn; /**< angle text east of Greenwich */
} VORN_PRIME_MERIDIANS;

/** A named linear unit (+units=, +vunits=). */
typedef struct VORN_UNITS {
    const char *id;       /**< name after units= */
    const char *to_meter; /**< metres per unit: number or numerator/denominator */
    const char *name;     /**< its full name */
} VORN_UNITS;

/** Kinds of a declared parameter: how its value text is read. An angle is written in degrees (or
 * angle text) and read to radians; a boolean is the key alone or =T/=F. */
enum {
    VORN_KIND_ANGLE = 1,
    VORN_KIND_REAL = 2,
    VORN_KIND_INTEGER = 3,
    VORN_KIND_BOOLEAN = 4,
    VORN_KIND_TEXT = 5
};

/** One declared key of a projection or of initialisation. The range, when code is non-zero, is
 * closed and in the written units (degrees for angles); a value outside it fails the definition
 * with that code. Each table ends with a row whose key is null. */
typedef struct VORN_PARAMETER {
    const char *key;     /**< without '+' or '=' */
    int kind;            /**< VORN_KIND_... */
    const char *defval;  /**< the value taken when the key is absent, as written; null: none */
    const char *meaning; /**< a few words */
    double min;          /**< lowest allowed value, when code is non-zero */
    double max;          /**< highest allowed value, when code is non-zero */
    int code;            /**< VORN_ERR_... of a value outside [min, max]; 0: no range */
} VORN_PARAMETER;

/** Families of the projection catalogue (VORN_PROJECTION_FACTS.family). */
enum {
    VORN_FAMILY_GEOGRAPHIC = 1,          /**< lat/long pseudo-projections */
    VORN_FAMILY_CYLINDRICAL = 2,         /**< normal-aspect cylindrical */
    VORN_FAMILY_TRANSVERSE_MERCATOR = 3, /**< the transverse Mercator family */
    VORN_FAMILY_CONIC = 4,               /**< conic */
    VORN_FAMILY_AZIMUTHAL = 5,           /**< azimuthal */
    VORN_FAMILY_OBLIQUE = 6,             /**< oblique projections and national grids */
    VORN_FAMILY_PSEUDOCYLINDRICAL = 7,   /**< pseudocylindrical */
    VORN_FAMILY_INTERRUPTED = 8,         /**< tabulated and interrupted world projections */
    VORN_FAMILY_WORLD = 9,               /**< miscellaneous world projections */
    VORN_FAMILY_TESSELLATED = 10,        /**< tessellated */
    VORN_FAMILY_SATELLITE = 11           /**< satellite-track */
};

/** Properties a projection has in every definition it accepts (bits of
 * VORN_PROJECTION_FACTS.properties). */
enum {
    VORN_PROP_CONFORMAL = 1,          /**< angles kept: h = k, no angular distortion */
    VORN_PROP_EQUAL_AREA = 2,         /**< areas kept: areal scale 1 */
    VORN_PROP_EQUIDISTANT = 4,        /**< true scale along the meridians: h = 1 */
    VORN_PROP_AZIMUTHAL = 8,          /**< true directions from the centre */
    VORN_PROP_EQUIDISTANT_CENTRE = 16 /**< true distances from the centre */
};

/** Forms a projection has (bits of VORN_PROJECTION_FACTS.forms). */
enum {
    VORN_FORM_SPHERE = 1,    /**< sets up on a sphere */
    VORN_FORM_ELLIPSOID = 2, /**< computes on the ellipsoid (not its sphere) */
    VORN_FORM_INVERSE = 4,   /**< has an inverse */
    VORN_FORM_3D = 8         /**< converts three coordinates (fwd3d, inv3d) */
};

/** The facts of one registered projection id (static record, owned by the library). */
typedef struct VORN_PROJECTION_FACTS {
    const char *id;               /**< the projection id */
    int family;                   /**< VORN_FAMILY_... */
    int properties;               /**< VORN_PROP_... bits */
    int forms;                    /**< VORN_FORM_... bits */
    const char *example;          /**< a definition that sets it up */
    const VORN_PARAMETER *params; /**< its declared keys, as vorn_get_params_ref */
} VORN_PROJECTION_FACTS;

/** The facts of projection id (static record); null for an id the registry does not have.
 * Thread-safe. */
VORN_API const VORN_PROJECTION_FACTS *vorn_get_projection_facts(const char *id);
/** Lower-case name of a family ("conic"); null for a value that is no VORN_FAMILY_ value. Static
 * text. */
VORN_API const char *vorn_family_name(int family);
/** Lower-case name of one VORN_PROP_ bit ("equal-area"); null for another value. Static text. */
VORN_API const char *vorn_property_name(int property);
/** Lower-case name of one VORN_FORM_ bit ("ellipsoid"); null for another value. Static text. */
VORN_API const char *vorn_form_name(int form);

/** The keys initialisation reads for every definition (figure, datum, units, axis, origin, prime
 * meridian, init, no_defs, ...): a static table, null-key terminated. */
VORN_API const VORN_PARAMETER *vorn_get_general_params_ref(void);
/** The keys projection id declares (static table, null-key terminated; an empty one has only the
 * terminator); null for an id the registry does not have. */
VORN_API const VORN_PARAMETER *vorn_get_params_ref(const char *id);

/** The ellipsoid table (static, null-id terminated). */
VORN_API const VORN_ELLPS *vorn_get_ellps_ref(void);
/** The datum table (static, null-id terminated). */
VORN_API const VORN_DATUMS *vorn_get_datums_ref(void);
/** The prime-meridian table (static, null-id terminated). */
VORN_API const VORN_PRIME_MERIDIANS *vorn_get_prime_meridians_ref(void);
/** The unit table (static, null-id terminated). */
VORN_API const VORN_UNITS *vorn_get_units_ref(void);

#ifdef __cplusplus
}
#endif

#endif
