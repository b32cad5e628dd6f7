// Civil dates of day counts, against the library's own calendar.
#include <gtest/gtest.h>

#include <cstdint>

#include "analysis/civil_time.h"
#include "zenqauv/zenqauv.h"

namespace za = zenqauv::analysis;

// The calendar date of a day count, shared by the command's local times and
// the Python package's instants, against the library's caldat_ (Fliegel and
// Van Flandern's integer algorithm, another road): every day from year 0 to
// 3000, which crosses century and 400-year leap rules and the epoch itself.
TEST(CivilDate, EveryDayAgreesWithTheLibrary) {
    const int64_t first = 1721060 - 2440588, last = 2816788 - 2440588;  // 0000-01-01, 3000-01-01
    int64_t mismatches = 0;
    for (int64_t days = first; days <= last; ++days) {
        const double jd = 2440588.0 + static_cast<double>(days);  // noon
        int32_t y = 0, m = 0, d = 0;
        double hour = 0.0;
        caldat_(&jd, &y, &m, &d, &hour);
        const za::CivilDate c = za::civilFromDays(days);
        if (c.year != y || c.month != m || c.day != d) {
            if (++mismatches <= 3) {
                ADD_FAILURE() << "day " << days << ": got " << c.year << "-" << c.month << "-" << c.day
                              << ", caldat_ " << y << "-" << m << "-" << d;
            }
        }
    }
    EXPECT_EQ(0, mismatches);
    const za::CivilDate epoch = za::civilFromDays(0), before = za::civilFromDays(-1);
    EXPECT_EQ(1970, epoch.year);
    EXPECT_EQ(1, epoch.month * epoch.day);
    EXPECT_EQ(1969, before.year);
    EXPECT_EQ(12, before.month);
    EXPECT_EQ(31, before.day);
}
