// day_text.h - a local day of `zenqauv day` as text for people, as CSV (the
// day's samples, the almanac's rows) and the samples as JSON.
#ifndef ZENQAUV_REPORT_DAY_TEXT_H
#define ZENQAUV_REPORT_DAY_TEXT_H

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/day_events.h"
#include "analysis/zone.h"
#include "report/day_json.h"

namespace zenqauv::report {

// "51.5074 N, 0.1278 W".
std::string placeText(double latitude, double longitude);

// The zone as the day's heading names it: "UT", "UT+02:00" or the region.
std::string zoneText(const analysis::Zone &zone, double jdStart);

// Words for a missing event: above or below which elevation, and when.
std::string reasonWords(const EventRow &r);

// The almanac's CSV: a row per day, each event's times (several in one
// cell, separated by spaces; empty when none).
void writeAlmanacCsvHeader(std::ostream &out);
void writeAlmanacCsvRow(const analysis::LocalDay &day, const analysis::Zone &zone, int decimals,
                        std::ostream &out);

// The day's events for people: a heading, a line per event, the highest
// elevation, the peak clear-sky index and the daylight, then a blank line.
void writeDayText(const analysis::LocalDay &day, const analysis::Zone &zone, double latitude,
                  double longitude, int decimals, std::ostream &out);

// The day's samples as CSV (with its header line) and as a JSON array.
void writeDayPointsCsv(const std::vector<analysis::DayPoint> &points, const analysis::Zone &zone,
                       int decimals, std::ostream &out);
nlohmann::ordered_json dayPointsJson(const std::vector<analysis::DayPoint> &points,
                                     const analysis::Zone &zone, int decimals);

// The day chart's title: the date, the place, the zone and the ozone.
std::string dayChartTitle(const analysis::LocalDay &day, const analysis::Zone &zone, double latitude,
                          double longitude);

}  // namespace zenqauv::report

#endif
