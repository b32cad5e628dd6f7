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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/field_log.h"
#include "analysis/number.h"
#include "analysis/read_ahead.h"
#include "analysis/replay.h"
#include "analysis/scoring.h"
#include "analysis/tunings.h"
#include "analysis/record_fields.h"
#include "apps/zenqauv/commands.h"
#include "apps/zenqauv/live_input.h"
#include "report/output_file.h"
#include "report/provenance.h"
#include "report/day_chart.h"
#include "report/scoring_text.h"
#include "report/record.h"
#include "report/rows.h"
#include "report/reference_chart.h"
#include "zenqauv/zenqauv.h"

using namespace zenqauv::analysis;
using namespace zenqauv::report;

namespace zenqauv::cli {
namespace {

const char *const kMe = "zenqauv replay: ";

// The options that go together; kOk when they do.
int checkOptions(const ReplayArguments &o, std::ostream &err) {
    const bool toStdout = o.output.empty() || o.output == "-";
    if (o.summary == "-" && toStdout) {
        err << kMe << "--summary - needs --output FILE: both cannot go to standard output\n";
        return kUsage;
    }
    if (!o.summary.empty() && o.reference.empty()) {
        err << kMe << "--summary needs --reference COLUMN\n";
        return kUsage;
    }
    if (!o.plot.empty()) {
        if (o.reference.empty()) {
            err << kMe << "--plot needs --reference COLUMN\n";
            return kUsage;
        }
        if (chartFormat(o.plot) == ChartFormat::None) {
            err << kMe << "--plot: " << echo(o.plot) << " must end in .png or .svg\n";
            return kBadInput;
        }
    }
    return kOk;
}

// The logs, opened before anything is written: one after the other into one
// output. A run never crosses from one log into the next: the reader keys
// every row by its log as well as its run value. A log on a pipe, a FIFO or
// a terminal is read through a LiveInput, so that a replay that stops early
// never waits on it.
struct Logs {
    struct Live {
        int fd = -1;
        bool ownsFd = false;
        std::unique_ptr<LiveInput> input;
        std::unique_ptr<std::istream> stream;
        ~Live() {
            stream.reset();
            input.reset();
            if (ownsFd) ::close(fd);
        }
    };
    std::vector<std::string> paths;
    std::vector<std::unique_ptr<std::ifstream>> files;
    std::vector<std::unique_ptr<Live>> live;

    bool open(const ReplayArguments &o, std::ostream &err, int &status) {
        paths = o.logs.empty() ? std::vector<std::string>{o.log} : o.logs;
        if (std::count(paths.begin(), paths.end(), std::string("-")) > 1) {
            err << kMe << "standard input ('-') can be read only once\n";
            status = kUsage;
            return false;
        }
        for (const std::string &name : paths) {
            files.push_back(std::make_unique<std::ifstream>());
            live.push_back(nullptr);
            if (mayWait(name)) {
                auto l = std::make_unique<Live>();
                l->fd = name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
                l->ownsFd = name != "-";
                if (l->fd < 0) {
                    l->ownsFd = false;
                    err << kMe << "cannot open '" << name << "'\n";
                    status = kBadInput;
                    return false;
                }
                l->input = std::make_unique<LiveInput>(l->fd);
                l->stream = std::make_unique<std::istream>(l->input.get());
                live.back() = std::move(l);
                continue;
            }
            if (name == "-") continue;
            files.back()->open(name, std::ios::binary);
            if (!*files.back()) {
                err << kMe << "cannot open '" << name << "'\n";
                status = kBadInput;
                return false;
            }
        }
        return true;
    }
    std::istream &stream(size_t i) {
        if (live[i]) return *live[i]->stream;
        return paths[i] == "-" ? std::cin : *files[i];
    }
    // What calls off a waiting read of log i (nothing for a file that never waits).
    std::function<void()> interrupt(size_t i) {
        if (!live[i]) return {};
        LiveInput *input = live[i]->input.get();
        return [input] { input->interrupt(); };
    }
    double bytes(size_t i) const {
        struct stat st {};
        return paths[i] != "-" && ::stat(paths[i].c_str(), &st) == 0 && S_ISREG(st.st_mode)
                   ? static_cast<double>(st.st_size)
                   : 0.0;
    }
};

// The targets, each checked (and its temporary made) before the work.
struct Targets {
    Outputs outputs;
    Output *rows = nullptr, *summary = nullptr, *plot = nullptr;

    bool open(const ReplayArguments &o, const Logs &logs, std::ostream &out, std::ostream &err) {
        std::string why;
        for (const std::string &name : logs.paths) outputs.input(name);
        outputs.input(o.tunings.file);
        const char *option = "";
        rows = outputs.add(o.output, "--output", out, why);
        if (rows != nullptr && !o.summary.empty()) {
            option = "--summary: ";
            summary = outputs.add(o.summary, "--summary", out, why);
        }
        if (rows != nullptr && (o.summary.empty() || summary != nullptr) && !o.plot.empty()) {
            option = "--plot: ";
            plot = outputs.add(o.plot, "--plot", out, why);
        }
        if (rows == nullptr || (!o.summary.empty() && summary == nullptr) ||
            (!o.plot.empty() && plot == nullptr)) {
            err << kMe << (rows == nullptr ? "" : option) << why << "\n";
            return false;
        }
        return true;
    }
};

// A progress bar on a terminal: the share of the log read, or a row count.
void showProgress(std::ostream &err, double at, double bytes, size_t rows) {
    char bar[128];
    if (bytes > 0.0 && at >= 0.0) {
        const int pct = at > 0.0 ? static_cast<int>(100.0 * at / bytes) : 0;
        std::snprintf(bar, sizeof bar, "\rreplay [%-40s] %3d%% %zu rows",
                      std::string(static_cast<size_t>(pct * 40 / 100), '#').c_str(), pct, rows);
    } else {
        std::snprintf(bar, sizeof bar, "\rreplay: %zu rows", rows);
    }
    err << bar << std::flush;
}

// A batch of rows measured, on its way to the output's text.
struct Measured {
    std::unique_ptr<RowBatch> batch;
    std::vector<UVAlgResult> results;
    std::vector<char> computed;
    std::vector<std::string> errors;
};

// Everything the rows feed: the engine, the output text, the scoring.
struct Pass {
    const ReplayArguments &o;
    Replayer replayer;
    RowWriter writer;
    SummaryBuilder summary;
    ReferenceChart plot;
    std::string text;
    size_t bad = 0, rows = 0;
    bool writeFailed = false;

    static SummaryOptions summaryOptions(const ReplayArguments &o) {
        SummaryOptions so;
        so.haveMinReference = !std::isnan(o.minReference);
        so.minReference = o.minReference;
        return so;
    }
    SummaryWriter summaryText;

    static bool namedBySource(const std::vector<std::string> &header, bool severalLogs) {
        return severalLogs || std::count(header.begin(), header.end(), std::string(kSourceColumnName)) > 0;
    }
    Pass(const ReplayArguments &options, const Tunings &tunings, const std::vector<std::string> &header,
         bool severalLogs)
        : o(options),
          replayer(tunings),
          writer(o.format == "jsonl" ? RowFormat::JsonLines : RowFormat::Csv, header, severalLogs,
                 !o.reference.empty()),
          summary(summaryOptions(o)),
          summaryText(namedBySource(header, severalLogs), !o.summary.empty()) {
        text = writer.head();
        // Runs go to the summary's text as they end: memory stays bounded
        // however many runs the logs hold.
        summary.onRunEnd([this](const RunMetrics &r) { summaryText.add(r); });
    }

    // One log through the engine into the output; false when writing failed.
    // Three threads share the work: the log is parsed a few batches ahead,
    // the engine and the messages take each row in order on this thread, and
    // the scoring and the output's text follow behind it.
    bool replayLog(LogReader &reader, const std::string &logName, std::ostream &sink,
                   std::ostream &err, std::ifstream *file, double bytes, std::function<void()> interrupt) {
        const bool progress = o.progress && isatty(STDERR_FILENO);
        const bool scoring = !o.reference.empty();
        ReadAhead ahead(reader, file, 1024, 4, std::move(interrupt));
        Handoff<Measured> toWriter(4);
        std::atomic<bool> failed{false};
        std::thread writing([&] {
            Measured m;
            while (toWriter.pop(m)) {
                for (size_t i = 0; i < m.batch->size && !failed; ++i) {
                    const Row &row = m.batch->rows[i];
                    const bool computed = m.computed[i] != 0;
                    if (scoring) {
                        summary.add(row, computed, m.results[i]);
                        if (!o.plot.empty()) plot.add(row, computed, m.results[i].uvIndex);
                    }
                    writer.add(row, m.batch->fields[i], computed, m.results[i], m.errors[i], text);
                    if (text.size() > (1 << 16) && !flush(sink)) {
                        // Nothing more can be written: the reading stops
                        // too, without waiting for a live log's next rows.
                        failed = true;
                        ahead.stop();
                    }
                }
                ahead.give(std::move(m.batch));
            }
        });
        size_t count = 0;
        while (std::unique_ptr<RowBatch> batch = ahead.take()) {
            if (failed) break;
            Measured m;
            m.results.resize(batch->size);
            m.computed.resize(batch->size);
            m.errors.resize(batch->size);
            for (size_t i = 0; i < batch->size; ++i) {
                const Row &row = batch->rows[i];
                UVAlgResult &res = m.results[i];
                const bool computed = replayer.step(row, res);
                m.computed[i] = computed;
                if (!row.error.empty()) {
                    ++bad;
                    m.errors[i] = "line " + std::to_string(row.line) + ": " + row.error;
                    err << logName << ":" << row.line << ": " << utf8Escaped(row.error) << "\n";
                } else if (!row.referenceError.empty()) {
                    // Measured, not scored: a note, not a fault of the replay.
                    err << logName << ":" << row.line << ": not scored: " << utf8Escaped(row.referenceError)
                        << "\n";
                }
                if (++count % 8192 == 0 && progress) showProgress(err, batch->at, bytes, count);
            }
            m.batch = std::move(batch);
            if (failed || !toWriter.push(std::move(m))) break;
        }
        toWriter.close();
        writing.join();
        if (failed) return false;
        if (progress && count >= 8192) {
            char bar[128];
            std::snprintf(bar, sizeof bar, "\rreplay [%s] 100%% %zu rows\n", std::string(40, '#').c_str(), count);
            err << bar;
        }
        rows += count;
        return true;
    }

    bool flush(std::ostream &sink) {
        sink.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
        writeFailed = !sink;
        return !writeFailed;
    }

    // The table on stderr, the summary JSON and the chart, when scoring.
    bool score(std::future<std::vector<FileRead>> &digests, const Tunings &tunings, Targets &targets,
               std::ostream &err) {
        const Summary s = summary.finish();
        Provenance p;
        if (targets.summary != nullptr) p = makeProvenance(digests.get(), o.reference, tunings, o.commandLine);
        std::string why;
        if (!summaryText.finish(s, o.reference, &p, err,
                                targets.summary != nullptr ? &targets.summary->stream() : nullptr, why)) {
            err << kMe << "--summary: " << why << "\n";
            return false;
        }
        if (targets.plot == nullptr) return true;
        plot.setCaption(referenceChartCaption(tunings, s));
        std::string bytes;
        if (!plot.draw(o.plot, o.reference, bytes, why)) {
            err << kMe << "--plot: " << why << "\n";
            return false;
        }
        targets.plot->stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return true;
    }
};

}  // namespace

int replay(const ReplayArguments &o, std::ostream &out, std::ostream &err) {
    Tunings tunings;
    std::string why;
    if (!resolveTunings(o.tunings, tunings, why)) {
        err << kMe << why << "\n";
        return kBadInput;
    }
    if (const int status = checkOptions(o, err); status != kOk) return status;
    const bool toStdout = o.output.empty() || o.output == "-";

    Logs logs;
    int status = kOk;
    if (!logs.open(o, err, status)) return status;
    ReaderOptions ro;
    ro.referenceColumn = o.reference;
    ro.log = logName(logs.paths[0]);
    auto reader = std::make_unique<LogReader>(logs.stream(0), ro);
    if (!reader->fatal().empty()) {
        err << ro.log << ":" << reader->fatal().substr(5) << "\n";
        return kBadInput;
    }
    const std::vector<std::string> header = reader->header();
    Targets targets;
    if (!targets.open(o, logs, out, err)) return kBadInput;
    std::ostream &sink = targets.rows->stream();

    Pass pass(o, tunings, header, logs.paths.size() > 1);
    // The logs' sizes and digests for the summary's provenance, read while
    // the rows are replayed.
    std::future<std::vector<FileRead>> digests;
    if (targets.summary != nullptr) {
        digests = std::async(std::launch::async, [paths = logs.paths] {
            std::vector<FileRead> read;
            for (const std::string &path : paths) read.push_back(fileRead(path));
            return read;
        });
    }
    for (size_t i = 0;; ++i) {
        if (i > 0) {
            // The next log, after one that ended cleanly: same columns, a new run.
            ro.log = logName(logs.paths[i]);
            reader = std::make_unique<LogReader>(logs.stream(i), ro);
            if (reader->fatal().empty() && reader->header() != header) {
                targets.outputs.abandon();
                err << ro.log << ": its columns differ from " << logs.paths[0]
                    << "'s; replay logs of one layout together\n";
                return kBadInput;
            }
            pass.replayer.restart();
        }
        if (!pass.replayLog(*reader, ro.log, sink, err, logs.files[i].get(), logs.bytes(i), logs.interrupt(i)))
            break;
        if (!reader->fatal().empty() || i + 1 == logs.paths.size()) break;
    }
    if (!pass.writeFailed) pass.flush(sink);
    if (pass.writeFailed) {
        targets.outputs.abandon();
        err << kMe << "cannot write " << targets.rows->name() << "\n";
        return kBadInput;
    }
    if (!reader->fatal().empty()) {
        targets.outputs.abandon();
        err << ro.log << ":" << reader->fatal().substr(5) << "\n";
        if (!toStdout) err << kMe << "stopped; " << targets.rows->name() << " was left as it was\n";
        return kBadInput;
    }
    if (!o.reference.empty() && !pass.score(digests, tunings, targets, err)) {
        targets.outputs.abandon();
        return kBadInput;
    }
    // All the targets are replaced together, or none.
    if (!targets.outputs.commit(why)) {
        err << kMe << why << "\n";
        return kBadInput;
    }
    if (pass.bad > 0) {
        err << kMe << pass.bad << " of " << pass.rows << " rows could not be read\n";
        return kBadInput;
    }
    return kOk;
}

}  // namespace zenqauv::cli
