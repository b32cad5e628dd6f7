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

}  // namespace

int calibrateCommand(const CalibrateArguments &o, std::ostream &out, std::ostream &err) {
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

    // The rows are held as the fit needs them, read as they come; a row
    // that cannot be read is reported with its line, and the fit refused.
    CalibrationRows rows;
    std::string fatal;
    ReaderOptions ro;
    ro.referenceColumn = o.reference;
    const std::string logName = o.log == "-" ? "standard input" : o.log;
    size_t bad = 0;
    const bool read = readLogFile(o.log, ro, [&](const Row &r) {
        if (!r.error.empty()) {
            ++bad;
            err << logName << ":" << r.line << ": " << utf8Escaped(r.error) << "\n";
        }
        rows.add(r);
    }, fatal);
    if (!read) {
        if (fatal.rfind("line ", 0) == 0) {
            err << logName << ":" << fatal.substr(5) << "\n";
        } else {
            err << me << fatal << "\n";
        }
        return kBadInput;
    }
    if (bad > 0) {
        err << me << bad << " of " << rows.size() << " rows could not be read; mend the log first\n";
        return kBadInput;
    }

    writeFitStart(o.reference, rows.size(), co, start, err);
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
    writeFitText(r, o.force, err);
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
