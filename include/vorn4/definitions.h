/** @file
 * libvorn4 definitions: building coordinate-system objects from definition texts and argument
 * vectors, the earth-figure and datum steps of that, and queries on a finished object.
 * An object belongs to its caller, who releases it with vorn_free(). The _ctx forms build on a
 * context of the caller's and may run in several threads at once, each with its own context; the
 * forms without a context build on the default context, which they share with every other caller. */
#ifndef VORN4_DEFINITIONS_H
#define VORN4_DEFINITIONS_H

#include "vorn4/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/** Object from a text of +key=value tokens on the default context; null on failure, with the code in
 * the default context and in vorn_errno. Shares the default context: one thread at a time. */
VORN_API VORN vorn_init_plus(const char *definition);
/** Object from a text of +key=value tokens (at most 199) on ctx; the text is not modified; null on
 * failure with the code in ctx and in vorn_errno (-44 for a text that does not split, the step's
 * code otherwise). */
VORN_API VORN vorn_init_plus_ctx(vornCtx ctx, const char *definition);
/** Object from argc tokens (leading '+' optional) on the default context; null on failure. Shares
 * the default context: one thread at a time. */
VORN_API VORN vorn_init(int argc, char **argv);
/** Object from argc tokens on ctx; null on failure with the code in ctx and in vorn_errno. */
VORN_API VORN vorn_init_ctx(vornCtx ctx, int argc, char **argv);

/** Semi-major axis *a (metres) and squared eccentricity *es from the figure keys of the list; 0 on
 * success, 1 with the code on ctx (-9 to -13, -34). */
VORN_API int vorn_ell_set(vornCtx ctx, paralist *pl, double *a, double *es);
/** Datum kind, shift parameters, catalog name and date of vorndef from the datum keys of the list
 * (adding the datum's ellipsoid to the list); 0 on success, 1 with the code on ctx. */
VORN_API int vorn_datum_set(vornCtx ctx, paralist *pl, VORN vorndef);
/** Decimal year of a "YYYY-MM-DD" text (months of 31 days, years of 372), else the text read as a
 * number. ctx is not used (it may be null); thread-safe. */
VORN_API double vorn_gc_parsedate(vornCtx ctx, const char *date_string);

/** Warnings about P's definition, in the order found: keys no part of the definition declares
 * (unknown keys, with a suggestion), and others a step of initialisation raised. Each is also
 * logged at LOG_LEVEL_ERROR on P's context when made. Count: 0 for null P. */
VORN_API int vorn_get_warning_count(VORN P);
/** Text of warning i (0 <= i < count), owned by P until vorn_free; null when i is out of range. */
VORN_API const char *vorn_get_warning(VORN P, int i);
/** Number of given tokens of P whose key no part of the definition declares; 0 for null P. */
VORN_API int vorn_get_unknown_param_count(VORN P);
/** Token i ("key" or "key=value", no '+') of those, owned by P until vorn_free; null when i is
 * out of range. */
VORN_API const char *vorn_get_unknown_param(VORN P, int i);

/** The library's release text, a fixed text kept for compatibility: "Rel. 4.9.3, 15 August 2016" (not the version). */
VORN_API const char *vorn_get_release(void);
/** The version of the loaded library, "MAJOR.MINOR.PATCH" (static text); VORN4_VERSION_STRING is the headers'. */
VORN_API const char *vorn_get_version(void);
/** New text " +key=value ..." of P's used parameters in list order, owned by the caller (release
 * with vorn_dalloc()); options is ignored. Null when memory runs out (ENOMEM in P's context). */
VORN_API char *vorn_get_def(VORN P, int options);
/** Writes P's description and its used, then unused, parameters as comment lines to standard output. */
VORN_API void vorn_pr_list(VORN P);
/** 1 when vorn is null or geographic (lat/long), else 0. */
VORN_API int vorn_is_latlong(VORN vorn);
/** 1 when vorn is not null and geocentric, else 0. */
VORN_API int vorn_is_geocent(VORN vorn);
/** Stores the object's semi-major axis (metres) and squared eccentricity through each non-null pointer. */
VORN_API void vorn_get_spheroid_defn(VORN defn, double *major_axis, double *eccentricity_squared);
/** Where an object's map is centred (radians). */
typedef struct VORN_CENTRE {
    double lam0;     /**< central meridian the conversion frame works about (utm: its zone's; omerc,
                          ocea: the one their set-up derives) */
    double lam;      /**< longitude of the centre: omerc's and ocea's lonc, else lam0 */
    double phi;      /**< latitude of the centre: lat_0, or the origin the set-up fixes (krovak, nzmg) */
    int rotated;     /**< 1 for a projection on a rotated globe (ob_tran), else 0 */
    double pole_lam; /**< with rotated, the new pole's longitude on the original globe; else 0 */
    double pole_phi; /**< with rotated, the new pole's latitude on the original globe; else 0 */
} VORN_CENTRE;
/** Fills *out with where P's map is centred, as its set-up placed it (no definition text is read).
 * Gives 0, or -1 with *out untouched when P or out is null. Reads P only: safe from several
 * threads on a finished object. */
VORN_API int vorn_get_centre(VORN P, VORN_CENTRE *out);
/** New lat/long object on vorn_in's context with its earth figure, datum and prime meridian, owned
 * by the caller (release with vorn_free()); null on failure with the code on that context. */
VORN_API VORN vorn_latlong_from_vorn(VORN vorn_in);

#ifdef __cplusplus
}
#endif

#endif
