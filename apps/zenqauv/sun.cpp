// sun.cpp - `zenqauv sun`: the Sun's place at an observer and an instant.
//
// Given: latitude, longitude, a local time (or now) and optionally delta-T.
// Returned: the refracted and geometric place, in text or JSON with the
// record's field names. Without --delta-t the place is the library's own
// road, the same as a measurement's; with it the Sun's place is taken at TT
// and the Earth's rotation at UT, which is what an almanac gives.
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>

#include "analysis/number.h"
#include "analysis/civil_time.h"
#include "analysis/zone.h"
#include "analysis/limits.h"
#include "analysis/delta_t.h"
#include "analysis/sun_place.h"
#include "apps/zenqauv/commands.h"
#include "report/sun_text.h"

using namespace zenqauv::analysis;
using zenqauv::report::SunAtInstant;
using zenqauv::report::sunJson;
using zenqauv::report::writeSunText;

namespace zenqauv::cli {

int sun(const SunArguments &o, std::ostream &out, std::ostream &err) {
    LocalTime t{};
    std::string why;
    Zone zone;
    if (!o.zone.empty() && !Zone::parse(o.zone, zone, why)) {
        err << "zenqauv sun: --zone: " << why << "\n";
        return kBadInput;
    }
    if (o.zone.empty() ? !parseLocalTime(o.time, t, why) : !parseZonedTime(o.time, zone, t, why)) {
        err << "zenqauv sun: --time: " << why << "\n";
        return kBadInput;
    }
    const double jdUT = utJulianDate(t);
    double deltaT = 0.0;
    std::string source = kDeltaTNone;
    if (o.deltaT == "auto") {
        deltaT = deltaTSeconds(jdUT);
        source = kDeltaTModel;
    } else if (!o.deltaT.empty()) {
        if (!readReal(o.deltaT, -kDeltaTLimit, kDeltaTLimit, deltaT, why)) {
            err << "zenqauv sun: --delta-t: " << why << " seconds, or auto\n";
            return kBadInput;
        }
        source = "given";
    }
    if (!covered(jdUT, why)) {
        err << "zenqauv sun: --time: " << why << "\n";
        return kBadInput;
    }
    if (!covered(jdUT + deltaT / 86400.0, why)) {
        // The UT instant is inside; TT = UT + delta-T is where the Sun is taken.
        err << "zenqauv sun: --time: the UT instant is inside the Sun series' range, but TT = UT + delta-T ("
            << number(deltaT) << " s) leaves it (" << kCoveredSpan << ")\n";
        return kBadInput;
    }

    SunPlace p{};
    if (o.deltaT.empty()) {
        p = sunPlaceCivil(o.latitude, o.longitude, t.year, t.month, t.day, hourOfDay(t), t.offsetHours);
    } else {
        p = sunPlaceTT(o.latitude, o.longitude, jdUT, deltaT);
    }
    const SunAtInstant at{jdUT, !o.zone.empty(), o.zone.empty() ? 0.0 : zone.offsetAt(jdUT), deltaT, source, p};
    if (o.json) {
        out << sunJson(at).dump(2) << "\n";
    } else {
        writeSunText(at, out);
    }
    return kOk;
}

}  // namespace zenqauv::cli
