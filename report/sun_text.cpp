// sun_text.cpp - the Sun's place at one instant as text and JSON. Instants
// to the millisecond; angles to about a milliarcsecond of their unit.
#include "report/sun_text.h"

#include <cstdio>

#include "analysis/civil_time.h"

namespace zenqauv::report {

// The keys come out in the order they are assigned here, because ordered_json keeps insertion
// order. Numbers go in as full doubles, without the rounding that writeSunText applies, so only
// the two time strings lose precision.
nlohmann::ordered_json sunJson(const SunAtInstant &s) {
    const analysis::SunPlace &p = s.place;
    nlohmann::ordered_json j;
    j["timeUT"] = analysis::isoTime(s.jdUT, 0.0, 3);
    // Without a zone the key is absent rather than null, so a reader has to test for it.
    if (s.haveZone) j["localTime"] = analysis::isoTime(s.jdUT, s.zoneOffsetHours, 3);
    j["julianDateUT"] = s.jdUT;
    j["deltaT"] = s.deltaT;
    j["deltaTSource"] = s.deltaTSource;
    j["sunElevation"] = p.elevation;
    j["sunGeometricElevation"] = p.geometricElevation;
    j["sunAzimuth"] = p.azimuth;
    j["sunDistance"] = p.distance;
    j["sunRightAscension"] = p.rightAscension;
    j["sunDeclination"] = p.declination;
    j["sunGeometricRightAscension"] = p.geometricRightAscension;
    j["sunGeometricDeclination"] = p.geometricDeclination;
    return j;
}

void writeSunText(const SunAtInstant &s, std::ostream &out) {
    const analysis::SunPlace &p = s.place;
    char buf[1024];
    // The decimals set the resolution: 1e-8 day is 0.864 ms, in step with the millisecond time;
    // 1e-8 h of right ascension is 0.00054 arcseconds and 1e-7 deg of declination 0.00036. The
    // arguments must follow the order of the conversions above them. The text has to fit buf,
    // since snprintf cuts off what does not.
    std::snprintf(buf, sizeof buf,
                  "timeUT                      %s\n"
                  "julianDateUT                %.8f\n"
                  "deltaT                      %.2f s   %s\n"
                  "sunElevation                %12.6f deg  refracted\n"
                  "sunGeometricElevation       %12.6f deg\n"
                  "sunAzimuth                  %12.6f deg  from north through east\n"
                  "sunDistance                 %12.9f AU\n"
                  "sunRightAscension           %12.8f h    topocentric, true equator and equinox "
                  "of date, refracted\n"
                  "sunDeclination              %12.7f deg  refracted\n"
                  "sunGeometricRightAscension  %12.8f h\n"
                  "sunGeometricDeclination     %12.7f deg\n",
                  analysis::isoTime(s.jdUT, 0.0, 3).c_str(), s.jdUT, s.deltaT, s.deltaTSource.c_str(),
                  p.elevation, p.geometricElevation, p.azimuth, p.distance, p.rightAscension, p.declination,
                  p.geometricRightAscension, p.geometricDeclination);
    // Written ahead of buf, so with a zone the local time is the first line, whereas in the JSON
    // it follows timeUT.
    if (s.haveZone) out << "localTime                   " << analysis::isoTime(s.jdUT, s.zoneOffsetHours, 3) << "\n";
    out << buf;
}

}  // namespace zenqauv::report
