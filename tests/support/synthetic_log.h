// synthetic_log.h - a field log made by the engine itself, for the tests and
// benchmarks of replay, scoring and calibration: three runs (days) at one
// place, a row every 7 minutes around the clock (so some rows are at night),
// companion channels whose ratio crosses the threshold and the cap, and a
// reference column the engine wrote with known tunings.
#ifndef ZENQAUV_TESTS_SYNTHETIC_LOG_H
#define ZENQAUV_TESTS_SYNTHETIC_LOG_H

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/field_log.h"
#include "analysis/number.h"
#include "analysis/replay.h"
#include "analysis/tunings.h"

namespace synthetic {

struct Shape {
    int month = 6;               // of the first run
    bool monthPerRun = false;    // each run a month later than the one before
    int firstDay = 10, days = 15;  // the day of row k is firstDay + k % days
    bool seconds = false;        // row k at second k % 60 (otherwise 0)
};

inline std::vector<zenqauv::analysis::Row> rows(size_t n, const Shape &shape = {}) {
    std::vector<zenqauv::analysis::Row> out(n);
    for (size_t i = 0; i < n; ++i) {
        zenqauv::analysis::Row &r = out[i];
        const int k = static_cast<int>(i), minute = (k * 7) % 1440;
        const int run = k * 3 / static_cast<int>(n);
        r.key.run = "day" + std::to_string(run);
        r.uvCount = 1200 + (k * 131) % 1800;
        r.hrCount = 700000 + (k * 7919) % 200000;
        r.gestureCount = 1000 + (k * 104729) % 11000;
        r.year = 2024;
        r.month = shape.month + (shape.monthPerRun ? run : 0);
        r.day = shape.firstDay + k % shape.days;
        r.hour = minute / 60;
        r.minute = minute % 60;
        r.second = shape.seconds ? k % 60 : 0;
        r.temperature = 20 + k % 15;
        r.latitude = 45.0;
        r.longitude = 7.0;
        r.zoneOffset = 2.0;
        r.line = i + 2;
        r.utSeconds = zenqauv::analysis::utSecondsOf(r);
    }
    return out;
}

inline zenqauv::analysis::Tunings tunings(std::initializer_list<std::string> assignments) {
    zenqauv::analysis::Tunings t;
    std::string why;
    for (const std::string &a : assignments) {
        zenqauv::analysis::setTuning(t, a, zenqauv::analysis::TuningSource::Option, why);
    }
    return t;
}

// Each row's reference: the engine's index with these tunings.
inline void referenceFrom(std::vector<zenqauv::analysis::Row> &rows,
                          const zenqauv::analysis::Tunings &t) {
    std::vector<UVAlgResult> results;
    std::vector<bool> computed;
    zenqauv::analysis::runRows(rows, t, results, computed);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].hasReference = true;
        rows[i].reference = results[i].uvIndex;
    }
}

// The rows as a log with run and reference columns first ("run,ref,...");
// with blankEvery5 every fifth reference cell is left blank.
inline std::string csv(const std::vector<zenqauv::analysis::Row> &rows, bool blankEvery5 = false) {
    std::ostringstream log;
    log << "run,ref";
    for (const char *c : zenqauv::analysis::kInputColumnNames) log << "," << c;
    log << "\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        const zenqauv::analysis::Row &r = rows[i];
        log << r.key.run << ",";
        if (r.hasReference && !(blankEvery5 && i % 5 == 0)) log << zenqauv::analysis::number(r.reference);
        log << "," << r.uvCount << "," << r.hrCount << "," << r.gestureCount << "," << r.year << ","
            << r.month << "," << r.day << "," << r.hour << "," << r.minute << "," << r.second << ","
            << zenqauv::analysis::number(r.temperature) << "," << zenqauv::analysis::number(r.latitude)
            << "," << zenqauv::analysis::number(r.longitude) << ","
            << zenqauv::analysis::number(r.zoneOffset) << "," << r.zoneAdjust << ","
            << r.normalizeIndex << "\n";
    }
    return log.str();
}

}  // namespace synthetic

#endif
