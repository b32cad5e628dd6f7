// The engine's promise under absurd but finite tunings, counts and
// temperatures (a finite factor of at least 1, a finite index that is not
// negative, nothing else in the run state), and a Sun place that is not
// finite (NaN pole offsets) giving no index.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/state.h"
#include "uv/uv_internal.h"
#include "zenqauv/zenqauv.h"
#include "zenqauv_engine.h"

namespace {

using zenqauv::EngineTuning;

struct Reading {
    int32_t uv, hr, gesture;
    double temperature;
};

UVAlgResult measure(const Reading &r, const EngineTuning &t, double latitude = 45.0) {
    UVAlgResult res{};
    zenqauv::runUVAlgorithmTraced(r.uv, r.hr, r.gesture, 2024, 6, 15, 13, 30, r.temperature, latitude, 7.0,
                                  2.0, 45, 0, 0, t, zenqauv::gState.uvRun.run, &res, nullptr, nullptr);
    return res;
}

void expectPromiseKept(const UVAlgResult &res, const char *what) {
    EXPECT_TRUE(std::isfinite(res.correctionFactor) && res.correctionFactor >= 1.0) << what << " " << res.correctionFactor;
    EXPECT_TRUE(std::isfinite(res.uvIndex) && res.uvIndex >= 0.0 && res.uvIndex <= 12.0) << what << " " << res.uvIndex;
    const double previous = zenqauv::gState.uvRun.run.previousFactor;
    EXPECT_TRUE(std::isfinite(previous) && previous >= 1.0) << what << " state " << previous;
}

TEST(UVAbsurdInput, FactorAndIndexStayFiniteWhateverTheFiniteTunings) {
    const double reals[] = {0.0, 1e308, -1e308, DBL_MAX, -DBL_MAX, 1e-308, -1.0};
    const float scales[] = {0.0f, FLT_MAX, -FLT_MAX, 1e-38f, 0.512f};
    const Reading readings[] = {{2000, 800000, 5000, 25.0},         {-2000000000, 800000, 5000, -DBL_MAX},
                                {INT32_MAX, INT32_MIN, INT32_MAX, 25}, {2000, -666666, 5000, 70.0},
                                {INT32_MIN, INT32_MAX, INT32_MIN, DBL_MAX}, {2000, 800000, 5000, -1e308},
                                {-2000000000, 0, 0, -DBL_MAX}};
    // One tuning at a time, and the combination of the field reports.
    std::vector<EngineTuning> tunings;
    for (int field = 0; field < 6; ++field) {
        for (double v : reals) {
            EngineTuning t = zenqauv::kDefaultTuning;
            (&t.threshold)[field] = v;
            tunings.push_back(t);
        }
    }
    for (float s : scales) {
        EngineTuning t = zenqauv::kDefaultTuning;
        t.uvindex = s;
        tunings.push_back(t);
    }
    tunings.push_back({-1e308, 1e308, 1e308, 0.1, 40.0, 15.0, 0.0f});
    tunings.push_back({-1e308, 1e308, 1e308, 0.1, 40.0, 15.0, 0.512f});
    for (const EngineTuning &t : tunings) {
        initAlgorithm();
        for (const Reading &r : readings) {
            expectPromiseKept(measure(r, t), "absurd");
            // The next ordinary reading of the run is ordinary.
            const UVAlgResult next = measure(readings[0], zenqauv::kDefaultTuning);
            expectPromiseKept(next, "after");
            EXPECT_LE(next.uvIndex, 6.0);
        }
    }
}

TEST(UVAbsurdInput, TheReportedCasesGiveNumbers) {
    // uvindex 0 with a level made infinite by the count and the temperature:
    // no light measured, index 0 (was NaN, with an infinite factor kept).
    EngineTuning t = zenqauv::kDefaultTuning;
    t.uvindex = 0.0f;
    t.slope = 1e308;
    t.threshold = -1e308;
    t.max = 1e308;
    initAlgorithm();
    const UVAlgResult r = measure({-2000000000, 800000, 5000, -DBL_MAX}, t);
    EXPECT_EQ(0.0, r.uvIndex);
    EXPECT_EQ(static_cast<double>(2.8f), r.correctionFactor);  // the ceiling at index 0
    expectPromiseKept(r, "reported");
    // The ordinary reading after it is limited against 2.8, not against inf.
    const UVAlgResult next = measure({2000, 800000, 5000, 25.0}, zenqauv::kDefaultTuning);
    EXPECT_EQ(static_cast<double>(static_cast<float>(2.8f * 0.8)), next.correctionFactor);
}

// Ordinary readings are bit for bit those of before: the measurement every
// front-end shows first (2000/800000/5000 counts at 25 C, 45 N 7 E, mid-June).
TEST(UVAbsurdInput, OrdinaryReadingsUnchanged) {
    initAlgorithm();
    const UVAlgResult r = measure({2000, 800000, 5000, 25.0}, zenqauv::kDefaultTuning);
    EXPECT_EQ(2.632826700044951, r.uvIndex);
    EXPECT_EQ(1.0, r.correctionFactor);
    EXPECT_EQ(68.34079309656363, r.sunElevation);
}

// The pole offsets are a setting: a reset leaves them, and NaN offsets give
// a failed place (no index, the run state and field 6 untouched) until
// finite ones are set again.
TEST(UVAbsurdInput, NoIndexFromASunPlaceThatIsNotFinite) {
    initAlgorithm();
    UVAlgResult fresh{};
    runUVAlgorithm(2000, 800000, 5000, 2024, 6, 15, 13, 30, 25.0, 45.0, 7.0, 0.0, 2.0, 45, 0, 0, &fresh);
    const double nan = std::nan(""), zero = 0.0;
    celpol_(&nan, &nan);
    for (int reset = 0; reset < 2; ++reset) {
        if (reset) initAlgorithm();
        const zenqauv::UVRun before = zenqauv::gState.uvRun;
        UVAlgResult r{};
        r.correctionFactor = -7.0;  // untouched
        uv_alg(2000, 800000, 5000, 2024, 6, 15, 13, 30, 0.0, 25.0, 45.0, 7.0, 0.0, 2.0, 45, 0, 0, 0, 0, &r);
        EXPECT_EQ(0.0, r.uvIndex);
        EXPECT_EQ(0.0, r.uvLevel);
        EXPECT_EQ(-7.0, r.correctionFactor);
        for (double f : {r.sunElevation, r.sunAzimuth, r.sunDistance, r.sunRightAscension, r.sunDeclination}) {
            EXPECT_EQ(0.0, f);  // the failed place's mark: distance 0
        }
        EXPECT_EQ(before.run.measurementCount, zenqauv::gState.uvRun.run.measurementCount);
        EXPECT_EQ(before.run.previousFactor, zenqauv::gState.uvRun.run.previousFactor);
    }
    // A NaN latitude is no place either.
    UVAlgResult r{};
    runUVAlgorithm(2000, 800000, 5000, 2024, 6, 15, 13, 30, 25.0, nan, 7.0, 0.0, 2.0, 45, 0, 0, &r);
    EXPECT_EQ(0.0, r.sunDistance);
    EXPECT_EQ(0.0, r.uvIndex);
    celpol_(&zero, &zero);
    initAlgorithm();
    UVAlgResult again{};
    runUVAlgorithm(2000, 800000, 5000, 2024, 6, 15, 13, 30, 25.0, 45.0, 7.0, 0.0, 2.0, 45, 0, 0, &again);
    EXPECT_EQ(fresh.uvIndex, again.uvIndex);
    EXPECT_EQ(fresh.sunElevation, again.sunElevation);
}

}  // namespace
