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
//
// The divisions truncate toward zero, which is the floor the algorithm means
// only for a month from -infinity to 14 and a year from -4799 on. A month
// outside 1 to 12 is therefore first carried into the year (floor division:
// month 15 is March of the next year, not the day after it), which changes
// nothing for months up to 14; and a year before -4799 is moved forward by
// whole 400-year cycles of 146097 days, taken off the day number again.
#include <cstdint>

#include "astro/time/time_internal.h"
#include "common/call_lock.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv {

double julianDate(int32_t year, int32_t month, int32_t day, double hour) {
    int64_t y = year;
    int64_t m = month;
    const int64_t d = day;
    const int64_t carry = (m - 1) >= 0 ? (m - 1) / 12 : -((12 - m) / 12);
    y += carry;
    m -= 12 * carry;
    int64_t cycles = 0;
    if (y < -4799) {
        cycles = (-4799 - y + 399) / 400;
        y += 400 * cycles;
    }
    const int64_t a = (m - 14) / 12;
    const int64_t n = d - 32075 + 1461 * (y + 4800 + a) / 4 + 367 * (m - 2 - 12 * a) / 12 -
                      3 * ((y + 4900 + a) / 100) / 4 - 146097 * cycles;
    return (static_cast<double>(n) - 0.5) + hour / 24.0;
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void juldat_(const int32_t *year, const int32_t *month,
                                    const int32_t *day, const double *hour, double *tjd) {
    const zenqauv::CallLock lock;
    *tjd = zenqauv::julianDate(*year, *month, *day, *hour);
}
