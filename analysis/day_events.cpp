// day_events.cpp - the Sun's events over a local day.
//
// Given: the observer's latitude and longitude (degrees), a local date, its
// offset from UT (hours) and the total ozone (DU).
// Returned: rise and set (geometric centre at -0.8333 deg), civil, nautical
// and astronomical twilight (-6, -12, -18 deg), the upper transit (solar
// noon), the highest elevation and the peak clear-sky UV index, as UT Julian
// dates.
// The day runs from its start to the next day's start in UT, 24 hours with a
// fixed offset and 23 or 25 on the days the clocks change. The Sun is taken
// either on the accurate road (the body at TT = UT + delta-T, the Earth's
// rotation at UT: sunPlaceTT, as `zenqauv sun --delta-t` gives it) or on the
// library's civil road with the local date and the offset in force at the
// day's start, the hour running on past 24 on a 25-hour day (sunpos_, the
// civil time taken as TT: 1 to 3" off the sky in the 2020s).
// Numerics: the geometric elevation is sampled on a 15-minute grid of the
// day, and the Sun's highest and lowest elevations between samples (found by
// golden sections) join the grid, so the elevation is monotonic between
// neighbours and every crossing, a grazing one too, lies between two whose
// sides differ; it is found there by regula falsi until the geometric
// elevation meets its target to 0.005" (kCrossingTolerance), however slowly
// the elevation changes there: a time tolerance alone (4 ms) leaves the
// elevation of a grazing crossing tens of arcseconds from the target only
// where the rate is far below 1"/s, but it is the elevation that the event
// is defined by. The rate of change of the elevation at each crossing comes
// from a central difference over +-1 s. The transit is
// the zero of the local hour angle, wrapped to -180..180 degrees, by Newton
// steps; the highest elevation is searched by golden sections within an
// hour of the transit.
//
// Clear-sky UV index for comparison: Allaart, van Weele, Fortuin and Kelder
// (2004), "An empirical model to predict the UV-index based on solar zenith
// angles and total ozone", Meteorological Applications 11, 59-65:
// UVI = 12.5 mu0^2.42 (ozone / 300 DU)^-1.23, mu0 the cosine of the solar
// zenith angle.
#include "analysis/day_events.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/delta_t.h"
#include "analysis/civil_time.h"
#include "analysis/sun_place.h"

namespace zenqauv::analysis {

double clearSkyIndex(double elevationDeg, double ozoneDU) {
    if (!(elevationDeg > 0.0)) return 0.0;
    const double mu0 = std::cos((90.0 - elevationDeg) * 3.141592653589793 / 180.0);
    return 12.5 * std::pow(mu0, 2.42) * std::pow(ozoneDU / 300.0, -1.23);
}

namespace {

constexpr double kGridHours = 15.0 / 60.0;  // the 15-minute grid

struct Day {
    double latitude, longitude, zone;
    int32_t year, month, day;
    EventSun sun;

    double deltaT(double jdUT) const {
        return sun.road == EventRoad::DeltaTModel ? deltaTSeconds(jdUT) : sun.deltaT;
    }
    SunPlace at(double hour) const {
        if (sun.road != EventRoad::Civil) {
            const double jdUT = jd(hour);
            return sunPlaceTT(latitude, longitude, jdUT, deltaT(jdUT));
        }
        return sunPlaceCivil(latitude, longitude, year, month, day, hour, zone);
    }
    SunPlace geometric(double hour) const {
        if (sun.road != EventRoad::Civil) return at(hour);
        return sunPlaceCivilGeometric(latitude, longitude, year, month, day, hour, zone);
    }
    double jd(double hour) const { return julianDate(year, month, day, hour) - zone / 24.0; }
    // Local hour angle of the Sun, degrees, -180..180.
    double hourAngle(double hour) const { return hourAngleOf(hour, geometric(hour)); }
    double hourAngleOf(double hour, const SunPlace &p) const {
        double h = std::fmod((apparentSiderealTime(jd(hour)) - p.geometricRightAscension) * 15.0 +
                                 longitude, 360.0);
        if (h > 180.0) h -= 360.0;
        if (h <= -180.0) h += 360.0;
        return h;
    }
};

// The zero of f (an elevation less its target, degrees) between a and b,
// where it changes sign, by regula falsi with the Illinois modification (the
// retained end's value halved when it is kept twice), until |f| is within
// kCrossingTolerance; a handful of evaluations where bisection needs thirty.
// Should the bracket shrink below 1e-11 h (40 ns) first, the end nearer the
// target is returned.
template <class F>
double bisect(const F &f, double a, double b) {
    double fa = f(a), fb = f(b);
    double nearA = fa, nearB = fb;  // the true values at the ends, never halved
    int side = 0;
    for (int i = 0; i < 200 && b - a > 1e-11; ++i) {
        const double m = fa == fb ? 0.5 * (a + b) : std::clamp(b - fb * (b - a) / (fb - fa), a, b);
        const double fm = f(m);
        if (std::fabs(fm) <= kCrossingTolerance) return m;
        if ((fm < 0.0) == (fa < 0.0)) {
            a = m;
            fa = nearA = fm;
            if (side == -1) fb *= 0.5;
            side = -1;
        } else {
            b = m;
            fb = nearB = fm;
            if (side == 1) fa *= 0.5;
            side = 1;
        }
    }
    return std::fabs(nearA) <= std::fabs(nearB) ? a : b;
}

// The rate of change of the geometric elevation at hour, arcseconds per
// second: a central difference over +-1 s, whose error (the third
// derivative, about 1e-8"/s at most) is far below any rate that matters.
double elevationRate(const Day &d, double hour) {
    constexpr double kSecond = 1.0 / 3600.0;
    return (d.geometric(hour + kSecond).geometricElevation - d.geometric(hour - kSecond).geometricElevation) *
           3600.0 / 2.0;
}

Crossings crossings(const Day &d, const std::vector<double> &hours,
                    const std::vector<double> &elevation, double level) {
    Crossings c{{false, 0.0}, {false, 0.0}, elevation[0] >= level, {}, {}, {}, {}};
    const auto f = [&](double hour) { return d.geometric(hour).geometricElevation - level; };
    const size_t steps = hours.size() - 1;
    for (size_t i = 0; i < steps; ++i) {
        const bool below0 = elevation[i] < level, below1 = elevation[i + 1] < level;
        if (below0 == below1) continue;
        const double hour = bisect(f, hours[i], hours[i + 1]);
        const double jd = d.jd(hour);
        Event &e = below0 ? c.up : c.down;
        if (!e.found) e = {true, jd};
        (below0 ? c.ups : c.downs).push_back(jd);
        (below0 ? c.upRates : c.downRates).push_back(elevationRate(d, hour));
    }
    const bool none = c.ups.empty() && c.downs.empty();
    const NoCrossing allDay = c.aboveAllDay ? NoCrossing::AboveAllDay : NoCrossing::BelowAllDay;
    if (c.ups.empty()) c.whyNoUp = none ? allDay : NoCrossing::StartsAbove;
    if (c.downs.empty()) c.whyNoDown = none ? allDay : NoCrossing::EndsAbove;
    return c;
}

}  // namespace

DayEvents findDayEvents(double latitude, double longitude, int32_t year, int32_t month, int32_t day,
                        double zone, double ozoneDU, const EventSun &sun) {
    const double jdStart = julianDate(year, month, day, 0.0) - zone / 24.0;
    return findDayEvents(latitude, longitude, year, month, day, jdStart, jdStart + 1.0, ozoneDU, sun);
}

DayEvents findDayEvents(double latitude, double longitude, int32_t year, int32_t month, int32_t day,
                        double jdStart, double jdEnd, double ozoneDU, const EventSun &sun) {
    // The offset that puts local midnight of the date at jdStart.
    const double zone = (julianDate(year, month, day, 0.0) - jdStart) * 24.0;
    const Day d{latitude, longitude, zone, year, month, day, sun};
    const double span = (jdEnd - jdStart) * 24.0;
    const int kSteps = std::max(1, static_cast<int>(std::ceil(span / kGridHours - 1e-9)));
    const double kStepHours = span / kSteps;
    std::vector<double> hours(kSteps + 1), elevation(kSteps + 1);
    for (int i = 0; i <= kSteps; ++i) {
        hours[i] = i == kSteps ? span : i * kStepHours;
        elevation[i] = d.geometric(hours[i]).geometricElevation;
    }
    // The Sun's highest and lowest elevations between samples join the
    // grid, so that between two neighbours the elevation is monotonic and a
    // Sun that grazes an elevation, rising through it and setting again
    // within one step, is seen.
    std::vector<double> h2{hours[0]}, e2{elevation[0]};
    for (int i = 1; i < kSteps; ++i) {
        const double before = elevation[i] - elevation[i - 1], after = elevation[i + 1] - elevation[i];
        if ((before > 0.0 && after < 0.0) || (before < 0.0 && after > 0.0)) {
            const double sign = before > 0.0 ? 1.0 : -1.0;  // a maximum or a minimum
            double a = hours[i - 1], b = hours[i + 1];
            const double g = 0.6180339887498949;
            double x1 = b - g * (b - a), x2 = a + g * (b - a);
            double f1 = sign * d.geometric(x1).geometricElevation, f2 = sign * d.geometric(x2).geometricElevation;
            for (int k = 0; k < 28; ++k) {
                if (f1 < f2) {
                    a = x1, x1 = x2, f1 = f2, x2 = a + g * (b - a);
                    f2 = sign * d.geometric(x2).geometricElevation;
                } else {
                    b = x2, x2 = x1, f2 = f1, x1 = b - g * (b - a);
                    f1 = sign * d.geometric(x1).geometricElevation;
                }
            }
            const double x = 0.5 * (a + b), ex = d.geometric(x).geometricElevation;
            if (x > h2.back() && x < hours[i]) h2.push_back(x), e2.push_back(ex);
            h2.push_back(hours[i]), e2.push_back(elevation[i]);
            if (x > hours[i] && x < hours[i + 1]) h2.push_back(x), e2.push_back(ex);
        } else {
            h2.push_back(hours[i]), e2.push_back(elevation[i]);
        }
    }
    h2.push_back(hours[kSteps]), e2.push_back(elevation[kSteps]);
    hours.swap(h2);
    elevation.swap(e2);
    DayEvents ev{};
    ev.riseSet = crossings(d, hours, elevation, kRiseSetElevation);
    ev.civil = crossings(d, hours, elevation, kCivilTwilight);
    ev.nautical = crossings(d, hours, elevation, kNauticalTwilight);
    ev.astronomical = crossings(d, hours, elevation, kAstronomicalTwilight);

    // Upper transit: the zero of the hour angle, which grows by about 15
    // degrees an hour; Newton steps with that rate from the first zero
    // after the day's start converge to a millisecond in three or four.
    int best = 0;
    for (int i = 0; i < static_cast<int>(hours.size()); ++i) {
        if (elevation[i] > elevation[best]) best = i;
    }
    double centre = hours[best];
    const double rate = 360.98564736629 / 24.0;  // sidereal rotation, deg per hour
    const double h0 = d.hourAngle(0.0);
    double t = (h0 <= 0.0 ? -h0 : 360.0 - h0) / rate;
    for (int i = 0; i < 8; ++i) {
        const double step = d.hourAngle(t) / rate;
        t -= step;
        if (std::fabs(step) < 1e-7) break;
    }
    if (t < 0.0) t += 24.0 * 360.0 / 360.98564736629;  // the zero just before the start
    if (t >= 0.0 && t <= span) {
        ev.solarNoon = {true, d.jd(t)};
        centre = t;
    }

    // Highest elevation: golden sections near the transit, within the day.
    double a = std::fmax(0.0, centre - 1.0), b = std::fmin(span, centre + 1.0);
    const double g = 0.6180339887498949;
    double x1 = b - g * (b - a), x2 = a + g * (b - a);
    double f1 = d.geometric(x1).geometricElevation, f2 = d.geometric(x2).geometricElevation;
    for (int i = 0; i < 40; ++i) {
        if (f1 < f2) {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + g * (b - a);
            f2 = d.geometric(x2).geometricElevation;
        } else {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - g * (b - a);
            f1 = d.geometric(x1).geometricElevation;
        }
    }
    double top = 0.5 * (a + b);
    // The day's ends can be higher than the search window (no transit in
    // the day, or the Sun at its highest at local midnight near the poles).
    for (double edge : {0.0, span}) {
        if (d.geometric(edge).geometricElevation > d.geometric(top).geometricElevation) top = edge;
    }
    ev.highestJdUT = d.jd(top);
    ev.highestElevation = d.at(top).elevation;
    ev.peakJdUT = ev.highestJdUT;
    ev.peakClearSkyIndex = clearSkyIndex(ev.highestElevation, ozoneDU);
    return ev;
}

}  // namespace zenqauv::analysis
