// rows.cpp - replayed rows as CSV or JSON Lines.
//
// Numbers of the result are written by analysis::number (the shortest text
// that reads back to the same double); the log's own fields are copied as
// they were read, so nothing of the input changes on the way through.
#include "report/rows.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "analysis/number.h"
#include "analysis/record_fields.h"

namespace zenqauv::report {

using namespace analysis;

namespace {

const char *const kScoreColumns[] = {"referenceUvIndex", "uvIndexDifference", "referenceError"};
const char *const kErrorColumn = "error";

// A field as CSV writes it: quoted (quotes doubled) when it holds a comma,
// a quote or a line end.
void appendCsvField(std::string &out, const std::string &s) {
    if (s.find_first_of(",\"\n\r") == std::string::npos) {
        out += s;
        return;
    }
    out += '"';
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

std::string csvField(const std::string &s) {
    std::string q;
    appendCsvField(q, s);
    return q;
}

// A field of the log in JSON: a number where it reads as one, text
// otherwise. Names are text whatever they look like (run "007" is not run 7).
nlohmann::ordered_json jsonValue(const std::string &text, bool asText) {
    if (!asText) {
        int32_t k;
        double v;
        if (parseInt32(text, k)) return k;
        if (parseReal(text, v)) return v;
    }
    return utf8Escaped(text);
}

// Whether a column name is one the output adds.
bool resultColumn(const std::string &name, bool sourceAdded) {
    for (const Field &f : kFields) {
        if (name == f.name) return true;
    }
    for (const char *c : kScoreColumns) {
        if (name == c) return true;
    }
    return name == kErrorColumn || (sourceAdded && name == kSourceColumnName);
}

}  // namespace

RowWriter::RowWriter(RowFormat format, const std::vector<std::string> &header, bool severalLogs,
                     bool scoring)
    : format_(format), header_(header), scoring_(scoring) {
    bool logHasSource = false;
    for (const std::string &h : header) logHasSource = logHasSource || h == kSourceColumnName;
    sourceColumn_ = severalLogs && !logHasSource;
    kept_.resize(header.size());
    for (size_t i = 0; i < header.size(); ++i) {
        kept_[i] = !resultColumn(header[i], sourceColumn_);
        if (header[i] == kRunColumnName) runColumn_ = static_cast<int>(i);
        if (header[i] == kSourceColumnName) sourceColumnOfLog_ = static_cast<int>(i);
    }
}

std::string RowWriter::head() const {
    if (format_ != RowFormat::Csv) return "";
    std::string text;
    const char *sep = "";
    if (sourceColumn_) {
        text += kSourceColumnName;
        sep = ",";
    }
    for (size_t i = 0; i < header_.size(); ++i) {
        if (!kept_[i]) continue;
        text += sep + csvField(header_[i]);
        sep = ",";
    }
    for (const Field &f : kFields) text += sep + std::string(f.name), sep = ",";
    if (scoring_) {
        for (const char *c : kScoreColumns) text += std::string(",") + c;
    }
    return text + "," + kErrorColumn + "\n";
}

void RowWriter::add(const Row &row, const std::vector<std::string> &fields, bool computed,
                    const UVAlgResult &res, const std::string &error, std::string &out) const {
    const bool scored = computed && row.hasReference;
    if (format_ == RowFormat::Csv) {
        // A comma before every field but the first (the log has at least the
        // input columns, so there always is one).
        bool first = true;
        const auto next = [&out, &first] {
            if (!first) out += ',';
            first = false;
        };
        if (sourceColumn_) {
            next();
            out += csvField(row.key.log);
        }
        for (size_t i = 0; i < header_.size(); ++i) {
            if (!kept_[i]) continue;
            next();
            if (i < fields.size()) appendCsvField(out, fields[i]);
        }
        for (const Field &f : kFields) {
            next();
            if (computed) out += number(res.*f.member);
        }
        if (scoring_) {
            out += ',';
            if (row.hasReference) out += number(row.reference);
            out += ',';
            if (scored) out += number(res.uvIndex - row.reference);
            out += ',' + csvField(row.referenceError);
        }
        out += ',' + csvField(error) + '\n';
        return;
    }
    nlohmann::ordered_json j;
    if (sourceColumn_) j[kSourceColumnName] = utf8Escaped(row.key.log);
    for (size_t i = 0; i < header_.size() && i < fields.size(); ++i) {
        if (!kept_[i]) continue;
        const bool name = static_cast<int>(i) == runColumn_ || static_cast<int>(i) == sourceColumnOfLog_;
        j[utf8Escaped(header_[i])] = jsonValue(fields[i], name);
    }
    if (computed) {
        for (const Field &f : kFields) j[f.name] = res.*f.member;
    }
    if (scoring_ && row.hasReference) j["referenceUvIndex"] = row.reference;
    if (scored) j["uvIndexDifference"] = res.uvIndex - row.reference;
    if (scoring_ && !row.referenceError.empty()) j["referenceError"] = utf8Escaped(row.referenceError);
    if (!error.empty()) j[kErrorColumn] = utf8Escaped(error);
    out += j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}

}  // namespace zenqauv::report
