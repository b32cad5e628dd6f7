// day_events.cpp - _core.day_events_json: the Sun's events of local days as
// `zenqauv day --json` gives them, for zenqauv.day_events and
// zenqauv.sun_rise_set_transit.
//
// Given: latitude and longitude (degrees, east positive), a zone as the
// command takes it (a tz name or an offset), local dates (year, month, day)
// and the Sun to search (mode 0: the library's road, 1: a given delta-T in
// seconds, 2: the model's delta-T, as in solar_position). Returned: one JSON
// object per date, the very object the command prints for the day (without
// its points), with times to the microsecond.
//
// The events are found by the analysis library's day search (findLocalDay)
// and written by the report's builder (dayJson): one implementation behind
// the command and the package. The search calls the library's place
// routines, which guard their process-wide caches with the library's lock;
// the list is found with the GIL released.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "zenqauv_engine.h"

#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/day_events.h"
#include "analysis/delta_t.h"
#include "analysis/zone.h"
#include "report/day_json.h"

namespace py = pybind11;
namespace za = zenqauv::analysis;

namespace zqpy {
namespace {

constexpr int kMicroseconds = 6;

std::vector<std::string> dayEventsJson(double latitude, double longitude, const std::string &zoneText,
                                       const std::vector<std::tuple<int32_t, int32_t, int32_t>> &dates,
                                       int mode, double deltaT) {
    za::Zone zone;
    std::string why;
    if (!za::Zone::parse(zoneText, zone, why)) throw py::value_error("zone: " + why);
    za::EventSun sun;
    switch (mode) {
        case 0: sun.road = za::EventRoad::Civil; break;
        case 1: sun.road = za::EventRoad::DeltaTGiven; break;
        case 2: sun.road = za::EventRoad::DeltaTModel; break;
        default: throw py::value_error("unknown delta-T mode");
    }
    if (!(deltaT >= -za::kDeltaTLimit && deltaT <= za::kDeltaTLimit)) {
        throw py::value_error("delta_t is outside -86400 to 86400 seconds");
    }
    sun.deltaT = deltaT;
    std::vector<std::string> out;
    out.reserve(dates.size());
    bool failed = false;
    {
        py::gil_scoped_release release;
        const zenqauv::LibrarySequence sequence;  // the days as one sequence of the library's
        for (const auto &[y, m, d] : dates) {
            za::LocalDay day;
            if (!za::findLocalDay(latitude, longitude, zone, y, m, d, sun, day, why)) {
                why = zenqauv::report::dateText(y, m, d) + ": " + why;
                failed = true;
                break;
            }
            out.push_back(
                zenqauv::report::dayJson(day, zone, latitude, longitude, sun, kMicroseconds).dump());
        }
    }
    if (failed) throw py::value_error(why);
    return out;
}

}  // namespace

void registerDayEvents(py::module_ &m) {
    m.def("day_events_json", &dayEventsJson, py::arg("latitude"), py::arg("longitude"), py::arg("zone"),
          py::arg("dates"), py::arg("mode"), py::arg("delta_t"),
          "The events of each local date as `zenqauv day --json` gives them; a list of JSON texts.");
}

}  // namespace zqpy
