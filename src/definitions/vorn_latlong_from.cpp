// The geographic (lat/long) twin of an object: same earth figure, datum and prime meridian.
#include "vorn4/definitions.h"
#include "vorn4/tables.h"
#include "core/vorn_internal.h"

#include <charconv>
#include <errno.h>
#include <string.h>

namespace {
// A definition text that grows as needed; `failed` once an allocation did not succeed.
struct text_buffer {
    char *s;
    size_t len;
    size_t cap;
    bool failed;
};

void append(text_buffer *t, const char *piece) {
    if (t->failed) return;
    const size_t n = strlen(piece);
    if (t->len + n + 1 > t->cap) {
        size_t cap = t->cap ? t->cap : 128;
        while (t->len + n + 1 > cap) cap *= 2;
        char *bigger = static_cast<char *>(vorn_malloc(cap));
        if (!bigger) {
            t->failed = true;
            return;
        }
        if (t->s) memcpy(bigger, t->s, t->len + 1);
        vorn_dealloc(t->s);
        t->s = bigger;
        t->cap = cap;
    }
    memcpy(t->s + t->len, piece, n + 1);
    t->len += n;
}

// The first node of the list with this key, looked up as vorn_param does but without marking
// it used: a query must not change what the object's own listing reports.
const paralist *find(const paralist *pl, const char *key) {
    const size_t len = strlen(key);
    for (; pl; pl = pl->next)
        if (strncmp(pl->param, key, len) == 0 && (pl->param[len] == '\0' || pl->param[len] == '=')) return pl;
    return nullptr;
}

// Value text of a key: what follows '=', the empty text for a bare key, null when absent.
const char *value_of(const paralist *pl, const char *key) {
    const paralist *node = find(pl, key);
    if (!node) return nullptr;
    const char *v = node->param + strlen(key);
    return *v == '=' ? v + 1 : v;
}

// Appends " +key=value" when the key is present.
void carry(text_buffer *t, const paralist *pl, const char *key) {
    if (const char *v = value_of(pl, key)) {
        append(t, " +");
        append(t, key);
        append(t, "=");
        append(t, v);
    }
}

// Appends " +" and the node text as written (a bare flag stays bare, "R_A=F" stays false).
void carry_flag(text_buffer *t, const paralist *pl, const char *key) {
    if (const paralist *node = find(pl, key)) {
        append(t, " +");
        append(t, node->param);
    }
}

// es as decimal text with 16 significant digits and '.' as decimal point in every locale.
void append_es(text_buffer *t, double es) {
    char number[64];
    std::to_chars_result r = std::to_chars(number, number + sizeof number - 1, es, std::chars_format::general, 16);
    *r.ptr = '\0';
    append(t, " +es=");
    append(t, number);
}

// Squared eccentricity as initialisation derives it from e or rf (the keys it prefers to the
// ones the twin copies as written), before any spherical replacement or projection change.
double es_of(const paralist *pl, const char *key) {
    double v = vorn_atof(value_of(pl, key));
    if (strcmp(key, "e") == 0) return v * v;
    return (2.0 - 1.0 / v) / v;
}

// Appends the key when the source's first node of it is not the datum's own appended one: a shift
// the definition gave beside a datum replaces the datum's, and must keep doing so in the twin.
void carry_over_datum(text_buffer *t, const paralist *pl, const char *key, const VORN_DATUMS *row) {
    const paralist *node = find(pl, key);
    if (node && !(row && row->defn && strcmp(node->param, row->defn) == 0)) carry(t, pl, key);
}

// A grid catalog decides the datum only when no grid list does; its date goes with it.
void carry_catalog(text_buffer *t, const paralist *pl) {
    if (find(pl, "nadgrids") || !find(pl, "catalog")) return;
    carry(t, pl, "catalog");
    carry(t, pl, "date");
}

// Keys that give the shape, in the order initialisation prefers them.
const char *const shape_keys[] = {"es", "e", "rf", "f", "b"};
}  // namespace

extern "C" VORN_API VORN vorn_latlong_from_vorn(VORN vorn_in) {
    // The process-wide slot is written by other threads' failures too.
    __atomic_store_n(vorn_get_errno_ref(), 0, __ATOMIC_RELAXED);
    if (!vorn_in) return nullptr;
    const paralist *pl = vorn_in->params;
    text_buffer t = {nullptr, 0, 0, false};
    append(&t, "+vorn=latlong");

    if (const char *datum = value_of(pl, "datum")) {
        append(&t, " +datum=");
        append(&t, datum);
        // Figure keys the definition gave over the datum's own ellipsoid keep overriding it.
        const VORN_DATUMS *row = vorn_find_id(vorn_get_datums_ref(), datum);
        const char *ellps = value_of(pl, "ellps");
        const char *implied = row ? row->ellipse_id : nullptr;
        if (ellps && !(implied && strcmp(ellps, implied) == 0)) carry(&t, pl, "ellps");
        carry(&t, pl, "a");
        for (const char *key : shape_keys) carry(&t, pl, key);
        // So does the shift that decided the source's datum: grids first, then a catalog, then
        // towgs84, as the datum is read.
        if (vorn_in->datum_type == DATUM_GRIDSHIFT) {
            carry_over_datum(&t, pl, "nadgrids", row);
            carry_catalog(&t, pl);
        } else if (vorn_in->datum_type != DATUM_UNKNOWN) {
            carry_over_datum(&t, pl, "towgs84", row);
        }
    } else {
        if (value_of(pl, "ellps")) {
            carry(&t, pl, "ellps");
            carry(&t, pl, "a");
            for (const char *key : shape_keys) carry(&t, pl, key);
        } else if (value_of(pl, "a")) {
            carry(&t, pl, "a");
            const char *shape = nullptr;
            for (const char *key : shape_keys)
                if (find(pl, key)) {
                    shape = key;
                    break;
                }
            if (!shape)
                append_es(&t, 0.0);
            else if (strcmp(shape, "e") == 0 || strcmp(shape, "rf") == 0)
                append_es(&t, es_of(pl, shape));
            else
                carry(&t, pl, shape);
        } else if (!find(pl, "R")) {
            vorn_dealloc(t.s);
            vorn_ctx_set_errno(vorn_in->ctx, VORN_ERR_NO_MAJOR_AXIS);
            return nullptr;
        }
        carry(&t, pl, "towgs84");
        carry(&t, pl, "nadgrids");
        carry_catalog(&t, pl);
    }

    carry(&t, pl, "R");
    carry_flag(&t, pl, "R_A");
    carry_flag(&t, pl, "R_V");
    carry_flag(&t, pl, "R_a");
    carry_flag(&t, pl, "R_g");
    carry_flag(&t, pl, "R_h");
    carry(&t, pl, "R_lat_a");
    carry(&t, pl, "R_lat_g");
    carry(&t, pl, "pm");

    if (t.failed) {
        vorn_dealloc(t.s);
        vorn_ctx_set_errno(vorn_in->ctx, ENOMEM);
        return nullptr;
    }
    VORN P = vorn_init_plus_ctx(vorn_in->ctx, t.s);
    vorn_dealloc(t.s);
    return P;
}
