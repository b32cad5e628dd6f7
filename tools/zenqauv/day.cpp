// day.cpp - `zenqauv day`: the Sun, the ozone and the UV conversion over a
// day, as CSV and optionally as a chart.
//
// Clear-sky UV index for comparison: Allaart, van Weele, Fortuin and Kelder
// (2004), "An empirical model to predict the UV-index based on solar zenith
// angles and total ozone", Meteorological Applications 11, 59-65:
// UVI = 12.5 mu0^2.42 (ozone / 300 DU)^-1.23, mu0 the cosine of the solar
// zenith angle.
#include <cmath>
#include <cstdio>
#include <ostream>
#include <vector>

#include "cli.h"
#include "plot.h"
#include "replay_core.h"
#include "uv/uv_internal.h"
#include "zenqauv/zenqauv.h"

namespace zqcli {

double clearSkyIndex(double elevationDeg, double ozoneDU) {
    if (!(elevationDeg > 0.0)) return 0.0;
    const double mu0 = std::cos((90.0 - elevationDeg) * 3.141592653589793 / 180.0);
    return 12.5 * std::pow(mu0, 2.42) * std::pow(ozoneDU / 300.0, -1.23);
}

int day(const DayOptions &o, std::ostream &out, std::ostream &err) {
    int32_t year, month, dayOfMonth;
    std::string why;
    double zone;
    Tunings tunings;
    if (!resolveTunings(o.tunings, tunings, why)) {
        err << "zenqauv day: " << why << "\n";
        return kBadInput;
    }
    if (!parseDate(o.date, year, month, dayOfMonth, why)) {
        err << "zenqauv day: --date: " << why << "\n";
        return kBadInput;
    }
    if (!parseOffset(o.zone, zone, why)) {
        err << "zenqauv day: --zone: " << why << "\n";
        return kBadInput;
    }
    if (!(o.stepMinutes >= 0.1 && o.stepMinutes <= 1440.0)) {
        err << "zenqauv day: --step: " << number(o.stepMinutes)
            << " is not a step from 0.1 to 1440 minutes\n";
        return kBadInput;
    }

    std::vector<DayPoint> points;
    const float ozone = zenqauv::climatologyOzone(o.latitude, month, dayOfMonth, nullptr, nullptr);
    out << "local_time_h,sun_elevation_deg,ozone_du,coefficient,clear_sky_uvi\n";
    const int steps = static_cast<int>(std::floor(1440.0 / o.stepMinutes + 1e-9));
    for (int i = 0; i <= steps; ++i) {
        const double hour = static_cast<double>(i) * o.stepMinutes / 60.0;
        const int32_t refracted = 1;
        double elev, az, dist, ra, dec;
        sunpos_(&o.latitude, &o.longitude, &year, &month, &dayOfMonth, &hour, &zone, &refracted,
                &elev, &az, &dist, &ra, &dec);
        const double coefficient =
            elev >= 0.0 ? static_cast<double>(
                              zenqauv::conversionCoefficient(ozone, zenqauv::zenithAngle(elev), nullptr))
                        : 0.0;
        const double uvi = clearSkyIndex(elev, static_cast<double>(ozone));
        points.push_back({hour, elev, static_cast<double>(ozone), coefficient, uvi});
        out << number(hour) << "," << number(elev) << "," << number(static_cast<double>(ozone))
            << "," << number(coefficient) << "," << number(uvi) << "\n";
    }

    if (!o.plot.empty()) {
        char title[200];
        std::snprintf(title, sizeof title, "%s at %.4f, %.4f (UT%s), ozone %.1f DU", o.date.c_str(),
                      o.latitude, o.longitude, o.zone.c_str(), static_cast<double>(ozone));
        if (!drawDay(points, title, o.plot, why)) {
            err << "zenqauv day: --plot: " << why << "\n";
            return kBadInput;
        }
    }
    return kOk;
}

}  // namespace zqcli
