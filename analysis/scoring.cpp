// summary.cpp - the engine's UV index scored against a reference radiometer.
//
// Given: replayed rows (the engine's index, whether it was computed, the
// reference value, the run and the instant).
// Returned: per run and overall, the number of scored rows, bias, mean
// absolute error, RMSE, the largest difference and its line, the shares
// within 0.5 and 1 index units and in the same WHO exposure category, and the
// erythemal dose of the scored rows from both, in SED.
//
// A row is scored when it was measured and its reference is present; a night
// row counts like any other when the reference is there. A row asking for the
// normalised scale (index / 5, capped at 1) is not scored. Differences are
// engine - reference. Sums run in row order in 64-bit floats; the dose is
// the trapezoid rule over consecutive scored rows of a run, with 1 UV index
// = 0.025 W/m2 erythemally weighted and 1 SED = 100 J/m2.
#include <cmath>

#include "analysis/log.h"
#include "analysis/scoring.h"

namespace zenqauv::analysis {

int exposureCategory(double uvIndex) {
    // The published index is a whole number: 2.4 is low, 2.5 moderate.
    const double whole = std::floor(uvIndex + 0.5);
    if (whole <= 2.0) return 0;
    if (whole <= 5.0) return 1;
    if (whole <= 7.0) return 2;
    if (whole <= 10.0) return 3;
    return 4;
}

namespace {

struct Sums {
    size_t rows = 0, scored = 0, within05 = 0, within1 = 0, same = 0;
    double sum = 0.0, sumAbs = 0.0, sumSq = 0.0, maxDiff = 0.0;
    size_t maxLine = 0;
    double doseEngine = 0.0, doseReference = 0.0;  // J/m2

    void merge(const Sums &o) {
        rows += o.rows;
        scored += o.scored;
        within05 += o.within05;
        within1 += o.within1;
        same += o.same;
        sum += o.sum;
        sumAbs += o.sumAbs;
        sumSq += o.sumSq;
        if (o.scored > 0 && (maxLine == 0 || std::fabs(o.maxDiff) > std::fabs(maxDiff))) {
            maxDiff = o.maxDiff;
            maxLine = o.maxLine;
        }
        doseEngine += o.doseEngine;
        doseReference += o.doseReference;
    }

    Metrics metrics() const {
        Metrics m;
        m.rows = rows;
        m.scored = scored;
        if (scored > 0) {
            const double n = static_cast<double>(scored);
            m.bias = sum / n;
            m.mae = sumAbs / n;
            m.rmse = std::sqrt(sumSq / n);
            m.maxDifference = maxDiff;
            m.maxLine = maxLine;
            m.within05 = static_cast<double>(within05) / n;
            m.within1 = static_cast<double>(within1) / n;
            m.sameCategory = static_cast<double>(same) / n;
        }
        m.doseEngine = doseEngine / kJoulesPerSed;
        m.doseReference = doseReference / kJoulesPerSed;
        return m;
    }
};

}  // namespace

struct SummaryBuilder::Impl {
    std::vector<RunMetrics> finished;
    std::vector<Sums> finishedSums;
    bool started = false;
    std::string run;
    Sums sums;
    bool havePrevious = false;
    double previousTime = 0.0, previousEngine = 0.0, previousReference = 0.0;

    void close() {
        if (!started) return;
        finished.push_back({run, sums.metrics()});
        finishedSums.push_back(sums);
    }
};

SummaryBuilder::SummaryBuilder() : impl_(new Impl) {}
SummaryBuilder::~SummaryBuilder() = default;

void SummaryBuilder::add(const Row &row, bool computed, double engineIndex) {
    Impl &m = *impl_;
    if (!m.started || row.run != m.run) {
        m.close();
        m.started = true;
        m.run = row.run;
        m.sums = Sums{};
        m.havePrevious = false;
    }
    Sums &s = m.sums;
    ++s.rows;
    if (!computed || !row.hasReference || row.normalizeIndex != 0) return;
    const double d = engineIndex - row.reference;
    ++s.scored;
    s.sum += d;
    s.sumAbs += std::fabs(d);
    s.sumSq += d * d;
    if (s.scored == 1 || std::fabs(d) > std::fabs(s.maxDiff)) {
        s.maxDiff = d;
        s.maxLine = row.line;
    }
    if (std::fabs(d) <= 0.5) ++s.within05;
    if (std::fabs(d) <= 1.0) ++s.within1;
    if (exposureCategory(engineIndex) == exposureCategory(row.reference)) ++s.same;
    if (m.havePrevious) {
        const double dt = row.utSeconds - m.previousTime;
        if (dt > 0.0) {
            s.doseEngine += 0.5 * (engineIndex + m.previousEngine) * kWattsPerIndex * dt;
            s.doseReference += 0.5 * (row.reference + m.previousReference) * kWattsPerIndex * dt;
        }
    }
    m.havePrevious = true;
    m.previousTime = row.utSeconds;
    m.previousEngine = engineIndex;
    m.previousReference = row.reference;
}

Summary SummaryBuilder::finish() {
    Impl &m = *impl_;
    m.close();
    m.started = false;
    Summary out;
    out.runs = std::move(m.finished);
    Sums all;
    for (const Sums &s : m.finishedSums) all.merge(s);
    out.overall = all.metrics();
    m.finished.clear();
    m.finishedSums.clear();
    return out;
}

Summary summarise(const std::vector<Row> &rows, const std::vector<double> &engineIndex,
                  const std::vector<bool> &computed) {
    SummaryBuilder b;
    for (size_t i = 0; i < rows.size(); ++i) {
        b.add(rows[i], i < computed.size() && computed[i],
              i < engineIndex.size() ? engineIndex[i] : 0.0);
    }
    return b.finish();
}

}  // namespace zenqauv::analysis
