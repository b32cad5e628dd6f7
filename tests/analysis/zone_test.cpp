// Zones: fixed offsets and tz database regions, their offsets and the local
// day's span in UT across the clock changes.
#include <gtest/gtest.h>

#include <string>

#include "analysis/civil_time.h"
#include "analysis/zone.h"

namespace za = zenqauv::analysis;

// The tz database: offsets and day lengths across the clock changes.
TEST(Zone, OffsetsAndDaySpansFromTheTzDatabase) {
    struct Case {
        const char *zone;
        int y, m, d;
        double hours;         // length of the local day
        double startOffset;   // offset at its start
    } cases[] = {
        {"Australia/Sydney", 2025, 4, 6, 25.0, 11.0},  // +11 to +10 at 03:00
        {"Australia/Sydney", 2025, 10, 5, 23.0, 10.0},
        {"Europe/London", 2025, 3, 30, 23.0, 0.0},
        {"Europe/London", 2025, 6, 21, 24.0, 1.0},
        {"America/Havana", 2025, 3, 9, 23.0, -4.0},    // clocks skip midnight: the day starts at 01:00-04:00
        {"Asia/Kolkata", 2025, 1, 1, 24.0, 5.5},
        {"+5:30", 2025, 1, 1, 24.0, 5.5},
        {"-8", 2025, 1, 1, 24.0, -8.0},
        {"UTC", 2025, 1, 1, 24.0, 0.0},
        {"Z", 2025, 1, 1, 24.0, 0.0},
    };
    for (const Case &c : cases) {
        za::Zone z;
        std::string why;
        ASSERT_TRUE(za::Zone::parse(c.zone, z, why)) << c.zone << ": " << why;
        double a, b;
        ASSERT_TRUE(z.daySpan(c.y, c.m, c.d, a, b, why)) << why;
        EXPECT_NEAR((b - a) * 24.0, c.hours, 1e-6) << c.zone;
        EXPECT_NEAR(z.offsetAt(a + 1e-6), c.startOffset, 1e-9) << c.zone;
    }
    za::Zone z;
    std::string why;
    for (const char *bad : {"Europe/Nowhere", "+19", "+5:75", "", "utc+2"}) {
        EXPECT_FALSE(za::Zone::parse(bad, z, why)) << bad;
    }
}

// A wall-clock time resolved in a region: the offset in force, the one before
// the change for a time the clocks skip, the first for one they repeat.
TEST(Zone, WallClockTimes) {
    za::Zone london;
    std::string why;
    ASSERT_TRUE(za::Zone::parse("Europe/London", london, why)) << why;
    struct Case {
        const char *text;
        double offset;
    } cases[] = {
        {"2025-06-21T12:00:00", 1.0},
        {"2025-01-21T12:00:00", 0.0},
        {"2025-03-30T01:30:00", 0.0},   // skipped: 01:00 became 02:00
        {"2025-10-26T01:30:00", 1.0},   // repeated: first as BST
        {"2025-06-21T12:00:00+05:00", 5.0},  // its own offset wins
    };
    for (const Case &c : cases) {
        za::LocalTime t{};
        ASSERT_TRUE(za::parseZonedTime(c.text, london, t, why)) << c.text << ": " << why;
        EXPECT_EQ(t.offsetHours, c.offset) << c.text;
    }
}
