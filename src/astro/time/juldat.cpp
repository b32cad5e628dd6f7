// juldat.cpp - Julian date from a calendar date and hour.
//
// Given: year (astronomical numbering), month, day of month, hour of day.
// Returned: the Julian date, days, on the time scale of the hour given.
//
// Proleptic Gregorian calendar, Fliegel & Van Flandern (1968), with integer
// divisions truncating toward zero and each product formed before its
// division. Days and months outside their usual range roll over into the
// neighbouring months and years.
//
// Numerics: the classic algorithm is written for 32-bit integers, whose
// products overflow for years beyond about +-1.4 million. The same integer
// steps are carried out in 64-bit integers here, which changes nothing where
// 32-bit arithmetic is exact and gives the true day number everywhere else
// (every product of 32-bit inputs and these constants fits in 64 bits).
#include <cstdint>

#include "astro/time/time_internal.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv {

double julianDate(int32_t year, int32_t month, int32_t day, double hour) {
    const int64_t y = year;
    const int64_t m = month;
    const int64_t d = day;
    const int64_t a = (m - 14) / 12;
    const int64_t n = d - 32075 + 1461 * (y + 4800 + a) / 4 + 367 * (m - 2 - 12 * a) / 12 -
                      3 * ((y + 4900 + a) / 100) / 4;
    return (static_cast<double>(n) - 0.5) + hour / 24.0;
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void juldat_(const int32_t *year, const int32_t *month,
                                    const int32_t *day, const double *hour, double *tjd) {
    *tjd = zenqauv::julianDate(*year, *month, *day, *hour);
}
