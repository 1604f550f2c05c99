// Initialisation: definition text or argument vector to a ready coordinate-system object.
#include "vorn4/definitions.h"
#include "vorn4/tables.h"
#include "core/vorn_internal.h"
#include "resources/vorn_resources.h"
#include "definitions/vorn_culprit.h"
#include "grids/vorn_grids_private.h"

#include <errno.h>
#include <math.h>
#include <string.h>

namespace {
// Tokens a definition text may hold; the next one that would start is an error.
constexpr int max_tokens = 199;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

void free_list(paralist *pl) {
    for (paralist *next; pl; pl = next) {
        next = pl->next;
        vorn_dalloc(pl);
    }
}

// A failure without a code of its own (an exhausted heap, a file that could not be opened for a
// reason the C library did not name) must still leave a code behind for the caller.
void ensure_code(vornCtx ctx, int code) {
    if (ctx->last_errno == 0) vorn_ctx_set_errno(ctx, code);
}

VORN failed_before_object(vornCtx ctx, paralist *start, int code) {
    if (code) vorn_ctx_set_errno(ctx, code);
    free_list(start);
    return nullptr;
}

VORN failed_object(VORN P, int code) {
    if (code) vorn_ctx_set_errno(P->ctx, code);
    vorn_free(P);
    return nullptr;
}

// Conversion factor of a unit text: a number, or numerator '/' denominator. A factor that is not
// positive and finite would flip every sign, make every output infinite or collapse every input, so
// it reads as unusable.
bool read_conversion(const char *text, double *to_meter) {
    char *end = nullptr;
    double v = vorn_strtod(text, &end);
    if (*end == '/') v /= vorn_strtod(end + 1, nullptr);
    if (!(v > 0.0) || !isfinite(v)) return false;
    *to_meter = v;
    return true;
}

// Units given by table id (`id_key`) or else by factor text (`factor_key`). Gives 1 when
// neither is present, 0 when read into the two factors, -1 for an unknown or unusable unit.
int read_units(vornCtx ctx, paralist *pl, const char *id_key, const char *factor_key, double *to_meter,
               double *fr_meter) {
    const char *text = nullptr;
    if (const char *id = vorn_param(ctx, pl, id_key).s) {
        const VORN_UNITS *unit = vorn_find_id(vorn_get_units_ref(), id);
        if (!unit) {
            vorn_log_unknown(ctx, "unit", id, vorn_get_units_ref());
            return -1;
        }
        text = unit->to_meter;
    } else {
        text = vorn_param(ctx, pl, factor_key).s;
        if (!text) return 1;
    }
    if (!read_conversion(text, to_meter)) {
        vorn_log(ctx, LOG_LEVEL_ERROR, "unit factor '%s=%.80s' is no positive finite number", factor_key + 1, text);
        return -1;
    }
    *fr_meter = 1.0 / *to_meter;
    return 0;
}
}  // namespace

extern "C" VORN_API VORN vorn_init_ctx(vornCtx ctx, int argc, char **argv) {
    if (!ctx) ctx = vorn_get_default_ctx();
    ctx->last_errno = 0;
    if (argc < 1 || !argv) {
        vorn_ctx_set_errno(ctx, VORN_ERR_NO_ARGUMENTS);
        return nullptr;
    }

    // One node per token, in order.
    paralist *start = nullptr, *last = nullptr;
    for (int i = 0; i < argc; ++i) {
        if (!argv[i]) return failed_before_object(ctx, start, VORN_ERR_UNPARSEABLE);
        paralist *node = vorn_mkparam(argv[i]);
        if (!node) return failed_before_object(ctx, start, ENOMEM);
        if (last)
            last->next = node;
        else
            start = node;
        last = node;
    }

    // An init reference appends its section after the definition's own tokens.
    vorn_token_origin origin{nullptr, nullptr, nullptr};
    if (vorn_param(ctx, start, "tinit").i) {
        int found_def = 0;
        const char *init = vorn_param(ctx, start, "sinit").s;
        paralist *before = last;
        last = get_init(ctx, &start, last, init, &found_def);
        if (!last) {
            ensure_code(ctx, errno ? errno : ENOENT);
            return failed_before_object(ctx, start, 0);
        }
        if (!found_def) return failed_before_object(ctx, start, VORN_ERR_NO_INIT_OPTIONS);
        origin.init_start = before ? before->next : start;
        origin.init_name = init;
    }

    const char *name = vorn_param(ctx, start, "svorn").s;
    if (!name) return failed_before_object(ctx, start, VORN_ERR_NOT_NAMED);
    const VORN_LIST *entry = vorn_find_id(vorn_get_list_ref(), name);
    if (!entry) {
        vorn_log_unknown(ctx, "projection id", name, vorn_get_list_ref());
        return failed_before_object(ctx, start, VORN_ERR_UNKNOWN_ID);
    }

    // A missing defaults file is not an error, and nothing read so far may count as one either;
    // only an exhausted heap, which may have kept defaults out, is.
    bool defaults_found = false;
    const bool use_defaults = !vorn_param(ctx, start, "bno_defs").i;
    if (use_defaults) {
        paralist *before = last;
        last = get_defaults(ctx, &start, last, name, &defaults_found);
        origin.defaults_start = before ? before->next : start;
        if (ctx->last_errno == ENOMEM) return failed_before_object(ctx, start, 0);
    }
    errno = 0;
    ctx->last_errno = 0;

    VORN P = entry->vorn(nullptr);
    if (!P) return failed_before_object(ctx, start, ENOMEM);

    P->ctx = ctx;
    P->params = start;
    P->is_latlong = 0;
    P->is_geocent = 0;
    P->long_wrap_center = 0.0;
    P->is_long_wrap_set = 0;
    memcpy(P->axis, "enu", 4);
    P->gridlist = nullptr;
    P->gridlist_count = 0;
    P->vgridlist_geoid = nullptr;
    P->vgridlist_geoid_count = 0;

    if (vorn_datum_set(ctx, start, P)) return failed_object(P, 0);
    if (vorn_ell_set(ctx, start, &P->a, &P->es)) {
        // Where the figure would have come from the defaults, say that they were not found.
        if (ctx->last_errno == VORN_ERR_NO_MAJOR_AXIS && use_defaults && !defaults_found)
            vorn_log_unopened(ctx, "defaults file (which gives the earth figure a definition leaves out)",
                              "vorn_def.dat", ENOENT);
        return failed_object(P, 0);
    }

    P->a_orig = P->a;
    P->es_orig = P->es;
    P->e = sqrt(P->es);
    P->ra = 1.0 / P->a;
    P->one_es = 1.0 - P->es;
    if (P->one_es == 0.0) return failed_object(P, VORN_ERR_ECCENTRICITY_ONE);
    P->rone_es = 1.0 / P->one_es;

    if (P->datum_type == DATUM_3PARAM && P->datum_params[0] == 0.0 && P->datum_params[1] == 0.0 &&
        P->datum_params[2] == 0.0 && P->a == 6378137.0 && fabs(P->es - 0.00669437999) < 5e-11)
        P->datum_type = DATUM_WGS84;

    // geoc means nothing on a sphere, so the key is then left unread.
    P->geoc = P->es != 0.0 ? vorn_param(ctx, start, "bgeoc").i : 0;
    P->over = vorn_param(ctx, start, "bover").i;

    P->has_geoid_vgrids = vorn_param(ctx, start, "tgeoidgrids").i;
    if (P->has_geoid_vgrids) vorn_param(ctx, start, "sgeoidgrids");

    P->is_long_wrap_set = vorn_param(ctx, start, "tlon_wrap").i;
    if (P->is_long_wrap_set) P->long_wrap_center = vorn_param(ctx, start, "rlon_wrap").f;

    if (const char *axis = vorn_param(ctx, start, "saxis").s) {
        if (strlen(axis) != 3 || !strchr("ewnsud", axis[0]) || !strchr("ewnsud", axis[1]) ||
            !strchr("ewnsud", axis[2]))
            return failed_object(P, VORN_ERR_AXIS);
        memcpy(P->axis, axis, 4);
    }

    P->lam0 = vorn_param(ctx, start, "rlon_0").f;
    P->phi0 = vorn_param(ctx, start, "rlat_0").f;
    P->x0 = vorn_param(ctx, start, "dx_0").f;
    P->y0 = vorn_param(ctx, start, "dy_0").f;
    // Values far beyond any real system's give huge finite results that mean nothing.
    if (vorn_outside_declared(ctx, "lon_0", P->lam0) || vorn_outside_declared(ctx, "x_0", P->x0) ||
        vorn_outside_declared(ctx, "y_0", P->y0))
        return failed_object(P, 0);

    if (vorn_param(ctx, start, "tk_0").i)
        P->k0 = vorn_param(ctx, start, "dk_0").f;
    else if (vorn_param(ctx, start, "tk").i)
        P->k0 = vorn_param(ctx, start, "dk").f;
    else
        P->k0 = 1.0;
    if (!(P->k0 > 0.0) || !isfinite(P->k0)) return failed_object(P, VORN_ERR_K_NONPOSITIVE);
    if (vorn_outside_declared(ctx, "k_0", P->k0)) return failed_object(P, 0);

    P->to_meter = P->fr_meter = 1.0;
    if (read_units(ctx, start, "sunits", "sto_meter", &P->to_meter, &P->fr_meter) < 0)
        return failed_object(P, VORN_ERR_UNKNOWN_UNIT);
    if (vorn_outside_declared(ctx, "to_meter", P->to_meter)) return failed_object(P, 0);
    int vertical = read_units(ctx, start, "svunits", "svto_meter", &P->vto_meter, &P->vfr_meter);
    if (vertical < 0) return failed_object(P, VORN_ERR_UNKNOWN_UNIT);
    if (vertical == 0 && vorn_outside_declared(ctx, "vto_meter", P->vto_meter)) return failed_object(P, 0);
    if (vertical > 0) {
        P->vto_meter = P->to_meter;
        P->vfr_meter = P->fr_meter;
    }

    P->from_greenwich = 0.0;
    if (const char *pm = vorn_param(ctx, start, "spm").s) {
        if (const VORN_PRIME_MERIDIANS *row = vorn_find_id(vorn_get_prime_meridians_ref(), pm)) {
            P->from_greenwich = dmstor_ctx(ctx, row->defn, nullptr);
        } else {
            char *end = nullptr;
            double v = dmstor_ctx(ctx, pm, &end);
            if ((v == 0.0 && pm[0] != '0') || *end != '\0') {
                vorn_log_unknown(ctx, "prime meridian", pm, vorn_get_prime_meridians_ref());
                return failed_object(P, VORN_ERR_UNKNOWN_PRIME_MERIDIAN);
            }
            P->from_greenwich = v;
        }
    }

    // A projection that fails releases its record but not what initialisation hung on it.
    paralist *params = P->params;
    char *catalog_name = P->catalog_name;
    char **warnings = P->warnings;
    const int warning_count = P->warning_count;
    P->centre_lam = HUGE_VAL;
    VORN result = entry->vorn(P);
    if (!result) {
        ensure_code(ctx, ENOMEM);
        vorn_dealloc(catalog_name);
        vorn_free_texts(warnings, warning_count);
        free_list(params);
        return nullptr;
    }
    if (ctx->last_errno) return failed_object(result, 0);
    if (result->centre_lam == HUGE_VAL) result->centre_lam = result->lam0;
    vorn_check_unknown_keys(result, origin);
    vorn_warn_unusable_gridlists(result);
    return result;
}

extern "C" VORN_API VORN vorn_init(int argc, char **argv) {
    return vorn_init_ctx(vorn_get_default_ctx(), argc, argv);
}

extern "C" VORN_API VORN vorn_init_plus_ctx(vornCtx ctx, const char *definition) {
    if (!ctx) ctx = vorn_get_default_ctx();
    if (!definition) {
        ctx->last_errno = 0;
        vorn_ctx_set_errno(ctx, VORN_ERR_NO_ARGUMENTS);
        return nullptr;
    }
    const size_t len = strlen(definition);
    char *copy = static_cast<char *>(vorn_malloc(len + 1));
    if (!copy) {
        vorn_ctx_set_errno(ctx, ENOMEM);
        return nullptr;
    }
    memcpy(copy, definition, len + 1);

    char *argv[max_tokens];
    int argc = 0;
    size_t blank_count = 0;
    size_t i = 0;
    for (; copy[i] != '\0'; ++i) {
        const char c = copy[i];
        if (c == '+') {
            if (i == 0 || copy[i - 1] == '\0' || blank_count > 0) {
                // The first of the pending blanks cuts the previous token's trailing blanks.
                if (blank_count > 0) {
                    copy[i - blank_count] = '\0';
                    blank_count = 0;
                }
                if (argc == max_tokens) {
                    vorn_dealloc(copy);
                    ctx->last_errno = 0;
                    vorn_ctx_set_errno(ctx, VORN_ERR_UNPARSEABLE);
                    return nullptr;
                }
                argv[argc++] = copy + i + 1;
            }
        } else if (is_blank(c)) {
            if (i == 0 || copy[i - 1] == '\0' || argc == 0 || argv[argc - 1] == copy + i)
                copy[i] = '\0';
            else
                ++blank_count;
        } else {
            blank_count = 0;
        }
    }
    if (blank_count > 0) copy[i - blank_count] = '\0';

    VORN P = vorn_init_ctx(ctx, argc, argv);
    vorn_dealloc(copy);
    return P;
}

extern "C" VORN_API VORN vorn_init_plus(const char *definition) {
    return vorn_init_plus_ctx(vorn_get_default_ctx(), definition);
}
