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
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "checks.h"
#include "cli.h"
#include "output.h"
#include "plot.h"
#include "scoring_text.h"
#include "record.h"
#include "reference_plot.h"
#include "replay_core.h"
#include "zenqauv/zenqauv.h"

namespace zqcli {
namespace {

// Replays a log row by row, writes one CSV or JSON line for each row and, when a reference column
// is named, scores the engine against it. LogReader supplies a row, Replayer measures it, and the
// text gathers in a buffer that is passed on in blocks to an Output; the same row also feeds the
// summary and the chart. Tuning values go into the environment before the first measurement. The
// row output is committed only once the log has ended without a write failure or a fatal fault,
// and the summary and chart follow that commit.
std::string csvField(const std::string &s) {
    if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

// The integer test goes first so that 12 stays an integer in the JSON; 12.5, or a whole number too
// large for 32 bits, becomes a double, and text that is no finite number becomes an escaped
// string.
nlohmann::ordered_json jsonValue(const std::string &text) {
    int32_t k;
    double v;
    if (parseInt32(text, k)) return k;
    if (parseFinite(text, v)) return v;
    return utf8Escaped(text);
}

// The widths here must match the heading in writeSummaryTable. With nothing scored the means have
// no meaning, so only the counts are printed; names are cut to 12 bytes to hold the columns in
// place.
void tableRow(std::ostream &err, const std::string &name, const Metrics &m) {
    char buf[256];
    if (m.scored == 0) {
        std::snprintf(buf, sizeof buf, "%-12.12s %7zu %7s\n", name.c_str(), m.rows, "0");
    } else {
        char largest[48];
        std::snprintf(largest, sizeof largest, "%+.2f (line %zu)", m.maxDifference, m.maxLine);
        std::snprintf(buf, sizeof buf,
                      "%-12.12s %7zu %7zu %+7.3f %6.3f %6.3f %-20s %5.1f%% %5.1f%% %5.1f%% %8.2f %8.2f\n",
                      name.c_str(), m.rows, m.scored, m.bias, m.mae, m.rmse, largest,
                      100.0 * m.within05, 100.0 * m.within1, 100.0 * m.sameCategory, m.doseEngine,
                      m.doseReference);
    }
    err << buf;
}

}  // namespace

nlohmann::ordered_json metricsJson(const Metrics &m) {
    nlohmann::ordered_json j;
    j["rows"] = m.rows;
    j["scored"] = m.scored;
    if (m.scored == 0) {
        // Unscored metrics get the same keys with null, so a consumer finds one shape and cannot
        // mistake a missing score for a perfect zero.
        for (const char *k : {"bias", "meanAbsoluteError", "rmse", "largestDifference",
                              "largestDifferenceLine", "within05", "within1", "sameCategory"}) {
            j[k] = nullptr;
        }
    } else {
        j["bias"] = m.bias;
        j["meanAbsoluteError"] = m.mae;
        j["rmse"] = m.rmse;
        j["largestDifference"] = m.maxDifference;
        j["largestDifferenceLine"] = m.maxLine;
        j["within05"] = m.within05;
        j["within1"] = m.within1;
        j["sameCategory"] = m.sameCategory;
    }
    j["doseEngineSed"] = m.doseEngine;
    j["doseReferenceSed"] = m.doseReference;
    return j;
}

// Copies well-formed UTF-8 unchanged and replaces each byte that does not belong to it by a
// visible \xNN, so that log text in any encoding can go into JSON and messages.
std::string utf8Escaped(const std::string &s) {
    std::string out;
    out.reserve(s.size());
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = 0;
        unsigned min = 0;
        // The lead byte gives the sequence length, and min is the smallest code point that needs
        // that length. Bytes that cannot lead (80 to C1, F5 to FF) leave len at 0 and are escaped.
        if (c < 0x80) len = 1;
        else if (c >= 0xC2 && c <= 0xDF) len = 2, min = 0x80;
        else if (c >= 0xE0 && c <= 0xEF) len = 3, min = 0x800;
        else if (c >= 0xF0 && c <= 0xF4) len = 4, min = 0x10000;
        // A sequence cut off by the end of the string fails here, before the loop could read past
        // it.
        bool ok = len > 0 && i + len <= n;
        unsigned cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        for (size_t k = 1; ok && k < len; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Refuses overlong forms, surrogates and values beyond Unicode: E0 80 80 decodes to 0,
        // below 0x800, and F4 90 80 80 to 0x110000.
        if (ok && len > 1 && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (ok) {
            out.append(s, i, len);
            i += len;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
            // Skips one byte only, so a valid character right after a bad byte survives: E9
            // followed by the letter a gives \xE9a.
            ++i;
        }
    }
    return out;
}

void writeSummaryTable(const Summary &s, const std::string &reference, std::ostream &err) {
    err << "Engine against the reference '" << utf8Escaped(reference)
        << "' (difference = engine - reference, UV index; dose in SED):\n";
    char head[256];
    std::snprintf(head, sizeof head, "%-12s %7s %7s %7s %6s %6s %-20s %6s %6s %6s %8s %8s\n", "run",
                  "rows", "scored", "bias", "MAE", "RMSE", "largest", "+-0.5", "+-1", "categ",
                  "dose eng", "dose ref");
    err << head;
    for (const RunMetrics &r : s.runs) tableRow(err, r.run.empty() ? "(one run)" : utf8Escaped(r.run), r.metrics);
    // With exactly one run the overall line would only repeat it; with no runs it is the only line
    // in the table.
    if (s.runs.size() != 1) tableRow(err, "overall", s.overall);
}

nlohmann::ordered_json summaryJson(const Summary &s, const std::string &reference) {
    nlohmann::ordered_json j;
    j["reference"] = utf8Escaped(reference);
    j["difference"] = "engine - reference, UV index";
    j["doseUnit"] = "SED (100 J/m2 erythemally weighted; UV index 1 = 0.025 W/m2)";
    j["overall"] = metricsJson(s.overall);
    nlohmann::ordered_json runs = nlohmann::ordered_json::array();
    for (const RunMetrics &r : s.runs) {
        nlohmann::ordered_json one;
        one["run"] = utf8Escaped(r.run);
        // Kept in a named variable because items() refers to the object it iterates over, and a
        // temporary would be gone before the loop body ran.
        const nlohmann::ordered_json metrics = metricsJson(r.metrics);
        for (auto &kv : metrics.items()) one[kv.key()] = kv.value();
        runs.push_back(one);
    }
    j["runs"] = runs;
    return j;
}

// Later sources override earlier ones: environment, then the tuning file, then each --set in
// order. The environment is changed only after all of them have been read, so a failure leaves it
// untouched, though t may already hold some of the new values.
bool resolveTunings(const TuningOptions &o, Tunings &t, std::string &why) {
    t = tuningsFromEnvironment();
    if (!o.file.empty()) {
        std::string text, fileWhy;
        if (!readWholeFile(o.file, text, fileWhy)) {
            why = "--tuning: " + fileWhy;
            return false;
        }
        if (!readTuningText(text, t, TuningSource::File, fileWhy)) {
            why = "--tuning " + o.file + ": " + fileWhy;
            return false;
        }
    }
    for (const std::string &a : o.sets) {
        std::string setWhy;
        if (!setTuning(t, a, TuningSource::Option, setWhy)) {
            why = "--set: " + setWhy;
            return false;
        }
    }
    applyTunings(t);
    return true;
}

int replay(const ReplayOptions &o, std::ostream &out, std::ostream &err) {
    const char *me = "zenqauv replay: ";
    Tunings tunings;
    std::string why;
    if (!resolveTunings(o.tunings, tunings, why)) {
        err << me << why << "\n";
        return kBadInput;
    }
    const bool toStdout = o.output.empty() || o.output == "-";
    // Settled before the log is opened, like the checks below, so that a wrong option does not
    // surface only after a long replay.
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

    std::ifstream file;
    std::istream *in = &std::cin;
    double inputBytes = 0.0;
    if (o.log != "-") {
        file.open(o.log, std::ios::binary);
        if (!file) {
            err << me << "cannot open '" << o.log << "'\n";
            return kBadInput;
        }
        struct stat st {};
        // Only a regular file has a size to measure progress against; for a pipe or standard input
        // it stays 0 and the progress line shows a plain row count.
        if (::stat(o.log.c_str(), &st) == 0 && S_ISREG(st.st_mode)) inputBytes = static_cast<double>(st.st_size);
        in = &file;
    }
    const std::string logName = o.log == "-" ? "standard input" : o.log;

    ReaderOptions ro;
    ro.referenceColumn = o.reference;
    LogReader reader(*in, ro);
    // The reader takes the header in at construction, so a bad header ends here, before the output
    // is opened.
    if (!reader.fatal().empty()) {
        err << logName << ":" << reader.fatal().substr(5) << "\n";
        return kBadInput;
    }
    Output output;
    if (!output.open(o.output, out, why)) {
        err << me << why << "\n";
        return kBadInput;
    }
    std::ostream &sink = output.stream();

    const std::vector<std::string> &header = reader.header();
    const bool csv = o.format != "jsonl";
    const bool scoring = !o.reference.empty();
    std::string text;
    if (csv) {
        for (size_t i = 0; i < header.size(); ++i) text += (i ? "," : "") + csvField(header[i]);
        // Input columns, results, the two reference columns when scoring, then the error: the row
        // code below must write its cells in this same order and number.
        for (const Field &f : kFields) text += std::string(",") + f.name;
        if (scoring) text += ",referenceUvIndex,uvIndexDifference";
        text += ",error\n";
    }

    const bool progress = o.progress && isatty(STDERR_FILENO);
    Replayer replayer;
    SummaryBuilder summary;
    ReferencePlot plot;
    Row row;
    UVAlgResult res{};
    size_t bad = 0;
    bool writeFailed = false;
    while (reader.next(row)) {
        // Rows with an error go through step as well, because their run value still counts towards
        // the change of run that resets the engine's state.
        const bool computed = replayer.step(row, res);
        const std::vector<std::string> &fields = reader.fields();
        const bool scored = computed && row.hasReference;
        std::string error;
        if (!row.error.empty()) {
            ++bad;
            error = "line " + std::to_string(row.line) + ": " + row.error;
            err << logName << ":" << row.line << ": " << utf8Escaped(row.error) << "\n";
        }
        if (scoring) {
            // Every row is passed on, measured or not, since the summary also counts rows that
            // cannot be scored.
            summary.add(row, computed, res.uvIndex);
            if (!o.plot.empty()) plot.add(row, computed, res.uvIndex);
        }
        if (csv) {
            for (size_t i = 0; i < header.size(); ++i) {
                if (i) text += ',';
                // A record that could not be split has no fields, yet its commas are still written
                // so that the results and the error stay under their headings.
                if (i < fields.size()) text += csvField(fields[i]);
            }
            for (const Field &f : kFields) {
                text += ',';
                // An unmeasured row leaves its cells empty; the zeros in res would read as real
                // measurements.
                if (computed) text += number(res.*f.member);
            }
            if (scoring) {
                text += ',';
                if (row.hasReference) text += number(row.reference);
                text += ',';
                if (scored) text += number(res.uvIndex - row.reference);
            }
            text += ',' + csvField(error) + '\n';
        } else {
            nlohmann::ordered_json j;
            // Unlike the CSV branch, this one leaves out keys that have no value instead of
            // writing them empty.
            for (size_t i = 0; i < header.size() && i < fields.size(); ++i) {
                j[utf8Escaped(header[i])] = jsonValue(fields[i]);
            }
            if (computed) {
                for (const Field &f : kFields) j[f.name] = res.*f.member;
            }
            if (scoring && row.hasReference) j["referenceUvIndex"] = row.reference;
            if (scored) j["uvIndexDifference"] = res.uvIndex - row.reference;
            if (!error.empty()) j["error"] = utf8Escaped(error);
            // An indent of -1 keeps the object on one line, as JSON Lines needs, and the replace
            // handler stops dump from throwing on text that is not valid UTF-8.
            text += j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
        }
        // Writes once more than 64 KiB have gathered, which bounds memory for a log of any length.
        // The stream is tested after each block, so a full disk ends the replay early.
        if (text.size() > (1 << 16)) {
            sink.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
            if (!sink) {
                writeFailed = true;
                break;
            }
        }
        if (progress && reader.rows() % 8192 == 0) {
            char bar[128];
            if (inputBytes > 0.0) {
                const double at = static_cast<double>(file.tellg());
                // tellg returns -1 once the stream has hit its end, and the test turns that into
                // 0. At 45% the bar gets 45 * 40 / 100 = 18 marks.
                const int pct = at > 0.0 ? static_cast<int>(100.0 * at / inputBytes) : 0;
                std::snprintf(bar, sizeof bar, "\rreplay [%-40s] %3d%% %zu rows",
                              std::string(static_cast<size_t>(pct * 40 / 100), '#').c_str(), pct,
                              reader.rows());
            } else {
                std::snprintf(bar, sizeof bar, "\rreplay: %zu rows", reader.rows());
            }
            err << bar << std::flush;
        }
    }
    // The same 8192 as in the loop, so a log too short to have shown a progress line gets no
    // closing one either; the newline here ends the line that \r kept rewriting.
    if (progress && reader.rows() >= 8192) {
        char bar[128];
        std::snprintf(bar, sizeof bar, "\rreplay [%s] 100%% %zu rows\n", std::string(40, '#').c_str(),
                      reader.rows());
        err << bar;
    }
    if (!writeFailed) {
        // Writes what is left below the block size, which for a short log is the whole output.
        sink.write(text.data(), static_cast<std::streamsize>(text.size()));
        writeFailed = !sink;
    }
    if (writeFailed) {
        output.abandon();
        err << me << "cannot write " << output.name() << "\n";
        return kBadInput;
    }
    // next() returns false both at the end of the log and after a fatal fault, so the two are told
    // apart here, before anything is committed.
    if (!reader.fatal().empty()) {
        output.abandon();
        err << logName << ":" << reader.fatal().substr(5) << "\n";
        if (!toStdout) err << me << "stopped; " << output.name() << " was left as it was\n";
        return kBadInput;
    }
    if (!output.commit(why)) {
        err << me << why << "\n";
        return kBadInput;
    }

    int status = kOk;
    // The rows are already committed at this point: a failure of the summary or the chart changes
    // the exit status but does not take them back, and neither one stops the other.
    if (scoring) {
        const Summary s = summary.finish();
        writeSummaryTable(s, o.reference, err);
        if (!o.summary.empty()) {
            Output summaryOut;
            // A summary to - reaches standard output only when the rows went to a file, as the
            // check at the start ensures.
            if (!summaryOut.open(o.summary, out, why)) {
                err << me << "--summary: " << why << "\n";
                status = kBadInput;
            } else {
                summaryOut.stream() << summaryJson(s, o.reference).dump(2) << "\n";
                if (!summaryOut.commit(why)) {
                    err << me << "--summary: " << why << "\n";
                    status = kBadInput;
                }
            }
        }
        if (!o.plot.empty() && !plot.draw(o.plot, o.reference, why)) {
            err << me << "--plot: " << why << "\n";
            status = kBadInput;
        }
    }
    // Unreadable rows make the status kBadInput even though the output, with their reasons in it,
    // has been written in full.
    if (bad > 0) {
        err << me << bad << " of " << reader.rows() << " rows could not be read\n";
        return kBadInput;
    }
    return status;
}

}  // namespace zqcli
