// calibrate.cpp - tuning values fitted to a reference radiometer.
//
// Given: a replayable log with a reference UV index, the tuning values to fit
// with their bounds, and a starting point.
// Returned: the fitted values, the overall metrics before and after, and the
// number of whole-log replays made.
//
// The objective is the RMSE of the engine's index against the reference over
// every scored row, each trial replaying every run in log order from a reset
// run state, exactly as `replay` does. Thresholds, caps and the limiter make
// it piecewise smooth with flats and kinks, so the search is derivative free:
// NLopt's Nelder-Mead simplex, bounded, on coordinates scaled to [0, 1], from
// the starting point and a few seeded random starts; the best result wins.
//
// The Sun's place does not depend on the tunings, so it is computed once per
// row by a full replay; every trial then runs the engine's UV computation on
// those places with the trial's values, which is what runUVAlgorithm does
// after its Sun step. The metrics reported come from full replays.
#include <nlopt.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "analysis/calibration.h"
#include "analysis/replay.h"
#include "zenqauv_engine.h"

namespace zenqauv::analysis {

const Bounds kDefaultBounds[kTuningCount] = {
    {0.5, 2.5},    // threshold: companion ratio where the factor starts to rise
    {1.0, 5.0},    // maximum: cap of the companion ratio
    {0.0, 2.0},    // slope: factor per unit of ratio above the threshold
    {0.02, 0.2},   // exponent factor of the companion dark signals, per deg C
    {0.0, 80.0},   // HR exponent offset, deg C
    {0.0, 40.0},   // gesture exponent offset, deg C
    {0.1, 2.0},    // index scale
};
static_assert(sizeof(kDefaultBounds) / sizeof(kDefaultBounds[0]) == kTuningCount, "seven bounds");
const int kDefaultFit[4] = {kIndexScale, kThreshold, kSlope, kMaximum};

namespace {

struct Trial {
    const std::vector<Row> *rows;
    std::vector<UVAlgResult> sun;     // fields 7 to 13 of each row's full replay
    std::vector<uint8_t> flags;       // kComputed, kReset, kScored, kNoSun
    Tunings base;
    std::vector<int> fit;
    std::vector<Bounds> bounds;
    size_t replays = 0, most = 0;
    const CalibrationOptions *options;
    double best = INFINITY;
    std::vector<double> bestX;
};
constexpr uint8_t kComputed = 1, kReset = 2, kScored = 4, kNoSun = 8;

Tunings withValues(const Trial &t, const double *u) {
    Tunings s = t.base;
    for (size_t k = 0; k < t.fit.size(); ++k) {
        const Bounds &b = t.bounds[k];
        const int i = t.fit[k];
        s.set[i] = true;
        s.value[i] = b.lo + std::clamp(u[k], 0.0, 1.0) * (b.hi - b.lo);
        s.source[i] = TuningSource::Option;
    }
    return s;
}

double rmseOf(Trial &t, const Tunings &s) {
    const zenqauv::Tuning tuning = engineTuning(s);
    const std::vector<Row> &rows = *t.rows;
    double sumSq = 0.0;
    size_t n = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const uint8_t f = t.flags[i];
        if (f & kReset) initAlgorithm();
        if (!(f & kComputed)) continue;
        UVAlgResult r = t.sun[i];
        if (!(f & kNoSun)) {
            const Row &w = rows[i];
            zenqauv::computeUVIndex(w.uvCount, w.hrCount, w.gestureCount, w.temperature,
                                    w.latitude, w.month, w.day, w.normalizeIndex, &tuning, &r,
                                    nullptr);
        }
        if (f & kScored) {
            const double d = r.uvIndex - rows[i].reference;
            sumSq += d * d;
            ++n;
        }
    }
    ++t.replays;
    if (t.options->progress) t.options->progress(t.replays, t.most);
    return n > 0 ? std::sqrt(sumSq / static_cast<double>(n)) : 0.0;
}

double objective(unsigned n, const double *u, double *, void *data) {
    Trial &t = *static_cast<Trial *>(data);
    const double f = rmseOf(t, withValues(t, u));
    if (f < t.best) {
        t.best = f;
        t.bestX.assign(u, u + n);
    }
    return std::isfinite(f) ? f : HUGE_VAL;
}

Metrics fullReplay(const std::vector<Row> &rows, const Tunings &s) {
    std::vector<UVAlgResult> results;
    std::vector<bool> computed;
    runRows(rows, s, results, computed);
    std::vector<double> index(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) index[i] = results[i].uvIndex;
    return summarise(rows, index, computed).overall;
}

}  // namespace

CalibrationResult calibrate(const std::vector<Row> &rows, const CalibrationOptions &options) {
    CalibrationResult out;
    Trial t;
    t.rows = &rows;
    t.options = &options;
    t.base = options.start;
    t.fit = options.fit.empty() ? std::vector<int>(std::begin(kDefaultFit), std::end(kDefaultFit))
                                : options.fit;
    for (size_t k = 0; k < t.fit.size(); ++k) {
        const int i = t.fit[k];
        if (i < 0 || i >= kTuningCount ||
            std::count(t.fit.begin(), t.fit.begin() + static_cast<long>(k), i) > 0) {
            out.error = "each fitted value must be one of the seven tunings, named once";
            return out;
        }
        const Bounds b = k < options.bounds.size() ? options.bounds[k] : kDefaultBounds[i];
        if (!(std::isfinite(b.lo) && std::isfinite(b.hi) && b.lo < b.hi)) {
            out.error = std::string("the bounds of ") + kTuningInfo[i].shortName +
                        " must be finite with LO below HI";
            return out;
        }
        t.bounds.push_back(b);
    }

    // One full replay: the Sun's place of every row, the run starts, and the
    // metrics before fitting.
    Replayer replayer(t.base);
    t.sun.resize(rows.size());
    t.flags.assign(rows.size(), 0);
    std::vector<double> index(rows.size());
    std::vector<bool> computed(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i == 0 || rows[i].run != rows[i - 1].run) t.flags[i] |= kReset;
        computed[i] = replayer.step(rows[i], t.sun[i]);
        index[i] = t.sun[i].uvIndex;
        if (computed[i]) t.flags[i] |= kComputed;
        if (computed[i] && rows[i].hasReference && rows[i].normalizeIndex == 0) t.flags[i] |= kScored;
        if (computed[i] && t.sun[i].sunDistance == 0.0) t.flags[i] |= kNoSun;  // no Sun place
    }
    out.replays = 1;
    out.before = summarise(rows, index, computed).overall;
    out.fitted = t.base;
    if (out.before.scored == 0) {
        out.error = "no row has both a measurement and a reference value";
        return out;
    }
    if (out.before.rmse == 0.0) {  // nothing to improve
        out.after = out.before;
        out.ok = true;
        return out;
    }

    const unsigned n = static_cast<unsigned>(t.fit.size());
    const int starts = std::max(1, options.starts);
    const int perStart = std::max(10, options.maxReplaysPerStart);
    t.most = static_cast<size_t>(starts) * static_cast<size_t>(perStart);
    std::mt19937 random(options.seed);
    nlopt_opt opt = nlopt_create(NLOPT_LN_NELDERMEAD, n);
    if (opt == nullptr) {
        out.error = "the optimiser could not be created";
        return out;
    }
    nlopt_set_lower_bounds1(opt, 0.0);
    nlopt_set_upper_bounds1(opt, 1.0);
    nlopt_set_min_objective(opt, objective, &t);
    nlopt_set_xtol_abs1(opt, 1e-7);
    nlopt_set_ftol_abs(opt, 1e-12);
    nlopt_set_stopval(opt, 0.0);
    nlopt_set_maxeval(opt, perStart);
    nlopt_set_initial_step1(opt, 0.1);
    std::vector<double> u(n);
    for (unsigned k = 0; k < n; ++k) {
        const Bounds &b = t.bounds[k];
        u[k] = std::clamp((t.base.effective(t.fit[k]) - b.lo) / (b.hi - b.lo), 0.0, 1.0);
    }
    t.bestX = u;
    for (int s = 0; s < starts && t.best > 0.0; ++s) {
        for (unsigned k = 0; k < n; ++k) {
            u[k] = s == 0 ? t.bestX[k] : static_cast<double>(random()) / 4294967296.0;
        }
        double f = 0.0;
        nlopt_optimize(opt, u.data(), &f);  // the best point is kept by the objective
    }
    nlopt_destroy(opt);
    out.replays += t.replays;

    out.fitted = withValues(t, t.bestX.data());
    out.after = fullReplay(rows, out.fitted);
    ++out.replays;
    out.ok = true;
    return out;
}

}  // namespace zenqauv::analysis
