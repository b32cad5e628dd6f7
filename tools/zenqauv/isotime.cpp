// isotime.cpp - an instant as ISO 8601 local time: 2024-06-15T05:43:12+02:00.
//
// Given: a UT Julian date, the offset of local time from UT (hours) and the
// decimals of the second wanted. Returned: the local date and time with its
// offset (Z for UT). Numerics: the local time of day is rounded to the
// decimals first and carried into the next day when it reaches 24 h, so
// 23:59:59.9996 prints as the next day's 00:00:00.000, never as 60 seconds;
// the calendar is the proleptic Gregorian, counted in 400-year eras from
// 0000-03-01 so that leap days fall at the end of each counted year.
#include <cmath>
#include <cstdio>

#include "cli.h"

namespace zqcli {

std::string isoOffset(double hours) {
    const long minutes = std::lround(std::fabs(hours) * 60.0);
    if (minutes == 0) return "Z";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", hours < 0 ? '-' : '+', minutes / 60, minutes % 60);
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
    // Days from 0000-03-01 (Julian day number 1721119.5 + 0.5).
    const long z = static_cast<long>(dayNumber) - 1721120L;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1;
    const long m = mp < 10 ? mp + 3 : mp - 9;
    const long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    const double seconds = units / scale;
    const long whole = static_cast<long>(std::floor(seconds));
    char buf[64];
    if (decimals > 0) {
        std::snprintf(buf, sizeof buf, "%04ld-%02ld-%02ldT%02ld:%02ld:%0*.*f%s", y, m, d, whole / 3600,
                      whole / 60 % 60, decimals + 3, decimals, seconds - static_cast<double>(whole / 60 * 60),
                      isoOffset(offsetHours).c_str());
    } else {
        std::snprintf(buf, sizeof buf, "%04ld-%02ld-%02ldT%02ld:%02ld:%02ld%s", y, m, d, whole / 3600,
                      whole / 60 % 60, whole % 60, isoOffset(offsetHours).c_str());
    }
    return buf;
}

}  // namespace zqcli
