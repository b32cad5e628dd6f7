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
#include <cstdio>
#include <random>

#include "analysis/calibration.h"
#include "analysis/number.h"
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
constexpr size_t kMostFolds = 10;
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

double rmseOf(Trial &t, const Tunings &s, std::vector<double> *residuals = nullptr) {
    const zenqauv::Tuning tuning = engineTuning(s);
    const std::vector<Row> &rows = *t.rows;
    double sumSq = 0.0;
    size_t n = 0;
    zenqauv::RunState run;
    for (size_t i = 0; i < rows.size(); ++i) {
        const uint8_t f = t.flags[i];
        if (f & kReset) run = zenqauv::RunState{};
        if (!(f & kComputed)) continue;
        UVAlgResult r = t.sun[i];
        if (!(f & kNoSun)) {
            const Row &w = rows[i];
            zenqauv::computeUVIndex(w.uvCount, w.hrCount, w.gestureCount, w.temperature,
                                    w.latitude, w.month, w.day, w.normalizeIndex, tuning, run,
                                    &r, nullptr);
        }
        if (f & kScored) {
            const double d = r.uvIndex - rows[i].reference;
            if (residuals != nullptr) residuals->push_back(d);
            sumSq += d * d;
            ++n;
        }
    }
    ++t.replays;
    if (t.options->progress) t.options->progress(t.replays, t.most);
    return n > 0 ? std::sqrt(sumSq / static_cast<double>(n)) : 0.0;
}

Tunings withNatural(const Trial &t, const std::vector<double> &v) {
    Tunings s = t.base;
    for (size_t k = 0; k < t.fit.size(); ++k) {
        const int i = t.fit[k];
        s.set[i] = true;
        s.value[i] = v[k];
        s.source[i] = TuningSource::Option;
    }
    return s;
}

// Eigenvalues and eigenvectors of a small symmetric matrix (cyclic Jacobi
// rotations); vectors[k] belongs to values[k].
void symmetricEigen(std::vector<std::vector<double>> a, std::vector<double> &values,
                    std::vector<std::vector<double>> &vectors) {
    const size_t n = a.size();
    vectors.assign(n, std::vector<double>(n, 0.0));
    for (size_t i = 0; i < n; ++i) vectors[i][i] = 1.0;  // columns, transposed at the end
    for (int sweep = 0; sweep < 100; ++sweep) {
        double off = 0.0;
        for (size_t p = 0; p < n; ++p)
            for (size_t q = p + 1; q < n; ++q) off += a[p][q] * a[p][q];
        if (off == 0.0) break;
        for (size_t p = 0; p < n; ++p) {
            for (size_t q = p + 1; q < n; ++q) {
                if (a[p][q] == 0.0) continue;
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), sn = t * c;
                for (size_t k = 0; k < n; ++k) {
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - sn * akq;
                    a[k][q] = sn * akp + c * akq;
                }
                for (size_t k = 0; k < n; ++k) {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - sn * aqk;
                    a[q][k] = sn * apk + c * aqk;
                }
                for (size_t k = 0; k < n; ++k) {
                    const double vkp = vectors[k][p], vkq = vectors[k][q];
                    vectors[k][p] = c * vkp - sn * vkq;
                    vectors[k][q] = sn * vkp + c * vkq;
                }
            }
        }
    }
    values.resize(n);
    std::vector<std::vector<double>> cols(n, std::vector<double>(n));
    for (size_t k = 0; k < n; ++k) {
        values[k] = a[k][k];
        for (size_t i = 0; i < n; ++i) cols[k][i] = vectors[i][k];
    }
    vectors = cols;
}

// The inverse of a symmetric positive definite matrix (Gauss-Jordan with
// partial pivoting); false when it is singular.
bool invert(std::vector<std::vector<double>> a, std::vector<std::vector<double>> &inv) {
    const size_t n = a.size();
    inv.assign(n, std::vector<double>(n, 0.0));
    for (size_t i = 0; i < n; ++i) inv[i][i] = 1.0;
    for (size_t c = 0; c < n; ++c) {
        size_t piv = c;
        for (size_t r = c + 1; r < n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
        if (!(std::fabs(a[piv][c]) > 0.0)) return false;
        std::swap(a[c], a[piv]);
        std::swap(inv[c], inv[piv]);
        const double d = a[c][c];
        for (size_t k = 0; k < n; ++k) {
            a[c][k] /= d;
            inv[c][k] /= d;
        }
        for (size_t r = 0; r < n; ++r) {
            if (r == c || a[r][c] == 0.0) continue;
            const double f = a[r][c];
            for (size_t k = 0; k < n; ++k) {
                a[r][k] -= f * a[c][k];
                inv[r][k] -= f * inv[c][k];
            }
        }
    }
    return true;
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

namespace {

// The confidence of each fitted value at the best point (see FittedValue).
void confidence(Trial &t, CalibrationResult &out, const std::vector<double> &best) {
    const size_t p = t.fit.size();
    std::vector<double> r0;
    rmseOf(t, withNatural(t, best), &r0);
    const size_t n = r0.size();
    double ssr = 0.0;
    for (double d : r0) ssr += d * d;
    // Jacobian in coordinates scaled to the bounds (u = (v - lo) / (hi - lo)).
    std::vector<std::vector<double>> J(p, std::vector<double>(n, 0.0));
    for (size_t k = 0; k < p; ++k) {
        const Bounds &b = t.bounds[k];
        const double w = b.hi - b.lo, h = 1e-3 * w;
        std::vector<double> lo = best, hi = best;
        hi[k] = std::min(b.hi, best[k] + h);
        lo[k] = std::max(b.lo, best[k] - h);
        std::vector<double> rl, rh;
        rmseOf(t, withNatural(t, lo), &rl);
        rmseOf(t, withNatural(t, hi), &rh);
        const double du = (hi[k] - lo[k]) / w;
        for (size_t i = 0; i < n && i < rl.size() && i < rh.size(); ++i) J[k][i] = (rh[i] - rl[i]) / du;
    }
    std::vector<std::vector<double>> A(p, std::vector<double>(p, 0.0));
    for (size_t a = 0; a < p; ++a)
        for (size_t b = 0; b < p; ++b) {
            double sum = 0.0;
            for (size_t i = 0; i < n; ++i) sum += J[a][i] * J[b][i];
            A[a][b] = sum;
        }
    std::vector<double> ev;
    std::vector<std::vector<double>> vec;
    symmetricEigen(A, ev, vec);
    double most = 0.0;
    for (double e : ev) most = std::max(most, e);
    for (size_t k = 0; k < p; ++k) {
        FittedValue &f = out.values[k];
        for (size_t e = 0; e < p; ++e) {
            if ((most == 0.0 || ev[e] <= 1e-9 * most) && std::fabs(vec[e][k]) > 0.1) {
                f.determined = false;
                f.why = "the residuals do not change along it (a flat direction)";
            }
        }
    }
    // Covariance over the determined values, the others held fixed.
    std::vector<size_t> keep;
    for (size_t k = 0; k < p; ++k)
        if (out.values[k].determined) keep.push_back(k);
    const double dof = static_cast<double>(n) - static_cast<double>(keep.size());
    const double s2 = dof > 0 ? ssr / dof : NAN;
    std::vector<std::vector<double>> sub(keep.size(), std::vector<double>(keep.size())), inv;
    for (size_t a = 0; a < keep.size(); ++a)
        for (size_t b = 0; b < keep.size(); ++b) sub[a][b] = A[keep[a]][keep[b]];
    out.correlation.assign(p, std::vector<double>(p, NAN));
    if (!keep.empty() && !invert(sub, inv)) {
        for (size_t k : keep) {
            out.values[k].determined = false;
            out.values[k].why = "the residuals do not change along it (a flat direction)";
        }
        keep.clear();
    }
    for (size_t a = 0; a < keep.size(); ++a) {
        FittedValue &f = out.values[keep[a]];
        const double w = f.bounds.hi - f.bounds.lo;
        f.standardError = std::sqrt(std::max(0.0, s2 * inv[a][a])) * w;
        for (size_t b = 0; b < keep.size(); ++b) {
            const double d = std::sqrt(inv[a][a] * inv[b][b]);
            out.correlation[keep[a]][keep[b]] = d > 0 ? inv[a][b] / d : NAN;
        }
    }
    for (size_t k = 0; k < p; ++k) {
        FittedValue &f = out.values[k];
        const double w = f.bounds.hi - f.bounds.lo;
        if (f.determined && !(2.0 * 1.96 * f.standardError <= w)) {
            f.determined = false;
            f.why = "its 95 % interval is wider than its bounds";
        }
        if (f.determined && f.startSpread > 0.02 * w && f.startSpread > 2.0 * 1.96 * f.standardError) {
            f.determined = false;
            f.why = "it moves between starts that reach the same RMSE";
        }
        if (!f.determined) {
            f.standardError = NAN;
            for (size_t b = 0; b < p; ++b) out.correlation[k][b] = out.correlation[b][k] = NAN;
        }
    }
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
        if (!(std::isfinite(b.lo) && std::isfinite(b.hi) && b.lo < b.hi && std::isfinite(b.hi - b.lo))) {
            out.error = std::string("the bounds of ") + kTuningInfo[i].shortName +
                        " must be finite with LO below HI (and HI - LO finite)";
            return out;
        }
        Tunings probe;
        std::string why;
        if (!setTuningValue(probe, i, b.lo, TuningSource::Option, why) ||
            !setTuningValue(probe, i, b.hi, TuningSource::Option, why)) {
            out.error = std::string("the bounds of ") + kTuningInfo[i].shortName +
                        " hold values the engine cannot use: " + why;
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
        if (i == 0 || rows[i].key != rows[i - 1].key) t.flags[i] |= kReset;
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
    if (out.before.scored <= t.fit.size()) {
        out.error = std::to_string(out.before.scored) + " scored row" + (out.before.scored == 1 ? "" : "s") +
                    " cannot determine " + std::to_string(t.fit.size()) + " value" +
                    (t.fit.size() == 1 ? "" : "s") + ": a fit needs more scored rows than values";
        return out;
    }

    const unsigned n = static_cast<unsigned>(t.fit.size());
    std::vector<double> u(n);
    for (unsigned k = 0; k < n; ++k) {
        const Bounds &b = t.bounds[k];
        u[k] = std::clamp((t.base.effective(t.fit[k]) - b.lo) / (b.hi - b.lo), 0.0, 1.0);
    }
    t.bestX = u;
    if (out.before.rmse > 0.0) {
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
        for (int s = 0; s < starts && t.best > 0.0; ++s) {
            for (unsigned k = 0; k < n; ++k) {
                u[k] = s == 0 ? t.bestX[k] : static_cast<double>(random()) / 4294967296.0;
            }
            double f = 0.0;
            nlopt_optimize(opt, u.data(), &f);  // the best point is kept by the objective
            StartResult sr;
            for (unsigned k = 0; k < n; ++k) {
                const Bounds &b = t.bounds[k];
                sr.values.push_back(b.lo + std::clamp(u[k], 0.0, 1.0) * (b.hi - b.lo));
            }
            sr.rmse = f;
            out.starts.push_back(sr);
        }
        nlopt_destroy(opt);
    }
    const Tunings best = withValues(t, t.bestX.data());
    std::vector<double> bestValues;
    for (unsigned k = 0; k < n; ++k) bestValues.push_back(best.value[t.fit[k]]);
    out.bestRmse = rmseOf(t, best);
    for (unsigned k = 0; k < n; ++k) {
        FittedValue f;
        f.index = t.fit[k];
        f.bounds = t.bounds[k];
        f.start = t.base.effective(t.fit[k]);
        f.value = bestValues[k];
        f.determined = true;
        double lo = f.value, hi = f.value;
        for (const StartResult &sr : out.starts) {
            if (sr.rmse <= out.bestRmse * (1.0 + 5e-3) + 1e-12) {
                lo = std::min(lo, sr.values[k]);
                hi = std::max(hi, sr.values[k]);
            }
        }
        f.startSpread = hi - lo;
        out.values.push_back(f);
    }
    confidence(t, out, bestValues);
    out.replays += t.replays;

    out.fitted = best;
    for (const FittedValue &f : out.values) {
        if (!f.determined && !options.force) {
            out.fitted.set[f.index] = t.base.set[f.index];
            out.fitted.value[f.index] = t.base.value[f.index];
            out.fitted.source[f.index] = t.base.source[f.index];
        }
    }
    out.after = fullReplay(rows, out.fitted);
    ++out.replays;

    // Hold-out by run: fit on the others from the values found, score the
    // run left out with that fit.
    std::vector<size_t> runStart, runEnd;
    for (size_t i = 0; i < rows.size(); ++i)
        if (i == 0 || rows[i].key != rows[i - 1].key) runStart.push_back(i);
    // More runs than kMostFolds are left out in kMostFolds groups of
    // consecutive runs, so the cost stays a few fits whatever their number.
    std::vector<std::pair<RunKey, RunKey>> foldRuns;  // first and last run of each fold
    if (runStart.size() > kMostFolds) {
        std::vector<size_t> grouped;
        for (size_t g = 0; g < kMostFolds; ++g) {
            const size_t first = g * runStart.size() / kMostFolds, last = (g + 1) * runStart.size() / kMostFolds - 1;
            grouped.push_back(runStart[first]);
            foldRuns.emplace_back(rows[runStart[first]].key, rows[runStart[last]].key);
        }
        runStart = grouped;
    } else {
        for (size_t r : runStart) foldRuns.emplace_back(rows[r].key, rows[r].key);
    }
    if (options.holdout && runStart.size() >= 2) {
        CalibrationOptions inner = options;
        inner.holdout = false;
        inner.starts = 1;
        inner.progress = nullptr;
        inner.fit = t.fit;
        inner.bounds = t.bounds;
        inner.start = out.fitted;
        inner.force = true;
        double sumSq = 0.0;
        for (size_t r = 0; r < runStart.size(); ++r) {
            const size_t from = runStart[r], to = r + 1 < runStart.size() ? runStart[r + 1] : rows.size();
            std::vector<Row> others, left(rows.begin() + static_cast<long>(from), rows.begin() + static_cast<long>(to));
            others.reserve(rows.size() - left.size());
            others.insert(others.end(), rows.begin(), rows.begin() + static_cast<long>(from));
            others.insert(others.end(), rows.begin() + static_cast<long>(to), rows.end());
            HoldoutRun h;
            h.first = foldRuns[r].first;
            h.last = foldRuns[r].second;
            const CalibrationResult fit = calibrate(others, inner);
            out.replays += fit.replays;
            const Metrics m = fullReplay(left, fit.ok ? fit.fitted : out.fitted);
            ++out.replays;
            h.scored = m.scored;
            h.rmse = m.rmse;
            sumSq += m.rmse * m.rmse * static_cast<double>(m.scored);
            out.holdoutScored += m.scored;
            out.holdout.push_back(h);
        }
        out.holdoutRmse = out.holdoutScored > 0 ? std::sqrt(sumSq / static_cast<double>(out.holdoutScored)) : 0.0;
    }
    out.ok = true;
    return out;
}

namespace {

// At most 40 characters of a name, for the tuning file's header.
std::string clipped(const std::string &s) { return s.size() <= 40 ? s : s.substr(0, 37) + "..."; }

}  // namespace

std::string fitComment(const CalibrationResult &r, const std::string &logName,
                               const std::string &reference, bool force) {
    std::string fitted, kept;
    for (const FittedValue &f : r.values) {
        const std::string name = kTuningInfo[f.index].shortName;
        if (f.determined) {
            fitted += (fitted.empty() ? "" : ", ") + name;
        } else if (force) {
            fitted += (fitted.empty() ? "" : ", ") + name + " (undetermined, written by --force)";
        } else {
            kept += (kept.empty() ? "" : ", ") + name + " (undetermined)";
        }
    }
    for (int i = 0; i < kTuningCount; ++i) {
        bool asked = false;
        for (const FittedValue &f : r.values) asked = asked || f.index == i;
        if (!asked) kept += (kept.empty() ? "" : ", ") + std::string(kTuningInfo[i].shortName);
    }
    std::string c = "ZenqaUV tuning values fitted by zenqauv calibrate\n";
    c += "log " + clipped(logName) + ", reference column " + clipped(utf8Escaped(reference)) + ", " +
         std::to_string(r.before.scored) + " scored rows\n";
    char figures[160];
    std::snprintf(figures, sizeof figures, "RMSE %.6g before, %.6g after (UV index), %zu replays\n",
                  r.before.rmse, r.after.rmse, r.replays);
    c += figures;
    c += "fitted: " + (fitted.empty() ? std::string("none") : fitted) + "\n";
    c += "kept as they were: " + (kept.empty() ? std::string("none") : kept) + "\n";
    c += "Read back with --tuning FILE; on the device set the same lines in the\n"
         "sensor service's environment.";
    return c;
}

bool severalHoldoutSources(const CalibrationResult &r) {
    std::vector<RunKey> keys;
    for (const HoldoutRun &h : r.holdout) {
        keys.push_back(h.first);
        keys.push_back(h.last);
    }
    return !keys.empty() && severalSources(keys);
}

}  // namespace zenqauv::analysis
