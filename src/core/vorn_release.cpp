// The library's release text, and its version.
#include "vorn4/definitions.h"
#include "vorn4/version.h"

namespace {
const char vorn_release[] = "Rel. 4.9.3, 15 August 2016";
}

extern "C" VORN_API const char *vorn_get_release(void) { return vorn_release; }

extern "C" VORN_API const char *vorn_get_version(void) { return VORN4_VERSION_STRING; }
