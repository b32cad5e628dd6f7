// Calibration over whole replays: known tunings recovered, a reference that
// is the engine scores zero, what cannot be fitted refused; and a fit's
// confidence: on a log made by the engine with known tunings and a
// radiometer's noise, the intervals contain the truth, values the log cannot
// tell are reported as undetermined and not written, and the same seed gives
// the same fit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "analysis/calibration.h"
#include "analysis/field_log.h"
#include "analysis/replay.h"
#include "analysis/scoring.h"
#include "analysis/tunings.h"
#include "synthetic_log.h"

namespace za = zenqauv::analysis;

namespace {

// 3000 rows whose companion ratio, (gesture - 126) x 200 / HR, stays below
// about 2.3, so that the cap (max 2.5) never acts; the reference is the
// engine with the true tunings plus 1.5 % and 0.02 UV index of Gaussian noise.
std::vector<za::Row> noisyLog(unsigned seed, bool capActs) {
    auto rows = synthetic::rows(3000);
    if (!capActs) {
        for (size_t i = 0; i < rows.size(); ++i) rows[i].gestureCount = 1000 + static_cast<int>((i * 104729) % 7000);
    }
    synthetic::referenceFrom(rows, synthetic::tunings({"uvindex=0.6", "threshold=1.1", "slope=0.9", "max=2.5"}));
    std::mt19937 rng(seed);
    std::normal_distribution<double> g(0.0, 1.0);
    for (za::Row &r : rows) r.reference = std::max(0.0, r.reference * (1.0 + 0.015 * g(rng)) + 0.02 * g(rng));
    return rows;
}

const za::FittedValue &valueOf(const za::CalibrationResult &r, int index) {
    for (const za::FittedValue &f : r.values)
        if (f.index == index) return f;
    static za::FittedValue none;
    ADD_FAILURE() << "not fitted: " << index;
    return none;
}

}  // namespace

TEST(CalibrateConfidence, IntervalsContainTheTruth) {
    const auto rows = noisyLog(5, true);
    za::CalibrationOptions o;  // uvindex, threshold, slope, max
    const za::CalibrationResult r = za::calibrate(rows, o);
    ASSERT_TRUE(r.ok) << r.error;
    const struct {
        int index;
        double truth;
    } truths[] = {{za::kUVIndex, 0.6}, {za::kThreshold, 1.1}, {za::kSlope, 0.9}};
    for (const auto &t : truths) {
        const za::FittedValue &f = valueOf(r, t.index);
        ASSERT_TRUE(f.determined) << za::kTuningInfo[t.index].shortName << ": " << f.why;
        EXPECT_GT(f.standardError, 0.0);
        EXPECT_LE(std::fabs(f.value - t.truth), 1.96 * f.standardError)
            << za::kTuningInfo[t.index].shortName << " " << f.value << " +- " << f.standardError;
        EXPECT_EQ(f.value, r.fitted.effective(t.index));  // written
    }
    // The correlations form a symmetric matrix with 1 on the diagonal.
    for (size_t a = 0; a < r.values.size(); ++a) {
        if (!r.values[a].determined) continue;
        EXPECT_NEAR(1.0, r.correlation[a][a], 1e-12);
        for (size_t b = 0; b < r.values.size(); ++b) {
            if (r.values[b].determined) EXPECT_NEAR(r.correlation[a][b], r.correlation[b][a], 1e-12);
        }
    }
    ASSERT_EQ(3u, r.holdout.size());
    EXPECT_EQ(r.after.scored, r.holdoutScored);
    EXPECT_LT(r.holdoutRmse, 2.0 * r.after.rmse);
    EXPECT_LT(r.after.rmse, 0.2 * r.before.rmse);
}

TEST(CalibrateConfidence, ValuesTheLogCannotTellAreNotWritten) {
    const auto rows = noisyLog(5, false);
    za::CalibrationOptions o;
    // The cap never acts, and between 0 and 5 the HR exponent offset leaves
    // the dark signal at a few counts in 800,000.
    o.fit = {za::kUVIndex, za::kThreshold, za::kSlope, za::kMax, za::kExpHR};
    o.bounds = {za::kDefaultBounds[za::kUVIndex], za::kDefaultBounds[za::kThreshold],
                za::kDefaultBounds[za::kSlope], za::kDefaultBounds[za::kMax], {0.0, 5.0}};
    const za::CalibrationResult r = za::calibrate(rows, o);
    ASSERT_TRUE(r.ok) << r.error;
    for (int i : {za::kMax, za::kExpHR}) {
        const za::FittedValue &f = valueOf(r, i);
        EXPECT_FALSE(f.determined) << za::kTuningInfo[i].shortName << " " << f.value << " +- " << f.standardError;
        EXPECT_FALSE(f.why.empty());

        EXPECT_TRUE(std::isnan(f.standardError));
        EXPECT_FALSE(r.fitted.set[i]) << za::kTuningInfo[i].shortName;  // kept at its default
    }
    for (int i : {za::kUVIndex, za::kThreshold, za::kSlope}) {
        EXPECT_TRUE(valueOf(r, i).determined) << za::kTuningInfo[i].shortName << ": " << valueOf(r, i).why;
    }
    o.force = true;
    const za::CalibrationResult forced = za::calibrate(rows, o);
    ASSERT_TRUE(forced.ok);
    EXPECT_TRUE(forced.fitted.set[za::kMax]);
    EXPECT_EQ(valueOf(forced, za::kMax).value, forced.fitted.value[za::kMax]);
}

TEST(CalibrateConfidence, SameSeedSameFit) {
    const auto rows = noisyLog(9, true);
    za::CalibrationOptions o;
    o.seed = 7;
    const za::CalibrationResult a = za::calibrate(rows, o), b = za::calibrate(rows, o);
    ASSERT_TRUE(a.ok && b.ok);
    for (size_t k = 0; k < a.values.size(); ++k) {
        EXPECT_EQ(a.values[k].value, b.values[k].value);
        EXPECT_EQ(a.values[k].determined, b.values[k].determined);
        if (a.values[k].determined) EXPECT_EQ(a.values[k].standardError, b.values[k].standardError);
    }
    EXPECT_EQ(a.holdoutRmse, b.holdoutRmse);
    EXPECT_EQ(a.replays, b.replays);
}

// The runs of each trial replayed on several threads give the fit of one
// thread to the last bit: values, errors, figures and hold-out alike.
TEST(CalibrateConfidence, ThreadsGiveTheFitOfOneThread) {
    auto rows = noisyLog(11, true);
    for (size_t i = 0; i < rows.size(); ++i) rows[i].key.run = "run" + std::to_string(i / 250);  // 12 runs
    za::CalibrationOptions o;
    o.starts = 2;
    o.threads = 1;
    o.threadsFromRows = 0;  // threads even for this short log
    const za::CalibrationResult one = za::calibrate(rows, o);
    ASSERT_TRUE(one.ok) << one.error;
    for (unsigned threads : {3u, 16u}) {
        o.threads = threads;
        const za::CalibrationResult r = za::calibrate(rows, o);
        ASSERT_TRUE(r.ok) << threads;
        ASSERT_EQ(one.values.size(), r.values.size());
        for (size_t k = 0; k < r.values.size(); ++k) {
            EXPECT_EQ(one.values[k].value, r.values[k].value) << threads;
            EXPECT_EQ(one.values[k].standardError, r.values[k].standardError) << threads;
        }
        EXPECT_EQ(one.bestRmse, r.bestRmse) << threads;
        EXPECT_EQ(one.after.rmse, r.after.rmse) << threads;
        EXPECT_EQ(one.holdoutRmse, r.holdoutRmse) << threads;
        EXPECT_EQ(one.replays, r.replays) << threads;
        for (int i = 0; i < za::kTuningCount; ++i) EXPECT_EQ(one.fitted.value[i], r.fitted.value[i]) << threads;
    }
}

// Fits the data cannot carry, and bounds the engine cannot hold, are refused.
TEST(CalibrateConfidence, RefusesUnderdeterminedFitsAndUnusableBounds) {
    auto rows = noisyLog(3, true);
    std::vector<za::Row> few;
    for (const za::Row &r : rows) {
        if (r.reference > 1.0 && few.size() < 4) few.push_back(r);
    }
    za::CalibrationOptions o;  // four values
    for (size_t n : {1u, 4u}) {
        const std::vector<za::Row> some(few.begin(), few.begin() + static_cast<long>(n));
        const za::CalibrationResult r = za::calibrate(some, o);
        EXPECT_FALSE(r.ok) << n;
        EXPECT_NE(std::string::npos, r.error.find("more scored rows than values")) << r.error;
    }
    const struct {
        int index;
        za::Bounds b;
    } bad[] = {{za::kSlope, {-1e308, 1e308}},  // a finite pair whose width is not
               {za::kUVIndex, {0.1, 1e39}},  // beyond the engine's 32-bit float
               {za::kSlope, {0.0, INFINITY}}};
    for (const auto &x : bad) {
        za::CalibrationOptions one;
        one.fit = {x.index};
        one.bounds = {x.b};
        const za::CalibrationResult r = za::calibrate(rows, one);
        EXPECT_FALSE(r.ok) << x.b.lo << ":" << x.b.hi;
        EXPECT_NE(std::string::npos, r.error.find("bounds")) << r.error;
    }
}

namespace {

za::Metrics replayed(const std::vector<za::Row> &rows, const za::Tunings &t) {
    std::vector<UVAlgResult> results;
    std::vector<bool> computed;
    za::runRows(rows, t, results, computed);
    std::vector<double> index(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) index[i] = results[i].uvIndex;
    return za::summarise(rows, index, computed).overall;
}

}  // namespace

// What is written is a fit of its own: the figures after are a replay of it,
// fitting its values again from there (the others held) gains nothing, and
// each hold-out fit moves only the values written.
TEST(CalibrateConfidence, TheFileWrittenIsTheFitOfWhatItHolds) {
    const auto rows = noisyLog(5, false);  // the cap never acts
    za::CalibrationOptions o;
    o.starts = 2;
    const za::CalibrationResult r = za::calibrate(rows, o);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_FALSE(valueOf(r, za::kMax).determined);
    ASSERT_FALSE(r.fitted.set[za::kMax]);
    EXPECT_EQ(replayed(rows, r.fitted).rmse, r.after.rmse);
    za::CalibrationOptions again;
    again.fit = {za::kUVIndex, za::kThreshold, za::kSlope};
    again.start = r.fitted;
    again.starts = 1;
    again.holdout = false;
    const za::CalibrationResult a = za::calibrate(rows, again);
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_GE(a.after.rmse, r.after.rmse * (1.0 - 1e-6));
    ASSERT_EQ(3u, r.holdout.size());
    const std::vector<size_t> runs = za::runStarts(rows);
    for (size_t k = 0; k < r.holdout.size(); ++k) {
        const za::HoldoutRun &h = r.holdout[k];
        for (int i = 0; i < za::kTuningCount; ++i) {
            if (!r.fitted.set[i]) EXPECT_FALSE(h.fitted.set[i]) << h.first.run << " " << za::kTuningInfo[i].shortName;
        }
        const size_t to = k + 1 < runs.size() ? runs[k + 1] : rows.size();
        const std::vector<za::Row> left(rows.begin() + static_cast<long>(runs[k]), rows.begin() + static_cast<long>(to));
        EXPECT_EQ(replayed(left, h.fitted).rmse, h.rmse) << h.first.run;
    }
}

// More starts never end higher: the starts of N are the first N of M > N.
TEST(CalibrateConfidence, MoreStartsNeverWriteAWorseFile) {
    const auto rows = noisyLog(7, true);
    za::CalibrationOptions o;
    o.fit = {za::kUVIndex, za::kThreshold, za::kSlope, za::kMax, za::kExpGesture};
    o.holdout = false;
    double best = INFINITY, after = INFINITY;
    for (int starts : {1, 3, 6}) {
        o.starts = starts;
        const za::CalibrationResult r = za::calibrate(rows, o);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_LE(r.bestRmse, best) << starts;
        EXPECT_LE(r.after.rmse, after) << starts;
        best = r.bestRmse;
        after = r.after.rmse;
    }
}

// A run name that comes back after another run starts a run of its own; a
// hold-out fold that leaves the run between out fits the two as two runs,
// each from a reset run state, as a log that names them apart would.
TEST(CalibrateConfidence, AFoldKeepsTheRunsAroundItApart) {
    const auto named = noisyLog(11, true);  // runs day0, day1, day2
    auto rows = named;
    for (za::Row &r : rows)
        if (r.key.run == "day2") r.key.run = "day0";
    za::CalibrationOptions o;
    o.fit = {za::kUVIndex, za::kSlope};
    o.starts = 1;
    const za::CalibrationResult r = za::calibrate(rows, o);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_TRUE(r.fitted.set[za::kUVIndex] && r.fitted.set[za::kSlope]);
    ASSERT_EQ(3u, r.holdout.size());
    const za::HoldoutRun &middle = r.holdout[1];
    ASSERT_EQ("day1", middle.first.run);

    std::vector<za::Row> apart;  // the fold's rows, its two runs named apart
    for (const za::Row &row : named)
        if (row.key.run != "day1") apart.push_back(row);
    za::CalibrationOptions inner = o;
    inner.holdout = false;
    inner.start = r.fitted;
    inner.force = true;
    const za::CalibrationResult expected = za::calibrate(apart, inner);
    ASSERT_TRUE(expected.ok) << expected.error;
    EXPECT_EQ(expected.fitted.value[za::kUVIndex], middle.fitted.value[za::kUVIndex]);
    EXPECT_EQ(expected.fitted.value[za::kSlope], middle.fitted.value[za::kSlope]);
}

using za::Row;

namespace {

// A few days of a phone at 45 N: three runs, a reading every seven minutes
// around the clock (so some rows are at night), companion channels whose
// ratio crosses the threshold and the cap.
std::vector<Row> calibrationLog(size_t n) {
    return synthetic::rows(n, synthetic::Shape{5, true, 10, 15, true});
}

using synthetic::referenceFrom;

TEST(Calibrate, RecoversKnownTunings) {
    std::vector<Row> rows = calibrationLog(3000);
    za::Tunings truth;
    std::string why;
    for (const char *a : {"uvindex=0.6", "threshold=1.1", "slope=0.9"}) {
        ASSERT_TRUE(za::setTuning(truth, a, za::TuningSource::Option, why));
    }
    referenceFrom(rows, truth);
    size_t night = 0;
    for (const Row &r : rows) night += r.reference == 0.0;
    ASSERT_GT(night, 300u);
    za::CalibrationOptions o;
    const za::CalibrationResult r = za::calibrate(rows, o);
    ASSERT_TRUE(r.ok) << r.error;
    std::printf("before %.6f after %.3g in %zu replays; uvindex %.6f threshold %.6f slope %.6f\n",
                r.before.rmse, r.after.rmse, r.replays, r.fitted.effective(za::kUVIndex),
                r.fitted.effective(za::kThreshold), r.fitted.effective(za::kSlope));
    EXPECT_GT(r.before.rmse, 0.1);
    EXPECT_LE(r.after.rmse, 0.01);
    EXPECT_EQ(3000u, r.after.scored);
    EXPECT_GT(r.replays, 10u);
    // The after figure is a full replay with the fitted file's values.
    std::vector<UVAlgResult> results;
    std::vector<bool> computed;
    za::runRows(rows, r.fitted, results, computed);
    std::vector<double> index;
    for (const UVAlgResult &x : results) index.push_back(x.uvIndex);
    EXPECT_EQ(r.after.rmse, za::summarise(rows, index, computed).overall.rmse);
}

TEST(Calibrate, DefaultReferenceScoresZeroBeforeFitting) {
    std::vector<Row> rows = calibrationLog(600);
    referenceFrom(rows, za::Tunings{});
    const za::CalibrationResult r = za::calibrate(rows, za::CalibrationOptions{});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(0.0, r.before.rmse);
    EXPECT_EQ(0.0, r.after.rmse);
    EXPECT_EQ(600u, r.before.scored);
}

TEST(Calibrate, RefusesWhatItCannotFit) {
    std::vector<Row> rows = calibrationLog(50);  // no reference at all
    za::CalibrationOptions o;
    EXPECT_FALSE(za::calibrate(rows, o).ok);
    referenceFrom(rows, za::Tunings{});
    rows[3].reference += 1.0;
    o.fit = {za::kSlope, za::kSlope};
    EXPECT_FALSE(za::calibrate(rows, o).ok);
    o.fit = {za::kSlope};
    o.bounds = {{1.0, 1.0}};
    EXPECT_FALSE(za::calibrate(rows, o).ok);
}

}  // namespace

// A fit whose trials are replayed elsewhere (here two parts of the log, as
// two workers would hold them, each answering for its own runs) is the fit
// made on this process's threads, to the last bit.
TEST(CalibrateConfidence, TrialsReplayedWhereTheRunsAreHeldGiveTheSameFit) {
    const auto rows = noisyLog(13, true);  // runs day0, day1, day2
    za::CalibrationRows whole, first, second;
    for (const za::Row &row : rows) {
        whole.add(row);
        (row.key.run == "day2" ? second : first).add(row);
    }
    ASSERT_EQ(3u, whole.runs());
    za::CalibrationOptions o;
    o.fit = {za::kUVIndex, za::kSlope, za::kThreshold};
    o.starts = 2;
    const za::CalibrationResult here = za::calibrate(whole, o);
    ASSERT_TRUE(here.ok) << here.error;

    size_t calls = 0;
    o.replay = [&](const zenqauv::EngineTuning &tuning, const std::vector<size_t> &runs, double *sums,
                   std::vector<double> *residuals) {
        ++calls;
        for (size_t k = 0; k < runs.size(); ++k) {
            const bool inSecond = runs[k] >= first.runs();
            std::vector<double> part;
            za::replayRuns(inSecond ? second : first, tuning, {runs[k] - (inSecond ? first.runs() : 0)}, 2,
                           sums + k, residuals != nullptr ? &part : nullptr);
            if (residuals != nullptr) residuals->insert(residuals->end(), part.begin(), part.end());
        }
    };
    const za::CalibrationResult there = za::calibrate(whole, o);
    ASSERT_TRUE(there.ok) << there.error;
    EXPECT_GT(calls, 100u);
    EXPECT_EQ(here.replays, there.replays);
    for (int i = 0; i < za::kTuningCount; ++i) EXPECT_EQ(here.fitted.effective(i), there.fitted.effective(i)) << i;
    EXPECT_EQ(here.after.rmse, there.after.rmse);
    ASSERT_EQ(here.values.size(), there.values.size());
    for (size_t k = 0; k < here.values.size(); ++k) {
        EXPECT_EQ(here.values[k].determined, there.values[k].determined) << k;
        EXPECT_TRUE(here.values[k].standardError == there.values[k].standardError ||
                    (std::isnan(here.values[k].standardError) && std::isnan(there.values[k].standardError)))
            << k;
    }
    ASSERT_EQ(here.holdout.size(), there.holdout.size());
    for (size_t k = 0; k < here.holdout.size(); ++k) EXPECT_EQ(here.holdout[k].rmse, there.holdout[k].rmse) << k;
}
