// Declared parameters: the table of keys a projection unit reads, the one reader over it, and the
// object's definition warnings. Included through core/vorn_internal.h.
#ifndef VORN_PARAMS_H
#define VORN_PARAMS_H

#include "vorn4/tables.h"

// Rows of a declaration table, for the units: key, default as written (null: none), meaning; the
// ranged form adds the closed range in written units (degrees for angles) and its error code.
//     VORN_PARAMS(stere) = {
//         vorn_angle("lat_ts", "90", "latitude of true scale"),
//         vorn_flag("south", "southern aspect"),
//         {}};
constexpr VORN_PARAMETER vorn_key(const char *key, int kind, const char *defval, const char *meaning) {
    return VORN_PARAMETER{key, kind, defval, meaning, 0.0, 0.0, 0};
}
constexpr VORN_PARAMETER vorn_angle(const char *key, const char *defval, const char *meaning) {
    return vorn_key(key, VORN_KIND_ANGLE, defval, meaning);
}
constexpr VORN_PARAMETER vorn_real(const char *key, const char *defval, const char *meaning) {
    return vorn_key(key, VORN_KIND_REAL, defval, meaning);
}
constexpr VORN_PARAMETER vorn_integer(const char *key, const char *defval, const char *meaning) {
    return vorn_key(key, VORN_KIND_INTEGER, defval, meaning);
}
constexpr VORN_PARAMETER vorn_flag(const char *key, const char *meaning) {
    return vorn_key(key, VORN_KIND_BOOLEAN, nullptr, meaning);
}
constexpr VORN_PARAMETER vorn_text(const char *key, const char *defval, const char *meaning) {
    return vorn_key(key, VORN_KIND_TEXT, defval, meaning);
}
// The row with a range [min, max] whose violation fails the definition with code.
constexpr VORN_PARAMETER vorn_ranged(VORN_PARAMETER row, double min, double max, int code) {
    return VORN_PARAMETER{row.key, row.kind, row.defval, row.meaning, min, max, code};
}

// The declaration table of one id: `VORN_PARAMS(id) = {rows..., {}};`. Every registered id has one
// (an id without keys writes `VORN_PARAMS(id) = {{}};`); the entry function hands it to the object.
#define VORN_PARAMS(id) const VORN_PARAMETER vorn_params_##id[]

// The declared row of key in table (null-key terminated), or null.
const VORN_PARAMETER *vorn_declared_row(const VORN_PARAMETER *table, const char *key);

// The facts of one id, beside its declaration table (which it names):
//     VORN_FACTS(lcc, VORN_FAMILY_CONIC, VORN_PROP_CONFORMAL, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID |
//                VORN_FORM_INVERSE, "+vorn=lcc +ellps=WGS84 +lat_1=33 +lat_2=45");
// A test holds each against the set-up's behaviour (figures, inverse, 3D form, the properties
// through the scale factors) and sets up the example.
#define VORN_FACTS(id, family, properties, forms, example) \
    const VORN_PROJECTION_FACTS vorn_facts_##id = {#id, family, properties, forms, example, vorn_params_##id}

// Reads a declared key of P's projection or of initialisation by its declared kind, exactly as
// vorn_param reads it: the declared default when the key is absent (0, off or null without one),
// and a value outside the declared range fails the definition with the row's code (logged with
// the token). A key declared nowhere is the unit's fault: logged, EINVAL, and zero.
VORNVALUE vorn_arg(VORN P, const char *key);
inline double vorn_arg_f(VORN P, const char *key) { return vorn_arg(P, key).f; }
inline int vorn_arg_i(VORN P, const char *key) { return vorn_arg(P, key).i; }
inline const char *vorn_arg_s(VORN P, const char *key) { return vorn_arg(P, key).s; }
// Whether a finite value (radians for an angle) lies outside the declared range of general key `key`: then
// logged, with the row's code set on ctx. Initialisation's own bounds, whatever gave the value.
bool vorn_outside_declared(vornCtx ctx, const char *key, double value);
// Whether a declared key is given in P's definition (its value is not read).
bool vorn_given(VORN P, const char *key);

// Adds a warning about P's definition: formatted into the object's list (kept until vorn_free)
// and logged at LOG_LEVEL_ERROR on P's context. A warning that cannot be stored is still logged.
void vorn_add_warning(VORN P, const char *fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Where the tokens of a definition's list came from, for the unknown-key check: the first token
// an init file added and the first the defaults file added (null when none).
struct vorn_token_origin {
    const paralist *init_start;
    const char *init_name;
    const paralist *defaults_start;
};
// After a successful set-up: warns about every given key that no part of the definition declares
// (the general keys, P's projection and its inner objects), with a suggestion from those.
void vorn_check_unknown_keys(VORN P, const vorn_token_origin &origin);

// Releases an array of count owned texts.
void vorn_free_texts(char **list, int count);
// Releases P's warnings and unknown-key list (part of vorn_free and of a failed initialisation).
void vorn_free_warnings(VORN P);

#endif
