// log.cpp - Android logging. Through liblog where the platform (or, on Linux
// hosts, Debian's android-liblog) provides it; otherwise a line on stderr in
// the same spirit.
#include "platform/platform.h"

#ifdef ZENQAUV_HAVE_LIBLOG
#include <android/log.h>
#else
#include <cstdio>
#endif

namespace zenqauv {

void logPrint(int priority, const char *tag, const char *format, const char *arg1,
              const char *arg2) {
#ifdef ZENQAUV_HAVE_LIBLOG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    __android_log_print(priority, tag, format, arg1, arg2);
#pragma GCC diagnostic pop
#else
    std::fprintf(stderr, "%d %s: ", priority, tag);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::fprintf(stderr, format, arg1, arg2);
#pragma GCC diagnostic pop
    std::fputc('\n', stderr);
#endif
}

}  // namespace zenqauv
