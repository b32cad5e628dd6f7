// events.cpp - the Sun's events over a local day.
//
// Given: the observer's latitude and longitude (degrees), a local date, its
// offset from UT (hours) and the total ozone (DU).
// Returned: rise and set (geometric centre at -0.8333 deg), civil, nautical
// and astronomical twilight (-6, -12, -18 deg), the upper transit (solar
// noon), the highest elevation and the peak clear-sky UV index, as UT Julian
// dates.
// Numerics: the geometric elevation is sampled every 5 minutes of the local
// day; a crossing between two samples is bisected 30 times (5 min / 2^30,
// about 0.3 microseconds). Two crossings of one elevation within 5 minutes
// (the Sun grazing it) are not seen; that happens only within a few
// hundredths of a degree of the Sun's extreme elevation. The transit is the
// zero of the local hour angle, wrapped to -180..180 degrees; the highest
// elevation is searched by golden sections within an hour of the transit.
//
// Clear-sky UV index for comparison: Allaart, van Weele, Fortuin and Kelder
// (2004), "An empirical model to predict the UV-index based on solar zenith
// angles and total ozone", Meteorological Applications 11, 59-65:
// UVI = 12.5 mu0^2.42 (ozone / 300 DU)^-1.23, mu0 the cosine of the solar
// zenith angle.
#include "analysis/day_events.h"

#include <cmath>
#include <vector>

#include "analysis/time.h"
#include "analysis/sun_place.h"

namespace zenqauv::analysis {

double clearSkyIndex(double elevationDeg, double ozoneDU) {
    if (!(elevationDeg > 0.0)) return 0.0;
    const double mu0 = std::cos((90.0 - elevationDeg) * 3.141592653589793 / 180.0);
    return 12.5 * std::pow(mu0, 2.42) * std::pow(ozoneDU / 300.0, -1.23);
}

namespace {

constexpr int kSteps = 288;  // 5-minute grid over the local day
constexpr double kStepHours = 24.0 / kSteps;

struct Day {
    double latitude, longitude, zone;
    int32_t year, month, day;

    SunPlace at(double hour) const {
        return sunPlaceCivil(latitude, longitude, year, month, day, hour, zone);
    }
    double jd(double hour) const { return julianDate(year, month, day, hour) - zone / 24.0; }
    // Local hour angle of the Sun, degrees, -180..180.
    double hourAngle(double hour) const {
        const SunPlace p = at(hour);
        double h = std::fmod((apparentSiderealTime(jd(hour)) - p.geometricRightAscension) * 15.0 +
                                 longitude, 360.0);
        if (h > 180.0) h -= 360.0;
        if (h <= -180.0) h += 360.0;
        return h;
    }
};

// Bisects f(hour) - level between a and b, where it changes sign.
template <class F>
double bisect(const F &f, double a, double b) {
    const bool risingAtA = f(a) < 0.0;
    for (int i = 0; i < 30; ++i) {
        const double m = 0.5 * (a + b);
        if ((f(m) < 0.0) == risingAtA) {
            a = m;
        } else {
            b = m;
        }
    }
    return 0.5 * (a + b);
}

Crossings crossings(const Day &d, const std::vector<double> &elevation, double level) {
    Crossings c{{false, 0.0}, {false, 0.0}, elevation[0] >= level};
    const auto f = [&](double hour) { return d.at(hour).geometricElevation - level; };
    for (int i = 0; i < kSteps; ++i) {
        const bool below0 = elevation[i] < level, below1 = elevation[i + 1] < level;
        if (below0 == below1) continue;
        const double hour = bisect(f, i * kStepHours, (i + 1) * kStepHours);
        Event &e = below0 ? c.up : c.down;
        if (!e.found) e = {true, d.jd(hour)};
    }
    return c;
}

}  // namespace

DayEvents findDayEvents(double latitude, double longitude, int32_t year, int32_t month, int32_t day,
                        double zone, double ozoneDU) {
    const Day d{latitude, longitude, zone, year, month, day};
    std::vector<double> elevation(kSteps + 1);
    std::vector<double> hourAngle(kSteps + 1);
    for (int i = 0; i <= kSteps; ++i) {
        elevation[i] = d.at(i * kStepHours).geometricElevation;
        hourAngle[i] = d.hourAngle(i * kStepHours);
    }
    DayEvents ev{};
    ev.riseSet = crossings(d, elevation, kRiseSetElevation);
    ev.civil = crossings(d, elevation, kCivilTwilight);
    ev.nautical = crossings(d, elevation, kNauticalTwilight);
    ev.astronomical = crossings(d, elevation, kAstronomicalTwilight);

    // Upper transit: the hour angle passes zero from negative to positive
    // (not the jump from +180 to -180 at the lower transit).
    int best = 0;
    for (int i = 0; i <= kSteps; ++i) {
        if (elevation[i] > elevation[best]) best = i;
    }
    double centre = best * kStepHours;
    for (int i = 0; i < kSteps; ++i) {
        if (hourAngle[i] < 0.0 && hourAngle[i + 1] >= 0.0 && hourAngle[i + 1] - hourAngle[i] < 90.0) {
            const double hour =
                bisect([&](double h) { return d.hourAngle(h); }, i * kStepHours, (i + 1) * kStepHours);
            ev.solarNoon = {true, d.jd(hour)};
            centre = hour;
            break;
        }
    }

    // Highest elevation: golden sections near the transit, within the day.
    double a = std::fmax(0.0, centre - 1.0), b = std::fmin(24.0, centre + 1.0);
    const double g = 0.6180339887498949;
    double x1 = b - g * (b - a), x2 = a + g * (b - a);
    double f1 = d.at(x1).geometricElevation, f2 = d.at(x2).geometricElevation;
    for (int i = 0; i < 60; ++i) {
        if (f1 < f2) {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + g * (b - a);
            f2 = d.at(x2).geometricElevation;
        } else {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - g * (b - a);
            f1 = d.at(x1).geometricElevation;
        }
    }
    double top = 0.5 * (a + b);
    // The day's ends can be higher than the search window (no transit in
    // the day, or the Sun at its highest at local midnight near the poles).
    for (double edge : {0.0, 24.0}) {
        if (d.at(edge).geometricElevation > d.at(top).geometricElevation) top = edge;
    }
    ev.highestJdUT = d.jd(top);
    ev.highestElevation = d.at(top).elevation;
    ev.peakJdUT = ev.highestJdUT;
    ev.peakClearSkyIndex = clearSkyIndex(ev.highestElevation, ozoneDU);
    return ev;
}

}  // namespace zenqauv::analysis
