// scoring.cpp - the engine's UV index scored against a reference radiometer.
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
#include <algorithm>
#include <cmath>
#include <map>

#include "analysis/field_log.h"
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

// The differences of a group of scored rows: their count and their sums,
// plain, absolute and squared, added in row order.
struct Moments {
    size_t n = 0;
    double sum = 0.0, sumAbs = 0.0, sumSq = 0.0;
    void add(double d) {
        ++n;
        sum += d;
        sumAbs += std::fabs(d);
        sumSq += d * d;
    }
    void merge(const Moments &o) {
        n += o.n;
        sum += o.sum;
        sumAbs += o.sumAbs;
        sumSq += o.sumSq;
    }
    ErrorStats stats() const {
        ErrorStats e;
        e.n = n;
        if (n > 0) {
            const double k = static_cast<double>(n);
            e.bias = sum / k;
            e.mae = sumAbs / k;
            e.rmse = std::sqrt(sumSq / k);
        }
        return e;
    }
};

// The plain metrics' sums: the moments, the largest difference, the shares
// within a bound and the doses.
struct Sums {
    size_t rows = 0, within05 = 0, within1 = 0, same = 0;
    Moments differences;  // the scored rows
    double maxDiff = 0.0;
    size_t largestDifferenceLine = 0;
    double doseEngine = 0.0, doseReference = 0.0;  // J/m2

    size_t scored() const { return differences.n; }

    void merge(const Sums &o) {
        rows += o.rows;
        differences.merge(o.differences);
        within05 += o.within05;
        within1 += o.within1;
        same += o.same;
        if (o.scored() > 0 && (largestDifferenceLine == 0 || std::fabs(o.maxDiff) > std::fabs(maxDiff))) {
            maxDiff = o.maxDiff;
            largestDifferenceLine = o.largestDifferenceLine;
        }
        doseEngine += o.doseEngine;
        doseReference += o.doseReference;
    }

    Metrics metrics() const {
        Metrics m;
        m.rows = rows;
        m.scored = scored();
        if (m.scored > 0) {
            const ErrorStats e = differences.stats();
            const double n = static_cast<double>(m.scored);
            m.bias = e.bias;
            m.mae = e.mae;
            m.rmse = e.rmse;
            m.largestDifference = maxDiff;
            m.largestDifferenceLine = largestDifferenceLine;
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

const char *const kCategoryNames[5] = {"low", "moderate", "high", "veryHigh", "extreme"};

namespace {

// One group of rows scored as the plain metrics are, dose included.
struct Track {
    Sums sums;
    bool havePrevious = false;
    double previousTime = 0.0, previousEngine = 0.0, previousReference = 0.0;

    void add(const Row &row, double engineIndex) {
        Sums &s = sums;
        const double d = engineIndex - row.reference;
        s.differences.add(d);
        if (s.scored() == 1 || std::fabs(d) > std::fabs(s.maxDiff)) {
            s.maxDiff = d;
            s.largestDifferenceLine = row.line;
        }
        if (std::fabs(d) <= 0.5) ++s.within05;
        if (std::fabs(d) <= 1.0) ++s.within1;
        if (exposureCategory(engineIndex) == exposureCategory(row.reference)) ++s.same;
        if (havePrevious) {
            const double dt = row.utSeconds - previousTime;
            if (dt > 0.0) {
                s.doseEngine += 0.5 * (engineIndex + previousEngine) * kWattsPerIndex * dt;
                s.doseReference += 0.5 * (row.reference + previousReference) * kWattsPerIndex * dt;
            }
        }
        havePrevious = true;
        previousTime = row.utSeconds;
        previousEngine = engineIndex;
        previousReference = row.reference;
    }
};

// Differences counted in bins of 0.0001 UV index.
constexpr double kQuantileStep = 1e-4;
using Counts = std::map<long long, size_t>;

Quantiles quantilesOf(const Counts &c) {
    Quantiles q;
    for (const auto &kv : c) q.n += kv.second;
    if (q.n == 0) return q;
    const double ps[5] = {0.05, 0.25, 0.50, 0.75, 0.95};
    double *out[5] = {&q.p05, &q.p25, &q.p50, &q.p75, &q.p95};
    size_t seen = 0;
    int k = 0;
    for (const auto &kv : c) {
        seen += kv.second;
        while (k < 5) {
            // nearest rank: the smallest value with at least ceil(p n) values at or below it
            const size_t rank = std::max<size_t>(1, static_cast<size_t>(std::ceil(ps[k] * static_cast<double>(q.n))));
            if (seen < rank) break;
            *out[k++] = static_cast<double>(kv.first) * kQuantileStep;
        }
    }
    q.min = static_cast<double>(c.begin()->first) * kQuantileStep;
    q.max = static_cast<double>(c.rbegin()->first) * kQuantileStep;
    return q;
}

struct Detail {
    Track sunUp, atLeast;
    Moments category[5];
    std::map<long long, Moments> elevation, temperature;
    Counts residuals, residualsSunUp;

    void merge(const Detail &o) {
        sunUp.sums.merge(o.sunUp.sums);
        atLeast.sums.merge(o.atLeast.sums);
        for (int i = 0; i < 5; ++i) category[i].merge(o.category[i]);
        for (const auto &kv : o.elevation) elevation[kv.first].merge(kv.second);
        for (const auto &kv : o.temperature) temperature[kv.first].merge(kv.second);
        for (const auto &kv : o.residuals) residuals[kv.first] += kv.second;
        for (const auto &kv : o.residualsSunUp) residualsSunUp[kv.first] += kv.second;
    }

    static std::vector<Bin> bins(const std::map<long long, Moments> &m, double width) {
        std::vector<Bin> out;
        for (const auto &kv : m) {
            Bin b;
            b.from = static_cast<double>(kv.first) * width;
            b.to = b.from + width;
            b.stats = kv.second.stats();
            out.push_back(b);
        }
        return out;
    }

    Breakdown breakdown(const SummaryOptions &o) const {
        Breakdown b;
        b.sunUp = sunUp.sums.metrics();
        b.sunUp.rows = sunUp.sums.scored();
        b.haveMinReference = o.haveMinReference;
        b.minReference = o.minReference;
        b.referenceAtLeast = atLeast.sums.metrics();
        b.referenceAtLeast.rows = atLeast.sums.scored();
        for (int i = 0; i < 5; ++i) b.byReferenceCategory[i] = category[i].stats();
        b.bySunElevation = bins(elevation, kElevationBinDeg);
        b.bySensorTemperature = bins(temperature, kTemperatureBinC);
        b.residuals = quantilesOf(residuals);
        b.residualsSunUp = quantilesOf(residualsSunUp);
        return b;
    }
};

// The bin of a finite value. A value beyond a thousand bins from zero (a
// sensor temperature of -1e300, say) counts in the outermost bin on its side,
// so every scored row stays in some bin and no conversion overflows.
long long binOf(double v, double width) {
    constexpr double kOutermost = 1000.0;
    return static_cast<long long>(std::floor(std::clamp(v / width, -kOutermost, kOutermost)));
}

}  // namespace

struct SummaryBuilder::Impl {
    SummaryOptions options;
    std::vector<RunMetrics> finished;
    std::function<void(const RunMetrics &)> sink;
    Sums allSums;  // the runs' sums merged in the order the runs end
    Detail all;
    bool started = false;
    RunKey run;
    Track track;
    Detail detail;

    void close() {
        if (!started) return;
        RunMetrics metrics{run, track.sums.metrics(), detail.breakdown(options)};
        allSums.merge(track.sums);
        all.merge(detail);
        if (sink) {
            sink(metrics);
        } else {
            finished.push_back(std::move(metrics));
        }
    }
};

SummaryBuilder::SummaryBuilder(const SummaryOptions &options) : impl_(new Impl) {
    impl_->options = options;
}
SummaryBuilder::~SummaryBuilder() = default;

void SummaryBuilder::add(const Row &row, bool computed, double engineIndex) {
    UVAlgResult r{};
    r.uvIndex = engineIndex;
    r.sunElevation = NAN;
    add(row, computed, r);
}

void SummaryBuilder::add(const Row &row, bool computed, const UVAlgResult &result) {
    Impl &m = *impl_;
    if (!m.started || row.key != m.run) {
        m.close();
        m.started = true;
        m.run = row.key;
        m.track = Track{};
        m.detail = Detail{};
    }
    ++m.track.sums.rows;
    if (!computed || !row.hasReference || row.normalizeIndex != 0) return;
    const double engineIndex = result.uvIndex;
    const double d = engineIndex - row.reference;
    m.track.add(row, engineIndex);
    Detail &x = m.detail;
    const long long q = std::llround(d / kQuantileStep);
    ++x.residuals[q];
    const double elevation = result.sunElevation;
    if (std::isfinite(elevation)) {
        if (elevation > 0.0) {
            x.sunUp.add(row, engineIndex);
            ++x.residualsSunUp[q];
        }
        x.elevation[binOf(elevation, kElevationBinDeg)].add(d);
    }
    if (m.options.haveMinReference && row.reference >= m.options.minReference) {
        x.atLeast.add(row, engineIndex);
    }
    x.category[exposureCategory(row.reference)].add(d);
    if (std::isfinite(row.temperature)) x.temperature[binOf(row.temperature, kTemperatureBinC)].add(d);
}

void SummaryBuilder::onRunEnd(std::function<void(const RunMetrics &)> sink) {
    impl_->sink = std::move(sink);
}

Summary SummaryBuilder::finish() {
    Impl &m = *impl_;
    m.close();
    m.started = false;
    Summary out;
    out.runs = std::move(m.finished);
    out.overall = m.allSums.metrics();
    out.overallDetail = m.all.breakdown(m.options);
    m.finished.clear();
    m.allSums = Sums{};
    m.all = Detail{};
    return out;
}

bool severalSources(const std::vector<RunKey> &keys) {
    for (const RunKey &k : keys) {
        if (!k.source.empty() || k.log != keys.front().log) return true;
    }
    return false;
}

bool Summary::severalSources() const {
    std::vector<RunKey> keys;
    keys.reserve(runs.size());
    for (const RunMetrics &r : runs) keys.push_back(r.run);
    return analysis::severalSources(keys);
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

Summary summarise(const std::vector<Row> &rows, const std::vector<UVAlgResult> &results,
                  const std::vector<bool> &computed, const SummaryOptions &options) {
    SummaryBuilder b(options);
    const UVAlgResult none{};
    for (size_t i = 0; i < rows.size(); ++i) {
        b.add(rows[i], i < computed.size() && computed[i], i < results.size() ? results[i] : none);
    }
    return b.finish();
}

}  // namespace zenqauv::analysis
