// Calibration over whole replays: known tunings recovered, a reference
// that is the engine scores zero, what cannot be fitted refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/calibration.h"
#include "analysis/field_log.h"
#include "analysis/replay.h"
#include "analysis/scoring.h"
#include "analysis/tunings.h"
#include "synthetic_log.h"

namespace za = zenqauv::analysis;

using za::Row;

namespace {

// A few days of a phone at 45 N: three runs, a reading every seven minutes
// around the clock (so some rows are at night), companion channels whose
// ratio crosses the threshold and the cap.
std::vector<Row> calibrationLog(size_t n) {
    return synthetic::rows(n, synthetic::Shape{5, true, 10, 15, true});
}

using synthetic::referenceFrom;

// The reference comes from the engine itself without noise, so the fit can be held to a small
// remaining error.
TEST(Calibrate, RecoversKnownTunings) {
    std::vector<Row> rows = calibrationLog(3000);
    za::Tunings truth;
    std::string why;
    for (const char *a : {"uvindex=0.6", "threshold=1.1", "slope=0.9"}) {
        ASSERT_TRUE(za::setTuning(truth, a, za::TuningSource::Option, why));
    }
    referenceFrom(rows, truth);
    size_t night = 0;
    // Each comparison adds 0 or 1. The assertion on the count makes sure the log really has many
    // rows with a zero reference, which must be scored too.
    for (const Row &r : rows) night += r.reference == 0.0;
    ASSERT_GT(night, 300u);
    za::CalibrationOptions o;
    const za::CalibrationResult r = za::calibrate(rows, o);
    ASSERT_TRUE(r.ok) << r.error;
    std::printf("before %.6f after %.3g in %zu replays; uvindex %.6f threshold %.6f slope %.6f\n",
                r.before.rmse, r.after.rmse, r.replays, r.fitted.effective(za::kIndexScale),
                r.fitted.effective(za::kThreshold), r.fitted.effective(za::kSlope));
    // The defaults must start clearly wrong, or a small error after fitting would prove nothing.
    EXPECT_GT(r.before.rmse, 0.1);
    EXPECT_LE(r.after.rmse, 0.01);
    EXPECT_EQ(3000u, r.after.scored);
    EXPECT_GT(r.replays, 10u);
    // The after figure is a full replay with the fitted file's values.
    std::vector<UVAlgResult> results;
    std::vector<bool> computed;
    // Repeats the replay outside calibrate. The exact comparison below holds only if calibrate
    // scored the same rows with the same fitted values.
    za::runRows(rows, r.fitted, results, computed);
    std::vector<double> index;
    for (const UVAlgResult &x : results) index.push_back(x.uvIndex);
    EXPECT_EQ(r.after.rmse, za::summarise(rows, index, computed).overall.rmse);
}

// The reference is the engine's own output with default tunings, so every difference is exactly
// zero, and fitting must neither fail nor move away from that.
TEST(Calibrate, DefaultReferenceScoresZeroBeforeFitting) {
    std::vector<Row> rows = calibrationLog(600);
    referenceFrom(rows, za::Tunings{});
    const za::CalibrationResult r = za::calibrate(rows, za::CalibrationOptions{});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(0.0, r.before.rmse);
    EXPECT_EQ(0.0, r.after.rmse);
    // Guards the zeros above, which would mean little if no row had been scored.
    EXPECT_EQ(600u, r.before.scored);
}

TEST(Calibrate, RefusesWhatItCannotFit) {
    std::vector<Row> rows = calibrationLog(50);  // no reference at all
    za::CalibrationOptions o;
    EXPECT_FALSE(za::calibrate(rows, o).ok);
    // Gives the rows references and then disturbs one, so the refusals that follow are not owed to
    // a missing reference or a perfect start.
    referenceFrom(rows, za::Tunings{});
    rows[3].reference += 1.0;
    // The same tuning listed twice is refused.
    o.fit = {za::kSlope, za::kSlope};
    EXPECT_FALSE(za::calibrate(rows, o).ok);
    o.fit = {za::kSlope};
    // Bounds pair up with the entries of fit, so there is one pair here; its width is zero, which
    // leaves nothing to search.
    o.bounds = {{1.0, 1.0}};
    EXPECT_FALSE(za::calibrate(rows, o).ok);
}

}  // namespace
