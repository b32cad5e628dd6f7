// report.cpp - `zenqauv report LOG --reference COLUMN -o report.html`: a
// candidate tuning (--tuning, --set) replayed beside the current one
// (--against FILE, or the defaults) on the same rows, scored against a
// reference radiometer, judged by the engineer's acceptance criteria
// (--accept; exit 1 when they fail), with the fit that made it (--fit), as
// one self-contained HTML page to open in a browser or print.
#include <fstream>
#include <iostream>
#include <string>

#include "analysis/field_log.h"
#include "analysis/number.h"
#include "analysis/replay.h"
#include "analysis/scoring.h"
#include "analysis/tunings.h"
#include "apps/zenqauv/commands.h"
#include "report/acceptance.h"
#include "report/html_report.h"
#include "report/output_file.h"
#include "report/paired_replay.h"
#include "report/provenance.h"
#include "report/scoring_text.h"

using namespace zenqauv::analysis;
using namespace zenqauv::report;

namespace zenqauv::cli {

// Replays one log under two sets of tunings in a single pass and writes a page comparing them.
// Options are resolved and checked first, then the log is opened and its reader tested, and only
// then is the output added. Each row read goes to the paired replay, whose callback feeds two
// summaries and the page builder. Once both summaries are finished, their results, the optional
// verdict and the optional fit are gathered for the page, which is committed before the closing
// messages. The exit code also reflects unreadable rows and failed criteria.
int reportCommand(const ReportArguments &o, std::ostream &out, std::ostream &err) {
    const char *me = "zenqauv report: ";
    Tunings tunings, current;
    std::string why;
    if (!resolveTunings(o.tunings, tunings, why)) {
        err << me << why << "\n";
        return kBadInput;
    }
    // Without --against, current stays as constructed: the environment and --set change the
    // candidate alone.
    if (!o.against.empty() && !readTuningFile(o.against, current, TuningSource::File, why)) {
        err << me << "--against " << why << "\n";
        return kBadInput;
    }
    std::vector<Criterion> criteria;
    if (!o.accept.empty() && !parseAcceptance(o.accept, criteria, why)) {
        err << me << "--accept: " << why << "\n";
        return kUsage;
    }
    nlohmann::ordered_json fit;
    if (!o.fit.empty()) {
        std::string text;
        if (!readWholeFile(o.fit, text, why)) {
            err << me << "--fit: " << why << "\n";
            return kBadInput;
        }
        // With exceptions turned off, malformed JSON gives a discarded value, which is not an
        // object, so bad syntax and a wrong shape end in the same message. The contains test must
        // precede the indexing, which would insert a missing key.
        fit = nlohmann::ordered_json::parse(text, nullptr, false);
        if (!fit.is_object() || !fit.contains("values") || !fit["values"].is_array()) {
            err << me << "--fit: '" << echo(o.fit) << "' is not the JSON of 'zenqauv calibrate --report'\n";
            return kBadInput;
        }
    }
    const bool stdinUsed = o.log == "-" || o.tunings.file == "-" || o.against == "-" || o.fit == "-";
    // The comparisons add up as 0 or 1: a log and a fit both given as '-' make 2 and are refused.
    if (stdinUsed && (o.log == "-") + (o.tunings.file == "-") + (o.against == "-") + (o.fit == "-") > 1) {
        err << me << "standard input ('-') can be read only once\n";
        return kUsage;
    }
    // Declared outside the branch because the reader goes on using this stream through the pointer
    // until the last row.
    std::ifstream file;
    std::istream *in = &std::cin;
    if (o.log != "-") {
        file.open(o.log, std::ios::binary);
        if (!file) {
            err << me << "cannot open '" << echo(o.log) << "'\n";
            return kBadInput;
        }
        in = &file;
    }
    const std::string logName = o.log == "-" ? "standard input" : o.log;
    ReaderOptions ro;
    ro.referenceColumn = o.reference;
    LogReader reader(*in, ro);
    if (!reader.fatal().empty()) {
        // The first five characters of the message are dropped, so it must have at least that
        // many: substr throws on a shorter one.
        err << logName << ":" << reader.fatal().substr(5) << "\n";
        return kBadInput;
    }
    // The page never replaces what it is made from, whatever the spelling
    // (./log, a link, a hard link, standard input redirected from the file).
    Outputs outputs;
    for (const std::string &name : {o.log, o.tunings.file, o.against, o.fit})
        outputs.input(name == "-" ? "/dev/stdin" : name);
    Output *output = outputs.add(o.output, "--output", out, why);
    if (output == nullptr) {
        err << me << why << "\n";
        return kBadInput;
    }
    SummaryOptions so;
    // NaN stands for no minimum, so a minimum of 0 still counts as one given.
    so.haveMinReference = !std::isnan(o.minReference);
    so.minReference = o.minReference;
    SummaryBuilder summary(so), against(so);
    HtmlReport page(o.chartRuns, o.showRuns);
    // The callback holds references to both summaries and the page, so they are declared before
    // the pair. Both summaries receive the same rows.
    PairedReplay pair(tunings, current, [&](const Row &r, bool computed, const UVAlgResult &res, bool currentComputed,
                                            const UVAlgResult &cur) {
        summary.add(r, computed, res);
        against.add(r, currentComputed, cur);
        page.add(r, computed, res, cur);
    });
    Row row;
    size_t bad = 0;
    while (reader.next(row)) {
        if (!row.error.empty()) {
            ++bad;
            err << logName << ":" << row.line << ": " << utf8Escaped(row.error) << "\n";
        }
        // A row with an error is counted and reported, yet still handed to the pair.
        pair.add(row);
    }
    pair.finish();
    // The loop ends on a fatal error as well as at the end of the log, so the reader is asked
    // again before anything is written.
    if (!reader.fatal().empty()) {
        outputs.abandon();
        err << logName << ":" << reader.fatal().substr(5) << "\n";
        return kBadInput;
    }
    const Summary s = summary.finish(), u = against.finish();
    PageInput pi;
    // The page input keeps pointers to these locals, and to verdict and fit below, so all must
    // outlive the html call.
    pi.candidate = &s;
    pi.current = &u;
    pi.provenance = makeProvenance(o.log, o.reference, tunings, o.commandLine);
    pi.currentTunings = current;
    pi.currentName = o.against.empty() ? "the defaults" : o.against;
    Verdict verdict;
    if (!criteria.empty()) {
        verdict = judge(criteria, s, u);
        pi.verdict = &verdict;
        pi.accept = o.accept;
    }
    if (!o.fit.empty()) pi.fit = &fit;
    pi.files.push_back(pageFile("log", o.log));
    if (!o.tunings.file.empty()) pi.files.push_back(pageFile("candidate tunings (--tuning)", o.tunings.file));
    if (!o.against.empty()) pi.files.push_back(pageFile("current tunings (--against)", o.against));
    if (!o.fit.empty()) pi.files.push_back(pageFile("fit report (--fit)", o.fit));
    output->stream() << page.html(pi);
    if (!outputs.commit(why)) {
        err << me << why << "\n";
        return kBadInput;
    }
    writeSummaryTable(s, o.reference, err);
    // The page is already committed here. With 3 bad rows in 1000 it exists and the table is
    // printed, but the comparison and verdict lines are skipped.
    if (bad > 0) {
        err << me << bad << " of " << reader.rows() << " rows could not be read\n";
        return kBadInput;
    }
    writeComparisonLine(s, u, o.against.empty() ? "the defaults" : echo(o.against), err);
    if (pi.verdict != nullptr) {
        writeVerdict(verdict, o.accept, err);
        if (!verdict.pass) return kBadInput;
    }
    return kOk;
}

}  // namespace zenqauv::cli
