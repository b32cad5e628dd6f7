// day_chart.h - the chart of `zenqauv day`, drawn with cairo.
#ifndef ZENQAUV_REPORT_DAY_CHART_H
#define ZENQAUV_REPORT_DAY_CHART_H

#include <string>
#include <vector>

#include "analysis/day_events.h"
#include "analysis/zone.h"

namespace zenqauv::report {

using analysis::DayPoint;

// One event marked on the chart: hours from the day's start, and its label
// ("sunset 23:56", the local clock time).
struct DayMark {
    double hour;
    std::string label;
};

// Hours from the day's start of sunrise, solar noon and sunset (the first of
// each; NaN when there is none), used when `events` is empty; otherwise every
// event in `events` is marked, the labels set in rows so that none overlaps
// another. dayHours is the length of the day (23 or 25 when the clocks
// change).
struct DayMarks {
    double sunrise, noon, sunset;
    std::vector<DayMark> events;
    double dayHours = 24.0;
};

// The marks of a local day: its first sunrise, noon and last sunset, and
// every sunrise and sunset and noon labelled with the clock time to the
// nearest minute.
DayMarks dayMarks(const analysis::LocalDay &day, const analysis::Zone &zone);

// The kinds of chart file the command draws, told by the name's ending:
// FILE.png or FILE.svg; None for any other name.
enum class ChartFormat { None, Png, Svg };
ChartFormat chartFormat(const std::string &file);

// Draws the chart for `file` (.png or .svg: the format, and the name in
// messages) into `bytes`, the whole file; false with a reason on failure.
// The caller writes the bytes (through report::Output).
bool drawDay(const std::vector<DayPoint> &points, const DayMarks &marks, const std::string &title,
             const std::string &file, std::string &bytes, std::string &why);

}  // namespace zenqauv::report

#endif
