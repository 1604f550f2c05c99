// Declared parameters: the general keys, the reader over a projection's table, the definition
// warnings and the check for keys no part of a definition declares.
#include "vorn4/definitions.h"
#include "core/vorn_internal.h"
#include "core/vorn_nearest.h"

#include <errno.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {
// Everything initialisation reads, whatever the projection.
const VORN_PARAMETER general_params[] = {
    vorn_text("vorn", nullptr, "projection id"),
    vorn_text("init", nullptr, "init file and section, file:section"),
    vorn_flag("no_defs", "do not append the defaults file"),
    vorn_text("ellps", nullptr, "ellipsoid id"),
    vorn_text("datum", nullptr, "datum id"),
    vorn_ranged(vorn_real("a", nullptr, "semi-major axis (m)"), 0, 1e10, VORN_ERR_NO_MAJOR_AXIS),
    vorn_real("b", nullptr, "semi-minor axis (m)"),
    vorn_real("rf", nullptr, "reciprocal flattening"),
    vorn_real("f", nullptr, "flattening"),
    vorn_real("e", nullptr, "eccentricity"),
    vorn_real("es", nullptr, "squared eccentricity"),
    vorn_ranged(vorn_real("R", nullptr, "sphere radius (m)"), 0, 1e10, VORN_ERR_NO_MAJOR_AXIS),
    vorn_flag("R_A", "sphere of the ellipsoid's area"),
    vorn_flag("R_V", "sphere of the ellipsoid's volume"),
    vorn_flag("R_a", "sphere of the mean of a and b"),
    vorn_flag("R_g", "sphere of the geometric mean of a and b"),
    vorn_flag("R_h", "sphere of the harmonic mean of a and b"),
    vorn_angle("R_lat_a", nullptr, "sphere of the arithmetic mean radius at this latitude"),
    vorn_angle("R_lat_g", nullptr, "sphere of the geometric mean radius at this latitude"),
    vorn_text("towgs84", nullptr, "3 or 7 shift parameters to WGS 84 (m, arc-seconds, ppm)"),
    vorn_text("nadgrids", nullptr, "comma-separated list of horizontal shift grids"),
    vorn_text("catalog", nullptr, "grid catalog name"),
    vorn_text("date", nullptr, "date of the data for the catalog (YYYY-MM-DD or a year)"),
    vorn_text("geoidgrids", nullptr, "comma-separated list of geoid grids"),
    vorn_flag("geoc", "latitudes are geocentric"),
    vorn_flag("over", "longitudes are not wrapped into -180..180"),
    vorn_angle("lon_wrap", nullptr, "centre of the longitude wrap"),
    vorn_text("axis", "enu", "axis order and directions"),
    vorn_ranged(vorn_angle("lon_0", "0", "central meridian"), -3600, 3600, VORN_ERR_LATLON_LIMITS),
    vorn_angle("lat_0", "0", "latitude of origin"),
    vorn_ranged(vorn_real("x_0", "0", "false easting (m)"), -1e15, 1e15, VORN_ERR_UNPARSEABLE),
    vorn_ranged(vorn_real("y_0", "0", "false northing (m)"), -1e15, 1e15, VORN_ERR_UNPARSEABLE),
    vorn_ranged(vorn_real("k_0", "1", "scale factor"), 1e-10, 1e10, VORN_ERR_K_NONPOSITIVE),
    vorn_ranged(vorn_real("k", nullptr, "scale factor, when k_0 is not given"), 1e-10, 1e10, VORN_ERR_K_NONPOSITIVE),
    vorn_text("units", "m", "unit id of x and y"),
    vorn_ranged(vorn_text("to_meter", nullptr, "metres per unit of x and y (a number or n/d)"), 1e-12, 1e12,
                VORN_ERR_UNKNOWN_UNIT),
    vorn_text("vunits", nullptr, "unit id of heights"),
    vorn_ranged(vorn_text("vto_meter", nullptr, "metres per unit of heights (a number or n/d)"), 1e-12, 1e12,
                VORN_ERR_UNKNOWN_UNIT),
    vorn_text("pm", nullptr, "prime meridian id or angle east of Greenwich"),
    {}};

// The kind letter of vorn_param.
char kind_letter(int kind) {
    switch (kind) {
    case VORN_KIND_ANGLE: return 'r';
    case VORN_KIND_REAL: return 'd';
    case VORN_KIND_INTEGER: return 'i';
    case VORN_KIND_BOOLEAN: return 'b';
    // Text rows and unlisted kinds are read as plain strings.
    default: return 's';
    }
}

// The declared row of key, the projection's before the general ones; a projection's row counts
// as read.
const VORN_PARAMETER *find_row(VORN P, const char *key) {
    // A key declared in both tables takes the projection's row, so that row's kind, default and
    // range apply instead of the general ones.
    if (const VORN_PARAMETER *row = vorn_declared_row(P->declared, key)) {
        const ptrdiff_t i = row - P->declared;
        // Bit i of declared_read stands for row i of the projection's table. The mask has 64 bits
        // and a shift by 64 or more is undefined, so later rows are still found but leave no mark.
        if (i < 64) P->declared_read |= 1ULL << i;
        return row;
    }
    return vorn_declared_row(general_params, key);
}

// The key of a token: its text before '=' (into buf, cut to its size).
const char *token_key(const char *token, char *buf, size_t size) {
    // For "lon_0=10" this gives 5 and the key "lon_0"; a bare flag such as "no_defs" has no '='
    // and is taken whole. The size must be at least 1, or size - 1 wraps round.
    size_t n = strcspn(token, "=");
    if (n >= size) n = size - 1;
    memcpy(buf, token, n);
    buf[n] = '\0';
    return buf;
}

// Appends a copy of text to a growing array of owned texts; false when memory runs out.
bool append_text(char ***list, int *count, const char *text) {
    // Both allocations come before any change to *list or *count, so a failure leaves the caller's
    // array as it was. The array grows by one slot per call and only the pointers move; texts
    // already stored keep their addresses.
    const size_t len = strlen(text);
    char *copy = static_cast<char *>(vorn_malloc(len + 1));
    if (!copy) return false;
    memcpy(copy, text, len + 1);
    auto **grown = static_cast<char **>(vorn_malloc(sizeof(char *) * (*count + 1)));
    if (!grown) {
        vorn_dealloc(copy);
        return false;
    }
    if (*count) memcpy(grown, *list, sizeof(char *) * *count);
    grown[*count] = copy;
    vorn_dealloc(*list);
    *list = grown;
    ++*count;
    return true;
}

// Scans the tables of the whole projection list, which ends at a row with a null id. That is
// costly, so the caller asks only for keys from the defaults file that the definition's own tables
// lack.
bool declared_by_any_projection(const char *key) {
    for (const VORN_LIST *row = vorn_get_list_ref(); row->id; ++row)
        if (vorn_declared_row(vorn_get_params_ref(row->id), key)) return true;
    return false;
}
}  // namespace

// Linear search up to the row with a null key, so a table must end in an empty row. A null table
// counts as empty. The comparison is case-sensitive, as it must be: R_A and R_a are different
// parameters.
const VORN_PARAMETER *vorn_declared_row(const VORN_PARAMETER *table, const char *key) {
    if (!table) return nullptr;
    for (; table->key; ++table)
        if (strcmp(table->key, key) == 0) return table;
    return nullptr;
}

extern "C" VORN_API const VORN_PARAMETER *vorn_get_general_params_ref(void) { return general_params; }

// Checks a value already read against the general table alone. Bounds are inclusive and declared
// in degrees for angles, while value is in radians: 3600 for lon_0 is compared as about 62.83.
// Outside them the row's code is set on the context and true returned; a key with no row or no
// code passes.
bool vorn_outside_declared(vornCtx ctx, const char *key, double value) {
    const VORN_PARAMETER *row = vorn_declared_row(general_params, key);
    // A value that is no finite number already carries the code of its reading.
    if (!row || !row->code || !isfinite(value)) return false;
    const double scale = row->kind == VORN_KIND_ANGLE ? DEG_TO_RAD : 1.0;
    if (value >= row->min * scale && value <= row->max * scale) return false;
    vorn_log(ctx, LOG_LEVEL_ERROR, "+%s=%.17g is outside %g to %g", key, value / scale, row->min, row->max);
    vorn_ctx_set_errno(ctx, row->code);
    return true;
}

bool vorn_given(VORN P, const char *key) {
    // Called for its side effect: asking whether a key is present also marks the projection's row
    // as read.
    find_row(P, key);
    char opt[64];
    snprintf(opt, sizeof opt, "t%s", key);
    return vorn_param(P->ctx, P->params, opt).i != 0;
}

// Reads a key by its declared kind: the given value if there is one, else the row's default, else
// zero. An undeclared key sets EINVAL and returns zero. An out-of-range value is still returned,
// so callers must look at the context's error and not at the value.
VORNVALUE vorn_arg(VORN P, const char *key) {
    VORNVALUE value;
    memset(&value, 0, sizeof value);
    const VORN_PARAMETER *row = find_row(P, key);
    if (!row) {
        vorn_log(P->ctx, LOG_LEVEL_ERROR, "internal: key '%s' is read but not declared", key);
        vorn_ctx_set_errno(P->ctx, EINVAL);
        return value;
    }
    char opt[64];
    snprintf(opt, sizeof opt, "t%s", key);
    const bool given = vorn_param(P->ctx, P->params, opt).i != 0;
    // Swaps only the leading type letter, so the presence test "tlon_0" becomes the typed read
    // "rlon_0".
    opt[0] = kind_letter(row->kind);
    if (given) {
        value = vorn_param(P->ctx, P->params, opt);
    } else if (row->defval) {
        switch (row->kind) {
        case VORN_KIND_ANGLE: value.f = dmstor_ctx(P->ctx, row->defval, nullptr); break;
        case VORN_KIND_REAL: value.f = vorn_strtod(row->defval, nullptr); break;
        case VORN_KIND_INTEGER: value.i = atoi(row->defval); break;
        case VORN_KIND_BOOLEAN: value.i = row->defval[0] == 'T' || row->defval[0] == 't'; break;
        // The text belongs to the parameter table; the caller must neither change nor free it.
        default: value.s = const_cast<char *>(row->defval); break;
        }
    }
    // Only values the user gave are checked; a default is taken as declared.
    if (row->code && given) {
        double v = row->kind == VORN_KIND_INTEGER ? value.i : value.f;
        const double scale = row->kind == VORN_KIND_ANGLE ? DEG_TO_RAD : 1.0;
        // Negated so that a NaN, which fails both comparisons, is reported as out of range too.
        if (!(v >= row->min * scale && v <= row->max * scale)) {
            vorn_log(P->ctx, LOG_LEVEL_ERROR, "+%s is outside %g to %g", key, row->min, row->max);
            vorn_ctx_set_errno(P->ctx, row->code);
        }
    }
    return value;
}

// Formats once, then both logs the text and keeps it for vorn_get_warning. Text beyond 511
// characters is cut. If memory runs out, only the stored copy is lost.
void vorn_add_warning(VORN P, const char *fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    // Passed through "%s" because the finished text may quote a user's token containing '%'.
    vorn_log(P->ctx ? P->ctx : vorn_get_default_ctx(), LOG_LEVEL_ERROR, "%s", text);
    append_text(&P->warnings, &P->warning_count, text);
}

// Has to run after setup has read its parameters, since a token's used mark can excuse it. Each
// call appends to the lists without clearing them.
void vorn_check_unknown_keys(VORN P, const vorn_token_origin &origin) {
    char name_buf[64];
    const char *name = "this projection";
    for (const paralist *t = P->params; t; t = t->next)
        if (strncmp(t->param, "vorn=", 5) == 0) {
            // Skips the five characters of "vorn="; the first such token names the projection.
            name = token_key(t->param + 5, name_buf, sizeof name_buf);
            break;
        }
    const char *from = nullptr;
    for (const paralist *t = P->params; t; t = t->next) {
        // The origin is sticky: each token belongs to the last start passed, so the result depends
        // on list order. If both starts are the same token, defaults wins.
        if (t == origin.init_start) from = "init";
        if (t == origin.defaults_start) from = "defaults";
        char key_buf[64];
        const char *key = token_key(t->param, key_buf, sizeof key_buf);
        if (!*key || vorn_declared_row(general_params, key) || vorn_declared_row(P->declared, key) ||
            vorn_declared_row(P->inner_declared, key))
            continue;
        // The defaults file serves every projection: a key some other projection declares is a
        // default for that one, not a mistake.
        const bool from_defaults = from && strcmp(from, "defaults") == 0;
        if (from_defaults && declared_by_any_projection(key)) continue;
        // A key an inner part read is that part's, whatever its tables say.
        if (t->used) continue;

        // Only keys valid for this definition are offered, so the hint can't name a parameter of
        // some unrelated projection.
        vorn_nearest nearest(key);
        for (const VORN_PARAMETER *row = P->declared; row && row->key; ++row) nearest.offer(row->key);
        for (const VORN_PARAMETER *row = P->inner_declared; row && row->key; ++row) nearest.offer(row->key);
        for (const VORN_PARAMETER *row = general_params; row->key; ++row) nearest.offer(row->key);
        char where[96] = "";
        if (from_defaults)
            snprintf(where, sizeof where, " (from the defaults file)");
        else if (from)
            snprintf(where, sizeof where, " (from +init=%.64s)", origin.init_name ? origin.init_name : "");
        const char *hint = nearest.best();
        // Keeps the whole token with its value, while the message shows at most 80 characters.
        // Indices here need not match those of the warnings, as vorn_add_warning fills that list
        // alone.
        append_text(&P->unknown, &P->unknown_count, t->param);
        vorn_add_warning(P, "'+%.80s'%s is not a parameter of %s%s%s%s", t->param, where, name,
                         hint ? "; did you mean +" : "", hint ? hint : "", hint ? "?" : "");
    }
}

// Takes the array by value, so the caller's own pointer is left dangling and must be reset.
void vorn_free_texts(char **list, int count) {
    for (int i = 0; i < count; ++i) vorn_dealloc(list[i]);
    vorn_dealloc(list);
}

void vorn_free_warnings(VORN P) {
    vorn_free_texts(P->warnings, P->warning_count);
    vorn_free_texts(P->unknown, P->unknown_count);
    // Resetting pointers and counts together lets later warnings start a new list and makes a
    // repeated call free nothing twice.
    P->warnings = P->unknown = nullptr;
    P->warning_count = P->unknown_count = 0;
}

extern "C" VORN_API int vorn_get_warning_count(VORN P) { return P ? P->warning_count : 0; }

extern "C" VORN_API const char *vorn_get_warning(VORN P, int i) {
    // The text stays owned by P and is valid until vorn_free_warnings; adding further warnings
    // does not move it.
    return P && i >= 0 && i < P->warning_count ? P->warnings[i] : nullptr;
}

extern "C" VORN_API int vorn_get_unknown_param_count(VORN P) { return P ? P->unknown_count : 0; }

extern "C" VORN_API const char *vorn_get_unknown_param(VORN P, int i) {
    return P && i >= 0 && i < P->unknown_count ? P->unknown[i] : nullptr;
}
