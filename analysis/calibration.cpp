// calibration.cpp - tuning values fitted to a reference radiometer.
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
// A simplex collapses in a kinked valley before its floor, so each start
// begins the simplex again where it stopped while that still lowers the RMSE.
// Each start depends on its own starting point only, and the starting points
// of N starts are the first N of the seeded sequence: the whole fit never
// ends higher with more starts.
//
// What is written is the fit of what it holds: values the data leave free
// keep their values before, and the others are fitted again with them held
// there; the metrics after, the intervals and the hold-out are those of the
// values written.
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
#include <cstring>
#include <iterator>
#include <memory>
#include <random>

#include "analysis/calibration.h"
#include "analysis/number.h"
#include "analysis/replay.h"
#include "analysis/run_pool.h"
#include "analysis/student_t.h"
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
const int kDefaultFit[4] = {kUVIndex, kThreshold, kSlope, kMax};

std::vector<size_t> runStarts(const std::vector<Row> &rows) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < rows.size(); ++i)
        if (i == 0 || rows[i].key != rows[i - 1].key) starts.push_back(i);
    return starts;
}

namespace {

constexpr size_t kMostFolds = 10;
constexpr uint8_t kComputed = 1, kScored = 4, kNoSun = 8;
constexpr int kRoundsPerStart = 4;

// What a trial needs of one row, held compactly (72 bytes): the engine's
// inputs, the reference, the Sun's elevation of the full replay (for a row
// without a Sun place, the index that replay gave), and the instant and
// line the figures name.
struct TrialRow {
    double temperature, latitude, reference;
    double sun;  // sunElevation; the index itself when kNoSun
    double utSeconds;
    size_t line;
    int32_t uvCount, hrCount, gestureCount, month, day;
    uint8_t normalizeIndex, flags;  // flags: kComputed, kScored, kNoSun
};
static_assert(sizeof(size_t) != 8 || sizeof(TrialRow) == 72, "a fit holds 72 bytes a row");

}  // namespace

struct CalibrationRows::Impl {
    std::vector<TrialRow> rows;
    std::vector<size_t> runStart;  // the first row of each run
    std::vector<RunKey> keys;      // each run's key
    // Places the Sun; the tunings do not move it, and a row without a
    // place gives the index 0 whatever they are.
    Replayer replayer;
};

namespace {

// One fit's view of the rows: the runs it replays (a hold-out fold leaves
// some out), where its scored rows fall, and the pool that replays them.
struct Prepared {
    const std::vector<TrialRow> *rows = nullptr;
    const std::vector<RunKey> *keys = nullptr;  // of the runs of the whole log
    std::vector<std::pair<size_t, size_t>> run;  // the rows [first, end) of each run replayed
    std::vector<size_t> runOf;          // each run's place among the log's runs
    std::vector<size_t> scoredBefore;   // scored rows before each run, and all of them at the end
    std::vector<uint32_t> scoredRun;    // the run number of each scored row, in order
    size_t runs = 0, replayedRows = 0;
    const CalibrationOptions *options = nullptr;
    std::unique_ptr<RunPool> pool;
    std::vector<double> runSumSq;  // one slot per run, for the pool's threads
    size_t replays = 0, most = 0;
    bool stopped = false;
};

// One search: the values fitted, their bounds, and the rest.
struct Trial {
    Prepared *p = nullptr;
    Tunings base;
    std::vector<int> fit;
    std::vector<Bounds> bounds;
    nlopt_opt opt = nullptr;
};

// The counterpart of withValues for values in the engine's own units. Nothing is clamped here, so
// the caller keeps them within the bounds.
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

std::vector<double> natural(const Trial &t, const double *u) {
    std::vector<double> v(t.fit.size());
    for (size_t k = 0; k < t.fit.size(); ++k) {
        const Bounds &b = t.bounds[k];
        v[k] = b.lo + std::clamp(u[k], 0.0, 1.0) * (b.hi - b.lo);
    }
    return v;
}

// One run of a trial from a reset run state: the sum of its squared
// differences, in row order; each difference into `residuals` at the run's
// place when it is set.
double runSumSq(const Prepared &p, size_t r, const zenqauv::EngineTuning &tuning, double *residuals) {
    zenqauv::RunState run;
    double sumSq = 0.0;
    size_t k = 0;
    for (size_t i = p.run[r].first; i < p.run[r].second; ++i) {
        const TrialRow &w = (*p.rows)[i];
        if (!(w.flags & kComputed)) continue;
        double index = w.sun;
        if (!(w.flags & kNoSun)) {
            UVAlgResult res{};
            res.sunElevation = w.sun;
            zenqauv::computeUVIndex(w.uvCount, w.hrCount, w.gestureCount, w.temperature, w.latitude, w.month,
                                    w.day, w.normalizeIndex, tuning, run, &res, nullptr);
            index = res.uvIndex;
        }
        if (w.flags & kScored) {
            const double d = index - w.reference;
            if (residuals != nullptr) residuals[k++] = d;
            sumSq += d * d;
        }
    }
    return sumSq;
}

// The metrics of runs [from, to) of the view replayed with the tunings,
// from the Sun's places the full replay found: what a full replay of those
// rows gives, without placing the Sun again.
Metrics preparedMetrics(const Prepared &p, size_t from, size_t to, const Tunings &s) {
    const zenqauv::EngineTuning tuning = engineTuning(s);
    SummaryBuilder b;
    Row row;  // what the summary reads of a row
    for (size_t r = from; r < to; ++r) {
        row.key = (*p.keys)[p.runOf[r]];
        zenqauv::RunState run;
        for (size_t i = p.run[r].first; i < p.run[r].second; ++i) {
            const TrialRow &w = (*p.rows)[i];
            const bool computed = (w.flags & kComputed) != 0;
            double index = w.sun;
            if (computed && !(w.flags & kNoSun)) {
                UVAlgResult res{};
                res.sunElevation = w.sun;
                zenqauv::computeUVIndex(w.uvCount, w.hrCount, w.gestureCount, w.temperature, w.latitude, w.month,
                                        w.day, w.normalizeIndex, tuning, run, &res, nullptr);
                index = res.uvIndex;
            }
            row.hasReference = (w.flags & kScored) != 0;
            row.normalizeIndex = 0;
            row.reference = w.reference;
            row.temperature = w.temperature;
            row.line = w.line;
            row.utSeconds = w.utSeconds;
            b.add(row, computed, index);
        }
    }
    return b.finish().overall;
}

// The sum of squared differences of a trial over every scored row. The runs
// are replayed on the pool's threads, each from a reset run state, and their
// sums added in run order: the same bits on one thread or many.
double sumSqOf(Prepared &p, const Tunings &s, std::vector<double> *residuals) {
    const zenqauv::EngineTuning tuning = engineTuning(s);
    const size_t n = p.scoredBefore.back();
    if (residuals != nullptr) residuals->assign(n, 0.0);
    double *out = residuals != nullptr ? residuals->data() : nullptr;
    const auto one = [&](size_t r) {
        p.runSumSq[r] = runSumSq(p, r, tuning, out != nullptr ? out + p.scoredBefore[r] : nullptr);
    };
    // A small log is quicker on one thread than handed out: the same sums
    // either way.
    if (p.options->replay) {
        // Replayed where the runs are held: each run's sum and differences
        // as this process would find them.
        std::vector<double> got;
        p.options->replay(tuning, p.runOf, p.runSumSq.data(), residuals != nullptr ? &got : nullptr);
        if (residuals != nullptr) {
            got.resize(n, NAN);
            *residuals = std::move(got);
        }
    } else if (p.replayedRows < p.options->threadsFromRows) {
        for (size_t r = 0; r < p.runs; ++r) one(r);
    } else {
        p.pool->run(p.runs, one);
    }
    double sumSq = 0.0;
    for (size_t r = 0; r < p.runs; ++r) sumSq += p.runSumSq[r];
    return sumSq;
}

// The RMSE of a trial over every scored row: one replay of the fit.
double rmseOf(Prepared &p, const Tunings &s, std::vector<double> *residuals = nullptr) {
    const double sumSq = sumSqOf(p, s, residuals);
    const size_t n = p.scoredBefore.back();
    ++p.replays;
    if (p.options->progress) p.options->progress(p.replays, p.most);
    if (p.options->stop && !p.stopped && p.options->stop()) p.stopped = true;
    return n > 0 ? std::sqrt(sumSq / static_cast<double>(n)) : 0.0;
}

// Eigenvalues and eigenvectors of a small symmetric matrix (cyclic Jacobi
// rotations); vectors[k] belongs to values[k].
void symmetricEigen(std::vector<std::vector<double>> a, std::vector<double> &values,
                    std::vector<std::vector<double>> &vectors) {
    const size_t n = a.size();
    vectors.assign(n, std::vector<double>(n, 0.0));
    for (size_t i = 0; i < n; ++i) vectors[i][i] = 1.0;  // columns, transposed at the end
    // Each sweep visits every pair above the diagonal. It ends once the off-diagonal part is
    // exactly zero, with 100 sweeps as the limit.
    for (int sweep = 0; sweep < 100; ++sweep) {
        double off = 0.0;
        for (size_t p = 0; p < n; ++p)
            for (size_t q = p + 1; q < n; ++q) off += a[p][q] * a[p][q];
        if (off == 0.0) break;
        for (size_t p = 0; p < n; ++p) {
            for (size_t q = p + 1; q < n; ++q) {
                if (a[p][q] == 0.0) continue;
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                // The smaller root for the tangent, which keeps each rotation within 45 degrees.
                // For {{2, 1}, {1, 2}} theta is 0 and t is 1, and the rotation leaves 1 and 3 on
                // the diagonal.
                const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), sn = t * c;
                // Columns first, then rows: both halves are needed for the matrix to stay
                // symmetric and keep its eigenvalues. The third loop gathers the same rotation
                // into the eigenvectors.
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
        // Written as a negated comparison so that a NaN pivot is refused as well as a zero one. A
        // tiny pivot passes, so near-singular directions have to be removed by the caller
        // beforehand.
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

double objective(unsigned, const double *u, double *, void *data) {
    Trial &t = *static_cast<Trial *>(data);
    const double f = rmseOf(*t.p, withNatural(t, natural(t, u)));
    if (t.p->stopped) nlopt_force_stop(t.opt);
    return std::isfinite(f) ? f : HUGE_VAL;
}


// One start: the simplex from u (scaled), begun again where it stopped
// while a round still lowers the RMSE. Returns the RMSE reached; u holds
// its point.
double searchFrom(Trial &t, std::vector<double> &u) {
    double f = HUGE_VAL;
    for (int round = 0; round < kRoundsPerStart && !t.p->stopped; ++round) {
        double g = HUGE_VAL;
        std::vector<double> v = u;
        nlopt_optimize(t.opt, v.data(), &g);
        if (!(g < f)) break;
        const bool better = g < f * (1.0 - 1e-9);
        u = v;
        f = g;
        if (!better || f == 0.0) break;
    }
    return f;
}

struct Search {
    std::vector<double> best;  // natural values
    double rmse = HUGE_VAL;
    std::vector<StartResult> starts;
    bool ok = false;
};

// The values of t.fit that give the lowest RMSE: the first starts from
// `firsts` (natural values), then starts from the seeded sequence until
// there are `starts`.
Search search(Trial &t, const std::vector<std::vector<double>> &firsts, int starts, unsigned seed,
              int perRound) {
    Search out;
    const unsigned n = static_cast<unsigned>(t.fit.size());
    t.opt = nlopt_create(NLOPT_LN_NELDERMEAD, n);
    if (t.opt == nullptr) return out;
    nlopt_set_lower_bounds1(t.opt, 0.0);
    nlopt_set_upper_bounds1(t.opt, 1.0);
    nlopt_set_min_objective(t.opt, objective, &t);
    nlopt_set_xtol_abs1(t.opt, 1e-9);
    nlopt_set_ftol_abs(t.opt, 1e-12);
    nlopt_set_stopval(t.opt, 0.0);
    nlopt_set_maxeval(t.opt, perRound);
    nlopt_set_initial_step1(t.opt, 0.1);
    std::mt19937 random(seed);
    std::vector<double> u(n);
    const size_t given = firsts.size();
    const size_t total = std::max(given, static_cast<size_t>(std::max(0, starts)));
    for (size_t s = 0; s < total && !t.p->stopped; ++s) {
        for (unsigned k = 0; k < n; ++k) {
            const Bounds &b = t.bounds[k];
            // The seeded sequence is the same whatever the firsts, so that
            // the random starts of a fit are those of any other with its seed.
            const double draw = static_cast<double>(random()) / 4294967296.0;
            u[k] = s < given ? std::clamp((firsts[s][k] - b.lo) / (b.hi - b.lo), 0.0, 1.0) : draw;
        }
        const double f = searchFrom(t, u);
        StartResult sr;
        sr.values = natural(t, u.data());
        sr.rmse = f;
        // The first of equal RMSEs wins, so that the result does not depend
        // on starts after it.
        if (f < out.rmse) {
            out.rmse = f;
            out.best = sr.values;
        }
        out.starts.push_back(sr);
        if (f == 0.0) break;
    }
    nlopt_destroy(t.opt);
    t.opt = nullptr;
    out.ok = !out.best.empty() && !t.p->stopped;
    return out;
}

// The confidence of each value of t.fit at `best` (see FittedValue); sets
// determined, why, standardError, low95, high95 of `values` and the
// correlation.
void confidence(Trial &t, CalibrationResult &out, std::vector<FittedValue> &values,
                const std::vector<double> &best) {
    const size_t p = t.fit.size();
    std::vector<double> r0;
    rmseOf(*t.p, withNatural(t, best), &r0);
    const size_t n = r0.size();
    // Jacobian in coordinates scaled to the bounds (u = (v - lo) / (hi - lo)).
    std::vector<std::vector<double>> J(p);
    for (size_t k = 0; k < p; ++k) {
        const Bounds &b = t.bounds[k];
        const double w = b.hi - b.lo, h = 1e-3 * w;
        std::vector<double> lo = best, hi = best;
        hi[k] = std::min(b.hi, best[k] + h);
        lo[k] = std::max(b.lo, best[k] - h);
        // The residuals above go straight into J's row, then become the
        // difference quotient there.
        std::vector<double> rl;
        rmseOf(*t.p, withNatural(t, lo), &rl);
        rmseOf(*t.p, withNatural(t, hi), &J[k]);
        const double du = (hi[k] - lo[k]) / w;
        for (size_t i = 0; i < n; ++i) J[k][i] = (J[k][i] - rl[i]) / du;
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
        FittedValue &f = values[k];
        f.determined = true;
        f.why.clear();
        for (size_t e = 0; e < p; ++e) {
            if ((most == 0.0 || ev[e] <= 1e-9 * most) && std::fabs(vec[e][k]) > 0.1) {
                f.determined = false;
                f.why = "the residuals do not change along it (a flat direction)";
            }
        }
    }
    std::vector<size_t> keep;
    for (size_t k = 0; k < p; ++k)
        if (values[k].determined) keep.push_back(k);
    const size_t q = keep.size();
    // The groups: runs, when there are enough of them for the sandwich's
    // middle to have full rank; else every scored row alone.
    const bool byRun = t.p->runs >= q + 2;
    const size_t groups = byRun ? t.p->runs : n;
    out.clusters = groups;
    out.clustersAreRuns = byRun;
    out.quantile95 = groups >= 2 ? studentTQuantile(0.95, static_cast<double>(groups - 1)) : NAN;
    std::vector<std::vector<double>> sub(q, std::vector<double>(q)), inv;
    for (size_t a = 0; a < q; ++a)
        for (size_t b = 0; b < q; ++b) sub[a][b] = A[keep[a]][keep[b]];
    out.correlation.assign(p, std::vector<double>(p, NAN));
    // The cluster jackknife: leaving group g out moves the values by about
    // d_g = -(A - A_g)^-1 s_g (exact for a linear model), with A_g the part
    // of J'J and s_g the sum of J_i r_i over the group's rows; Cov =
    // (G-1)/G sum_g (d_g - mean d)(d_g - mean d)'. The scored rows of a
    // group are consecutive, so each group is summed and dropped in turn.
    std::vector<double> sumD(q, 0.0);
    std::vector<std::vector<double>> sumDD(q, std::vector<double>(q, 0.0));
    bool oneGroupAlone = false;
    std::vector<double> sg(q, 0.0);
    std::vector<std::vector<double>> Ag(q, std::vector<double>(q, 0.0)), rest(q, std::vector<double>(q)), restInv;
    for (size_t i = 0; i < n && q > 0; ++i) {
        for (size_t a = 0; a < q; ++a) {
            sg[a] += J[keep[a]][i] * r0[i];
            for (size_t b = 0; b < q; ++b) Ag[a][b] += J[keep[a]][i] * J[keep[b]][i];
        }
        const bool last = !byRun || i + 1 == n || t.p->scoredRun[i + 1] != t.p->scoredRun[i];
        if (!last) continue;
        for (size_t a = 0; a < q; ++a)
            for (size_t b = 0; b < q; ++b) rest[a][b] = sub[a][b] - Ag[a][b];
        if (invert(rest, restInv)) {
            std::vector<double> d(q, 0.0);
            for (size_t a = 0; a < q; ++a)
                for (size_t b = 0; b < q; ++b) d[a] -= restInv[a][b] * sg[b];
            for (size_t a = 0; a < q; ++a) {
                sumD[a] += d[a];
                for (size_t b = 0; b < q; ++b) sumDD[a][b] += d[a] * d[b];
            }
        } else {
            oneGroupAlone = true;
        }
        std::fill(sg.begin(), sg.end(), 0.0);
        for (auto &row : Ag) std::fill(row.begin(), row.end(), 0.0);
    }
    if (q > 0 && (!invert(sub, inv) || oneGroupAlone)) {
        for (size_t k : keep) {
            values[k].determined = false;
            values[k].why = oneGroupAlone ? "one run alone determines it"
                                          : "the residuals do not change along it (a flat direction)";
        }
        keep.clear();
    }
    const double G = static_cast<double>(groups);
    std::vector<std::vector<double>> cov(keep.size(), std::vector<double>(keep.size(), 0.0));
    for (size_t a = 0; a < keep.size(); ++a)
        for (size_t b = 0; b < keep.size(); ++b)
            cov[a][b] = (G - 1.0) / G * (sumDD[a][b] - sumD[a] * sumD[b] / G);
    for (size_t a = 0; a < keep.size(); ++a) {
        FittedValue &f = values[keep[a]];
        const double w = f.bounds.hi - f.bounds.lo;
        f.standardError = std::sqrt(std::max(0.0, cov[a][a])) * w;
        for (size_t b = 0; b < keep.size(); ++b) {
            const double d = std::sqrt(cov[a][a] * cov[b][b]);
            out.correlation[keep[a]][keep[b]] = d > 0 ? cov[a][b] / d : NAN;
        }
    }
    for (size_t k = 0; k < p; ++k) {
        FittedValue &f = values[k];
        const double w = f.bounds.hi - f.bounds.lo;
        if (f.determined && !(2.0 * out.quantile95 * f.standardError <= w)) {
            f.determined = false;
            f.why = "its 95 % interval is wider than its bounds";
        }
        if (f.determined) {
            f.low95 = f.value - out.quantile95 * f.standardError;
            f.high95 = f.value + out.quantile95 * f.standardError;
        } else {
            f.standardError = f.low95 = f.high95 = NAN;
            for (size_t b = 0; b < p; ++b) out.correlation[k][b] = out.correlation[b][k] = NAN;
        }
    }
}

// A search that did not end: stopped on request, or no optimiser.
CalibrationResult failed(CalibrationResult &out, bool stopped) {
    out.interrupted = stopped;
    out.error = stopped ? "interrupted" : "the optimiser could not be created";
    return out;
}

}  // namespace

namespace {

// The values to fit and their bounds into the trial; false with the reason
// when a name is repeated or out of range, or bounds are not finite with LO
// below HI or hold values the engine cannot use.
bool chooseFit(const CalibrationOptions &options, Trial &t, std::string &error) {
    t.fit = options.fit.empty() ? std::vector<int>(std::begin(kDefaultFit), std::end(kDefaultFit))
                                : options.fit;
    for (size_t k = 0; k < t.fit.size(); ++k) {
        const int i = t.fit[k];
        if (i < 0 || i >= kTuningCount ||
            std::count(t.fit.begin(), t.fit.begin() + static_cast<long>(k), i) > 0) {
            error = "each fitted value must be one of the seven tunings, named once";
            return false;
        }
        const Bounds b = k < options.bounds.size() ? options.bounds[k] : kDefaultBounds[i];
        if (!(std::isfinite(b.lo) && std::isfinite(b.hi) && b.lo < b.hi && std::isfinite(b.hi - b.lo))) {
            error = std::string("the bounds of ") + kTuningInfo[i].shortName +
                    " must be finite with LO below HI (and HI - LO finite)";
            return false;
        }
        Tunings probe;
        std::string why;
        if (!setTuningValue(probe, i, b.lo, TuningSource::Option, why) ||
            !setTuningValue(probe, i, b.hi, TuningSource::Option, why)) {
            error = std::string("the bounds of ") + kTuningInfo[i].shortName +
                    " hold values the engine cannot use: " + why;
            return false;
        }
        t.bounds.push_back(b);
    }
    return true;
}

// A view of the log's runs, leaving out runs [skipFrom, skipTo): where each
// run's rows are, and the run of each scored row.
void view(const CalibrationRows::Impl &log, size_t skipFrom, size_t skipTo, Prepared &prep) {
    prep.rows = &log.rows;
    prep.keys = &log.keys;
    prep.scoredBefore.assign(1, 0);
    const size_t runs = log.runStart.size();
    for (size_t g = 0; g < runs; ++g) {
        if (g >= skipFrom && g < skipTo) continue;
        const size_t from = log.runStart[g], to = g + 1 < runs ? log.runStart[g + 1] : log.rows.size();
        const uint32_t r = static_cast<uint32_t>(prep.run.size());
        prep.run.emplace_back(from, to);
        prep.runOf.push_back(g);
        prep.replayedRows += to - from;
        for (size_t i = from; i < to; ++i)
            if (log.rows[i].flags & kScored) prep.scoredRun.push_back(r);
        prep.scoredBefore.push_back(prep.scoredRun.size());
    }
    prep.runs = prep.run.size();
}

CalibrationResult calibrateFrom(const CalibrationRows::Impl &log, const CalibrationOptions &options,
                                size_t skipFrom, size_t skipTo);

// Hold-out by run into `out`: the values written fitted again on the other
// runs from where they are, the rest as written, and the run left out
// scored with that fit. False when the fit was stopped.
bool holdoutByRun(const CalibrationRows::Impl &log, const CalibrationOptions &options, const Trial &t,
                  const Prepared &prep, const std::vector<int> &written, const std::vector<size_t> &kept,
                  CalibrationResult &out) {
    // The first run of each fold, and the run after the last. More runs than
    // kMostFolds are left out in kMostFolds groups of consecutive runs, so
    // the cost stays a few fits whatever their number.
    const size_t runs = prep.runs;
    std::vector<size_t> folds;
    const size_t groups = std::min(runs, kMostFolds);
    for (size_t g = 0; g <= groups; ++g) folds.push_back(g * runs / groups);
    if (options.holdout && groups >= 2 && !written.empty()) {
        CalibrationOptions inner = options;
        inner.holdout = false;
        inner.starts = 1;
        inner.progress = nullptr;
        inner.fit = written;
        inner.bounds.clear();
        for (size_t k : kept) inner.bounds.push_back(t.bounds[k]);
        inner.start = out.fitted;
        inner.force = true;
        double sumSq = 0.0;
        for (size_t g = 0; g < groups; ++g) {
            const size_t from = folds[g], to = folds[g + 1];
            HoldoutRun h;
            h.first = log.keys[from];
            h.last = log.keys[to - 1];
            // The others, with the Sun's places already found: the fold's fit
            // replays the engine's part alone.
            const CalibrationResult fit = calibrateFrom(log, inner, from, to);
            if (fit.interrupted) return false;
            out.replays += fit.replays;
            h.fitted = fit.ok ? fit.fitted : out.fitted;
            const Metrics m = preparedMetrics(prep, from, to, h.fitted);
            ++out.replays;
            h.scored = m.scored;
            h.rmse = m.rmse;
            sumSq += m.rmse * m.rmse * static_cast<double>(m.scored);
            out.holdoutScored += m.scored;
            out.holdout.push_back(h);
        }
        out.holdoutRmse = out.holdoutScored > 0 ? std::sqrt(sumSq / static_cast<double>(out.holdoutScored)) : 0.0;
    }
    return true;
}

// A fit on the log's runs but those in [skipFrom, skipTo) (a hold-out
// fold; none left out when they are equal), from the Sun's places the log's
// replay found.
CalibrationResult calibrateFrom(const CalibrationRows::Impl &log, const CalibrationOptions &options,
                                size_t skipFrom, size_t skipTo) {
    CalibrationResult out;
    Prepared prep;
    prep.options = &options;
    Trial t;
    t.p = &prep;
    t.base = options.start;
    if (!chooseFit(options, t, out.error)) return out;

    // The replay that placed the Sun counts as the first, whose metrics
    // with the starting values are those before fitting.
    view(log, skipFrom, skipTo, prep);
    prep.runSumSq.assign(prep.runs, 0.0);
    // More threads than runs would wait for nothing.
    prep.pool = std::make_unique<RunPool>(
        static_cast<unsigned>(std::clamp<size_t>(options.threads, 1, std::max<size_t>(prep.runs, 1))));
    out.replays = 1;
    if (skipFrom == skipTo) {
        out.before = preparedMetrics(prep, 0, prep.runs, t.base);
    } else {
        // A fold reports no figures before: only what decides whether and
        // how to search, found on the pool's threads.
        out.before.scored = prep.scoredBefore.back();
        out.before.rmse = out.before.scored > 0
                              ? std::sqrt(sumSqOf(prep, t.base, nullptr) / static_cast<double>(out.before.scored))
                              : 0.0;
    }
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

    const size_t n = t.fit.size();
    std::vector<double> startValues(n);
    for (size_t k = 0; k < n; ++k) startValues[k] = t.base.effective(t.fit[k]);
    const int starts = std::max(1, options.starts);
    const int perRound = std::max(10, options.maxReplaysPerStart);
    // For the progress bar: a round per start, as many again for rounds
    // that restart and the fit again of the values written.
    prep.most = 2 * static_cast<size_t>(starts) * static_cast<size_t>(perRound);
    Search full;
    if (out.before.rmse > 0.0) {
        full = search(t, {startValues}, starts, options.seed, perRound);
        if (!full.ok) return failed(out, prep.stopped);
        out.starts = full.starts;
    } else {
        full.best = startValues;
    }
    out.bestRmse = rmseOf(prep, withNatural(t, full.best));
    for (size_t k = 0; k < n; ++k) {
        FittedValue f;
        f.index = t.fit[k];
        f.bounds = t.bounds[k];
        f.start = startValues[k];
        f.value = full.best[k];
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
    confidence(t, out, out.values, full.best);

    // Values left free keep their values before; the others are fitted
    // again with them held there, until every value fitted is determined.
    std::vector<size_t> kept;  // positions in t.fit of the values written
    for (size_t k = 0; k < n; ++k) kept.push_back(k);
    std::vector<double> keptValues = full.best;
    if (!options.force) {
        for (;;) {
            std::vector<size_t> now;
            for (size_t k : kept)
                if (out.values[k].determined) now.push_back(k);
            if (now.size() == kept.size()) break;
            kept = now;
            Trial sub;
            sub.p = &prep;
            sub.base = t.base;
            if (kept.empty()) {
                keptValues.clear();
                break;
            }
            // The values left free may have carried the others far from
            // where they belong without them, so the search is made again
            // as a fit of its own: from the start, then from where each
            // start of the whole fit ended (in their order, so that the
            // searches of N starts are the first of those of more).
            std::vector<std::vector<double>> firsts(1);
            for (size_t k : kept) {
                sub.fit.push_back(t.fit[k]);
                sub.bounds.push_back(t.bounds[k]);
                firsts[0].push_back(startValues[k]);
            }
            for (const StartResult &sr : out.starts) {
                firsts.emplace_back();
                for (size_t k : kept) firsts.back().push_back(sr.values[k]);
            }
            if (out.starts.empty()) {  // nothing searched: the start is the best
                firsts.emplace_back();
                for (size_t k : kept) firsts.back().push_back(out.values[k].value);
            }
            const Search again = search(sub, firsts, 0, options.seed, perRound);
            if (!again.ok) return failed(out, prep.stopped);
            std::vector<FittedValue> subValues;
            for (size_t a = 0; a < kept.size(); ++a) {
                subValues.push_back(out.values[kept[a]]);
                subValues.back().value = again.best[a];
            }
            CalibrationResult c;
            confidence(sub, c, subValues, again.best);
            for (size_t a = 0; a < kept.size(); ++a) out.values[kept[a]] = subValues[a];
            out.correlation.assign(n, std::vector<double>(n, NAN));
            for (size_t a = 0; a < kept.size(); ++a)
                for (size_t b = 0; b < kept.size(); ++b) out.correlation[kept[a]][kept[b]] = c.correlation[a][b];
            out.clusters = c.clusters;
            out.clustersAreRuns = c.clustersAreRuns;
            out.quantile95 = c.quantile95;
            keptValues = again.best;
        }
    }
    out.fitted = t.base;
    std::vector<int> written;
    for (size_t a = 0; a < kept.size(); ++a) {
        const int i = t.fit[kept[a]];
        written.push_back(i);
        out.fitted.set[i] = true;
        out.fitted.value[i] = options.force ? full.best[kept[a]] : keptValues[a];
        out.fitted.source[i] = TuningSource::Option;
    }
    out.after = preparedMetrics(prep, 0, prep.runs, out.fitted);
    ++out.replays;

    if (!holdoutByRun(log, options, t, prep, written, kept, out)) return failed(out, true);
    out.replays += prep.replays;
    out.ok = true;
    return out;
}

}  // namespace

CalibrationRows::CalibrationRows() : impl_(new Impl) {}
CalibrationRows::~CalibrationRows() = default;
CalibrationRows::CalibrationRows(CalibrationRows &&) noexcept = default;
CalibrationRows &CalibrationRows::operator=(CalibrationRows &&) noexcept = default;

void CalibrationRows::add(const Row &row) {
    Impl &m = *impl_;
    if (m.keys.empty() || row.key != m.keys.back()) {
        m.runStart.push_back(m.rows.size());
        m.keys.push_back(row.key);
    }
    UVAlgResult res{};
    const bool computed = m.replayer.step(row, res);
    TrialRow w{row.temperature, row.latitude, row.reference, res.sunElevation, row.utSeconds, row.line,
               row.uvCount, row.hrCount, row.gestureCount, row.month, row.day,
               static_cast<uint8_t>(row.normalizeIndex != 0), 0};
    if (computed) {
        w.flags |= kComputed;
        if (row.hasReference && row.normalizeIndex == 0) w.flags |= kScored;
        if (res.sunDistance == 0.0) {  // no Sun place: the replay's index stands
            w.flags |= kNoSun;
            w.sun = res.uvIndex;
        }
    }
    m.rows.push_back(w);
}

void CalibrationRows::reserve(size_t rows) { impl_->rows.reserve(rows); }
void CalibrationRows::append(CalibrationRows &&other) {
    Impl &m = *impl_, &o = *other.impl_;
    const size_t before = m.rows.size();
    m.rows.insert(m.rows.end(), o.rows.begin(), o.rows.end());
    for (size_t start : o.runStart) m.runStart.push_back(before + start);
    m.keys.insert(m.keys.end(), std::make_move_iterator(o.keys.begin()), std::make_move_iterator(o.keys.end()));
    // Rows added after these go on from the other's last run, as they
    // would have there.
    m.replayer = std::move(o.replayer);
    other = CalibrationRows();
}

namespace {

constexpr char kRowsMagic[8] = {'Z', 'Q', 'F', 'I', 'T', 'R', '1', '\0'};

void putCount(std::string &out, uint64_t n) { out.append(reinterpret_cast<const char *>(&n), sizeof n); }

bool takeCount(const std::string &in, size_t &at, uint64_t &n) {
    if (in.size() - at < sizeof n) return false;
    std::memcpy(&n, in.data() + at, sizeof n);
    at += sizeof n;
    return true;
}

void putText(std::string &out, const std::string &text) {
    putCount(out, text.size());
    out += text;
}

bool takeText(const std::string &in, size_t &at, std::string &text) {
    uint64_t n = 0;
    if (!takeCount(in, at, n) || in.size() - at < n) return false;
    text.assign(in, at, static_cast<size_t>(n));
    at += static_cast<size_t>(n);
    return true;
}

}  // namespace

std::string CalibrationRows::bytes() const {
    const Impl &m = *impl_;
    std::string out(kRowsMagic, sizeof kRowsMagic);
    putCount(out, sizeof(TrialRow));
    putCount(out, m.rows.size());
    out.append(reinterpret_cast<const char *>(m.rows.data()), m.rows.size() * sizeof(TrialRow));
    putCount(out, m.keys.size());
    for (size_t r = 0; r < m.keys.size(); ++r) {
        putCount(out, m.runStart[r]);
        putText(out, m.keys[r].log);
        putText(out, m.keys[r].source);
        putText(out, m.keys[r].run);
    }
    return out;
}

bool CalibrationRows::fromBytes(const std::string &in, CalibrationRows &rows, std::string &why) {
    CalibrationRows made;
    Impl &m = *made.impl_;
    size_t at = sizeof kRowsMagic;
    uint64_t size = 0, n = 0, runs = 0;
    why = "these are not the rows of a fit made by this build";
    if (in.size() < at || in.compare(0, at, kRowsMagic, sizeof kRowsMagic) != 0) return false;
    if (!takeCount(in, at, size) || size != sizeof(TrialRow) || !takeCount(in, at, n)) return false;
    if (n > (in.size() - at) / sizeof(TrialRow)) return false;
    m.rows.resize(static_cast<size_t>(n));
    std::memcpy(m.rows.data(), in.data() + at, m.rows.size() * sizeof(TrialRow));
    at += m.rows.size() * sizeof(TrialRow);
    if (!takeCount(in, at, runs) || runs > in.size() - at) return false;
    for (uint64_t r = 0; r < runs; ++r) {
        uint64_t start = 0;
        RunKey key;
        if (!takeCount(in, at, start) || !takeText(in, at, key.log) || !takeText(in, at, key.source) ||
            !takeText(in, at, key.run)) {
            return false;
        }
        // Runs start in order, the first at row 0, each within the rows.
        if (start >= n || (r == 0 ? start != 0 : start <= m.runStart.back())) return false;
        m.runStart.push_back(static_cast<size_t>(start));
        m.keys.push_back(std::move(key));
    }
    if (at != in.size() || (n > 0) != (runs > 0)) return false;
    why.clear();
    rows = std::move(made);
    return true;
}

size_t CalibrationRows::size() const { return impl_->rows.size(); }
size_t CalibrationRows::runs() const { return impl_->keys.size(); }

void replayRuns(const CalibrationRows &rows, const zenqauv::EngineTuning &tuning, const std::vector<size_t> &runs,
                unsigned threads, double *sums, std::vector<double> *residuals) {
    Prepared p;
    view(*rows.impl_, 0, 0, p);
    std::vector<size_t> before(runs.size() + 1, 0);
    for (size_t k = 0; k < runs.size(); ++k) {
        const size_t r = runs[k] < p.runs ? runs[k] : 0;
        before[k + 1] = before[k] + (runs[k] < p.runs ? p.scoredBefore[r + 1] - p.scoredBefore[r] : 0);
    }
    if (residuals != nullptr) residuals->assign(before.back(), 0.0);
    double *out = residuals != nullptr ? residuals->data() : nullptr;
    RunPool pool(static_cast<unsigned>(std::clamp<size_t>(threads, 1, std::max<size_t>(runs.size(), 1))));
    pool.run(runs.size(), [&](size_t k) {
        // A run this log does not hold has no sum.
        sums[k] = runs[k] < p.runs ? runSumSq(p, runs[k], tuning, out != nullptr ? out + before[k] : nullptr) : NAN;
    });
}

CalibrationResult calibrate(const CalibrationRows &rows, const CalibrationOptions &options) {
    return calibrateFrom(*rows.impl_, options, 0, 0);
}

CalibrationResult calibrate(const std::vector<Row> &rows, const CalibrationOptions &options) {
    CalibrationRows held;
    held.reserve(rows.size());
    for (const Row &row : rows) held.add(row);
    return calibrate(held, options);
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
