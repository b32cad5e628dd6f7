// iso_time.cpp - an instant as ISO 8601 local time: 2024-06-15T05:43:12+02:00.
//
// Given: a UT Julian date, the offset of local time from UT (hours) and the
// decimals of the second wanted. Returned: the local date and time with its
// offset (Z for UT). Numerics: the local time of day is rounded to the
// decimals first and carried into the next day when it reaches 24 h, so
// 23:59:59.9996 prints as the next day's 00:00:00.000, never as 60 seconds;
// the date is that of the local day's number in the proleptic Gregorian
// calendar. The offset is printed to the second where it has seconds (local
// mean times before standard zones, e.g. Monrovia's -00:44:30 until 1972),
// as ISO 8601's extended format allows, so local time minus the printed
// offset is the UT printed beside it.
#include <cmath>
#include <cstdio>

#include "analysis/civil_time.h"

namespace zenqauv::analysis {

std::string isoOffset(double hours) {
    const long seconds = std::lround(std::fabs(hours) * 3600.0);
    if (seconds == 0) return "Z";
    char buf[24];
    const char sign = hours < 0 ? '-' : '+';
    if (seconds % 60 == 0) {
        std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", sign, seconds / 3600, seconds / 60 % 60);
    } else {
        std::snprintf(buf, sizeof buf, "%c%02ld:%02ld:%02ld", sign, seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
    }
    return buf;
}

std::string isoTime(double jdUT, double offsetHours, int decimals) {
    // Civil date from the day count (proleptic Gregorian), with the local
    // time rounded to the wanted decimals of a second first so that 59.9996
    // never prints as 60.000.
    const double scale = std::pow(10.0, decimals);
    const double localDays = jdUT + 0.5 + offsetHours / 24.0;
    double dayNumber = std::floor(localDays);
    double units = std::round((localDays - dayNumber) * 86400.0 * scale);
    if (units >= 86400.0 * scale) {
        units -= 86400.0 * scale;
        dayNumber += 1.0;
    }
    // Julian day number 2440588 is 1970-01-01.
    const CivilDate c = civilFromDays(static_cast<int64_t>(dayNumber) - 2440588);
    const long long y = c.year;
    const int m = c.month, d = c.day;
    const double seconds = units / scale;
    const long whole = static_cast<long>(std::floor(seconds));
    char buf[64];
    if (decimals > 0) {
        std::snprintf(buf, sizeof buf, "%04lld-%02d-%02dT%02ld:%02ld:%0*.*f%s", y, m, d, whole / 3600,
                      whole / 60 % 60, decimals + 3, decimals, seconds - static_cast<double>(whole / 60 * 60),
                      isoOffset(offsetHours).c_str());
    } else {
        std::snprintf(buf, sizeof buf, "%04lld-%02d-%02dT%02ld:%02ld:%02ld%s", y, m, d, whole / 3600,
                      whole / 60 % 60, whole % 60, isoOffset(offsetHours).c_str());
    }
    return buf;
}

}  // namespace zenqauv::analysis
