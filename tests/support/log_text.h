// log_text.h - a field log given as text, read the way the command reads a
// file: each row with the number of fields it was split into, and the
// reader's fatal error.
#ifndef ZENQAUV_TESTS_LOG_TEXT_H
#define ZENQAUV_TESTS_LOG_TEXT_H

#include <sstream>
#include <string>
#include <vector>

#include "analysis/field_log.h"

namespace zqtest {

inline const std::string kHeader =
    "uvCount,hrCount,gestureCount,year,month,day,hour,minute,second,temperature,latitude,"
    "longitude,zoneOffset,zoneAdjust,normalizeIndex";
inline const std::string kGood = "2000,800000,5000,2024,6,15,13,30,45,25,45,7,2,0,0";

struct Read {
    std::vector<zenqauv::analysis::Row> rows;
    std::vector<size_t> fieldCounts;
    std::string fatal;
};

inline Read readText(const std::string &text, const std::string &reference = "") {
    std::istringstream in(text);
    zenqauv::analysis::ReaderOptions o;
    o.referenceColumn = reference;
    zenqauv::analysis::LogReader reader(in, o);
    Read r;
    zenqauv::analysis::Row row;
    while (reader.next(row)) {
        r.rows.push_back(row);
        r.fieldCounts.push_back(reader.fields().size());
    }
    r.fatal = reader.fatal();
    return r;
}

}  // namespace zqtest

#endif
