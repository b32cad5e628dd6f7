/* musl_log_stub.c - liblog's __android_log_print for the musl build of the
 * fingerprint program (tests/musl_build.cmake), which links no liblog:
 * writes "tag: message" as one line on stderr, as Debian's liblog does on a
 * Linux host. */
#include <stdarg.h>
#include <stdio.h>

int __android_log_print(int priority, const char *tag, const char *format, ...) {
    (void)priority;
    va_list args;
    va_start(args, format);
    fprintf(stderr, "%s: ", tag != NULL ? tag : "");
    const int n = vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
    return n;
}
