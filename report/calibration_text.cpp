// calibration_text.cpp - a fit with its confidence, as JSON and as the header
// of the tuning file it writes.
#include "report/calibration_text.h"

#include "report/run_name.h"

#include <cmath>

#include "analysis/number.h"
#include "report/scoring_text.h"

using namespace zenqauv::analysis;

namespace zenqauv::report {
namespace {

// Renders a finished calibration as a JSON report and as lines for a terminal, and lists the
// default bounds for help texts. Nothing is computed about the fit here: the functions read
// CalibrationResult, and each fitted value's index leads to its name in kTuningInfo and to its
// entry in the resulting tuning. writeFitStart belongs before the fit, since it needs only the
// options and the starting values; writeFitText and calibrationJson need the result. Figures that
// may not be finite pass through orNull, because JSON has no number for NaN or infinity.
nlohmann::ordered_json orNull(double v) {
    if (!std::isfinite(v)) return nullptr;
    return v;
}

}  // namespace

// The keys appear in the order they are assigned, as ordered_json keeps insertion order; moving a
// line changes the layout of the report.
nlohmann::ordered_json calibrationJson(const CalibrationResult &r, const Provenance &p) {
    nlohmann::ordered_json j;
    j["provenance"] = provenanceJson(p);
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    for (const FittedValue &f : r.values) {
        nlohmann::ordered_json v;
        v["name"] = kTuningInfo[f.index].shortName;
        v["variable"] = kTuningInfo[f.index].variable;
        // A braced pair of numbers becomes a two-element JSON array, low end first.
        v["bounds"] = {f.bounds.lo, f.bounds.hi};
        v["start"] = f.start;
        v["value"] = f.value;
        v["determined"] = f.determined;
        v["why"] = f.determined ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(f.why);
        v["standardError"] = orNull(f.standardError);
        // An undetermined value has no interval, but its standard error is still reported when it
        // is finite.
        if (f.determined) {
            v["interval95"] = {f.low95, f.high95};
        } else {
            v["interval95"] = nullptr;
        }
        v["spreadBetweenStarts"] = f.startSpread;
        // True only if the resulting tuning has this value set, from source Option, and exactly
        // equal to the fitted one. If the fit found 1.4 but the tuning kept 1.0, this is false and
        // writtenValue shows 1.0. The equality is exact, so rounding the value on its way into the
        // tuning would turn this false.
        v["written"] = r.fitted.set[f.index] && r.fitted.source[f.index] == TuningSource::Option &&
                       r.fitted.value[f.index] == f.value;
        v["writtenValue"] = r.fitted.effective(f.index);
        values.push_back(v);
    }
    j["values"] = values;
    nlohmann::ordered_json corr = nlohmann::ordered_json::array();
    for (const auto &row : r.correlation) {
        nlohmann::ordered_json a = nlohmann::ordered_json::array();
        // Coefficients that are not finite become null in place, so the rows keep their length and
        // columns stay aligned.
        for (double c : row) a.push_back(orNull(c));
        corr.push_back(a);
    }
    j["correlation"] = corr;
    nlohmann::ordered_json iv;
    // The flag decides what a group is, so the groups count below means runs in the first case and
    // scored rows in the second.
    iv["method"] = r.clustersAreRuns
                       ? "cluster jackknife by run, Student's t with runs - 1 degrees of freedom"
                       : "jackknife over scored rows (too few runs to group by run), Student's t with rows - 1 degrees of freedom";
    iv["groups"] = r.clusters;
    iv["t95"] = orNull(r.quantile95);
    j["intervals"] = iv;
    j["before"] = metricsJson(r.before);
    j["after"] = metricsJson(r.after);
    j["bestRmse"] = r.bestRmse;
    nlohmann::ordered_json starts = nlohmann::ordered_json::array();
    for (const StartResult &s : r.starts) {
        nlohmann::ordered_json o;
        o["values"] = s.values;
        o["rmse"] = s.rmse;
        starts.push_back(o);
    }
    j["starts"] = starts;
    nlohmann::ordered_json h;
    h["method"] = "each run left out in turn: the values written fitted on the others, scored on it";
    nlohmann::ordered_json runs = nlohmann::ordered_json::array();
    // Decided once over the whole hold-out, so that every fold is named in the same style.
    const bool sources = severalHoldoutSources(r);
    for (const HoldoutRun &x : r.holdout) {
        nlohmann::ordered_json o;
        addFoldFields(o, x.first, x.last, sources);
        o["scored"] = x.scored;
        o["rmse"] = x.rmse;
        runs.push_back(o);
    }
    h["runs"] = runs;
    h["scored"] = r.holdoutScored;
    // Without hold-out folds the RMSE is null, as a zero would read as a perfect prediction; the
    // runs list is then an empty array.
    h["rmse"] = r.holdout.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(r.holdoutRmse);
    j["holdout"] = h;
    j["replays"] = r.replays;
    return j;
}


namespace {

// A value as the fit's text shows it: six significant digits.
std::string shortNum(double v) { return format("%.6g", v); }

// The three shares are held as fractions and scaled here: 0.873 prints as 87.3%. Bias and largest
// difference show their sign even when positive, and the padded label lines up "before" with
// "after".
void metricsLine(std::ostream &err, const char *what, const Metrics &m) {
    err << format("  %-7s RMSE %.4f  bias %+.4f  MAE %.4f  largest %+.3f (line %zu)  "
                  "within +-0.5 %.1f%%  +-1 %.1f%%  same category %.1f%%\n",
                  what, m.rmse, m.bias, m.mae, m.largestDifference, m.largestDifferenceLine, 100.0 * m.within05,
                  100.0 * m.within1, 100.0 * m.sameCategory);
}

// i is a tuning index into both tables, not a position in a list of fitted values.
std::string boundsOf(int i) {
    return std::string(kTuningInfo[i].shortName) + " " + shortNum(kDefaultBounds[i].lo) + ":" +
           shortNum(kDefaultBounds[i].hi);
}

}  // namespace

// Two passes put the values fitted by default first, in the order of kDefaultFit, and then the
// others in index order. The second pass writes its separator unconditionally, which relies on
// kDefaultFit having at least one entry.
std::string defaultBoundsText() {
    std::string s;
    for (int i : kDefaultFit) s += (s.empty() ? "" : ", ") + boundsOf(i);
    for (int i = 0; i < kTuningCount; ++i) {
        bool fitted = false;
        for (int k : kDefaultFit) fitted = fitted || k == i;
        if (!fitted) s += ", " + boundsOf(i);
    }
    return s;
}

// o.bounds runs parallel to o.fit and is read by position k, while names and starting values are
// read by tuning index i. Mixing the two would print another value's limits.
void writeFitStart(const std::string &reference, size_t rows, const CalibrationOptions &o, const Tunings &start,
                   std::ostream &err) {
    err << "Fitting to '" << terminalText(reference) << "' over " << rows << " rows:";
    for (size_t k = 0; k < o.fit.size(); ++k) {
        const int i = o.fit[k];
        err << (k ? "," : "") << " " << kTuningInfo[i].shortName << " in " << shortNum(o.bounds[k].lo) << ":"
            << shortNum(o.bounds[k].hi) << " from " << shortNum(start.effective(i));
    }
    err << "\n";
}

// force only chooses the wording; nothing is written to a tuning here. It must therefore be the
// same choice that was used when the result's values were taken over.
void writeFitText(const CalibrationResult &r, bool force, std::ostream &err) {
    err << "Scored rows: " << r.before.scored << "\n";
    metricsLine(err, "before", r.before);
    metricsLine(err, "after", r.after);
    err << "Fitted:";
    for (const FittedValue &f : r.values) err << " " << kTuningInfo[f.index].shortName << "=" << shortNum(f.value);
    err << format("\nValue +- standard error [95 %% interval] (jackknife over %zu %s, t %.3f):\n", r.clusters,
                  r.clustersAreRuns ? "runs" : "scored rows", r.quantile95);
    bool undetermined = false;
    for (const FittedValue &f : r.values) {
        const char *name = kTuningInfo[f.index].shortName;
        if (f.determined) {
            // The error is cut to two significant digits and the value to six: 1.23456789 with an
            // error of 0.01234 prints as 1.23457 +- 0.012.
            err << format("  %-10s %.6g +- %.2g  [%.6g, %.6g]\n", name, f.value, f.standardError, f.low95, f.high95);
        } else {
            // Remembered for the closing hint, which appears only if some value was undetermined
            // and force was not given.
            undetermined = true;
            err << format("  %-10s %.6g undetermined: %s; %s\n", name, f.value, f.why.c_str(),
                          force ? "written (--force)" : "not written, kept at its value before");
        }
    }
    // Without folds the whole line is left out. Otherwise the overall figure comes first, then
    // each fold's own RMSE after its name.
    if (!r.holdout.empty()) {
        err << format("Hold-out by run (fitted on the others): RMSE %.4f over %zu rows;", r.holdoutRmse,
                      r.holdoutScored);
        const bool sources = severalHoldoutSources(r);
        for (const HoldoutRun &h : r.holdout) {
            err << " " << terminalText(foldName(h.first, h.last, sources)) << format(" %.4f", h.rmse);
        }
        err << "\n";
    }
    err << "Replays of the whole log: " << r.replays << "\n";
    if (undetermined && !force) err << "Values the data do not determine were not written (--force writes them).\n";
}

}  // namespace zenqauv::report
