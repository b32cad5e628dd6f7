/* The public header alone, compiled as C and as C++ under each language
 * standard it supports, with every diagnostic an error. */
#include <zenqauv/zenqauv.h>

#if !defined(ZENQAUV_VERSION_MAJOR) || !defined(ZENQAUV_VERSION_MINOR) || \
    !defined(ZENQAUV_VERSION_PATCH) || !defined(ZENQAUV_VERSION_NUMBER)
#error "the version macros are missing"
#endif
#if ZENQAUV_VERSION_NUMBER < 10700
#error "ZENQAUV_VERSION_NUMBER is not usable in #if"
#endif

int zenqauv_header_check(void);
int zenqauv_header_check(void) {
    UVAlgResult r;
    r.uvIndex = 1.0;
    return (int)r.uvIndex + ZENQAUV_VERSION_MAJOR;
}
