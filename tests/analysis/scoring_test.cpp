// Scoring against a reference: the figures by hand, the temperature bins,
// the exposure categories.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/field_log.h"
#include "analysis/scoring.h"
#include "support.h"

namespace za = zenqauv::analysis;

using za::Row;

namespace {

// Scored by hand: differences -0.5, +1.0, -1.2, -0.2 (the last a night row
// with its reference present), a fifth row without reference, ten minutes
// apart; a second run of one row.
TEST(Summary, FiguresComputedByHand) {
    std::vector<Row> rows(7);
    const double engine[] = {1.0, 3.0, 6.4, 0.0, 4.0, 2.0, 0.4};
    const double reference[] = {1.5, 2.0, 7.6, 0.2, -1, 2.9, 2.0};
    rows[6].normalizeIndex = 1;  // index / 5: not comparable, not scored
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].key.run = i < 5 ? "day1" : "day2";
        rows[i].line = i + 2;
        rows[i].utSeconds = 600.0 * static_cast<double>(i);
        rows[i].hasReference = reference[i] >= 0;
        rows[i].reference = reference[i];
    }
    const std::vector<double> index(engine, engine + 7);
    const za::Summary s = za::summarise(rows, index, std::vector<bool>(7, true));
    ASSERT_EQ(2u, s.runs.size());
    const za::Metrics &m = s.runs[0].metrics;
    EXPECT_EQ("day1", s.runs[0].run.run);
    EXPECT_EQ(5u, m.rows);
    EXPECT_EQ(4u, m.scored);
    EXPECT_DIGITS("-0.225", m.bias);
    EXPECT_DIGITS("0.725", m.mae);
    EXPECT_DIGITS("0.826136", m.rmse);  // sqrt(2.73 / 4)
    EXPECT_DIGITS("-1.2", m.largestDifference);
    EXPECT_EQ(4u, m.largestDifferenceLine);
    EXPECT_EQ(0.5, m.within05);
    EXPECT_EQ(0.75, m.within1);
    EXPECT_EQ(0.5, m.sameCategory);  // low/low, moderate/low, high/very high, low/low
    // 600 s x (2 + 4.7 + 3.2) x 0.025 W/m2 / 100 J/m2, and 600 x 10.45 x 0.025 / 100.
    EXPECT_DIGITS("1.485", m.doseEngine);
    EXPECT_DIGITS("1.5675", m.doseReference);
    const za::Metrics &all = s.overall;
    EXPECT_EQ(7u, all.rows);
    EXPECT_EQ(2u, s.runs[1].metrics.rows);
    EXPECT_EQ(1u, s.runs[1].metrics.scored);
    EXPECT_EQ(5u, all.scored);
    EXPECT_DIGITS("-0.36", all.bias);              // (-0.9 - 0.9) / 5
    EXPECT_DIGITS("0.841427", all.rmse);           // sqrt((2.73 + 0.81) / 5)
    EXPECT_DIGITS("-1.2", all.largestDifference);
    EXPECT_DIGITS("1.485", all.doseEngine);        // one row alone adds no dose
    EXPECT_EQ(0.4, all.sameCategory);
}

// A sensor temperature far outside any sensor's range still lands in a bin
// with finite bounds (the outermost one), and the bins cover every row.
TEST(Summary, AbsurdTemperaturesStayInFiniteBins) {
    std::vector<Row> rows(3);
    const double temperature[] = {-1e300, 22.0, 1e300};
    std::vector<UVAlgResult> results(3);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].key.run = "a";
        rows[i].line = i + 2;
        rows[i].temperature = temperature[i];
        rows[i].hasReference = true;
        rows[i].reference = 1.0;
        results[i].uvIndex = 1.5;
        results[i].sunElevation = 30.0;
    }
    const za::Summary s = za::summarise(rows, results, std::vector<bool>(3, true), za::SummaryOptions{});
    const std::vector<za::Bin> &bins = s.overallDetail.bySensorTemperature;
    ASSERT_EQ(3u, bins.size());
    size_t n = 0;
    for (const za::Bin &b : bins) {
        EXPECT_TRUE(std::isfinite(b.from) && std::isfinite(b.to) && b.from < b.to);
        n += b.stats.n;
    }
    EXPECT_EQ(3u, n);
    EXPECT_EQ(-5000.0, bins.front().from);
    EXPECT_EQ(20.0, bins[1].from);
    EXPECT_EQ(5005.0, bins.back().to);
}

TEST(Summary, ExposureCategoryBands) {
    const struct {
        double index;
        int category;
    } rows[] = {{0.0, 0}, {2.49, 0}, {2.5, 1}, {5.49, 1}, {5.5, 2}, {7.49, 2}, {7.5, 3},
                {10.49, 3}, {10.5, 4}, {12.0, 4}};
    for (const auto &r : rows) EXPECT_EQ(r.category, za::exposureCategory(r.index)) << r.index;
}

}  // namespace
