// replay.cpp - `zenqauv replay LOG`: logged raw measurements through the
// library, in order, one output row per input row, optionally scored against
// a reference radiometer's column.
//
// The log is read as it goes (bounded memory whatever its length). A row
// that cannot be read is reported on stderr with its physical line, is still
// written (with its input when it could be split into the header's columns,
// empty results and the reason) and makes the exit status 1; every other row
// is processed as usual. A fault that leaves nothing trustworthy to read
// stops the replay, and an output file is then left as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/log.h"
#include "analysis/number.h"
#include "analysis/replay.h"
#include "analysis/scoring.h"
#include "analysis/tunings.h"
#include "analysis/record_fields.h"
#include "apps/zenqauv/commands.h"
#include "report/output_file.h"
#include "report/day_chart.h"
#include "report/scoring_text.h"
#include "report/record.h"
#include "report/reference_chart.h"
#include "zenqauv/zenqauv.h"

using namespace zenqauv::analysis;
using namespace zenqauv::report;

namespace zenqauv::cli {
namespace {

// A field without a comma, quote or line break passes unchanged, so ordinary input cells come out
// exactly as they were read. Others are wrapped in quotes with inner quotes doubled: a"b becomes
// "a""b".
std::string csvField(const std::string &s) {
    if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

// The integer is tried first, so that a whole number stays one in the JSON (12, not 12.0); what
// neither parser takes is kept as an escaped string.
nlohmann::ordered_json jsonValue(const std::string &text) {
    int32_t k;
    double v;
    if (parseInt32(text, k)) return k;
    if (parseReal(text, v)) return v;
    return utf8Escaped(text);
}

}  // namespace

// Checks the options, opens all the logs, reads the first header and prepares the targets, then
// streams the rows through one Replayer. The targets are committed near the end, so a return
// before that point does not put them in place. Options that contradict each other return kUsage;
// bad files or values return kBadInput.
int replay(const ReplayOptions &o, std::ostream &out, std::ostream &err) {
    const char *me = "zenqauv replay: ";
    Tunings tunings;
    std::string why;
    if (!resolveTunings(o.tunings, tunings, why)) {
        err << me << why << "\n";
        return kBadInput;
    }
    const bool toStdout = o.output.empty() || o.output == "-";
    if (o.summary == "-" && toStdout) {
        err << me << "--summary - needs --output FILE: both cannot go to standard output\n";
        return kUsage;
    }
    if (!o.summary.empty() && o.reference.empty()) {
        err << me << "--summary needs --reference COLUMN\n";
        return kUsage;
    }
    if (!o.plot.empty()) {
        if (o.reference.empty()) {
            err << me << "--plot needs --reference COLUMN\n";
            return kUsage;
        }
        if (chartFormat(o.plot) == ChartFormat::None) {
            err << me << "--plot: " << echo(o.plot) << " must end in .png or .svg\n";
            return kBadInput;
        }
    }

    // Several logs (one per phone and day, say) are replayed one after the
    // other into one output: the rows of all, in order, with a source column
    // naming each row's log. A run never crosses from one log into the next:
    // the run key is the log and the run value, so each log's first row
    // starts a run of its own even when two logs share run names.
    std::vector<std::string> logs = o.logs.empty() ? std::vector<std::string>{o.log} : o.logs;
    const bool sources = logs.size() > 1;
    // A second "-" would find standard input already used up by the first.
    if (std::count(logs.begin(), logs.end(), std::string("-")) > 1) {
        err << me << "standard input ('-') can be read only once\n";
        return kUsage;
    }
    // All the logs are opened before any row is read, so a missing third log is found at once and
    // not after the first two. A "-" still gets an unopened stream, which keeps files and logs in
    // step under one index.
    std::vector<std::unique_ptr<std::ifstream>> files;
    for (const std::string &name : logs) {
        files.push_back(std::make_unique<std::ifstream>());
        if (name == "-") continue;
        files.back()->open(name, std::ios::binary);
        if (!*files.back()) {
            err << me << "cannot open '" << name << "'\n";
            return kBadInput;
        }
    }
    size_t source = 0;
    std::istream *in = logs[0] == "-" ? &std::cin : static_cast<std::istream *>(files[0].get());
    double inputBytes = 0.0;
    // Gives 0 for standard input, a pipe or a failed stat, and 0 makes the progress line count
    // rows instead of showing a percentage.
    const auto sizeOf = [](const std::string &name) {
        struct stat st {};
        return name != "-" && ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<double>(st.st_size)
                                                                                   : 0.0;
    };
    inputBytes = sizeOf(logs[0]);
    std::string logName = logs[0] == "-" ? "standard input" : logs[0];

    ReaderOptions ro;
    ro.referenceColumn = o.reference;
    // Held by pointer because each log needs a reader of its own, and the next one replaces it
    // inside the loop.
    auto readerOwner = std::make_unique<LogReader>(*in, ro);
    if (!readerOwner->fatal().empty()) {
        // Five characters are dropped from the front so that the rest follows the log's name and
        // colon. The fatal text must have at least five, as substr throws when asked to start past
        // the end.
        err << logName << ":" << readerOwner->fatal().substr(5) << "\n";
        return kBadInput;
    }
    // A copy, since it must outlast the first reader: later logs are compared with it and the rows
    // are laid out by it.
    const std::vector<std::string> firstHeader = readerOwner->header();
    // Every target is checked (and its temporary file made) before the work.
    Outputs outputs;
    for (const std::string &name : logs) outputs.input(name);
    outputs.input(o.tunings.file);
    // Each target is tried only if those before it succeeded, so why still holds the words of the
    // first failure when it is reported below.
    Output *outputFile = outputs.add(o.output, "--output", out, why);
    Output *summaryFile = outputFile == nullptr || o.summary.empty() ? nullptr
                                                                     : outputs.add(o.summary, "--summary", out, why);
    Output *plotFile = outputFile == nullptr || o.plot.empty() || (!o.summary.empty() && summaryFile == nullptr)
                           ? nullptr
                           : outputs.add(o.plot, "--plot", out, why);
    if (outputFile == nullptr || (!o.summary.empty() && summaryFile == nullptr) ||
        (!o.plot.empty() && plotFile == nullptr)) {
        // A null summaryFile alone proves nothing, as it is also null when no summary was asked
        // for; hence the second test.
        const char *option = outputFile == nullptr ? "" : summaryFile == nullptr && !o.summary.empty() ? "--summary: " : "--plot: ";
        err << me << option << why << "\n";
        return kBadInput;
    }
    Output &output = *outputFile;
    std::ostream &sink = output.stream();

    const std::vector<std::string> &header = firstHeader;
    const bool csv = o.format != "jsonl";
    const bool scoring = !o.reference.empty();
    std::string text;
    // The cells of each row are built further down in this same order: source, input columns,
    // result fields, reference columns, error. A column added here needs its cell there.
    if (csv) {
        if (sources) text += "source,";
        for (size_t i = 0; i < header.size(); ++i) text += (i ? "," : "") + csvField(header[i]);
        for (const Field &f : kFields) text += std::string(",") + f.name;
        if (scoring) text += ",referenceUvIndex,uvIndexDifference,referenceError";
        text += ",error\n";
    }

    // The bar redraws itself with carriage returns, which would clutter a stderr sent to a file,
    // so it needs a terminal.
    const bool progress = o.progress && isatty(STDERR_FILENO);
    Replayer replayer(tunings);
    SummaryOptions so;
    // NaN stands for a minimum that was not given.
    so.haveMinReference = !std::isnan(o.minReference);
    so.minReference = o.minReference;
    SummaryBuilder summary(so);
    ReferencePlot plot;
    Row row;
    UVAlgResult res{};
    // bad runs over all the logs, while rowsBefore holds the rows of the logs already finished, as
    // each reader counts only its own.
    size_t bad = 0, rowsBefore = 0;
    bool writeFailed = false;
    // One pass for each log; the inner loop takes its rows.
    for (;;) {
    // Bound afresh on each pass, because the reader it refers to is destroyed when the next log
    // begins.
    LogReader &reader = *readerOwner;
    while (reader.next(row)) {
        // res is one object reused for every row, so its values belong to this row only when
        // computed is true.
        const bool computed = replayer.step(row, res);
        const std::vector<std::string> &fields = reader.fields();
        const bool scored = computed && row.hasReference;
        std::string error;
        if (!row.error.empty()) {
            ++bad;
            // The output's error text names the physical line, while stderr puts the log's name
            // and line in front instead.
            error = "line " + std::to_string(row.line) + ": " + row.error;
            err << logName << ":" << row.line << ": " << utf8Escaped(row.error) << "\n";
        } else if (!row.referenceError.empty()) {
            // Measured, not scored: a note, not a fault of the replay.
            err << logName << ":" << row.line << ": not scored: " << utf8Escaped(row.referenceError)
                << "\n";
        }
        if (scoring) {
            // Rows without a result are passed on too, with the flag that says so.
            summary.add(row, computed, res);
            if (!o.plot.empty()) plot.add(row, computed, res.uvIndex);
        }
        if (csv) {
            if (sources) text += csvField(logName) + ',';
            for (size_t i = 0; i < header.size(); ++i) {
                if (i) text += ',';
                // A row shorter than the header leaves its remaining cells empty, and the
                // separators are still written so that the results stay in their columns.
                if (i < fields.size()) text += csvField(fields[i]);
            }
            for (const Field &f : kFields) {
                text += ',';
                // The same holds for a row that was not computed: its result cells are empty but
                // present.
                if (computed) text += number(res.*f.member);
            }
            if (scoring) {
                text += ',';
                if (row.hasReference) text += number(row.reference);
                text += ',';
                // Library minus reference, so a positive difference means the library reads
                // higher: 5.5 against 5.0 gives 0.5.
                if (scored) text += number(res.uvIndex - row.reference);
                text += ',' + csvField(row.referenceError);
            }
            text += ',' + csvField(error) + '\n';
        } else {
            nlohmann::ordered_json j;
            if (sources) j["source"] = utf8Escaped(logName);
            // JSON has no columns to keep aligned, so what is missing is left out rather than
            // written empty.
            for (size_t i = 0; i < header.size() && i < fields.size(); ++i) {
                j[utf8Escaped(header[i])] = jsonValue(fields[i]);
            }
            if (computed) {
                for (const Field &f : kFields) j[f.name] = res.*f.member;
            }
            if (scoring && row.hasReference) j["referenceUvIndex"] = row.reference;
            if (scored) j["uvIndexDifference"] = res.uvIndex - row.reference;
            if (scoring && !row.referenceError.empty()) j["referenceError"] = utf8Escaped(row.referenceError);
            if (!error.empty()) j["error"] = utf8Escaped(error);
            // Bytes that are not valid UTF-8 are replaced; the library's default would throw and
            // end the replay. The indent of -1 keeps the row on one line.
            text += j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
        }
        // Rows are gathered and written in batches of a little over 65536 bytes, which saves small
        // writes and keeps the buffer bounded however long the log is.
        if (text.size() > (1 << 16)) {
            sink.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
            if (!sink) {
                // The break leaves the row loop only; the flag then ends the loop over the logs
                // and keeps the final write from being tried.
                writeFailed = true;
                break;
            }
        }
        if (progress && reader.rows() % 8192 == 0) {
            char bar[128];
            if (inputBytes > 0.0) {
                // Reached only when the log is a regular file, so the stream is open. At the end
                // of the file tellg can return -1, which the next line turns into 0 percent.
                const double at = static_cast<double>(files[source]->tellg());
                const int pct = at > 0.0 ? static_cast<int>(100.0 * at / inputBytes) : 0;
                // The bar has 40 cells: 25 percent fills 25 * 40 / 100 = 10 of them.
                std::snprintf(bar, sizeof bar, "\rreplay [%-40s] %3d%% %zu rows",
                              std::string(static_cast<size_t>(pct * 40 / 100), '#').c_str(), pct,
                              reader.rows());
            } else {
                std::snprintf(bar, sizeof bar, "\rreplay: %zu rows", reader.rows());
            }
            err << bar << std::flush;
        }
    }
    // The next log, if this one ended cleanly: same columns, a new run.
    if (writeFailed || !reader.fatal().empty() || source + 1 == logs.size()) break;
    // Added while the finished reader still exists; the reset below destroys it with its count.
    rowsBefore += reader.rows();
    ++source;
    logName = logs[source] == "-" ? "standard input" : logs[source];
    inputBytes = sizeOf(logs[source]);
    in = logs[source] == "-" ? &std::cin : static_cast<std::istream *>(files[source].get());
    readerOwner.reset();
    readerOwner = std::make_unique<LogReader>(*in, ro);
    // The names must match in order as well as in content. A log whose header is itself faulty is
    // not compared here; its fatal text is reported after the loop.
    if (readerOwner->fatal().empty() && readerOwner->header() != firstHeader) {
        output.abandon();
        err << logName << ": its columns differ from " << logs[0] << "'s; replay logs of one layout together\n";
        return kBadInput;
    }
    // Clears the run in progress, so the first row of the next log is not taken as a continuation
    // of the last one.
    replayer.restart();
    }
    // The reader of the last log that was begun, which is also the one that holds a fatal fault if
    // there was one.
    LogReader &reader = *readerOwner;
    // Below 8192 rows no bar was drawn for this log, so there is none to complete.
    if (progress && reader.rows() >= 8192) {
        char bar[128];
        std::snprintf(bar, sizeof bar, "\rreplay [%s] 100%% %zu rows\n", std::string(40, '#').c_str(),
                      reader.rows());
        err << bar;
    }
    // Writes what is left under the batch size; for a log without rows that is the CSV header
    // alone.
    if (!writeFailed) {
        sink.write(text.data(), static_cast<std::streamsize>(text.size()));
        writeFailed = !sink;
    }
    if (writeFailed) {
        outputs.abandon();
        err << me << "cannot write " << output.name() << "\n";
        return kBadInput;
    }
    // Tested after the write failure and before any scoring, so no summary or chart is made from a
    // log that broke off.
    if (!reader.fatal().empty()) {
        outputs.abandon();
        err << logName << ":" << reader.fatal().substr(5) << "\n";
        if (!toStdout) err << me << "stopped; " << output.name() << " was left as it was\n";
        return kBadInput;
    }

    if (scoring) {
        const Summary s = summary.finish();
        // The table goes to stderr, which leaves standard output to the rows.
        writeSummaryTable(s, o.reference, err);
        if (summaryFile != nullptr) {
            const Provenance p = makeProvenance(o.log, o.reference, tunings, o.commandLine);
            summaryFile->stream() << summaryJson(s, p).dump(2) << "\n";
        }
        // The caption lists each tuning's effective value, with its source in brackets where one
        // was set, so the chart shows by itself what it was drawn with.
        if (!o.plot.empty()) {
            std::string caption = "tunings:";
            for (int i = 0; i < kTuningCount; ++i) {
                caption += format(" %s %.6g", kTuningInfo[i].shortName, tunings.effective(i));
                if (tunings.set[i]) caption += std::string(" (") + sourceName(tunings.source[i]) + ")";
            }
            plot.setCaption(caption +
                            format(";  RMSE %.4f over %zu scored rows, %.4f with the Sun up", s.overall.rmse,
                                   s.overall.scored, s.overallDetail.sunUp.rmse));
        }
        if (plotFile != nullptr) {
            std::string bytes;
            // Drawn in memory before anything reaches the target; a failure here gives up the rows
            // and the summary as well.
            if (!plot.draw(o.plot, o.reference, bytes, why)) {
                outputs.abandon();
                err << me << "--plot: " << why << "\n";
                return kBadInput;
            }
            plotFile->stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }
    // All the targets are replaced together, or none.
    if (!outputs.commit(why)) {
        err << me << why << "\n";
        return kBadInput;
    }
    // Unreadable rows do not hold back the outputs, which are already committed: they only change
    // the exit status. The total adds the last reader's rows to those of the logs before it.
    if (bad > 0) {
        err << me << bad << " of " << rowsBefore + reader.rows() << " rows could not be read\n";
        return kBadInput;
    }
    return kOk;
}

}  // namespace zenqauv::cli
