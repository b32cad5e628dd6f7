// calibrate.cpp - `zenqauv calibrate LOG --reference COLUMN`: the tuning
// values that bring the engine closest to a reference radiometer, written as
// a tuning file.
//
// Everything the engineer reads (bounds, progress, metrics before and after,
// the fitted values, the replay count) goes to stderr; the tuning file goes
// to --output or standard output, so it can be piped straight to a file.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "analysis/calibration.h"
#include "analysis/field_log.h"
#include "analysis/number.h"
#include "analysis/run_pool.h"
#include "analysis/scoring.h"
#include "analysis/tunings.h"
#include "apps/zenqauv/commands.h"
#include "report/calibration_text.h"
#include "report/output_file.h"
#include "report/provenance.h"
#include "report/run_name.h"
#include "report/tuning_file.h"
#include "report/scoring_text.h"

using namespace zenqauv::analysis;
using namespace zenqauv::report;

namespace zenqauv::cli {
namespace {

std::string shortNum(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

void metricsLine(std::ostream &err, const char *what, const Metrics &m) {
    err << format("  %-7s RMSE %.4f  bias %+.4f  MAE %.4f  largest %+.3f (line %zu)  "
                  "within +-0.5 %.1f%%  +-1 %.1f%%  same category %.1f%%\n",
                  what, m.rmse, m.bias, m.mae, m.maxDifference, m.maxLine, 100.0 * m.within05,
                  100.0 * m.within1, 100.0 * m.sameCategory);
}

}  // namespace

std::string defaultBoundsText() {
    std::string s;
    for (int i : kDefaultFit) {
        s += std::string(s.empty() ? "" : ", ") + kTuningInfo[i].shortName + " " +
             shortNum(kDefaultBounds[i].lo) + ":" + shortNum(kDefaultBounds[i].hi);
    }
    for (int i = 0; i < kTuningCount; ++i) {
        bool fitted = false;
        for (int k : kDefaultFit) fitted = fitted || k == i;
        if (!fitted) {
            s += std::string(", ") + kTuningInfo[i].shortName + " " + shortNum(kDefaultBounds[i].lo) +
                 ":" + shortNum(kDefaultBounds[i].hi);
        }
    }
    return s;
}

int calibrateCommand(const CalibrateOptions &o, std::ostream &out, std::ostream &err) {
    const char *me = "zenqauv calibrate: ";
    Tunings start;
    std::string why;
    if (!resolveTunings(o.tunings, start, why)) {
        err << me << why << "\n";
        return kBadInput;
    }
    if (o.report == "-" && (o.output.empty() || o.output == "-")) {
        err << me << "--report - needs --output FILE: both cannot go to standard output\n";
        return kUsage;
    }
    CalibrationOptions co;
    co.start = start;
    co.starts = o.starts;
    co.seed = o.seed;
    co.force = o.force;
    co.threads = o.threads > 0 ? static_cast<unsigned>(o.threads) : defaultThreads();
    for (const std::string &name : o.fit) {
        const int i = tuningIndex(name);
        if (i < 0) {
            err << me << "--fit: " << echo(name) << " is not a tuning value\n";
            return kBadInput;
        }
        for (int k : co.fit) {
            if (k == i) {
                err << me << "--fit: " << kTuningInfo[i].shortName << " is named twice\n";
                return kBadInput;
            }
        }
        co.fit.push_back(i);
    }
    if (co.fit.empty()) co.fit.assign(std::begin(kDefaultFit), std::end(kDefaultFit));
    for (int i : co.fit) co.bounds.push_back(kDefaultBounds[i]);
    for (const std::string &b : o.bounds) {
        const size_t eq = b.find('='), colon = b.find(':', eq == std::string::npos ? 0 : eq);
        const int i = eq == std::string::npos ? -1 : tuningIndex(b.substr(0, eq));
        double lo = NAN, hi = NAN;
        if (colon != std::string::npos &&
            !(parseReal(b.substr(eq + 1, colon - eq - 1), lo) && parseReal(b.substr(colon + 1), hi))) {
            lo = hi = NAN;
        }
        if (i < 0 || !std::isfinite(lo) || !std::isfinite(hi) || !(lo < hi)) {
            err << me << "--bounds: " << echo(b)
                << " is not NAME=LO:HI with a tuning name and finite LO below HI\n";
            return kBadInput;
        }
        size_t k = 0;
        while (k < co.fit.size() && co.fit[k] != i) ++k;
        if (k == co.fit.size()) {
            err << me << "--bounds: " << kTuningInfo[i].shortName << " is not being fitted (see --fit)\n";
            return kBadInput;
        }
        co.bounds[k] = {lo, hi};
    }

    // The target is checked (and its temporary file made) before the work.
    Outputs outputs;
    outputs.input(o.log);
    outputs.input(o.tunings.file);
    Output *output = outputs.add(o.output, "--output", out, why);
    Output *reportFile = nullptr;
    if (output != nullptr && !o.report.empty()) {
        reportFile = outputs.add(o.report, "--report", out, why);
        if (reportFile == nullptr) output = nullptr;
    }
    if (output == nullptr) {
        err << me << why << "\n";
        return kBadInput;
    }

    std::vector<Row> rows;
    std::string fatal;
    ReaderOptions ro;
    ro.referenceColumn = o.reference;
    const std::string logName = o.log == "-" ? "standard input" : o.log;
    if (!readLogFile(o.log, ro, rows, fatal)) {
        if (fatal.rfind("line ", 0) == 0) {
            err << logName << ":" << fatal.substr(5) << "\n";
        } else {
            err << me << fatal << "\n";
        }
        return kBadInput;
    }
    size_t bad = 0;
    for (const Row &r : rows) {
        if (!r.error.empty()) {
            ++bad;
            err << logName << ":" << r.line << ": " << utf8Escaped(r.error) << "\n";
        }
    }
    if (bad > 0) {
        err << me << bad << " of " << rows.size() << " rows could not be read; mend the log first\n";
        return kBadInput;
    }

    err << "Fitting to '" << utf8Escaped(o.reference) << "' over " << rows.size() << " rows:";
    for (size_t k = 0; k < co.fit.size(); ++k) {
        const int i = co.fit[k];
        err << (k ? "," : "") << " " << kTuningInfo[i].shortName << " in " << shortNum(co.bounds[k].lo)
            << ":" << shortNum(co.bounds[k].hi) << " from " << shortNum(start.effective(i));
    }
    err << "\n";
    const bool bar = o.progress && isatty(STDERR_FILENO);
    if (bar) {
        co.progress = [&err](size_t done, size_t most) {
            if (done % 4 != 0 && done != most) return;
            const size_t pct = std::min<size_t>(100, 100 * done / (most ? most : 1));
            char buf[96];
            std::snprintf(buf, sizeof buf, "\rcalibrate [%-40s] %3zu%% %zu replays",
                          std::string(pct * 40 / 100, '#').c_str(), pct, done);
            err << buf << std::flush;
        };
    }
    const CalibrationResult r = calibrate(rows, co);
    if (bar) {  // the search may stop before the most it could take
        char buf[96];
        std::snprintf(buf, sizeof buf, "\rcalibrate [%s] 100%% %zu replays\n",
                      std::string(40, '#').c_str(), r.replays);
        err << buf;
    }
    if (!r.ok) {
        err << me << r.error << "\n";
        return kBadInput;
    }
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
            err << format("  %-10s %.6g +- %.2g  [%.6g, %.6g]\n", name, f.value, f.standardError, f.low95,
                          f.high95);
        } else {
            undetermined = true;
            err << format("  %-10s %.6g undetermined: %s; %s\n", name, f.value, f.why.c_str(),
                          o.force ? "written (--force)" : "not written, kept at its value before");
        }
    }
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
    if (undetermined && !o.force) err << "Values the data do not determine were not written (--force writes them).\n";

    const std::string comment = fitComment(r, logName, o.reference, o.force);
    output->stream() << tuningFileText(r.fitted, comment);
    if (reportFile != nullptr) {
        const Provenance p = makeProvenance(o.log, o.reference, start, o.commandLine);
        reportFile->stream() << calibrationJson(r, p).dump(2) << "\n";
    }
    // The tuning file and the report are replaced together, or neither.
    if (!outputs.commit(why)) {
        err << me << why << "\n";
        return kBadInput;
    }
    return kOk;
}

}  // namespace zenqauv::cli
