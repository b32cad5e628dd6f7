// The measurement entry points, called through the shared library exactly as
// the sensor service calls them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "support.h"
#include "zenqauv/zenqauv.h"

namespace {

// Views the result as an array of doubles starting at its first member, so one loop can compare
// every field. This depends on UVAlgResult being 13 consecutive doubles; index i is what the
// failure messages call field i + 1.
const double *fields(const UVAlgResult &r) { return &r.uvLevelWeighted; }

// The defaults mean 11:30:45 UT, close to local noon at 7 degrees east, so the Sun is high and a
// measurement is computed in full. Each test changes only the inputs it is about.
struct Input {
    int32_t uv = 2000, hr = 800000, gesture = 5000;
    int32_t year = 2024, month = 6, day = 15, hour = 13, minute = 30, second = 45;
    double temperature = 25.0, latitude = 45.0, longitude = 7.0, zoneOffset = 2.0;
    int32_t zoneAdjust = 0, normalize = 0;
};

// The result starts as zeros, so a field the library leaves alone reads as 0 here. Tests that must
// tell "written as 0" from "not written" fill the struct with 99 and call runUVAlgorithm
// themselves.
UVAlgResult measure(const Input &in, int32_t *rc = nullptr) {
    UVAlgResult r{};
    const int32_t ret =
        runUVAlgorithm(in.uv, in.hr, in.gesture, in.year, in.month, in.day, in.hour, in.minute,
                       in.temperature, in.latitude, in.longitude, 0.0, in.zoneOffset, in.second,
                       in.zoneAdjust, in.normalize, &r);
    if (rc != nullptr) *rc = ret;
    return r;
}

struct SunOut {
    double elev, az, dist, ra, dec;
};

// The reference place for the zone tests, taken straight from sunpos_. The zone comes from the
// parameter and in.zoneOffset is not read, so a test can ask for the half-hour zones on either
// side of the one it measured with.
SunOut sunAt(const Input &in, double zone) {
    SunOut s;
    // Local time as a fraction of hours: 13:30:45 gives 45 / 60 = 0.75 minutes, then 30.75 / 60 =
    // 0.5125, so 13.5125.
    const double hours = in.hour + (in.minute + in.second / 60.0) / 60.0;
    // Must be the option the measurement itself uses, because the elevations are compared for
    // exact equality.
    const int32_t refr = 1;
    sunpos_(&in.latitude, &in.longitude, &in.year, &in.month, &in.day, &hours, &zone, &refr,
            &s.elev, &s.az, &s.dist, &s.ra, &s.dec);
    return s;
}

class Entry : public ::testing::Test {
protected:
    // Tunings live in the process environment and the limiter's history in the library, so both
    // outlast a test. Clearing them makes the first measurement of each test the first of a new
    // run, with default tunings.
    void SetUp() override {
        for (const char *v : {"znquv_threshold", "znquv_max", "znquv_slope", "znquv_expfactor",
                              "znquv_expHR", "znquv_expGesture", "znquv_uvindex"}) {
            unsetenv(v);
        }
        initAlgorithm();
    }
};

TEST_F(Entry, EndToEndMeasurement) {
    int32_t rc = 0;
    const UVAlgResult r = measure(Input{}, &rc);
    EXPECT_EQ(1, rc);
    // Listed in the order of the struct's members, since the loop goes by index: the sixth is the
    // correction factor, the seventh the zone total, and the eighth to twelfth the Sun's place.
    const char *expected[13] = {"2.0750047", "0",         "2.6328267",  "6.4199042", "2.0750047",
                                "1",         "2",         "68.340793",  "178.839216", "1.0157517",
                                "5.6264022", "23.344135", "0"};
    for (int i = 0; i < 13; ++i) EXPECT_DIGITS(expected[i], fields(r)[i]) << "field " << i + 1;
    EXPECT_EQ(0.0, r.reserved);
    EXPECT_EQ(1.0, r.correctionFactor);
}

TEST_F(Entry, QuarterHourZoneAveragesTheHalfHoursAround) {
    Input in;
    in.zoneOffset = 1.75;
    const UVAlgResult r = measure(in);
    EXPECT_DIGITS("67.970005", r.sunElevation);
    EXPECT_DIGITS("2.6221347", r.uvIndex);
    EXPECT_EQ(1.75, r.zoneTotal);
    const SunOut low = sunAt(in, 1.5), high = sunAt(in, 2.0);
    EXPECT_EQ((low.elev + high.elev) * 0.5, r.sunElevation);
    // Only the elevation is a mean. The rest of the Sun's place is that of the upper half hour,
    // which is why the azimuth below has the same digits as in the end-to-end test at zone 2.
    EXPECT_EQ(high.az, r.sunAzimuth);
    EXPECT_EQ(high.dist, r.sunDistance);
    EXPECT_EQ(high.ra, r.sunRightAscension);
    EXPECT_EQ(high.dec, r.sunDeclination);
    EXPECT_DIGITS("178.839216", r.sunAzimuth);
}

// The zone used is offset plus adjustment. A sum ending in a quarter or three quarters of an hour
// is computed a quarter hour to each side: 0.25 - 2 = -1.75 gives -2.0 and -1.5. Other sums, even
// 0.3, go in unchanged with a single call.
TEST_F(Entry, ZoneRule) {
    struct Row {
        double offset;
        int32_t adjust;
        bool twoCalls;
        double low, high;
    } rows[] = {
        {5.5, 0, false, 5.5, 5.5},   {5.75, 0, true, 5.5, 6.0}, {9.0, 1, false, 10.0, 10.0},
        {-3.25, 0, true, -3.5, -3.0}, {0.3, 0, false, 0.3, 0.3}, {0.25, -2, true, -2.0, -1.5},
    };
    for (const Row &row : rows) {
        Input in;
        in.zoneOffset = row.offset;
        in.zoneAdjust = row.adjust;
        const UVAlgResult r = measure(in);
        const SunOut low = sunAt(in, row.low), high = sunAt(in, row.high);
        const double elev = row.twoCalls ? (low.elev + high.elev) * 0.5 : high.elev;
        EXPECT_EQ(elev, r.sunElevation) << row.offset << " + " << row.adjust;
        EXPECT_EQ(high.az, r.sunAzimuth) << row.offset << " + " << row.adjust;
        EXPECT_EQ(high.dec, r.sunDeclination);
        EXPECT_EQ(row.offset + row.adjust, r.zoneTotal);
        EXPECT_EQ(static_cast<double>(row.adjust), r.zoneAdjustEcho);
    }
}

// The spare arguments are the 9th, 13th, 18th and 19th. A NaN and extreme values are passed
// because arithmetic on them would be likely to show in the output. The reset before each call
// keeps the limiter from making the results differ.
TEST_F(Entry, UvAlgForwardsAndIgnoresItsSpareArguments) {
    const Input in;
    UVAlgResult zeros{}, junk{};
    initAlgorithm();
    EXPECT_EQ(1, uv_alg(in.uv, in.hr, in.gesture, in.year, in.month, in.day, in.hour, in.minute,
                        0.0, in.temperature, in.latitude, in.longitude, 0.0, in.zoneOffset,
                        in.second, in.zoneAdjust, in.normalize, 0, 0, &zeros));
    initAlgorithm();
    EXPECT_EQ(1, uv_alg(in.uv, in.hr, in.gesture, in.year, in.month, in.day, in.hour, in.minute,
                        -1e308, in.temperature, in.latitude, in.longitude, std::nan(""),
                        in.zoneOffset, in.second, in.zoneAdjust, in.normalize, INT32_MIN,
                        INT32_MAX, &junk));
    for (int i = 0; i < 13; ++i) EXPECT_EQ(fields(zeros)[i], fields(junk)[i]) << i + 1;
    initAlgorithm();
    const UVAlgResult direct = measure(in);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(fields(direct)[i], fields(zeros)[i]) << i + 1;
}

TEST_F(Entry, NightMeasurement) {
    Input in;
    in.hour = 23;
    UVAlgResult r;
    // A marker in all 13 fields, so that the checks below can tell a field set to zero from one
    // left as the caller had it.
    for (double &f : reinterpret_cast<double(&)[13]>(r)) f = 99.0;
    EXPECT_EQ(1, runUVAlgorithm(in.uv, in.hr, in.gesture, in.year, in.month, in.day, in.hour,
                                in.minute, in.temperature, in.latitude, in.longitude, 0.0,
                                in.zoneOffset, in.second, in.zoneAdjust, in.normalize, &r));
    EXPECT_LT(r.sunElevation, 0.0);
    EXPECT_GT(r.sunDistance, 1.0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(0.0, fields(r)[i]) << i + 1;
    // At night the levels and index are cleared but the correction factor is not written, so a
    // caller that reuses its struct still sees the earlier factor.
    EXPECT_EQ(99.0, r.correctionFactor);
    EXPECT_EQ(2.0, r.zoneTotal);
}

TEST_F(Entry, LimitationRunsAcrossCloseButNotAcrossReset) {
    Input dark;
    dark.uv = dark.hr = dark.gesture = 0;  // factor 2.0
    EXPECT_EQ(2.0, measure(dark).correctionFactor);
    uv_close_state();
    // The factor for these inputs is 1.0, as the check after the reset shows, but the drop from
    // 2.0 is held at 1.6. The limit is a float widened to double, which is not equal to the double
    // 1.6, hence the cast.
    EXPECT_EQ(static_cast<double>(1.6f), measure(Input{}).correctionFactor);  // limited
    uv_reset_state(0, nullptr);
    EXPECT_EQ(1.0, measure(Input{}).correctionFactor);  // first of a new run
}

// Outside the Sun series' range there is no Sun: its place is all zeros,
// the levels and index are those of night, field 6 and the run state stay.
// The rows are UT instants (zone 0 unless stated) on both sides of the first
// and last seconds the library documents, and far outside.
TEST_F(Entry, SunPlaceFailsOutsideTheSeriesRange) {
    struct Row {
        int32_t year, month, day, hour, minute, second;
        double zone;
        bool fails;
    } rows[] = {
        {2300, 6, 15, 12, 0, 0, 0.0, true},   {0, 6, 15, 12, 0, 0, 0.0, true},
        {-4712, 1, 1, 12, 0, 0, 0.0, true},   {1694, 8, 8, 0, 8, 25, 0.0, true},
        {1694, 8, 8, 0, 8, 26, 0.0, false},   {2296, 12, 10, 0, 0, 0, 0.0, false},
        {2296, 12, 10, 0, 0, 1, 0.0, true},   {2296, 12, 10, 0, 0, 0, -0.25, true},  // 00:30 UT
        {2296, 12, 10, 0, 0, 0, 0.25, false},  // 00:00 and 23:30 UT, both inside
    };
    for (const Row &row : rows) {
        Input in;
        in.year = row.year, in.month = row.month, in.day = row.day;
        in.hour = row.hour, in.minute = row.minute, in.second = row.second;
        in.zoneOffset = row.zone;
        in.latitude = 0.0;  // the Sun is up near 00:00 UT somewhere: take the antimeridian
        in.longitude = 180.0;
        UVAlgResult r;
        for (double &f : reinterpret_cast<double(&)[13]>(r)) f = 99.0;
        // The return value is 1 for the failing rows too, so it does not tell a caller that the
        // Sun's place is missing; the zeros do.
        EXPECT_EQ(1, runUVAlgorithm(in.uv, in.hr, in.gesture, in.year, in.month, in.day, in.hour,
                                    in.minute, in.temperature, in.latitude, in.longitude, 0.0,
                                    in.zoneOffset, in.second, in.zoneAdjust, in.normalize, &r));
        const std::string when = std::to_string(row.year) + "-" + std::to_string(row.month) + "-" +
                                 std::to_string(row.day) + " " + std::to_string(row.hour) + ":" +
                                 std::to_string(row.minute) + ":" + std::to_string(row.second) +
                                 " zone " + std::to_string(row.zone);
        EXPECT_EQ(row.zone, r.zoneTotal) << when;
        EXPECT_EQ(0.0, r.zoneAdjustEcho) << when;
        if (row.fails) {
            for (int i = 0; i < 5; ++i) EXPECT_EQ(0.0, fields(r)[i]) << when << " field " << i + 1;
            EXPECT_EQ(99.0, r.correctionFactor) << when;
            // Indexes 7 to 11 are elevation, azimuth, distance, right ascension and declination.
            // Index 6, the zone total, is skipped because it is filled in even when the Sun's
            // place fails.
            for (int i = 7; i < 12; ++i) EXPECT_EQ(0.0, fields(r)[i]) << when << " field " << i + 1;
        } else {
            EXPECT_GT(r.sunDistance, 0.98) << when;
            EXPECT_GT(r.sunElevation, 0.0) << when;  // a computed measurement
            EXPECT_GT(r.uvIndex, 0.0) << when;
            EXPECT_NE(99.0, r.correctionFactor) << when;
        }
        // A row that succeeds leaves its factor behind for the limiter; the reset makes every row
        // the first measurement of its own run.
        initAlgorithm();
    }
}

// A failed measurement is not a measurement: neither the count nor the
// previous factor moves, so the limiter compares with the last good one.
TEST_F(Entry, FailedSunPlaceLeavesTheRunState) {
    Input dark;
    dark.uv = dark.hr = dark.gesture = 0;  // factor 2.0 when computed
    Input far;
    far.year = 2300;  // factor 1.0 were it computed
    // After a reset the first good measurement is not limited even when a
    // failed one came before it.
    measure(far);
    // Had the failed call counted, this would be the second measurement of the run and open to
    // limiting; the full 2.0 shows it is still the first.
    EXPECT_EQ(2.0, measure(dark).correctionFactor);
    // Between two good ones: the second is limited against 2.0, giving 1.6.
    EXPECT_EQ(0.0, measure(far).uvIndex);
    // If the failed call had stored its factor of 1.0, there would be nothing to limit here and
    // the result would be 1.0.
    EXPECT_EQ(static_cast<double>(1.6f), measure(Input{}).correctionFactor);
}

}  // namespace
