// caldat.cpp - calendar date and hour from a Julian date.
//
// Given: a Julian date, days.
// Returned: year (astronomical numbering), month, day and hour of day in the
// proleptic Gregorian calendar (Fliegel & Van Flandern 1968).
//
// The day number is the Julian date + 0.5 truncated toward zero, and the hour
// is fmod(JD + 0.5, 1) x 24 with the sign of the dividend, so below JD -0.5
// the hour comes out negative on the day after the one it belongs to.
//
// Numerics: the integer steps run in 64 bits (identical to the 32-bit
// algorithm wherever that does not overflow, about |JD| < 5e8). The day
// number is clamped to the 32-bit range first (NaN gives 0) so the
// conversion from floating point is always defined; the date is then that of
// the clamped day number.
//
// The steps divide with truncation toward zero, which is the floor they
// mean only for a non-negative count of days from their epoch, -4900-03-01
// (Julian day number -68569). An earlier day is moved forward by whole
// 400-year cycles of 146097 days, which leave month and day unchanged, and
// as many times 400 years are taken off the year: every day number from
// INT32_MIN to INT32_MAX gets its proleptic Gregorian date (years -5,884,323
// to 5,874,898).
#include <cmath>
#include <cstdint>

#include "common/call_lock.h"
#include "common/fp.h"
#include "zenqauv/zenqauv.h"

extern "C" ZENQAUV_API void caldat_(const double *tjd, int32_t *year, int32_t *month,
                                    int32_t *day, double *hour) {
    const zenqauv::CallLock lock;
    const double d = *tjd + 0.5;
    const int64_t j = zenqauv::truncToInt32(d);
    *hour = std::fmod(d, 1.0) * 24.0;

    int64_t l = j + 68569;
    int64_t cycles = 0;
    if (l < 0) {
        cycles = (-l + 146096) / 146097;
        l += 146097 * cycles;
    }
    const int64_t n = 4 * l / 146097;
    l = l - (146097 * n + 3) / 4;
    const int64_t i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    const int64_t k = 80 * l / 2447;
    *day = static_cast<int32_t>(l - 2447 * k / 80);
    l = k / 11;
    *month = static_cast<int32_t>(k + 2 - 12 * l);
    *year = static_cast<int32_t>(100 * (n - 49) + i + l - 400 * cycles);
}
