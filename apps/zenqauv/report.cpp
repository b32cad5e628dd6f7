// report.cpp - `zenqauv report LOG --reference COLUMN -o report.html`: a
// replay scored against a reference radiometer, as one self-contained HTML
// page to open in a browser or print.
#include <fstream>
#include <iostream>
#include <string>

#include "analysis/log.h"
#include "analysis/number.h"
#include "analysis/replay.h"
#include "analysis/scoring.h"
#include "analysis/tunings.h"
#include "apps/zenqauv/commands.h"
#include "report/html_report.h"
#include "report/output_file.h"
#include "report/provenance.h"
#include "report/scoring_text.h"

using namespace zenqauv::analysis;
using namespace zenqauv::report;

namespace zenqauv::cli {

int reportCommand(const ReportOptions &o, std::ostream &out, std::ostream &err) {
    const char *me = "zenqauv report: ";
    Tunings tunings;
    std::string why;
    if (!resolveTunings(o.tunings, tunings, why)) {
        err << me << why << "\n";
        return kBadInput;
    }
    std::ifstream file;
    std::istream *in = &std::cin;
    if (o.log != "-") {
        file.open(o.log, std::ios::binary);
        if (!file) {
            err << me << "cannot open '" << o.log << "'\n";
            return kBadInput;
        }
        in = &file;
    }
    const std::string logName = o.log == "-" ? "standard input" : o.log;
    ReaderOptions ro;
    ro.referenceColumn = o.reference;
    LogReader reader(*in, ro);
    if (!reader.fatal().empty()) {
        err << logName << ":" << reader.fatal().substr(5) << "\n";
        return kBadInput;
    }
    // The page never replaces what it is made from, whatever the spelling
    // (./log, a link, a hard link, standard input redirected from the file).
    Outputs outputs;
    outputs.input(o.log == "-" ? "/dev/stdin" : o.log);
    outputs.input(o.tunings.file);
    Output *output = outputs.add(o.output, "--output", out, why);
    if (output == nullptr) {
        err << me << why << "\n";
        return kBadInput;
    }
    SummaryOptions so;
    so.haveMinReference = !std::isnan(o.minReference);
    so.minReference = o.minReference;
    SummaryBuilder summary(so);
    HtmlReport page;
    Replayer replayer(tunings);
    Row row;
    UVAlgResult res{};
    size_t bad = 0;
    while (reader.next(row)) {
        const bool computed = replayer.step(row, res);
        if (!row.error.empty()) {
            ++bad;
            err << logName << ":" << row.line << ": " << utf8Escaped(row.error) << "\n";
        }
        summary.add(row, computed, res);
        page.add(row, computed, res);
    }
    if (!reader.fatal().empty()) {
        outputs.abandon();
        err << logName << ":" << reader.fatal().substr(5) << "\n";
        return kBadInput;
    }
    const Summary s = summary.finish();
    const Provenance p = makeProvenance(o.log, o.reference, tunings, o.commandLine);
    output->stream() << page.html(s, p, summaryJson(s, p));
    if (!outputs.commit(why)) {
        err << me << why << "\n";
        return kBadInput;
    }
    writeSummaryTable(s, o.reference, err);
    if (bad > 0) {
        err << me << bad << " of " << reader.rows() << " rows could not be read\n";
        return kBadInput;
    }
    return kOk;
}

}  // namespace zenqauv::cli
