// Decimal numbers with '.' as the decimal point, whatever locale the host has set.
#include "core/vorn_internal.h"

#include <locale.h>
#include <stdlib.h>

namespace {
// Parsing through a private "C" locale object cannot be fooled by setlocale() or uselocale()
// calls made before or after the first parse, on this thread or another one.
locale_t c_numeric_locale() {
    static const locale_t loc = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}
}  // namespace

extern "C" VORN_API double vorn_strtod(const char *nptr, char **endptr) {
    locale_t loc = c_numeric_locale();
    if (loc == static_cast<locale_t>(nullptr)) return strtod(nptr, endptr);
    return strtod_l(nptr, endptr, loc);
}

extern "C" VORN_API double vorn_atof(const char *nptr) { return vorn_strtod(nptr, nullptr); }
