// scoring_text.cpp - the summary of a replay against a reference, as a table
// for people and as JSON.
#include "report/scoring_text.h"

#include <cstdarg>
#include <cstdio>
#include <sstream>

#include "analysis/number.h"
#include "report/run_name.h"

using namespace zenqauv::analysis;

namespace zenqauv::report {
namespace {

void tableRow(std::ostream &err, const std::string &whole, const Metrics &m) {
    // A name too long for its column stands on a line of its own, whole, so
    // that two runs never look alike; the figures follow on the next.
    std::string name = whole;
    // 12 is the width of the first column, whose format would cut a longer name. A 13-byte name
    // gets its own line and the figures then start after 12 blanks.
    if (name.size() > 12) {
        err << name << "\n";
        name.clear();
    }
    char buf[256];
    // With nothing scored the row ends after the 0, as averages and shares over no rows would mean
    // nothing.
    if (m.scored == 0) {
        std::snprintf(buf, sizeof buf, "%-12.12s %7zu %7s\n", name.c_str(), m.rows, "0");
    } else {
        // Value and line number are joined first, so that the two are padded together as one
        // 20-character cell.
        char largest[48];
        std::snprintf(largest, sizeof largest, "%+.2f (line %zu)", m.largestDifference, m.largestDifferenceLine);
        // The shares are fractions, so 0.875 prints as 87.5%. The widths must agree with
        // kTableHeadFormat, where %5.1f%% fills a %6s column.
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
        // The same keys as in the other branch, in the same order, but null: a reader finds one
        // layout and can't take an unscored run for one without error. A figure added below needs
        // its key here too.
        for (const char *k : {"bias", "meanAbsoluteError", "rmse", "largestDifference",
                              "largestDifferenceLine", "within05", "within1", "sameCategory"}) {
            j[k] = nullptr;
        }
    } else {
        j["bias"] = m.bias;
        j["meanAbsoluteError"] = m.mae;
        j["rmse"] = m.rmse;
        j["largestDifference"] = m.largestDifference;
        j["largestDifferenceLine"] = m.largestDifferenceLine;
        j["within05"] = m.within05;
        j["within1"] = m.within1;
        j["sameCategory"] = m.sameCategory;
    }
    j["doseEngineSed"] = m.doseEngine;
    j["doseReferenceSed"] = m.doseReference;
    return j;
}

nlohmann::ordered_json errorStatsJson(const ErrorStats &e) {
    nlohmann::ordered_json j;
    j["n"] = e.n;
    if (e.n == 0) {
        j["bias"] = j["meanAbsoluteError"] = j["rmse"] = nullptr;
    } else {
        j["bias"] = e.bias;
        j["meanAbsoluteError"] = e.mae;
        j["rmse"] = e.rmse;
    }
    return j;
}

namespace {

// `from` and `to` are the key names of the bin's edges, which carry the unit, such as "fromDeg" or
// "fromC".
nlohmann::ordered_json binsJson(const std::vector<Bin> &bins, const char *from, const char *to) {
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (const Bin &b : bins) {
        nlohmann::ordered_json j;
        j[from] = b.from;
        j[to] = b.to;
        // Held in a variable because items() only refers to its object: a temporary in the loop
        // head could be gone before the first pass. The statistics then stand beside the edges,
        // not nested under a key.
        const nlohmann::ordered_json stats = errorStatsJson(b.stats);
        for (auto &kv : stats.items()) j[kv.key()] = kv.value();
        a.push_back(j);
    }
    return a;
}

nlohmann::ordered_json quantilesJson(const Quantiles &q) {
    nlohmann::ordered_json j;
    j["n"] = q.n;
    const std::pair<const char *, double> v[] = {{"min", q.min}, {"p05", q.p05}, {"p25", q.p25},
                                                 {"p50", q.p50}, {"p75", q.p75}, {"p95", q.p95},
                                                 {"max", q.max}};
    for (const auto &kv : v) {
        if (q.n == 0) {
            j[kv.first] = nullptr;
        } else {
            j[kv.first] = kv.second;
        }
    }
    return j;
}

// Adds the breakdown's figures to one run's (or the overall) object.
void addBreakdown(nlohmann::ordered_json &j, const Breakdown &b) {
    j["sunUp"] = metricsJson(b.sunUp);
    // This group is left out altogether when no minimum was set, so readers of the JSON must treat
    // the key as optional.
    if (b.haveMinReference) {
        nlohmann::ordered_json r;
        r["minReference"] = b.minReference;
        const nlohmann::ordered_json metrics = metricsJson(b.referenceAtLeast);
        for (auto &kv : metrics.items()) r[kv.key()] = kv.value();
        j["referenceAtLeast"] = r;
    }
    nlohmann::ordered_json cat;
    // Needs five entries in both arrays, in the same order; a category without rows is still
    // written, with n 0.
    for (int i = 0; i < 5; ++i) cat[kCategoryNames[i]] = errorStatsJson(b.byReferenceCategory[i]);
    j["byReferenceCategory"] = cat;
    j["bySunElevation"] = binsJson(b.bySunElevation, "fromDeg", "toDeg");
    j["bySensorTemperature"] = binsJson(b.bySensorTemperature, "fromC", "toC");
    j["residualQuantiles"] = quantilesJson(b.residuals);
    j["residualQuantilesSunUp"] = quantilesJson(b.residualsSunUp);
}

void statsLine(std::ostream &err, const std::string &name, const ErrorStats &e) {
    // A group without rows gets no line in the table, whereas the JSON keeps it with its n of 0.
    if (e.n == 0) return;
    err << format("  %-18s %7zu %+7.3f %6.3f %6.3f\n", name.c_str(), e.n, e.bias, e.mae, e.rmse);
}

}  // namespace

// Formats twice: the first pass only measures, the second writes. For "%g" with 3.0 the first
// returns 1, so the string gets one character and the second pass may write two bytes, the last
// being the string's own terminator. A formatting error (negative n) gives an empty string.
std::string format(const char *fmt, ...) {
    va_list a, b;
    va_start(a, fmt);
    // The first vsnprintf uses up its argument list, so the second needs a copy taken beforehand.
    va_copy(b, a);
    const int n = std::vsnprintf(nullptr, 0, fmt, a);
    va_end(a);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(&out[0], out.size() + 1, fmt, b);
    va_end(b);
    return out;
}

void writeBreakdownTable(const Breakdown &b, std::ostream &err) {
    err << "Overall, by group (n, bias, MAE, RMSE; the bins and categories cover every scored row):\n";
    err << format("  %-18s %7s %7s %6s %6s\n", "group", "n", "bias", "MAE", "RMSE");
    // The metrics are repacked in the member order n, bias, MAE, RMSE; with the scored count as n,
    // statsLine drops the line when no row was scored.
    statsLine(err, "Sun up", ErrorStats{b.sunUp.scored, b.sunUp.bias, b.sunUp.mae, b.sunUp.rmse});
    if (b.haveMinReference) {
        const Metrics &m = b.referenceAtLeast;
        statsLine(err, format("ref >= %g", b.minReference), ErrorStats{m.scored, m.bias, m.mae, m.rmse});
    }
    for (int i = 0; i < 5; ++i) statsLine(err, std::string("ref ") + kCategoryNames[i], b.byReferenceCategory[i]);
    for (const Bin &x : b.bySunElevation) statsLine(err, format("Sun %g..%g deg", x.from, x.to), x.stats);
    for (const Bin &x : b.bySensorTemperature) statsLine(err, format("T %g..%g C", x.from, x.to), x.stats);
    const Quantiles &q = b.residuals;
    if (q.n > 0) {
        err << format("  difference quantiles: min %+.4f  5%% %+.4f  25%% %+.4f  median %+.4f  75%% %+.4f  95%% %+.4f  max %+.4f\n",
                      q.min, q.p05, q.p25, q.p50, q.p75, q.p95, q.max);
    }
}

namespace {

// Column widths shared with tableRow, which repeats them in its own formats; change both together.
const char *const kTableHeadFormat = "%-12s %7s %7s %7s %6s %6s %-20s %6s %6s %6s %8s %8s\n";

void tableHead(const std::string &reference, std::ostream &err) {
    err << "Engine against the reference '" << terminalText(reference)
        << "' (difference = engine - reference, UV index; dose in SED):\n";
    char head[256];
    std::snprintf(head, sizeof head, kTableHeadFormat, "run", "rows", "scored", "bias", "MAE", "RMSE",
                  "largest", "+-0.5", "+-1", "categ", "dose eng", "dose ref");
    err << head;
}

// The figures of a summary but its runs, in the order of the JSON.
nlohmann::ordered_json summaryHead(const Summary &s, const std::string &reference) {
    nlohmann::ordered_json j;
    j["reference"] = utf8Escaped(reference);
    j["difference"] = "engine - reference, UV index";
    // At UV index 1 an hour gives 0.025 * 3600 = 90 J/m2, which is 0.9 SED.
    j["doseUnit"] = "SED (100 J/m2 erythemally weighted; UV index 1 = 0.025 W/m2)";
    j["covers"] = "the top-level figures of each run and overall: every scored row; sunUp: the Sun's "
                  "refracted elevation above 0 deg; referenceAtLeast: reference >= minReference; "
                  "the bins, categories and quantiles: every scored row";
    nlohmann::ordered_json overall = metricsJson(s.overall);
    addBreakdown(overall, s.overallDetail);
    j["overall"] = overall;
    return j;
}

// Both summaryJson and SummaryWriter::add build a run here, so the streamed and the in-memory JSON
// have the same fields in the same order.
nlohmann::ordered_json runJson(const RunMetrics &r, bool withSource) {
    nlohmann::ordered_json one;
    addRunFields(one, r.run, withSource);
    const nlohmann::ordered_json metrics = metricsJson(r.metrics);
    for (auto &kv : metrics.items()) one[kv.key()] = kv.value();
    addBreakdown(one, r.detail);
    return one;
}

// An unnamed temporary file that text is spooled to and copied back from.
struct Spool {
    std::FILE *file = std::tmpfile();
    // Initialized from `file`, which must therefore stay declared before it.
    bool failed = file == nullptr;
    ~Spool() {
        if (file != nullptr) std::fclose(file);
    }
    void write(const std::string &text) {
        // A failure sticks: later writes do nothing and copyTo returns false, so callers may
        // ignore errors until then.
        if (failed) return;
        failed = std::fwrite(text.data(), 1, text.size(), file) != text.size();
    }
    bool copyTo(std::ostream &out) {
        // Going back to the start is also what C requires between writing a stream and reading it.
        // An empty spool copies nothing and succeeds.
        if (failed || std::fflush(file) != 0 || std::fseek(file, 0, SEEK_SET) != 0) return false;
        char buf[1 << 16];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) out.write(buf, static_cast<std::streamsize>(n));
        // Only reading errors count here; the state of `out` is for the caller to check.
        return !std::ferror(file);
    }
};

}  // namespace

struct SummaryWriter::Impl {
    bool withSource, json;
    size_t runs = 0;
    // Runs arrive one at a time, but all their rows precede the sun-up rows, and the JSON follows
    // both tables. Three spools keep these sequences apart without holding the runs in memory.
    Spool all, sunUp, runJson;
};

SummaryWriter::SummaryWriter(bool withSource, bool json) : impl_(new Impl{withSource, json, 0, {}, {}, {}}) {}
SummaryWriter::~SummaryWriter() { delete impl_; }

void SummaryWriter::add(const RunMetrics &r) {
    Impl &m = *impl_;
    const std::string name = terminalText(runName(r.run, m.withSource));
    std::ostringstream a, b;
    tableRow(a, name, r.metrics);
    tableRow(b, name, r.detail.sunUp);
    m.all.write(a.str());
    m.sunUp.write(b.str());
    if (m.json) {
        // An element of the "runs" array as dump(2) of the whole writes it:
        // each line four spaces in.
        const std::string text = runJson(r, m.withSource).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        // The separator goes before each element, so no comma is left after the last one, whose
        // position isn't known while adding.
        std::string indented = m.runs == 0 ? "\n" : ",\n";
        size_t from = 0;
        // JSON strings escape line ends, so each one found here belongs to the layout and
        // indenting can't alter a value. The loop leaves by the break after the last line, which
        // has no line end.
        while (from <= text.size()) {
            const size_t end = text.find('\n', from);
            const size_t stop = end == std::string::npos ? text.size() : end;
            indented += "    " + text.substr(from, stop - from);
            if (end == std::string::npos) break;
            indented += "\n";
            from = end + 1;
        }
        m.runJson.write(indented);
    }
    ++m.runs;
}

bool SummaryWriter::finish(const Summary &s, const std::string &reference, const Provenance *provenance,
                           std::ostream &table, std::ostream *json, std::string &why) {
    Impl &m = *impl_;
    // Set before the first step that can fail, so that each early return carries it; on success
    // the text has no meaning.
    why = "cannot spool the summary to a temporary file";
    tableHead(reference, table);
    if (!m.all.copyTo(table)) return false;
    // For a single run the overall line would only repeat the run's own; with no runs at all it is
    // still printed.
    if (m.runs != 1) tableRow(table, "overall", s.overall);
    table << "With the Sun above the horizon:\n";
    if (!m.sunUp.copyTo(table)) return false;
    if (m.runs != 1) tableRow(table, "overall", s.overallDetail.sunUp);
    writeBreakdownTable(s.overallDetail, table);
    // The runs below come from the spool and not from s.runs, so a caller passing `json` must have
    // built the writer with its json flag set.
    if (json == nullptr) return true;

    nlohmann::ordered_json j;
    if (provenance != nullptr) j["provenance"] = provenanceJson(*provenance);
    const nlohmann::ordered_json head = summaryHead(s, reference);
    for (auto &kv : head.items()) j[kv.key()] = kv.value();
    // This must remain the last key: its empty array is dumped as "[]", and the search from the
    // end finds it even when an earlier bin list is empty too.
    j["runs"] = nlohmann::ordered_json::array();
    std::string text = j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // Without runs the "[]" is already right and stays as it is.
    if (m.runs == 0) {
        *json << text << "\n";
        return true;
    }
    // The text ends in "[]\n}": the runs go between the brackets.
    const size_t open = text.rfind("[]");
    *json << text.substr(0, open + 1);
    // By now the opening part has been written, so on false the output holds incomplete JSON.
    if (!m.runJson.copyTo(*json)) return false;
    *json << "\n  ]\n}\n";
    return true;  // a failed write shows in the stream, which its owner checks
}

void writeSummaryTable(const Summary &s, const std::string &reference, std::ostream &err) {
    // A summary held in memory takes the same way as a streamed one, which keeps the two tables
    // alike.
    SummaryWriter w(s.severalSources(), false);
    for (const RunMetrics &r : s.runs) w.add(r);
    std::string why;
    if (!w.finish(s, reference, nullptr, err, nullptr, why)) err << why << "\n";
}

nlohmann::ordered_json summaryJson(const Summary &s, const Provenance &p) {
    nlohmann::ordered_json j;
    j["provenance"] = provenanceJson(p);
    const nlohmann::ordered_json plain = summaryJson(s, p.reference);
    // Copied key by key after the provenance, because ordered_json writes keys in the order they
    // were added.
    for (auto &kv : plain.items()) j[kv.key()] = kv.value();
    return j;
}

nlohmann::ordered_json summaryJson(const Summary &s, const std::string &reference) {
    nlohmann::ordered_json j = summaryHead(s, reference);
    nlohmann::ordered_json runs = nlohmann::ordered_json::array();
    // Decided once for the whole summary, so either every run has a "source" or none has.
    const bool sources = s.severalSources();
    for (const RunMetrics &r : s.runs) runs.push_back(runJson(r, sources));
    j["runs"] = runs;
    return j;
}

}  // namespace zenqauv::report
