// Calendar, time scales, nutation, obliquity, sidereal time, precession,
// nutation rotation, Earth rotation, polar motion and observer position.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "support.h"
#include "zenqauv/zenqauv.h"

namespace {

double jd(int32_t y, int32_t m, int32_t d, double h) {
    double out;
    juldat_(&y, &m, &d, &h, &out);
    return out;
}

struct Calendar {
    int32_t year, month, day;
    double hour;
};

Calendar cal(double tjd) {
    Calendar c{};
    caldat_(&tjd, &c.year, &c.month, &c.day, &c.hour);
    return c;
}

TEST(Juldat, ReferenceDates) {
    struct Row {
        int32_t y, m, d;
        double h, expected;
    } rows[] = {
        {2000, 1, 1, 12.0, 2451545.0},   {2000, 1, 1, 0.0, 2451544.5},
        {1858, 11, 17, 0.0, 2400000.5},  {-4713, 11, 24, 12.0, 0.0},
        {1582, 10, 4, 0.0, 2299149.5},   {1582, 10, 15, 0.0, 2299160.5},
        {2024, 2, 29, 6.0, 2460369.75},
        // Out-of-range fields roll over.
        {2023, 2, 29, 0.0, 2460004.5},   {2023, 1, 0, 0.0, 2459944.5},
        {2023, 13, 1, 0.0, 2460310.5},   {2023, 1, 1, 36.0, 2459947.0},
        {2023, 1, 1, -6.0, 2459945.25},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(r.expected, jd(r.y, r.m, r.d, r.h)) << r.y << "-" << r.m << "-" << r.d << " " << r.h;
    }
}

TEST(Caldat, ReferenceDatesAndRoundTrips) {
    struct Row {
        double tjd;
        Calendar c;
    } rows[] = {
        {2451545.0, {2000, 1, 1, 12.0}},  {0.0, {-4713, 11, 24, 12.0}},
        {2460369.75, {2024, 2, 29, 6.0}}, {2459947.0, {2023, 1, 2, 12.0}},
        {2459945.25, {2022, 12, 31, 18.0}},
        // Below JD -0.5 the hour comes out negative on the following day.
        {-1.0, {-4713, 11, 24, -12.0}},
    };
    for (const Row &r : rows) {
        const Calendar c = cal(r.tjd);
        EXPECT_EQ(r.c.year, c.year) << r.tjd;
        EXPECT_EQ(r.c.month, c.month) << r.tjd;
        EXPECT_EQ(r.c.day, c.day) << r.tjd;
        EXPECT_EQ(r.c.hour, c.hour) << r.tjd;
    }
    // Every day from 1600 to 2400 converts back to itself.
    for (double t = 2305447.5; t < 2597641.5; t += 1.0) {
        const Calendar c = cal(t + 0.25);
        ASSERT_EQ(t + 0.25, jd(c.year, c.month, c.day, c.hour)) << t;
    }
}

// Independent calendar arithmetic for the checks below, in another form than
// the library's: whole 400-year cycles by floor division, then years and
// months counted one at a time from 1 March of year 0 (Julian day number
// 1721120), the year starting in March so that February comes last.
namespace civil {

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool leap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Month 3 to 14 of the year beginning on 1 March of y (13 and 14 are the
// January and February that follow).
int monthLength(int64_t y, int m) {
    static constexpr int kDays[12] = {31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 31, 28};
    return m == 14 && leap(y + 1) ? 29 : kDays[m - 3];
}

struct Date {
    int64_t year;
    int month, day;
};

Date fromDayNumber(int64_t jdn) {
    const int64_t z = jdn - 1721120;
    const int64_t cycle = floorDiv(z, 146097);
    int64_t rest = z - 146097 * cycle;
    int64_t y = 400 * cycle;
    while (rest >= (leap(y + 1) ? 366 : 365)) rest -= leap(y++ + 1) ? 366 : 365;
    int m = 3;
    while (rest >= monthLength(y, m)) rest -= monthLength(y, m++);
    return m > 12 ? Date{y + 1, m - 12, static_cast<int>(rest) + 1}
                  : Date{y, m, static_cast<int>(rest) + 1};
}

int64_t toDayNumber(int64_t year, int month, int day) {
    const int64_t y = month <= 2 ? year - 1 : year;
    const int m = month <= 2 ? month + 12 : month;
    const int64_t cycle = floorDiv(y, 400);
    int64_t n = 146097 * cycle;
    for (int64_t k = 400 * cycle; k < y; ++k) n += leap(k + 1) ? 366 : 365;
    for (int k = 3; k < m; ++k) n += monthLength(y, k);
    return 1721120 + n + day - 1;
}

}  // namespace civil

// Days just before the integer algorithm's own epoch, -4900-03-01, and the
// two ends of the 32-bit day numbers.
TEST(Caldat, DaysBeforeTheYearMinus4900) {
    struct Row {
        double tjd;
        Calendar c;
    } rows[] = {
        {-68569.5, {-4900, 3, 1, -0.0}},  {-68570.5, {-4900, 2, 28, -0.0}},
        {-68600.5, {-4900, 1, 29, -0.0}}, {-68569.0, {-4900, 3, 2, -12.0}},
        {-2147483648.5, {-5884323, 5, 15, 0.0}}, {2147483646.5, {5874898, 6, 3, 0.0}},
    };
    for (const Row &r : rows) {
        const Calendar c = cal(r.tjd);
        EXPECT_EQ(r.c.year, c.year) << r.tjd;
        EXPECT_EQ(r.c.month, c.month) << r.tjd;
        EXPECT_EQ(r.c.day, c.day) << r.tjd;
        EXPECT_EQ(r.c.hour, c.hour) << r.tjd;
    }
}

// Over every day number caldat_ accepts (the 32-bit range): a real date, the
// same instant again (day number - 0.5 + hour / 24, hour negative below
// JD -0.5), and juldat_ of it gives the Julian date back; juldat_ of the
// date at 0 h agrees with the independent count.
TEST(Calendar, EveryDayNumberInTheThirtyTwoBitRange) {
    std::vector<int64_t> days;
    const int64_t windows[][2] = {{INT32_MIN, INT32_MIN + 800}, {-69500, -67500},
                                  {-1100, 1100},                {INT32_MAX - 800, INT32_MAX}};
    for (const auto &w : windows) {
        for (int64_t j = w[0]; j <= w[1]; ++j) days.push_back(j);
    }
    uint64_t lcg = 12345;
    for (int k = 0; k < 20000; ++k) {
        lcg = lcg * 6364136223846793005ull + 1442695040888963407ull;
        days.push_back(static_cast<int32_t>(lcg >> 32));
    }
    int failures = 0;
    for (const int64_t j : days) {
        for (const double f : {-0.5, -0.25, 0.0, 0.25}) {
            const double tjd = static_cast<double>(j) + f;
            const Calendar c = cal(tjd);
            bool ok = c.month >= 1 && c.month <= 12 && c.day >= 1 && c.day <= 31;
            if (ok) {
                // A real date is its own day number's date.
                const int64_t n = civil::toDayNumber(c.year, c.month, c.day);
                const civil::Date same = civil::fromDayNumber(n);
                ok = same.year == c.year && same.month == c.month && same.day == c.day &&
                     static_cast<double>(n) - 0.5 + c.hour / 24.0 == tjd &&
                     jd(c.year, c.month, c.day, c.hour) == tjd &&
                     jd(c.year, c.month, c.day, 0.0) + 0.5 == static_cast<double>(n);
            }
            if (!ok && ++failures <= 10) {
                ADD_FAILURE() << "JD " << tjd << ": " << c.year << "-" << c.month << "-" << c.day
                              << " hour " << c.hour << ", juldat_ of it "
                              << jd(c.year, c.month, c.day, c.hour);
            }
        }
        const civil::Date d = civil::fromDayNumber(j);
        const double noon = static_cast<double>(j);
        if (noon >= -0.5) {  // from here on the hour is not negative
            const Calendar c = cal(noon);
            if ((c.year != d.year || c.month != d.month || c.day != d.day) && ++failures <= 10) {
                ADD_FAILURE() << "JD " << noon << ": " << c.year << "-" << c.month << "-" << c.day
                              << ", expected " << d.year << "-" << d.month << "-" << d.day;
            }
        }
    }
    EXPECT_EQ(0, failures);
    // The independent count itself, at known days.
    EXPECT_EQ(2451545, civil::toDayNumber(2000, 1, 1));
    EXPECT_EQ(0, civil::toDayNumber(-4713, 11, 24));
    EXPECT_EQ(2299161, civil::toDayNumber(1582, 10, 15));
}

// Beyond the 32-bit range the day number is clamped: the dates of its ends.
TEST(Caldat, ClampedDayNumbersGiveTheDatesOfTheEnds) {
    for (double t : {-1e12, -HUGE_VAL, -2147483650.0}) {
        const Calendar c = cal(t);
        EXPECT_EQ(-5884323, c.year) << t;
        EXPECT_EQ(5, c.month) << t;
        EXPECT_EQ(15, c.day) << t;
    }
    for (double t : {1e12, HUGE_VAL}) {
        const Calendar c = cal(t);
        EXPECT_EQ(5874898, c.year) << t;
        EXPECT_EQ(6, c.month) << t;
        EXPECT_EQ(3, c.day) << t;
    }
}

// juldat_ of years before -4799 and of months beyond 14 (2023-15-01 gave
// 2024-03-02): compared with the independent count.
TEST(Juldat, EarlyYearsAndLargeMonthsRollOverExactly) {
    struct Row {
        int32_t y, m, d;
        int64_t jdn;  // of the date it rolls over to
    } rows[] = {
        {2023, 15, 1, civil::toDayNumber(2024, 3, 1)},
        {2023, 26, 1, civil::toDayNumber(2025, 2, 1)},
        {2023, 27, 1, civil::toDayNumber(2025, 3, 1)},
        {2023, 40, 31, civil::toDayNumber(2026, 5, 1)},
        {2023, -100, 1, civil::toDayNumber(2014, 8, 1)},
        {-4800, 3, 1, civil::toDayNumber(-4800, 3, 1)},
        {-4801, 2, 29, civil::toDayNumber(-4801, 3, 1)},
        {-4900, 1, 29, -68600},
        {-2000000, 3, 1, civil::toDayNumber(-2000000, 3, 1)},
        {INT32_MIN, 1, 1, civil::toDayNumber(INT32_MIN, 1, 1)},
        {INT32_MAX, INT32_MAX, 1, civil::toDayNumber(int64_t{INT32_MAX} + 178956970, 7, 1)},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(static_cast<double>(r.jdn), jd(r.y, r.m, r.d, 12.0))
            << r.y << "-" << r.m << "-" << r.d;
    }
    for (int32_t y = -5000000; y <= 5000000; y += 9973) {
        for (int32_t m = -13; m <= 26; ++m) {
            const int64_t carry = civil::floorDiv(m - 1, 12);
            const int64_t want = civil::toDayNumber(y + carry, static_cast<int>(m - 12 * carry), 1);
            ASSERT_EQ(static_cast<double>(want), jd(y, m, 1, 12.0)) << y << "-" << m;
        }
    }
}

TEST(Calendar, ExtremeIntegersAreDefined) {
    // 32-bit products would overflow here; the results are those of exact
    // integer arithmetic.
    EXPECT_EQ(jd(INT_MAX, 1, 1, 0.0) - jd(INT_MAX - 400, 1, 1, 0.0), 146097.0);
    EXPECT_TRUE(std::isfinite(jd(INT_MIN, INT_MIN, INT_MIN, 0.0)));
    EXPECT_TRUE(std::isfinite(jd(INT_MAX, INT_MAX, INT_MAX, 0.0)));
    for (double t : {1e300, HUGE_VAL, 6e8}) {
        const Calendar c = cal(t);  // defined: the day number is clamped
        EXPECT_GE(c.month, 1) << t;
        EXPECT_LE(c.month, 12) << t;
    }
    for (double t : {-1e300, -HUGE_VAL, std::nan(""), -6e8}) cal(t);  // defined, no trap
    const Calendar c = cal(1e12);
    const Calendar top = cal(2147483647.0 - 0.5);
    EXPECT_EQ(top.year, c.year);
    EXPECT_EQ(top.day, c.day);
}

TEST(Times, TdbMinusTt) {
    struct Row {
        double tdb;
        const char *diff;
    } rows[] = {{2451545.0, "-0.0000920"}, {2451636.3, "0.001647"}};
    for (const Row &r : rows) {
        double tt, diff;
        times_(&r.tdb, &tt, &diff);
        EXPECT_DIGITS(r.diff, diff);
        EXPECT_EQ(r.tdb - diff / 86400.0, tt);
    }
    // Continuous across J2000.0 (no shift of the negative angles).
    double tt, before, after;
    const double b = 2451545.0 - 1e-6, a = 2451545.0 + 1e-6;
    times_(&b, &tt, &before);
    times_(&a, &tt, &after);
    EXPECT_NEAR(before, after, 1e-10);  // the slope is 2.9e-5 s/day
}

TEST(Funarg, ArgumentsAtJ2000) {
    const double t = 0.0;
    double a[5];
    funarg_(&t, &a[0], &a[1], &a[2], &a[3], &a[4]);
    const char *expected[5] = {"2.3555483935439", "6.2400359393260", "1.6279019339720",
                               "5.1984695135799", "2.1824386243610"};
    for (int i = 0; i < 5; ++i) EXPECT_DIGITS(expected[i], a[i]) << i;
    EXPECT_EQ(485866.733 / 206264.8062470964, a[0]);
}

TEST(Funarg, NegativeCenturiesStayInRange) {
    for (double t : {-0.01, -1.0, -3.0, -0.0000001}) {
        double a[5];
        funarg_(&t, &a[0], &a[1], &a[2], &a[3], &a[4]);
        for (double v : a) {
            EXPECT_GE(v, 0.0) << t;
            EXPECT_LT(v, 2.0 * M_PI) << t;
        }
    }
}

TEST(Funarg, CacheWithinOneMillionthOfAMillionthCentury) {
    const double t1 = 0.2, t2 = 0.2 + 0.9e-12, t3 = 0.2 + 1.1e-12;
    double a[5], b[5], c[5];
    funarg_(&t1, &a[0], &a[1], &a[2], &a[3], &a[4]);
    funarg_(&t2, &b[0], &b[1], &b[2], &b[3], &b[4]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], b[i]);
    funarg_(&t3, &c[0], &c[1], &c[2], &c[3], &c[4]);
    EXPECT_NE(a[0], c[0]);  // l moves 8e-11 rad in 1e-12 century
}

TEST(Nod, NutationAtReferenceEpochs) {
    struct Row {
        double t;
        const char *dpsi, *deps;
    } rows[] = {{0.0, "-13.9233852", "-5.7738083"}, {0.1, "16.4414792", "2.8197788"}};
    for (const Row &r : rows) {
        double dpsi, deps;
        nod_(&r.t, &dpsi, &deps);
        EXPECT_DIGITS(r.dpsi, dpsi) << r.t;
        EXPECT_DIGITS(r.deps, deps) << r.t;
    }
}

struct Tilt {
    double oblm, oblt, eqeq, dpsi, deps;
};

Tilt tilt(double date) {
    Tilt t;
    etilt_(&date, &t.oblm, &t.oblt, &t.eqeq, &t.dpsi, &t.deps);
    return t;
}

TEST(Etilt, ReferenceEpochs) {
    struct Row {
        double date;
        const char *oblm, *oblt, *eqeq, *dpsi, *deps;
    } rows[] = {
        {2451545.0, "23.4392911111", "23.4376872755", "-0.8514903", "-13.9233852", "-5.7738083"},
        {2460000.5, "23.4362806573", "23.4384295975", "-0.5672063", "-9.2749075", "7.7361845"},
    };
    for (const Row &r : rows) {
        const Tilt t = tilt(r.date);
        EXPECT_DIGITS(r.oblm, t.oblm);
        EXPECT_DIGITS(r.oblt, t.oblt);
        EXPECT_DIGITS(r.eqeq, t.eqeq);
        EXPECT_DIGITS(r.dpsi, t.dpsi);
        EXPECT_DIGITS(r.deps, t.deps);
    }
    EXPECT_EQ(84381.448 / 3600.0, tilt(2451545.0).oblm);
}

TEST(Etilt, PoleOffsetsApplyAtOnceEvenForACachedDate) {
    const Tilt before = tilt(2460000.5);
    const double dpsi = 0.1, deps = -0.05;
    celpol_(&dpsi, &deps);
    const Tilt after = tilt(2460000.5);
    EXPECT_NEAR(before.dpsi + 0.1, after.dpsi, 1e-12);
    EXPECT_NEAR(before.deps - 0.05, after.deps, 1e-12);
    EXPECT_NEAR(before.oblt - 0.05 / 3600.0, after.oblt, 1e-13);
    EXPECT_NEAR(before.eqeq + 0.1 * std::cos(before.oblm * M_PI / 180.0) / 15.0, after.eqeq, 1e-12);
    EXPECT_EQ(before.oblm, after.oblm);
}

TEST(Etilt, NutationCachedWithinTheToleranceMeanObliquityNot) {
    const Tilt a = tilt(2460000.5);
    const Tilt b = tilt(2460000.5 + 0.5e-8);
    EXPECT_EQ(a.dpsi, b.dpsi);
    EXPECT_EQ(a.deps, b.deps);
    EXPECT_NE(a.oblm, b.oblm);
    const Tilt c = tilt(2460000.5 + 2e-8);  // beyond: the series again
    EXPECT_NE(a.dpsi, c.dpsi);
}

// Going back and forth between dates (as a reduction does between the TT
// and TDB dates and the light-time dates) must give each date the very bits
// it had the first time: nothing kept from one date may leak into another.
TEST(Etilt, RevisitedDatesGiveTheSameBits) {
    // (Dates apart by more than the tolerances of the nutation and argument caches.)
    const double dates[] = {2460000.5, 2460000.5 + 5e-8, 2415020.0, 2460000.5 - 0.0057};
    Tilt first[4];
    for (int i = 0; i < 4; ++i) first[i] = tilt(dates[i]);
    for (int i : {2, 0, 3, 1, 1, 0, 2, 3}) {
        const Tilt again = tilt(dates[i]);
        SCOPED_TRACE(dates[i]);
        EXPECT_EQ(first[i].oblm, again.oblm);
        EXPECT_EQ(first[i].oblt, again.oblt);
        EXPECT_EQ(first[i].eqeq, again.eqeq);
        EXPECT_EQ(first[i].dpsi, again.dpsi);
        EXPECT_EQ(first[i].deps, again.deps);
    }
}

double gst(double high, double low, int32_t kind) {
    double out;
    sidtim_(&high, &low, &kind, &out);
    return out;
}

TEST(Sidtim, ReferenceValues) {
    struct Row {
        double high, low;
        int32_t kind;
        const char *hours;
    } rows[] = {
        {2451545.0, 0.0, 0, "18.6973745583"}, {2451545.0, 0.0, 2, "18.6973745583"},
        {2451545.0, 0.0, 1, "18.6971380333"}, {2451544.5, 0.0, 0, "6.6645196461"},
        {2415020.0, 0.0, 0, "18.6460635151"}, {2460000.0, 0.5, 0, "10.3067963199"},
        {2460000.5, 0.0, 0, "10.3067963199"},
    };
    for (const Row &r : rows) {
        EXPECT_DIGITS(r.hours, gst(r.high, r.low, r.kind)) << r.high << "+" << r.low;
    }
    EXPECT_EQ(67310.54841 / 3600.0, gst(2451545.0, 0.0, 0));
    for (double d = 2300000.0; d < 2600000.0; d += 12345.678) {
        const double g = gst(d, 0.0, 1);
        EXPECT_GE(g, 0.0);
        EXPECT_LT(g, 24.0);
    }
}

struct Vec {
    double v[3];
};

Vec precess(double from, Vec in, double to) {
    Vec out;
    preces_(&from, in.v, &to, out.v);
    return out;
}

void expectVec(const char *const expected[3], const Vec &got, const char *what) {
    for (int i = 0; i < 3; ++i) EXPECT_DIGITS(expected[i], got.v[i]) << what << "[" << i << "]";
}

TEST(Preces, J2000To2460000AndBackFromTheCache) {
    const char *x[3] = {"0.999984069060526", "0.005177050978737", "0.002249392877399"};
    const char *z[3] = {"-0.002249392876199", "-0.000005822888863", "0.999997470095691"};
    const char *back[3] = {"0.999984069060526", "-0.005177050979258", "-0.002249392876199"};
    expectVec(x, precess(2451545.0, {{1, 0, 0}}, 2460000.5), "x");
    expectVec(z, precess(2451545.0, {{0, 0, 1}}, 2460000.5), "z");
    expectVec(back, precess(2460000.5, {{1, 0, 0}}, 2451545.0), "back");
    // Still the forward pair: J2000 to date gives the same bits again.
    const Vec again = precess(2451545.0 + 0.5e-8, {{1, 0, 0}}, 2460000.5 - 0.5e-8);
    EXPECT_EQ(precess(2451545.0, {{1, 0, 0}}, 2460000.5).v[1], again.v[1]);
}

TEST(Preces, EqualEpochsGiveTheIdentity) {
    const Vec v{{0.3, -0.4, 0.5}};
    const Vec out = precess(2455000.0, v, 2455000.0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(v.v[i], out.v[i]);
}

TEST(Preces, MayWorkInPlace) {
    double v[3] = {1.0, 0.0, 0.0};
    const double a = 2451545.0, b = 2460000.5;
    preces_(&a, v, &b, v);
    EXPECT_DIGITS("0.005177050978737", v[1]);
}

Vec nutateVec(double date, Vec in) {
    Vec out;
    nutate_(&date, in.v, out.v);
    return out;
}

TEST(Nutate, MeanToTrueAndBack) {
    const char *x[3] = {"0.9999999977217079", "-0.0000619330626", "-0.0000268492093"};
    const char *z[3] = {"0.0000268509430", "0.0000279913809", "0.9999999992477547"};
    const Vec vx = nutateVec(2451545.0, {{1, 0, 0}});
    expectVec(x, vx, "x");
    expectVec(z, nutateVec(2451545.0, {{0, 0, 1}}), "z");
    const Vec back = nutateVec(-2451545.0, vx);
    EXPECT_NEAR(1.0, back.v[0], 1e-16);
    EXPECT_NEAR(0.0, back.v[1], 1e-16);
    EXPECT_NEAR(0.0, back.v[2], 1e-16);
}

TEST(Nutate, FollowsThePoleOffsets) {
    const Vec before = nutateVec(2451545.0, {{1, 0, 0}});
    const double dpsi = 1.0, deps = 0.0;
    celpol_(&dpsi, &deps);
    const Vec after = nutateVec(2451545.0, {{1, 0, 0}});
    // One more arcsecond of nutation in longitude turns x by about 1" cos(eps).
    EXPECT_NEAR(after.v[1] - before.v[1], std::cos(23.44 * M_PI / 180.0) / 206264.806, 1e-9);
}

TEST(Spin, RotationByTheSiderealAngle) {
    double out[3];
    const double in[3] = {1.0, 0.0, 0.0};
    const double one = 1.0, six = 6.0;
    spin_(&one, in, out);
    EXPECT_EQ(0.9659258262890683, out[0]);
    EXPECT_EQ(0.25881904510252074, out[1]);
    EXPECT_EQ(0.0, out[2]);
    spin_(&six, in, out);
    EXPECT_DIGITS("2.8e-16", out[0] * 1.0);  // six hours are not quite a right angle
    EXPECT_NEAR(2.8e-16, out[0], 0.05e-16);
    EXPECT_EQ(1.0, out[1]);
    // Within 1e-12 hours the cached matrix serves.
    const double nearSix = 6.0 + 0.5e-12;
    double again[3];
    spin_(&nearSix, in, again);
    EXPECT_EQ(out[0], again[0]);
}

TEST(Wobble, FirstOrderPolarMotion) {
    const double x = 0.1, y = 0.2;
    const double pole[3] = {0, 0, 1}, axis[3] = {1, 0, 0};
    double out[3];
    wobble_(&x, &y, pole, out);
    EXPECT_EQ(-4.848136811095359e-7, out[0]);
    EXPECT_EQ(9.696273622190719e-7, out[1]);
    EXPECT_EQ(1.0, out[2]);
    wobble_(&x, &y, axis, out);
    EXPECT_EQ(1.0, out[0]);
    EXPECT_EQ(0.0, out[1]);
    EXPECT_EQ(4.848136811095359e-7, out[2]);
}

TEST(Pnsw, StagesAndTheTruePoleOfDate) {
    const double zero = 0.0, date = 2460000.5;
    double v[3] = {0.3, -0.2, 0.9};
    double out[3];
    pnsw_(&zero, &zero, &zero, &zero, v, out);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(v[i], out[i]);
    double pole[3] = {0.0, 0.0, 1.0};
    pnsw_(&date, &zero, &zero, &zero, pole, pole);  // in place
    EXPECT_DIGITS("0.0022317014940", pole[0]);
    EXPECT_DIGITS("0.0000317753796", pole[1]);
    EXPECT_DIGITS("0.9999975092463", pole[2]);
    // With the date 0 the result stays on the true equator of date: spin only.
    const double st = 3.0;
    double spun[3];
    pnsw_(&zero, &st, &zero, &zero, v, out);
    spin_(&st, v, spun);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(spun[i], out[i]);
}

TEST(Terra, ObserverPositionAndVelocity) {
    struct Row {
        double lon, lat, ht, st;
        const char *pos[3], *vel[3];
    } rows[] = {
        {0, 0, 0, 0, {"0.0000426352327075", "0", "0"}, {"0", "0.000268618481241", "0"}},
        // At the pole cos(90 deg) in double is 6.1e-17, not 0: x and the
        // eastward velocity are zero only to the digits shown.
        {0, 90, 0, 0, {"0.0000000000000", "0", "0.0000424922848730"}, {"0.000000000000", "0.000000000000", "0"}},
        {10, 45, 100, 3,
         {"0.0000173212724", "0.0000247373406", "0.0000299965583"},
         {"-0.000155854828", "0.000109130726", "0"}},
    };
    for (const Row &r : rows) {
        double pos[3], vel[3];
        terra_(&r.lon, &r.lat, &r.ht, &r.st, pos, vel);
        for (int i = 0; i < 3; ++i) {
            EXPECT_DIGITS(r.pos[i], pos[i]) << "lat " << r.lat << " pos " << i;
            EXPECT_DIGITS(r.vel[i], vel[i]) << "lat " << r.lat << " vel " << i;
        }
        EXPECT_EQ(0.0, vel[2]);
    }
}

}  // namespace
