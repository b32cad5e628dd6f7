// Calls from several threads at once through the shipped library: every
// result equals the one the same call gives when the calls are made one after
// another.
//
// Each thread has its own observer, and each call its own instant, at least
// half a day from every other instant of the test, so that no cache of the
// library is reused across two different calls within its tolerance: a
// result then depends only on its own arguments, whichever call came before
// it (the test checks that first, serially, in three different orders). Routines that
// store something for a later call (celpol_, refdat_, the place pairs) are
// left out: what they change belongs to the caller that made the pair.
//
// Without the library's lock, two threads overwrite each other's caches
// (the nutation, the precession matrix, the barycentre, the Earth's vectors)
// in the middle of a computation and a Sun elevation can come out wrong by
// tens of degrees.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "zenqauv/zenqauv.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 60;       // tasks per thread
constexpr int kRepetitions = 25;  // concurrent passes over all of them
constexpr int kCalls = 10;        // routines called per task, each at its own instant

// A local civil time and the offset of local time from UT.
struct Civil {
    int32_t year, month, day, hour, minute, second;
    double hours;  // local time of day, hours
};

// The UT instant `seconds` after 2019-12-31 00:00 UT, as local civil time
// for the offset `zone` (hours, a whole number of seconds).
Civil civil(int64_t seconds, double zone) {
    const int64_t local = seconds + static_cast<int64_t>(zone * 3600.0);
    const int64_t ofDay = local % 86400;
    const double midnight = 2458848.5 + static_cast<double>(local / 86400);
    Civil c{};
    double hour;
    caldat_(&midnight, &c.year, &c.month, &c.day, &hour);
    c.hour = static_cast<int32_t>(ofDay / 3600);
    c.minute = static_cast<int32_t>(ofDay / 60 % 60);
    c.second = static_cast<int32_t>(ofDay % 60);
    c.hours = static_cast<double>(ofDay) / 3600.0;
    return c;
}

struct Task {
    int64_t index;  // task number, unique over all threads and rounds
    double latitude, longitude, zone;
    // The instant of call c of this task: 0.61803 day (rounded to whole
    // seconds) after the one before over all calls of all tasks.
    int64_t seconds(int c) const { return (index * kCalls + c) * 53398; }
    double jd(int c) const { return 2458848.5 + static_cast<double>(seconds(c)) / 86400.0; }
};

Task makeTask(int t, int r) {
    Task k{};
    k.index = static_cast<int64_t>(r) * kThreads + t;
    k.latitude = -60.0 + 15.0 * t;
    k.longitude = -170.0 + 43.0 * t;
    // Odd threads have an offset that is not a whole number of tenths of an
    // hour (Nepal's +05:45), which takes uv_alg through its two half-hour places.
    k.zone = t % 2 == 1 ? 5.75 : static_cast<double>(t - 4);
    return k;
}

// Every routine of the mix on one task; all outputs in one row.
std::vector<double> run(const Task &k) {
    std::vector<double> out;
    auto put = [&out](std::initializer_list<double> v) { out.insert(out.end(), v); };

    // HR and gesture counts that keep the correction factor at 1, so that the
    // run state (shared by every caller) does not enter the result.
    UVAlgResult uv{};
    const Civil u = civil(k.seconds(0), k.zone);
    uv_alg(2000, 800000, 5000, u.year, u.month, u.day, u.hour, u.minute, 0.0, 25.0, k.latitude,
           k.longitude, 0.0, k.zone, u.second, 0, 0, 0, 0, &uv);
    static_assert(sizeof uv == 13 * sizeof(double), "13 doubles");
    double fields[13];
    std::memcpy(fields, &uv, sizeof uv);
    out.insert(out.end(), fields, fields + 13);

    const int32_t refracted = 1;
    const Civil s = civil(k.seconds(1), k.zone);
    double elev, az, dist, ra, dec;
    sunpos_(&k.latitude, &k.longitude, &s.year, &s.month, &s.day, &s.hours, &k.zone, &refracted,
            &elev, &az, &dist, &ra, &dec);
    put({elev, az, dist, ra, dec});

    const double tilt = k.jd(2);
    double oblm, oblt, eqeq, dpsi, deps;
    etilt_(&tilt, &oblm, &oblt, &eqeq, &dpsi, &deps);
    put({oblm, oblt, eqeq, dpsi, deps});

    const double t = (k.jd(3) - 2451545.0) / 36525.0;
    double el, elp, f, d, om;
    funarg_(&t, &el, &elp, &f, &d, &om);
    put({el, elp, f, d, om});

    const double j2000 = 2451545.0, zero = 0.0;
    const double pos[3] = {0.3, -0.8, 0.52};
    const double precessDate = k.jd(4), nutateDate = k.jd(5), siderealDate = k.jd(6);
    double precessed[3], nutated[3], spun[3];
    preces_(&j2000, pos, &precessDate, precessed);
    nutate_(&nutateDate, pos, nutated);
    const int32_t apparent = 1;
    double gst;
    sidtim_(&siderealDate, &zero, &apparent, &gst);
    spin_(&gst, pos, spun);
    put({precessed[0], precessed[1], precessed[2], nutated[0], nutated[1], nutated[2], gst,
         spun[0], spun[1], spun[2]});

    const int32_t earth = 3, barycentric = 0, sunBody = 10;
    const double ephemerisDate = k.jd(7);
    double pv[3], vv[3];
    int32_t err = -1;
    solsys_(&ephemerisDate, &earth, &barycentric, pv, vv, &err);
    put({pv[0], pv[1], pv[2], vv[0], vv[1], vv[2], static_cast<double>(err)});

    const double bodyDate = k.jd(8);
    double ra1, dec1, dist1;
    asplan_(&bodyDate, &sunBody, &earth, &ra1, &dec1, &dist1);
    put({ra1, dec1, dist1});

    const double starDate = k.jd(9);
    const double raCat = 6.75248, decCat = -16.7161, pmRa = -0.0386, pmDec = -120.0,
                 parallax = 0.379, radVel = -7.6;
    double ra2, dec2;
    asstar_(&starDate, &earth, &raCat, &decCat, &pmRa, &pmDec, &parallax, &radVel, &ra2, &dec2);
    put({ra2, dec2});

    // Sidereal time given directly (below 100): no date enters.
    double zd, azimuth, raR, decR;
    const double height = 100.0;
    zdaz_(&gst, &zero, &zero, &k.longitude, &k.latitude, &height, &raCat, &decCat, &refracted,
          &zd, &azimuth, &raR, &decR);
    put({zd, azimuth, raR, decR});
    return out;
}

using Table = std::vector<std::vector<std::vector<double>>>;  // [thread][round] -> row

Table emptyTable() { return Table(kThreads, std::vector<std::vector<double>>(kRounds)); }

bool sameBits(const std::vector<double> &a, const std::vector<double> &b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

class Threads : public ::testing::Test {
protected:
    void SetUp() override {
        tasks_.assign(kThreads, std::vector<Task>(kRounds));
        for (int t = 0; t < kThreads; ++t)
            for (int r = 0; r < kRounds; ++r) tasks_[t][r] = makeTask(t, r);
    }
    std::vector<std::vector<Task>> tasks_;
};

TEST_F(Threads, ConcurrentCallsGiveTheSerialResults) {
    // The serial results, in three orders: thread by thread, round by round,
    // and backwards. They must agree, or the mix would depend on call order.
    Table serial = emptyTable();
    for (int t = 0; t < kThreads; ++t)
        for (int r = 0; r < kRounds; ++r) serial[t][r] = run(tasks_[t][r]);
    for (int r = 0; r < kRounds; ++r) {
        for (int t = 0; t < kThreads; ++t) {
            ASSERT_TRUE(sameBits(run(tasks_[t][r]), serial[t][r])) << "thread " << t << " round " << r;
        }
    }
    for (int t = kThreads - 1; t >= 0; --t) {
        for (int r = kRounds - 1; r >= 0; --r) {
            ASSERT_TRUE(sameBits(run(tasks_[t][r]), serial[t][r])) << "thread " << t << " round " << r;
        }
    }
    // The instants give Suns above and below the horizon and a factor of 1.
    int daytime = 0;
    for (const auto &rows : serial)
        for (const auto &row : rows) {
            if (row[7] < 0.0) continue;
            ASSERT_EQ(row[5], 1.0);
            ++daytime;
        }
    EXPECT_GT(daytime, kThreads * kRounds / 4);
    EXPECT_LT(daytime, kThreads * kRounds * 3 / 4);

    int wrong = 0;
    double worstElevation = 0.0;
    for (int pass = 0; pass < kRepetitions; ++pass) {
        Table got = emptyTable();
        std::vector<std::thread> pool;
        for (int t = 0; t < kThreads; ++t) {
            pool.emplace_back([this, t, &got] {
                for (int r = 0; r < kRounds; ++r) got[t][r] = run(tasks_[t][r]);
            });
        }
        for (std::thread &th : pool) th.join();
        for (int t = 0; t < kThreads; ++t) {
            for (int r = 0; r < kRounds; ++r) {
                if (sameBits(got[t][r], serial[t][r])) continue;
                ++wrong;
                const double e = got[t][r][7] - serial[t][r][7];
                if (std::abs(e) > std::abs(worstElevation)) worstElevation = e;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << kRepetitions * kThreads * kRounds
                        << " rows; worst uv_alg elevation error " << worstElevation << " deg";
}

}  // namespace
