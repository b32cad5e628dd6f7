// The fit's 95 % intervals hold the truth about 95 % of the time: a seeded
// study of logs made by the engine with known tunings, whose reference
// carries noise as a radiometer's is (proportional to the reading, plus a
// floor) and shared between neighbouring rows of a run (the same sky for a
// while), each log fitted and its intervals checked against the truth. The
// count of logs whose interval holds the truth must lie in the 99.9 %
// acceptance band of the binomial law with p = 0.95, for every value.
// Also the Student t quantile the intervals use, against the tabled values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "analysis/calibration.h"
#include "analysis/student_t.h"
#include "synthetic_log.h"

namespace za = zenqauv::analysis;

namespace {

constexpr int kLogs = 120;
constexpr size_t kRuns = 8, kRowsPerRun = 150;

// A log of kRuns runs whose reference is the engine with the true tunings
// times (1 + 0.015 e) plus 0.02 f, e and f unit Gaussian AR(1) series with
// correlation 0.8 from row to row within a run (independent between runs).
std::vector<za::Row> studyLog(unsigned seed, const za::Tunings &truth) {
    auto rows = synthetic::rows(kRuns * kRowsPerRun);
    for (size_t i = 0; i < rows.size(); ++i) rows[i].key.run = "run" + std::to_string(i / kRowsPerRun);
    synthetic::referenceFrom(rows, truth);
    std::mt19937 rng(seed);
    std::normal_distribution<double> g(0.0, 1.0);
    const double rho = 0.8, fresh = std::sqrt(1.0 - rho * rho);
    double e = 0.0, f = 0.0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i % kRowsPerRun == 0) {
            e = g(rng);
            f = g(rng);
        } else {
            e = rho * e + fresh * g(rng);
            f = rho * f + fresh * g(rng);
        }
        rows[i].reference = rows[i].reference * (1.0 + 0.015 * e) + 0.02 * f;
    }
    return rows;
}

// The smallest and largest counts of n trials with probability p that the
// binomial law gives at least `level` of its weight between them (equal
// tails).
void binomialBand(int n, double p, double level, int &lo, int &hi) {
    std::vector<double> pmf(n + 1);
    for (int k = 0; k <= n; ++k) {
        pmf[k] = std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0) +
                          k * std::log(p) + (n - k) * std::log1p(-p));
    }
    const double tail = 0.5 * (1.0 - level);
    double below = 0.0, above = 0.0;
    lo = 0;
    while (lo < n && below + pmf[lo] <= tail) below += pmf[lo++];
    hi = n;
    while (hi > 0 && above + pmf[hi] <= tail) above += pmf[hi--];
}

}  // namespace

TEST(CalibrateCoverage, IntervalsHoldTheTruthAtTheirLevel) {
    const za::Tunings truth = synthetic::tunings({"uvindex=0.6", "threshold=1.1", "slope=0.9"});
    const int fit[] = {za::kUVIndex, za::kThreshold, za::kSlope};
    int held[3] = {0, 0, 0}, determined[3] = {0, 0, 0};
    double sumZ2[3] = {0, 0, 0};
    for (int s = 0; s < kLogs; ++s) {
        const auto rows = studyLog(1000u + static_cast<unsigned>(s), truth);
        za::CalibrationOptions o;
        o.fit.assign(std::begin(fit), std::end(fit));
        o.starts = 1;
        o.holdout = false;
        const za::CalibrationResult r = za::calibrate(rows, o);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_TRUE(r.clustersAreRuns);
        ASSERT_EQ(kRuns, r.clusters);
        for (int k = 0; k < 3; ++k) {
            const za::FittedValue &f = r.values[k];
            if (!f.determined) continue;
            ++determined[k];
            const double t = truth.value[fit[k]];
            if (f.low95 <= t && t <= f.high95) ++held[k];
            sumZ2[k] += (f.value - t) * (f.value - t) / (f.standardError * f.standardError);
        }
    }
    int lo = 0, hi = 0;
    binomialBand(kLogs, 0.95, 0.999, lo, hi);
    for (int k = 0; k < 3; ++k) {
        const char *name = za::kTuningInfo[fit[k]].shortName;
        std::printf("%-9s held %d of %d (band %d..%d), rms of error / SE %.2f\n", name, held[k], kLogs, lo, hi,
                    std::sqrt(sumZ2[k] / determined[k]));
        EXPECT_EQ(kLogs, determined[k]) << name;
        EXPECT_GE(held[k], lo) << name;
        EXPECT_LE(held[k], hi) << name;
    }
}

// Two-sided 95 % quantiles of Student's t (the tables of any statistics
// text, to the digits given there) and the normal 1.959964.
TEST(CalibrateCoverage, StudentQuantileMatchesTheTables) {
    const struct {
        double dof, t;
    } table[] = {{1, 12.7062}, {2, 4.3027}, {3, 3.1824}, {6, 2.4469}, {7, 2.3646},
                 {10, 2.2281}, {30, 2.0423}, {120, 1.9799}, {INFINITY, 1.9600}};
    for (const auto &x : table) EXPECT_NEAR(x.t, za::studentTQuantile(0.95, x.dof), 5e-5) << x.dof;
    EXPECT_NEAR(63.6567, za::studentTQuantile(0.99, 1), 5e-5);
    EXPECT_NEAR(2.5758, za::studentTQuantile(0.99, INFINITY), 5e-5);
    // Closed forms: nu = 1 is the Cauchy law, t = tan(pi (p - 1/2)); nu = 2
    // gives t = (2p - 1) / sqrt(2 p (1 - p)), p the one-sided probability.
    for (const double level : {0.5, 0.9, 0.95, 0.99, 0.999}) {
        const double p = 0.5 + level / 2.0;
        EXPECT_NEAR(std::tan(M_PI * (p - 0.5)), za::studentTQuantile(level, 1), 1e-11 * std::tan(M_PI * (p - 0.5)));
        const double two = (2.0 * p - 1.0) / std::sqrt(2.0 * p * (1.0 - p));
        EXPECT_NEAR(two, za::studentTQuantile(level, 2), 1e-11 * two) << level;
    }
    EXPECT_TRUE(std::isnan(za::studentTQuantile(1.0, 5)));
    EXPECT_TRUE(std::isnan(za::studentTQuantile(0.95, 0.5)));
}
