// sun.cpp - `zenqauv sun`: the Sun's place at an observer and an instant.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli.h"
#include "zenqauv/zenqauv.h"

namespace zqcli {

// Parses the time option once, then calls the solar position routine twice with the same observer
// and instant, first with the refraction flag on and then off, so the two sets of angles differ
// only by that flag. Results go to out as JSON or as a fixed-width table. A time that does not
// parse puts one line on err and returns kBadInput before any position is computed.
int sun(const SunOptions &o, std::ostream &out, std::ostream &err) {
    LocalTime t{};
    std::string why;
    if (!parseLocalTime(o.time, t, why)) {
        err << "zenqauv sun: --time: " << why << "\n";
        return kBadInput;
    }
    // Still local time, as decimal hours: 13:30:45 gives 13 + (30 + 45/60)/60 = 13.5125. The
    // offset travels separately in t.offsetHours.
    const double hour = static_cast<double>(t.hour) +
                        (static_cast<double>(t.minute) + static_cast<double>(t.second) / 60.0) / 60.0;
    struct Place {
        double elev, az, dist, ra, dec;
    } refracted{}, geometric{};
    // Every input is passed by address, so the flags have to be variables.
    const int32_t on = 1, off = 0;
    sunpos_(&o.latitude, &o.longitude, &t.year, &t.month, &t.day, &hour, &t.offsetHours, &on,
            &refracted.elev, &refracted.az, &refracted.dist, &refracted.ra, &refracted.dec);
    sunpos_(&o.latitude, &o.longitude, &t.year, &t.month, &t.day, &hour, &t.offsetHours, &off,
            &geometric.elev, &geometric.az, &geometric.dist, &geometric.ra, &geometric.dec);

    if (o.json) {
        nlohmann::ordered_json j;
        j["elevation"] = refracted.elev;
        j["geometricElevation"] = geometric.elev;
        // Azimuth and distance are reported once, from the refracted call.
        j["azimuth"] = refracted.az;
        j["distance"] = refracted.dist;
        j["rightAscension"] = refracted.ra;
        j["declination"] = refracted.dec;
        j["geometricRightAscension"] = geometric.ra;
        j["geometricDeclination"] = geometric.dec;
        out << j.dump(2) << "\n";
        return kOk;
    }
    char buf[512];
    // The buffer size bounds the write; longer text would be cut at 511 characters.
    std::snprintf(buf, sizeof buf,
                  "elevation (refracted)     %12.6f deg\n"
                  "elevation (geometric)     %12.6f deg\n"
                  "azimuth                   %12.6f deg from north through east\n"
                  "distance                  %12.9f AU\n"
                  "right ascension           %12.8f h   (topocentric, true equinox of date, refracted)\n"
                  "declination               %12.7f deg\n"
                  "right ascension (geom.)   %12.8f h\n"
                  "declination (geom.)       %12.7f deg\n",
                  refracted.elev, geometric.elev, refracted.az, refracted.dist, refracted.ra,
                  refracted.dec, geometric.ra, geometric.dec);
    out << buf;
    return kOk;
}

}  // namespace zqcli
