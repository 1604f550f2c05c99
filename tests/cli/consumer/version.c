/* The version macros of the installed headers: usable in #if, and the library loaded is the one
 * the headers describe. Prints the version. */
#include <stdio.h>
#include <string.h>
#include "vorn4/vorn4.h"

#if !VORN4_VERSION_AT_LEAST(4, 0, 0) || VORN4_VERSION_AT_LEAST(VORN4_VERSION_MAJOR + 1, 0, 0)
#error "version macros disagree with the major version"
#endif
#if VORN4_VERSION_AT_LEAST(VORN4_VERSION_MAJOR, VORN4_VERSION_MINOR, VORN4_VERSION_PATCH + 1)
#error "VORN4_VERSION_AT_LEAST admits a later version"
#endif

int main(void) {
    char text[32];
    snprintf(text, sizeof text, "%d.%d.%d", VORN4_VERSION_MAJOR, VORN4_VERSION_MINOR, VORN4_VERSION_PATCH);
    if (strcmp(text, VORN4_VERSION_STRING) || strcmp(vorn_get_version(), VORN4_VERSION_STRING)) {
        fprintf(stderr, "headers %s (%s), library %s\n", VORN4_VERSION_STRING, text, vorn_get_version());
        return 1;
    }
    printf("%s\n", vorn_get_version());
    return 0;
}
