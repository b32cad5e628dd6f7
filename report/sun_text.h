// sun_text.h - the Sun's place at one instant, as `zenqauv sun` prints it:
// aligned text for people, or JSON.
#ifndef ZENQAUV_REPORT_SUN_TEXT_H
#define ZENQAUV_REPORT_SUN_TEXT_H

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "analysis/sun_place.h"

namespace zenqauv::report {

struct SunAtInstant {
    double jdUT;                // the instant, UT
    bool haveZone;              // a zone was given: the local time is shown too
    double zoneOffsetHours;     // the zone's offset at the instant
    double deltaT;              // seconds (0 on the library's own road)
    std::string deltaTSource;   // where delta-T comes from
    analysis::SunPlace place;
};

nlohmann::ordered_json sunJson(const SunAtInstant &s);
void writeSunText(const SunAtInstant &s, std::ostream &out);

}  // namespace zenqauv::report

#endif
