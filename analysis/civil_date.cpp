// civil_date.cpp - the proleptic Gregorian date of a count of days, and the
// count of days of a date.
//
// Given: whole days from 1970-01-01 (negative before it). Returned: year
// (astronomical numbering: 0 is 1 BC), month 1..12 and day of the month; and
// the other way round.
// Numerics: integers only. The days are counted from 0000-03-01 in whole
// 400-year eras of 146097 days, and inside an era in March-based years, so
// that the leap day ends each counted year and the month lengths from March
// on follow (153 m + 2) / 5; January and February belong to the next year.
#include "analysis/civil_time.h"

namespace zenqauv::analysis {

CivilDate civilFromDays(int64_t days) {
    const int64_t z = days + 719468;  // days from 0000-03-01
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    CivilDate c;
    c.day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
    c.month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    c.year = yoe + era * 400 + (c.month <= 2 ? 1 : 0);
    return c;
}

int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    y += (m - 1 >= 0 ? (m - 1) / 12 : -((12 - m) / 12));
    m = ((m - 1) % 12 + 12) % 12 + 1;
    y -= m <= 2;  // January and February close the March-based year before
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace zenqauv::analysis
