// platform.h - the library's only contacts with the operating system: the
// Android log and the UV sensor's version attribute file in sysfs.
#ifndef ZENQAUV_PLATFORM_PLATFORM_H
#define ZENQAUV_PLATFORM_PLATFORM_H

#include <cstddef>

namespace zenqauv {

// Informational priority of the Android log (ANDROID_LOG_INFO).
constexpr int kLogInfo = 4;
// Warning priority of the Android log (ANDROID_LOG_WARN).
constexpr int kLogWarn = 5;

// One line in the Android log: priority, tag, then printf-style text.
void logPrint(int priority, const char *tag, const char *format, const char *arg1,
              const char *arg2);

// The UV sensor driver's attribute that publishes the algorithm version.
constexpr const char kVersionAttributePath[] = "/sys/class/sensors/uv_sensor/uv_lib_ver";

// Writes the first `size` bytes of `data` to the existing regular file at
// `path` in a single write: opened write-only and without blocking, never
// created, never truncated, never through a symbolic link, closed before
// returning. Anything but a regular file is skipped, and any failure is
// silent (the attribute is optional).
void writeAttribute(const char *path, const char *data, std::size_t size);

}  // namespace zenqauv

#endif
