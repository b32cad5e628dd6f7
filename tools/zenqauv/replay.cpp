// replay.cpp - `zenqauv replay LOG.csv`: logged raw measurements through the
// library, in order, one output row per input row.
//
// The log's header names its columns after the arguments of runUVAlgorithm;
// an optional `run` column starts a new measurement run (the run state is
// reset, as initAlgorithm does) whenever its value changes. A row that
// cannot be read is reported on stderr with its line and column, is still
// written (with its input, empty results and the reason), and makes the exit
// status 1; every other row is processed as usual.
#include <csv.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "cli.h"
#include "record.h"
#include "zenqauv/zenqauv.h"

namespace zqcli {
namespace {

enum Column {
    kUv, kHr, kGesture, kYear, kMonth, kDay, kHour, kMinute, kSecond, kTemperature, kLatitude,
    kLongitude, kZoneOffset, kZoneAdjust, kNormalize, kColumns
};
const char *const kColumnNames[kColumns] = {
    "uvCount", "hrCount", "gestureCount", "year", "month", "day", "hour", "minute", "second",
    "temperature", "latitude", "longitude", "zoneOffset", "zoneAdjust", "normalizeIndex"};
bool isReal(int c) { return c == kTemperature || c == kLatitude || c == kLongitude || c == kZoneOffset; }

struct Reader {
    std::vector<std::string> fields;  // the current record
    std::vector<std::vector<std::string>> records;
    void field(const char *s, size_t n) { fields.emplace_back(s, n); }
    void end() {
        records.push_back(std::move(fields));
        fields.clear();
    }
};

void onField(void *s, size_t n, void *data) {
    static_cast<Reader *>(data)->field(static_cast<const char *>(s), n);
}
void onRecord(int, void *data) { static_cast<Reader *>(data)->end(); }

bool parseInt(const std::string &text, int32_t &v) {
    if (text.empty()) return false;
    errno = 0;
    char *end = nullptr;
    const long long x = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || x < std::numeric_limits<int32_t>::min() ||
        x > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    v = static_cast<int32_t>(x);
    return true;
}

bool parseReal(const std::string &text, double &v) {
    if (text.empty()) return false;
    errno = 0;
    char *end = nullptr;
    v = std::strtod(text.c_str(), &end);
    return *end == '\0' && errno != ERANGE && std::isfinite(v);
}

std::string csvField(const std::string &s) {
    if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

}  // namespace

int replay(const ReplayOptions &o, std::ostream &out, std::ostream &err) {
    FILE *in = std::fopen(o.log.c_str(), "rb");
    if (in == nullptr) {
        err << "zenqauv replay: cannot open '" << o.log << "'\n";
        return kBadInput;
    }
    struct csv_parser parser;
    csv_init(&parser, CSV_APPEND_NULL);
    Reader reader;
    std::vector<char> buf(1 << 16);
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), in)) > 0) {
        if (csv_parse(&parser, buf.data(), n, onField, onRecord, &reader) != n) {
            err << "zenqauv replay: " << o.log << ": " << csv_strerror(csv_error(&parser)) << "\n";
            csv_free(&parser);
            std::fclose(in);
            return kBadInput;
        }
    }
    csv_fini(&parser, onField, onRecord, &reader);
    csv_free(&parser);
    std::fclose(in);

    std::ofstream file;
    std::ostream *sink = &out;
    if (!o.output.empty()) {
        file.open(o.output, std::ios::binary);
        if (!file) {
            err << "zenqauv replay: cannot write '" << o.output << "'\n";
            return kBadInput;
        }
        sink = &file;
    }
    if (reader.records.empty()) {
        err << "zenqauv replay: " << o.log << ": no header line\n";
        return kBadInput;
    }

    const std::vector<std::string> header = reader.records.front();
    int index[kColumns];
    int runColumn = -1;
    for (int c = 0; c < kColumns; ++c) index[c] = -1;
    for (size_t i = 0; i < header.size(); ++i) {
        for (int c = 0; c < kColumns; ++c) {
            if (header[i] == kColumnNames[c]) index[c] = static_cast<int>(i);
        }
        if (header[i] == "run") runColumn = static_cast<int>(i);
    }
    const bool csv = o.format != "jsonl";
    std::string text;
    if (csv) {
        for (size_t i = 0; i < header.size(); ++i) text += (i ? "," : "") + csvField(header[i]);
        for (const Field &f : kFields) text += std::string(",") + f.name;
        text += ",error\n";
    }

    const size_t rows = reader.records.size() - 1;
    const bool progress = o.progress && isatty(STDERR_FILENO) && rows >= 20000;
    int bad = 0;
    std::string lastRun;
    bool first = true;
    for (size_t r = 1; r < reader.records.size(); ++r) {
        const std::vector<std::string> &row = reader.records[r];
        const size_t line = r + 1;  // the header is line 1
        std::string error;
        int32_t ints[kColumns] = {};
        double reals[kColumns] = {};
        for (int c = 0; c < kColumns && error.empty(); ++c) {
            if (index[c] < 0 || static_cast<size_t>(index[c]) >= row.size()) {
                error = std::string("column ") + kColumnNames[c] + " is missing";
            } else if (isReal(c) ? !parseReal(row[index[c]], reals[c])
                                 : !parseInt(row[index[c]], ints[c])) {
                error = std::string("column ") + kColumnNames[c] + ": '" + row[index[c]] + "' is not " +
                        (isReal(c) ? "a finite number" : "a 32-bit integer");
            }
        }
        const std::string run = runColumn >= 0 && static_cast<size_t>(runColumn) < row.size()
                                    ? row[runColumn] : std::string();
        if (first || run != lastRun) initAlgorithm();
        first = false;
        lastRun = run;

        UVAlgResult res{};
        if (error.empty()) {
            runUVAlgorithm(ints[kUv], ints[kHr], ints[kGesture], ints[kYear], ints[kMonth],
                           ints[kDay], ints[kHour], ints[kMinute], reals[kTemperature],
                           reals[kLatitude], reals[kLongitude], 0.0, reals[kZoneOffset],
                           ints[kSecond], ints[kZoneAdjust], ints[kNormalize], &res);
        } else {
            ++bad;
            err << o.log << ":" << line << ": " << error << "\n";
        }

        if (csv) {
            for (size_t i = 0; i < header.size(); ++i) {
                if (i) text += ',';
                if (i < row.size()) text += csvField(row[i]);
            }
            for (const Field &f : kFields) {
                text += ',';
                if (error.empty()) text += number(res.*f.member);
            }
            text += ',' + csvField(error) + '\n';
        } else {
            nlohmann::ordered_json j;
            for (size_t i = 0; i < header.size() && i < row.size(); ++i) {
                double v;
                int32_t k;
                if (parseInt(row[i], k)) {
                    j[header[i]] = k;
                } else if (parseReal(row[i], v)) {
                    j[header[i]] = v;
                } else {
                    j[header[i]] = row[i];
                }
            }
            if (error.empty()) {
                for (const Field &f : kFields) j[f.name] = res.*f.member;
            } else {
                j["error"] = error;
            }
            text += j.dump() + '\n';
        }
        if (text.size() > (1 << 20)) {
            sink->write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
        }
        if (progress && (r % (rows / 100 + 1) == 0 || r == rows)) {
            char bar[96];
            const int pct = static_cast<int>(100.0 * static_cast<double>(r) / static_cast<double>(rows));
            std::snprintf(bar, sizeof bar, "\rreplay [%-40s] %3d%% %zu rows", std::string(static_cast<size_t>(pct * 40 / 100), '#').c_str(), pct, r);
            err << bar << (r == rows ? "\n" : "") << std::flush;
        }
    }
    sink->write(text.data(), static_cast<std::streamsize>(text.size()));
    sink->flush();
    if (bad > 0) {
        err << "zenqauv replay: " << bad << " of " << rows << " rows could not be read\n";
        return kBadInput;
    }
    return kOk;
}

}  // namespace zqcli
