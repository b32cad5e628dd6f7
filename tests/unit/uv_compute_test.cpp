// The UV index computation from a given Sun elevation, through the engine's
// internal entry point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "support.h"
#include "common/state.h"
#include "uv/uv_internal.h"
#include "zenqauv/zenqauv.h"

namespace {

using zenqauv::UVTrace;

const char *const kTuningVariables[] = {"znquv_threshold", "znquv_max",      "znquv_slope",
                                        "znquv_expfactor", "znquv_expHR",    "znquv_expGesture",
                                        "znquv_uvindex"};

struct Measurement {
    int32_t uv, hr, gesture;
    double temperature, latitude;
    int32_t month, day;
    double elevation;
    int32_t normalize;
};

// A June noon at 45 N with the Sun 60 degrees high and an ordinary sensor
// reading: the measurement whose every intermediate value is checked below.
constexpr Measurement kJune45{2000, 800000, 5000, 25.0, 45.0, 6, 15, 60.0, 0};
// No light at all on any channel.
constexpr Measurement kDark{0, 0, 0, 25.0, 45.0, 6, 15, 60.0, 0};

class UVCompute : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char *name : kTuningVariables) unsetenv(name);
        std::memcpy(savedOzone, gOzoneTable, sizeof savedOzone);
        initAlgorithm();
    }
    void TearDown() override {
        for (const char *name : kTuningVariables) unsetenv(name);
        std::memcpy(gOzoneTable, savedOzone, sizeof savedOzone);
    }

    UVAlgResult run(const Measurement &m, UVTrace *trace = nullptr) {
        result.sunElevation = m.elevation;
        zenqauv::computeUVIndexWith(m.uv, m.hr, m.gesture, m.temperature, m.latitude, m.month, m.day,
                                    m.normalize, nullptr, zenqauv::gState.uvRun.run, &result, trace);
        return result;
    }

    void setOzoneEverywhere(float dobson) {
        for (float &v : gOzoneTable) v = dobson;
    }

    UVAlgResult result{};
    float savedOzone[18 * 14];
};

TEST_F(UVCompute, WorkedExampleJuneAt45North) {
    UVTrace t;
    const UVAlgResult r = run(kJune45, &t);
    EXPECT_DIGITS("2292.82", t.level);
    EXPECT_DIGITS("5.4934", t.timeOfYear);
    EXPECT_DIGITS("342.96", t.ozone);
    EXPECT_DIGITS("9.718", t.ozoneClass);
    EXPECT_EQ(9, t.lowerClass);   // 325 DU
    EXPECT_EQ(10, t.upperClass);  // 350 DU
    EXPECT_DIGITS("0.0020151", t.coefficient);
    EXPECT_DIGITS("2.3655", t.rawIndex);
    EXPECT_DIGITS("1.2060", t.ratio);
    EXPECT_EQ(1.0f, t.companionFactor);  // not above the threshold 1.4
    EXPECT_DIGITS("0.90909", t.hrFloor);
    EXPECT_DIGITS("2.0750", r.uvLevelWeighted);
    EXPECT_EQ(0.0, r.reserved);
    EXPECT_DIGITS("2.3655", r.uvIndex);
    EXPECT_DIGITS("6.4199", r.uvLevel);
    EXPECT_EQ(r.uvLevelWeighted, r.uvLevelWeightedCopy);
    EXPECT_EQ(1.0, r.correctionFactor);
    EXPECT_EQ(1, zenqauv::gState.uvRun.run.measurementCount);
    EXPECT_EQ(1.0, zenqauv::gState.uvRun.run.previousFactor);
}

TEST_F(UVCompute, WorkedExampleHrFloorRaisesTheFactor) {
    UVTrace t;
    const UVAlgResult r = run({2000, 300000, 1500, 25.0, 35.0, 7, 1, 70.0, 0}, &t);
    EXPECT_DIGITS("318.33", t.ozone);
    EXPECT_DIGITS("0.0024787", t.coefficient);
    EXPECT_DIGITS("2.9098", t.rawIndex);
    EXPECT_DIGITS("0.88185", t.ratio);
    EXPECT_EQ(1.0f, t.companionFactor);
    EXPECT_DIGITS("1.3793", t.hrFloor);
    EXPECT_DIGITS("1.8289", t.ceiling);
    EXPECT_FALSE(t.ceilingApplied);
    EXPECT_DIGITS("4.0136", r.uvIndex);
    EXPECT_DIGITS("2.4685", r.uvLevelWeighted);
    EXPECT_DIGITS("2.4685", r.uvLevelWeightedCopy);
    EXPECT_DIGITS("6.4199", r.uvLevel);
    EXPECT_DIGITS("1.3793", r.correctionFactor);
}

TEST_F(UVCompute, ReadingBelowDarkSignalStillStoresTheFactor) {
    UVTrace t;
    const UVAlgResult r = run(kDark, &t);
    EXPECT_DIGITS("0.5904", t.darkSignal);
    EXPECT_DIGITS("42.155", t.ratio);
    EXPECT_EQ(2.5, t.cappedRatio);
    EXPECT_DIGITS("1.77", t.companionFactor);
    EXPECT_EQ(2.0f, t.hrFloor);
    EXPECT_DIGITS("2.8", t.ceiling);
    for (double v : {r.uvLevelWeighted, r.uvIndex, r.uvLevel, r.uvLevelWeightedCopy}) {
        EXPECT_EQ(0.0, v);
    }
    EXPECT_EQ(2.0, r.correctionFactor);
    EXPECT_EQ(2.0, zenqauv::gState.uvRun.run.previousFactor);
}

TEST_F(UVCompute, CeilingIsOneFromIndexNineOn) {
    // No HR light: the floor lifts the factor to 2, so the ceiling applies.
    const Measurement m{2000, 0, 0, 25.0, 45.0, 6, 15, 60.0, 0};
    UVTrace t;
    run(m, &t);
    ASSERT_GT(t.flooredFactor, 1.0f);
    const double perScale = t.rawIndex / static_cast<double>(t.tuning.uvindex);
    for (double target : {8.9, 9.2, 9.45}) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", target / perScale);
        setenv("znquv_uvindex", text, 1);
        initAlgorithm();
        run(m, &t);
        ASSERT_NEAR(target, t.rawIndex, 1e-4);
        EXPECT_TRUE(t.ceilingApplied) << "index " << t.rawIndex;
        if (target > 9.0) {
            EXPECT_EQ(1.0, t.ceiling) << "index " << t.rawIndex;
        } else {
            // Just below 9 the ceiling is a hair above 1 (0.05 % at 8.9).
            EXPECT_GT(t.ceiling, 1.0);
            EXPECT_LT(t.ceiling, 1.001);
        }
    }
}

TEST_F(UVCompute, LimiterActsJustOutsideItsBoundsAndNotJustInside) {
    UVTrace t;
    run(kJune45, &t);
    const float free = t.ceiledFactor;  // the factor this measurement gives unlimited
    ASSERT_GT(free, 0.0f);
    struct Row {
        double ratio;  // free factor / previous factor
        bool limited;
        double expectedOverPrevious;  // final factor / previous factor
    } rows[] = {
        {1.19, false, 1.19}, {1.21, true, 1.2}, {0.81, false, 0.81}, {0.79, true, 0.8},
    };
    for (const Row &row : rows) {
        initAlgorithm();
        run(kJune45);  // a measurement in the run, so the next one is limited
        const double previous = static_cast<double>(free) / row.ratio;
        zenqauv::gState.uvRun.run.previousFactor = previous;
        const UVAlgResult r = run(kJune45, &t);
        EXPECT_EQ(row.limited, t.limited) << "ratio " << row.ratio;
        // The factor is a float: 1e-7 of it.
        EXPECT_NEAR(row.expectedOverPrevious, r.correctionFactor / previous, 2e-7)
            << "ratio " << row.ratio << " got factor " << r.correctionFactor;
    }
}

TEST_F(UVCompute, FactorChangesAtMostTwentyPercentBetweenMeasurements) {
    // Factors after the ceiling: 2.0, 2.0, 1.0, 2.5.
    EXPECT_EQ(2.0, run(kDark).correctionFactor);  // first of the run: not limited
    EXPECT_EQ(2.0, run(kDark).correctionFactor);
    EXPECT_EQ(static_cast<double>(1.6f), run(kJune45).correctionFactor);  // 0.8 x 2.0
    // threshold 0, slope 0.6: 1 + 0.6 x 2.5 = 2.5 from the capped ratio.
    setenv("znquv_threshold", "0", 1);
    setenv("znquv_slope", "0.6", 1);
    UVTrace t;
    const double fourth = run(kDark, &t).correctionFactor;
    EXPECT_EQ(2.5f, t.ceiledFactor);
    EXPECT_TRUE(t.limited);
    // 1.2 x 1.6: the stored 1.6f widened, times 1.2, rounded to float (one ulp
    // above 1.92f).
    EXPECT_EQ(static_cast<double>(static_cast<float>(static_cast<double>(1.6f) * 1.2)), fourth);
    EXPECT_DIGITS("1.92", fourth);
    EXPECT_EQ(4, zenqauv::gState.uvRun.run.measurementCount);
}

TEST_F(UVCompute, SunBelowHorizonLeavesFactorAndRunState) {
    run(kDark);  // factor 2.0, count 1
    result.correctionFactor = 123.0;
    result.uvIndex = result.uvLevel = result.uvLevelWeighted = result.reserved = 7.0;
    Measurement night = kJune45;
    night.elevation = -0.001;
    const UVAlgResult r = run(night);
    for (double v : {r.uvLevelWeighted, r.reserved, r.uvIndex, r.uvLevel, r.uvLevelWeightedCopy}) {
        EXPECT_EQ(0.0, v);
    }
    EXPECT_EQ(123.0, r.correctionFactor);
    EXPECT_EQ(1, zenqauv::gState.uvRun.run.measurementCount);
    EXPECT_EQ(2.0, zenqauv::gState.uvRun.run.previousFactor);
}

TEST_F(UVCompute, ZenithAngleLimits) {
    struct Row {
        double elevation, zenith;
    } rows[] = {
        {0.0, 79.9},                   // horizon: a full computation at the last zenith angle
        {5.0, 79.9},                   // 85 is beyond the tables
        {60.0, 30.0},
        {90.0, 0.09999999999999432},   // 90 - 89.9 in doubles
        {95.0, 0.09999999999999432},
    };
    for (const Row &row : rows) {
        Measurement m = kJune45;
        m.elevation = row.elevation;
        UVTrace t;
        run(m, &t);
        EXPECT_FALSE(t.belowHorizon);
        EXPECT_EQ(row.zenith, t.zenith) << "elevation " << row.elevation;
    }
}

TEST_F(UVCompute, LatitudeHeldInsideTheClimatology) {
    struct Row {
        double latitude;
        float used;
    } rows[] = {{89.0, 85.0f}, {85.0, 85.0f}, {-89.0, -84.9f}, {-85.0, -85.0f}, {12.5, 12.5f}};
    for (const Row &row : rows) {
        Measurement m = kJune45;
        m.latitude = row.latitude;
        UVTrace t;
        run(m, &t);
        EXPECT_EQ(row.used, t.latitude) << "latitude " << row.latitude;
    }
}

TEST_F(UVCompute, OzoneClassesAtTheEndsOfTheTables) {
    struct Row {
        float ozone;
        int lower, upper;
        double ozoneClass;
    } rows[] = {
        {600.0f, 14, 14, 14.0},
        {450.0f, 14, 14, 14.0},
        {100.0f, 0, 0, 0.0},
        {99.0f, 0, 1, static_cast<double>(0.04f)},
        {50.0f, 0, 1, static_cast<double>(0.04f)},
        {337.5f, 9, 10, 9.5},
    };
    float coefficient[6];
    for (int i = 0; i < 6; ++i) {
        setOzoneEverywhere(rows[i].ozone);
        UVTrace t;
        run(kJune45, &t);
        EXPECT_EQ(rows[i].ozone, t.ozone);
        EXPECT_EQ(rows[i].lower, t.lowerClass) << rows[i].ozone;
        EXPECT_EQ(rows[i].upper, t.upperClass) << rows[i].ozone;
        EXPECT_EQ(rows[i].ozoneClass, t.ozoneClass) << rows[i].ozone;
        coefficient[i] = t.coefficient;
    }
    EXPECT_EQ(coefficient[0], coefficient[1]);  // 600 as 450
    EXPECT_EQ(coefficient[3], coefficient[4]);  // 50 as 99 (both as 101)
    // 100 DU is exactly the first table at zenith 30.
    EXPECT_EQ(g_ozone_cftable_1[1 * 24 + 6], coefficient[2]);
}

TEST_F(UVCompute, HotSensorFadesTheCompanionFactor) {
    struct Row {
        double temperature;
        bool fades;
    } rows[] = {{60.0, false}, {67.5, true}, {75.0, true}, {75.1, true}};
    for (const Row &row : rows) {
        Measurement m = kDark;
        m.temperature = row.temperature;
        UVTrace t;
        initAlgorithm();
        run(m, &t);
        EXPECT_GT(t.companionFactor, 1.0f);
        if (row.temperature == 67.5) {
            const float f = t.companionFactor;
            EXPECT_EQ(f - 0.5f * (f - 1.0f), t.fadedFactor);
        } else if (row.temperature >= 75.0) {
            EXPECT_EQ(1.0f, t.fadedFactor) << row.temperature;
        } else {
            EXPECT_EQ(t.companionFactor, t.fadedFactor);
        }
        // The HR floor still applies afterwards (hrCount 0: 2.0).
        EXPECT_EQ(2.0f, t.flooredFactor) << row.temperature;
    }
}

TEST_F(UVCompute, CompanionRatioSkippedWhenNetHrIsZero) {
    // exp(6.5) = 665.14: 855 - 665.14 truncates to 189.
    Measurement m = kJune45;
    m.hr = 855;
    UVTrace t;
    run(m, &t);
    EXPECT_EQ(0.0f, t.hrNet);
    EXPECT_TRUE(t.ratioSkipped);
    EXPECT_EQ(1.0f, t.companionFactor);
}

TEST_F(UVCompute, OutputScales) {
    Measurement bright = kJune45;
    bright.uv = 20000;  // index about 24
    // (measurement, output flag, clamped?): below the caps the index is the
    // unscaled one, or a fifth of it; above them exactly 12, or exactly 1.
    struct Row {
        Measurement m;
        int32_t normalize;
        bool capped;
    } rows[] = {
        {kJune45, 0, false}, {kJune45, 1, false}, {kJune45, -7, false},
        {bright, 0, true},   {bright, 1, true},   {bright, -7, true},
    };
    for (const Row &row : rows) {
        Measurement m = row.m;
        m.normalize = row.normalize;
        UVTrace t;
        initAlgorithm();
        const double uv = run(m, &t).uvIndex;
        const double raw = t.uvIndexUnscaled;
        if (row.capped) {
            EXPECT_GT(raw, 12.0);
            EXPECT_EQ(row.normalize == 0 ? 12.0 : 1.0, uv) << "flag " << row.normalize;
        } else {
            EXPECT_LT(raw, 5.0);
            EXPECT_DOUBLE_EQ(row.normalize == 0 ? raw : raw * 0.2, uv) << "flag " << row.normalize;
        }
    }
}

TEST_F(UVCompute, TuningFromTheEnvironment) {
    using zenqauv::EngineTuning;
    struct Row {
        const char *name, *text;
        double EngineTuning::*field;
        double expected;
    };
    const Row rows[] = {
        {"znquv_threshold", "letters", &EngineTuning::threshold, 0.0},
        {"znquv_threshold", "", &EngineTuning::threshold, 0.0},
        {"znquv_max", "3.25", &EngineTuning::max, 3.25},
        {"znquv_slope", "0.5x", &EngineTuning::slope, 0.5},
        {"znquv_expfactor", "0.2", &EngineTuning::expFactor, 0.2},
        {"znquv_expHR", "-1e3", &EngineTuning::expHR, -1000.0},
        {"znquv_expGesture", "7", &EngineTuning::expGesture, 7.0},
    };
    for (const Row &row : rows) {
        setenv(row.name, row.text, 1);
        UVTrace t;
        run(kJune45, &t);
        EXPECT_EQ(row.expected, t.tuning.*row.field) << row.name << "=\"" << row.text << "\"";
        unsetenv(row.name);
    }
    UVTrace t;
    run(kJune45, &t);
    EXPECT_EQ(1.4, t.tuning.threshold);
    EXPECT_EQ(0.5120000243186951, static_cast<double>(t.tuning.uvindex));
    setenv("znquv_uvindex", "1", 1);
    run(kJune45, &t);
    EXPECT_EQ(1.0f, t.tuning.uvindex);
    EXPECT_EQ(static_cast<double>(t.coefficient) * t.level, t.rawIndex);
    setenv("znquv_uvindex", "0.3", 1);
    run(kJune45, &t);
    EXPECT_EQ(0.3f, t.tuning.uvindex);
}

// A tuning text whose value is not finite counts as unset; a text atof reads
// as 0.0 is the value 0.0. Each row is checked on every one of the seven
// variables (the index scale is a float: beyond its range is not finite).
TEST_F(UVCompute, NonFiniteTuningTextsCountAsUnset) {
    using zenqauv::EngineTuning;
    struct Variable {
        const char *name;
        double (*get)(const EngineTuning &);
    };
    const Variable variables[] = {
        {"znquv_threshold", [](const EngineTuning &t) { return t.threshold; }},
        {"znquv_max", [](const EngineTuning &t) { return t.max; }},
        {"znquv_slope", [](const EngineTuning &t) { return t.slope; }},
        {"znquv_expfactor", [](const EngineTuning &t) { return t.expFactor; }},
        {"znquv_expHR", [](const EngineTuning &t) { return t.expHR; }},
        {"znquv_expGesture", [](const EngineTuning &t) { return t.expGesture; }},
        {"znquv_uvindex", [](const EngineTuning &t) { return static_cast<double>(t.uvindex); }},
    };
    const double defaults[] = {1.4, 2.5, 0.7, 0.1, 40.0, 15.0, 0.5120000243186951};
    static_assert(sizeof defaults / sizeof defaults[0] == 7, "one default per variable");
    struct Row {
        const char *text;
        bool unset;  // otherwise the value is 0.0
    } rows[] = {
        {"nan", true},  {"NAN(1)", true}, {"-nan", true}, {"inf", true}, {"-Infinity", true},
        {"1e400", true}, {"-1e400", true}, {"", false},    {"x1", false}, {"0", false},
    };
    // The dark measurement computes the whole factor (ratio, fade, floor).
    Measurement m = kDark;
    m.temperature = 67.5;
    for (int v = 0; v < 7; ++v) {
        for (const Row &row : rows) {
            initAlgorithm();
            setenv(variables[v].name, row.text, 1);
            UVTrace t;
            const UVAlgResult r = run(m, &t);
            unsetenv(variables[v].name);
            const double expected = row.unset ? defaults[v] : 0.0;
            EXPECT_EQ(expected, variables[v].get(t.tuning))
                << variables[v].name << "=\"" << row.text << "\"";
            EXPECT_TRUE(std::isfinite(r.correctionFactor))
                << variables[v].name << "=\"" << row.text << "\" factor " << r.correctionFactor;
        }
    }
    // The index scale's text is rounded to a float: 1e39 is finite as a
    // double but not as the scale.
    setenv("znquv_uvindex", "1e39", 1);
    UVTrace t;
    run(kJune45, &t);
    EXPECT_EQ(0.512f, t.tuning.uvindex);
}

// Finite but absurd tunings: the factor stays finite and at least 1 (so the
// next measurement is still limited against it) and the index written is
// never negative, never NaN. Two measurements each, the second after the
// first has set the previous factor; temperatures on both sides of the fade.
TEST_F(UVCompute, AbsurdFiniteTuningsKeepIndexAndFactorInRange) {
    const char *texts[] = {"-1e5", "1e308", "-1e308", "3e38", "-3e38", "1e-45", "-0", "0"};
    const Measurement measurements[] = {kJune45, kDark,
                                        {2000, 300000, 1500, 67.5, 35.0, 7, 1, 70.0, 0},
                                        {2000, 300000, 1500, 75.0, 35.0, 7, 1, 70.0, 1}};
    for (const char *name : kTuningVariables) {
        for (const char *text : texts) {
            setenv(name, text, 1);
            for (const Measurement &m : measurements) {
                initAlgorithm();
                for (int pass = 0; pass < 2; ++pass) {
                    const UVAlgResult r = run(m);
                    const double top = m.normalize != 0 ? 1.0 : 12.0;
                    EXPECT_TRUE(r.uvIndex >= 0.0 && r.uvIndex <= top && !std::signbit(r.uvIndex))
                        << name << "=" << text << " T " << m.temperature << " pass " << pass
                        << ": index " << r.uvIndex;
                    EXPECT_TRUE(r.correctionFactor >= 1.0 && std::isfinite(r.correctionFactor))
                        << name << "=" << text << " T " << m.temperature << " pass " << pass
                        << ": factor " << r.correctionFactor;
                    EXPECT_EQ(r.correctionFactor, zenqauv::gState.uvRun.run.previousFactor);
                }
            }
        }
        unsetenv(name);
    }
    // A negative index scale gives index 0 (today about -910,176).
    setenv("znquv_uvindex", "-1e5", 1);
    UVTrace t;
    EXPECT_EQ(0.0, run(kJune45, &t).uvIndex);
    EXPECT_EQ(0.0, t.rawIndex);
}

// The previous factor set from a NaN slope would let the next measurement
// escape the limit; a NaN slope is the default one.
TEST_F(UVCompute, NanSlopeDoesNotBreakTheLimiter) {
    setenv("znquv_slope", "nan", 1);
    Measurement bright = kJune45;
    bright.gesture = 1000000;  // a ratio above the threshold: the slope counts
    const UVAlgResult first = run(bright);
    unsetenv("znquv_slope");
    initAlgorithm();
    EXPECT_EQ(run(bright).correctionFactor, first.correctionFactor);
}

TEST_F(UVCompute, AbsurdTuningsSaturateInsteadOfOverflowing) {
    // exp(1e4) is infinite: the dark-corrected counts leave the 32-bit range.
    setenv("znquv_expfactor", "100", 1);
    UVTrace t;
    const UVAlgResult r = run(kJune45, &t);
    EXPECT_EQ(static_cast<float>(INT32_MIN) - 189.0f, t.hrNet);
    EXPECT_EQ(static_cast<float>(INT32_MIN), t.gestureNet);
    EXPECT_TRUE(std::isfinite(r.uvIndex));
    setenv("znquv_expfactor", "-100", 1);  // dark signals vanish
    run({2000, INT32_MAX, INT32_MIN, 25.0, 45.0, 6, 15, 60.0, 0}, &t);
    EXPECT_EQ(static_cast<float>(INT32_MAX) - 189.0f, t.hrNet);
}

TEST_F(UVCompute, NonFiniteInputsGiveNaNNotACrash) {
    Measurement m = kJune45;
    m.latitude = std::nan("");
    const UVAlgResult r = run(m);
    EXPECT_TRUE(std::isnan(r.uvIndex));
    m = kJune45;
    m.elevation = std::nan("");
    EXPECT_TRUE(std::isnan(run(m).uvIndex));
    m = kJune45;
    m.latitude = 1e300;  // beyond the float range: held at 85
    UVTrace t;
    run(m, &t);
    EXPECT_EQ(85.0f, t.latitude);
    m = kJune45;
    m.month = INT32_MIN;
    m.day = INT32_MAX;
    run(m, &t);
    EXPECT_TRUE(std::isfinite(t.timeOfYear));
}

}  // namespace
