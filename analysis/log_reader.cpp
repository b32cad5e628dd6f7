// log_reader.cpp - a measurement log read as it goes, one row at a time.
//
// Given: a stream of CSV text whose first record names the columns.
// Returned: rows with the measurement's arguments, the run key, the
// reference value, the instant in UT and the physical line of the record;
// a per-row error or a fatal fault that names its line.
//
// The stream is read one physical line at a time and each line is handed to
// libcsv in strict mode, so every record is known by the line it starts on
// (blank lines and newlines inside quotes count as lines; a line ends at LF,
// CR LF or a bare CR) and memory stays bounded by the record limit: no line
// is held past it, however long it runs. A record that cannot be split into the
// header's columns is returned as a row with an error and no fields, so no
// value can slide into its neighbour's column.
#include <csv.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <istream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "analysis/field_log.h"
#include "analysis/read_ahead.h"
#include "analysis/civil_time.h"
#include "analysis/number.h"
#include "analysis/row_builder.h"

namespace zenqauv::analysis {

const char *const kInputColumnNames[kInputColumns] = {
    "uvCount", "hrCount", "gestureCount", "year", "month", "day", "hour", "minute", "second",
    "temperature", "latitude", "longitude", "zoneOffset", "zoneAdjust", "normalizeIndex"};
const char *const kRunColumnName = "run";
const char *const kSourceColumnName = "source";

std::string referenceColumnFault(const std::string &name) {
    bool fed = name == kRunColumnName || name == kSourceColumnName;
    for (const char *c : kInputColumnNames) fed = fed || name == c;
    if (!fed) return "";
    return echo(name) + " is a column the replay reads as an input; the reference is the radiometer's own column";
}

std::string RunKey::where() const { return source.empty() ? log : source; }

namespace {

// The most physical lines one record may span (a quoted field with line
// breaks in it); a real log's records span one.
constexpr size_t kMaxRecordLines = 4096;

bool blank(const std::string &s) {
    for (char c : s) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    }
    return true;
}

}  // namespace

double utSecondsOf(const Row &row) {
    return static_cast<double>(daysFromCivil(row.year, row.month, row.day)) * 86400.0 +
           static_cast<double>(row.hour) * 3600.0 + static_cast<double>(row.minute) * 60.0 +
           static_cast<double>(row.second) -
           (static_cast<double>(row.zoneAdjust) + row.zoneOffset) * 3600.0;
}

struct LogReader::Impl {
    std::istream &in;
    ReaderOptions options;
    RowBuilder builder{options.referenceColumn};
    csv_parser parser{};
    bool parserLive = false;

    std::vector<std::string> header;
    std::vector<std::string> fields;   // fields of the record being split
    std::vector<std::string> current;  // fields of the row last returned
    std::string fatal;
    size_t rows = 0;

    using Line = std::pair<size_t, std::string>;  // a physical line and its number
    size_t lineNo = 0;       // physical lines read from the stream so far
    size_t curLine = 0;      // number of the line being split
    size_t recordStart = 0;  // line where the record being split starts (0: none)
    size_t recordBytes = 0;
    // The lines after the first of the record being split: when the record
    // turns out broken (a quote opened and never closed, a stray quote, a NUL
    // byte, too long), they are split again as records of their own, so that
    // one bad quote costs one row, not every row after it.
    std::vector<Line> continuation;
    std::deque<Line> again;  // lines to split again before reading on
    // Records split but not yet returned (a bare carriage return can end
    // more than one record on a physical line).
    struct Done {
        size_t line;
        std::vector<std::string> fields;
        std::vector<Line> continuation;
    };
    std::deque<Done> done;
    size_t doneLine = 0;
    std::vector<Line> doneContinuation;
    bool streamEnded = false;

    int index[kInputColumns];
    int runColumn = -1, sourceColumn = -1, referenceColumn = -1;
    std::string line;
    RunKey lastKey;  // a row that cannot be split stays in the run before it

    Impl(std::istream &s, ReaderOptions o) : in(s), options(std::move(o)) {
        lastKey.log = options.log;
        startParser();
    }
    ~Impl() {
        if (parserLive) csv_free(&parser);
    }

    void startParser() {
        if (parserLive) csv_free(&parser);
        csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
        parserLive = true;
        fields.clear();
        recordStart = 0;
        recordBytes = 0;
        continuation.clear();
    }

    static void onField(void *s, size_t n, void *data) {
        Impl *self = static_cast<Impl *>(data);
        if (self->recordStart == 0) self->recordStart = self->curLine;
        self->fields.emplace_back(static_cast<const char *>(s), n);
    }
    static void onRecord(int, void *data) {
        Impl *self = static_cast<Impl *>(data);
        self->done.push_back({self->recordStart != 0 ? self->recordStart : self->curLine,
                              std::move(self->fields), std::move(self->continuation)});
        self->fields.clear();
        self->continuation.clear();
        self->recordStart = 0;
        self->recordBytes = 0;
    }

    enum class Got { Record, Broken, End, Fatal };
    std::string brokenWhy;

    Got take() {
        doneLine = done.front().line;
        fields = std::move(done.front().fields);
        doneContinuation = std::move(done.front().continuation);
        done.pop_front();
        return Got::Record;
    }

    // Puts lines back to be split again, ahead of anything still waiting.
    void splitAgain(std::vector<Line> lines) {
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) again.push_front(std::move(*it));
    }

    // The record being split is broken: it is reported at its first line
    // and the lines after that one are split again.
    Got broken(const std::string &why, std::vector<Line> extra = {}) {
        doneLine = recordStart ? recordStart : curLine;
        brokenWhy = why;
        std::vector<Line> rest = std::move(continuation);
        for (Line &l : extra) rest.push_back(std::move(l));
        startParser();
        splitAgain(std::move(rest));
        return Got::Broken;
    }

    // The next physical line, from those to split again first.
    bool nextLine() {
        if (!again.empty()) {
            curLine = again.front().first;
            line = std::move(again.front().second);
            again.pop_front();
            return true;
        }
        if (streamEnded || !readLine()) {
            streamEnded = true;
            return false;
        }
        curLine = ++lineNo;
        return true;
    }

    // Bytes taken from the stream and not yet split into lines.
    std::vector<char> buffer = std::vector<char>(1 << 16);
    size_t bufferAt = 0, bufferEnd = 0;
    bool skipRest = false;  // the rest of an over-long line is still to be read past

    // A read that failed (a directory given as the log, an I/O error): the
    // log ends there, and not as if it had ended.
    std::string readError;

    bool refill() {
        std::streambuf *sb = in.rdbuf();
        bufferAt = bufferEnd = 0;
        try {
            errno = 0;
            if (sb == nullptr || sb->sgetc() == std::char_traits<char>::eof()) return false;
            // What the stream holds now, so that a pipe is never waited on for more.
            std::streamsize n = sb->in_avail();
            if (n < 1) n = 1;
            if (n > static_cast<std::streamsize>(buffer.size())) n = static_cast<std::streamsize>(buffer.size());
            bufferEnd = static_cast<size_t>(sb->sgetn(buffer.data(), n));
        } catch (const std::exception &) {
            // (libstdc++'s file buffer throws when read() fails.)
            readError = readFailure(errno);
            return false;
        }
        return bufferEnd > 0;
    }

    static std::string readFailure(int e) {
        if (e == EISDIR) return "it is a directory, not a log";
        return std::string("cannot read the log: ") + (e != 0 ? std::strerror(e) : "a read error");
    }

    // The next physical line into `line`, with its end: LF, CR LF or a bare
    // CR (old Mac files, some loggers), so each record has its own line
    // number; the last line may have none. At most maxRecordBytes + 1 bytes
    // of a line are kept: a longer one is too long anyway, and what follows
    // is read past, a piece at a time, only when the next line is wanted
    // (a log of /dev/zero or one endless line is refused after about the
    // limit, never held whole). false at the end of the stream.
    bool readLine() {
        line.clear();
        const size_t keep = options.maxRecordBytes + 1;
        const auto take = [&](size_t n) {
            if (line.size() < keep) line.append(buffer.data() + bufferAt, std::min(n, keep - line.size()));
            bufferAt += n;
        };
        bool any = false, skipping = skipRest;
        skipRest = false;
        for (;;) {
            if (bufferAt == bufferEnd && !refill()) return any && !skipping;
            const char *p = buffer.data() + bufferAt;
            const size_t n = bufferEnd - bufferAt;
            size_t i = 0;
            while (i < n && p[i] != '\n' && p[i] != '\r') ++i;
            if (skipping) {
                bufferAt += i;
                if (i == n) continue;
                skipping = false;
                // The end of the over-long line: read past it too.
                const bool cr = buffer[bufferAt] == '\r';
                ++bufferAt;
                if (cr && (bufferAt < bufferEnd || refill()) && buffer[bufferAt] == '\n') ++bufferAt;
                continue;
            }
            any = true;
            if (i == n) {
                take(n);
                if (line.size() >= keep) {
                    skipRest = true;
                    return true;
                }
                continue;
            }
            const bool cr = p[i] == '\r';
            take(i + 1);
            if (cr && (bufferAt < bufferEnd || refill()) && buffer[bufferAt] == '\n') take(1);
            return true;
        }
    }

    // Whether a line read holds its end (the last line of a file may not).
    static bool ended(const std::string &l) { return !l.empty() && (l.back() == '\n' || l.back() == '\r'); }

    static bool startsWithBom(const std::string &l) {
        return l.size() >= 3 && static_cast<unsigned char>(l[0]) == 0xEF &&
               static_cast<unsigned char>(l[1]) == 0xBB && static_cast<unsigned char>(l[2]) == 0xBF;
    }

    // Splits the next record into `fields`; doneLine is its line.
    Got nextRecord() {
        for (;;) {
            if (!done.empty()) return take();
            if (!nextLine()) {
                if (!readError.empty()) {
                    fatal = "line " + std::to_string(lineNo + 1) + ": " + readError;
                    return Got::Fatal;
                }
                if (recordStart == 0 && fields.empty()) return Got::End;
                if (csv_fini(&parser, onField, onRecord, this) != 0) {
                    return broken("a quote opened here and never closed");
                }
                if (!done.empty()) return take();
                return Got::End;
            }
            const bool between = recordStart == 0 && fields.empty();
            // Spreadsheets saving "CSV UTF-8" put a byte-order mark first: it
            // says nothing about the data and is read past. A second one, or
            // one anywhere else, is text that no header or number can hold.
            if (curLine == 1 && startsWithBom(line)) {
                line.erase(0, 3);
                if (startsWithBom(line)) {
                    fatal = "line 1: the log starts with two UTF-8 byte-order marks; save it with one or none";
                    return Got::Fatal;
                }
            }
            if (std::memchr(line.data(), '\0', line.size()) != nullptr) {
                if (between) {
                    doneLine = curLine;
                    brokenWhy = "a NUL byte";
                    return Got::Broken;
                }
                // The NUL line is split again too, and reported on its own.
                return broken("a NUL byte in a quoted field", {Line(curLine, line)});
            }
            if (between && blank(line)) continue;
            const bool continues = recordStart != 0;
            if (recordStart == 0) recordStart = curLine;
            const bool hasEnd = ended(line);
            recordBytes += line.size() + (hasEnd ? 0 : 1);
            if (recordBytes > options.maxRecordBytes) {
                return broken("more than " + std::to_string(options.maxRecordBytes) +
                                  " bytes (a quote left open?)",
                              continues ? std::vector<Line>{Line(curLine, line)} : std::vector<Line>{});
            }
            // Each line kept to be split again costs its bookkeeping beside
            // its bytes: a quote left open over a million empty lines would
            // hold far more than the byte limit.
            if (continues && continuation.size() >= kMaxRecordLines) {
                return broken("more than " + std::to_string(kMaxRecordLines) + " lines (a quote left open?)",
                              {Line(curLine, line)});
            }
            if (continues) continuation.emplace_back(curLine, line);
            if (!hasEnd) line.push_back('\n');
            const size_t used = csv_parse(&parser, line.data(), line.size(), onField, onRecord, this);
            if (used != line.size()) {
                // Records completed earlier on this line are dropped with it.
                done.clear();
                return broken("a stray quote");
            }
        }
    }

    void readHeader() {
        const Got g = nextRecord();
        if (g == Got::Fatal) return;
        if (g == Got::End) {
            fatal = "line 1: no header line";
            return;
        }
        if (g == Got::Broken) {
            fatal = "line " + std::to_string(doneLine) + ": the header has " + brokenWhy;
            return;
        }
        const size_t at = doneLine;
        header = std::move(fields);
        fields.clear();
        for (int &i : index) i = -1;
        for (size_t i = 0; i < header.size(); ++i) {
            for (size_t j = 0; j < i; ++j) {
                if (header[i] == header[j]) {
                    fatal = "line " + std::to_string(at) + ": column " + echo(header[i]) +
                            " appears twice (columns " + std::to_string(j + 1) + " and " +
                            std::to_string(i + 1) + ")";
                    header.clear();
                    return;
                }
            }
            for (int c = 0; c < kInputColumns; ++c) {
                if (header[i] == kInputColumnNames[c]) index[c] = static_cast<int>(i);
            }
            if (header[i] == kRunColumnName) runColumn = static_cast<int>(i);
            if (header[i] == kSourceColumnName) sourceColumn = static_cast<int>(i);
            if (!options.referenceColumn.empty() && header[i] == options.referenceColumn) {
                referenceColumn = static_cast<int>(i);
            }
        }
        std::string missing;
        for (int c = 0; c < kInputColumns; ++c) {
            if (index[c] < 0) missing += std::string(missing.empty() ? "" : ", ") + kInputColumnNames[c];
        }
        if (!options.referenceColumn.empty() && referenceColumn < 0) {
            missing += (missing.empty() ? "" : ", ") + echo(options.referenceColumn) + " (the reference)";
        }
        if (!missing.empty()) {
            fatal = "line " + std::to_string(at) + ": the header lacks the column" +
                    (missing.find(',') != std::string::npos ? "s " : " ") + missing;
            header.clear();
        }
    }

    void fill(Row &row) {
        builder.clear();
        for (int c = 0; c < kInputColumns; ++c) builder.text(c, current[static_cast<size_t>(index[c])]);
        if (referenceColumn >= 0) builder.referenceText(current[static_cast<size_t>(referenceColumn)]);
        builder.finish(row);
    }
};

LogReader::LogReader(std::istream &in, ReaderOptions options)
    : impl_(new Impl(in, std::move(options))) {
    impl_->readHeader();
}

LogReader::~LogReader() = default;

const std::vector<std::string> &LogReader::header() const { return impl_->header; }
const std::vector<std::string> &LogReader::fields() const { return impl_->current; }
const std::string &LogReader::fatal() const { return impl_->fatal; }
size_t LogReader::rows() const { return impl_->rows; }

bool LogReader::next(Row &row) {
    Impl &m = *impl_;
    if (!m.fatal.empty() || m.header.empty()) return false;
    const Impl::Got g = m.nextRecord();
    if (g == Impl::Got::End || g == Impl::Got::Fatal) return false;
    row = Row{};
    row.line = m.doneLine;
    m.current.clear();
    ++m.rows;
    row.key = m.lastKey;
    if (g == Impl::Got::Broken) {
        row.error = "the record has " + m.brokenWhy;
        return true;
    }
    if (m.fields.size() != m.header.size()) {
        row.error = "the record has " + std::to_string(m.fields.size()) + " field" +
                    (m.fields.size() == 1 ? "" : "s") + ", the header " +
                    std::to_string(m.header.size());
        if (!m.doneContinuation.empty()) {
            // Quotes that joined lines into a record of the wrong shape: the
            // joined lines are split again as records of their own.
            row.error += " (a quote joins lines " + std::to_string(row.line) + " to " +
                         std::to_string(m.doneContinuation.back().first) + ")";
            m.splitAgain(std::move(m.doneContinuation));
        }
        m.fields.clear();
        return true;
    }
    m.current.swap(m.fields);
    m.fields.clear();
    if (m.runColumn >= 0) row.key.run = m.current[static_cast<size_t>(m.runColumn)];
    if (m.sourceColumn >= 0) row.key.source = m.current[static_cast<size_t>(m.sourceColumn)];
    m.lastKey = row.key;
    m.fill(row);
    return true;
}

bool readLog(std::istream &in, const ReaderOptions &options, const std::function<void(const Row &)> &each,
             std::string &fatal) {
    LogReader reader(in, options);
    {
        // Parsed on a thread of its own while `each` takes the rows before.
        ReadAhead ahead(reader);
        while (std::unique_ptr<RowBatch> batch = ahead.take()) {
            for (size_t i = 0; i < batch->size; ++i) each(batch->rows[i]);
            ahead.give(std::move(batch));
        }
    }
    fatal = reader.fatal();
    return fatal.empty();
}

bool readLog(std::istream &in, const ReaderOptions &options, std::vector<Row> &rows,
             std::string &fatal) {
    return readLog(in, options, [&rows](const Row &row) { rows.push_back(row); }, fatal);
}

std::string logName(const std::string &path) { return path == "-" ? "standard input" : path; }

bool readLogFile(const std::string &path, const ReaderOptions &options,
                 const std::function<void(const Row &)> &each, std::string &fatal) {
    ReaderOptions named = options;
    if (named.log.empty()) named.log = logName(path);
    if (path == "-") return readLog(std::cin, named, each, fatal);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fatal = "cannot open '" + path + "'";
        return false;
    }
    return readLog(in, named, each, fatal);
}

bool readLogFile(const std::string &path, const ReaderOptions &options, std::vector<Row> &rows,
                 std::string &fatal) {
    return readLogFile(path, options, [&rows](const Row &row) { rows.push_back(row); }, fatal);
}

}  // namespace zenqauv::analysis
