// rows.h - the rows `zenqauv replay` writes: each log row as it was read,
// followed by its result record and, when scored, the reference and the
// difference, as CSV or as JSON Lines.
//
// Several logs replayed into one output get a leading `source` column naming
// each row's log (unless the logs carry a `source` column of their own,
// which is then kept and not doubled). A log that is itself a replay's
// output gives its result columns afresh: the old ones are left out, so a
// replay of a replay has the layout of the first.
#ifndef ZENQAUV_REPORT_ROWS_H
#define ZENQAUV_REPORT_ROWS_H

#include <string>
#include <vector>

#include "analysis/field_log.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv::report {

enum class RowFormat { Csv, JsonLines };

class RowWriter {
public:
    // `header`: the log's columns; `severalLogs`: rows of more than one log;
    // `scoring`: a reference column is scored.
    RowWriter(RowFormat format, const std::vector<std::string> &header, bool severalLogs,
              bool scoring);
    // The first line of the output (CSV's header; nothing for JSON Lines).
    std::string head() const;
    // One row appended to `out`: the log's fields as read (`fields` empty
    // when the record could not be split), the result when computed, and
    // `error` ("" for none: a row that could not be read has one).
    void add(const analysis::Row &row, const std::vector<std::string> &fields, bool computed,
             const UVAlgResult &result, const std::string &error, std::string &out) const;

private:
    RowFormat format_;
    std::vector<std::string> header_;
    std::vector<char> kept_;  // the log's columns written again
    bool sourceColumn_;       // a leading source column is added
    bool scoring_;
    int runColumn_ = -1, sourceColumnOfLog_ = -1;
};

}  // namespace zenqauv::report

#endif
