// events.h - the Sun's events over a local day: rise and set, twilight,
// noon, the highest elevation and the peak of the clear-sky UV index.
#ifndef ZENQAUV_ANALYSIS_EVENTS_H
#define ZENQAUV_ANALYSIS_EVENTS_H

#include <cstdint>
#include <vector>

namespace zenqauv::analysis {

// Elevations of the Sun's geometric centre that mark the events, degrees.
// Rise and set as almanacs give them: 34' of refraction at the horizon plus
// 16' of the Sun's semidiameter.
constexpr double kRiseSetElevation = -50.0 / 60.0;
constexpr double kCivilTwilight = -6.0;
constexpr double kNauticalTwilight = -12.0;
constexpr double kAstronomicalTwilight = -18.0;

// The clear-sky UV index of a Sun at this refracted elevation (degrees)
// under this total ozone (DU); 0 below the horizon.
double clearSkyIndex(double elevationDeg, double ozoneDU);

// A time of the day, when the event happens in it.
struct Event {
    bool found;
    double jdUT;
};

// Why a crossing is missing from the day.
enum class NoCrossing {
    None,         // it happens
    AboveAllDay,  // the Sun's centre stays above the elevation all day
    BelowAllDay,  // ... stays below it all day
    StartsAbove,  // no upward crossing: above at the day's start, it only goes down
    EndsAbove,    // no downward crossing: it goes up and stays above to the day's end
};

// For one elevation: the Sun's centre crossing it upwards (dawn) and
// downwards (dusk). up and down are the first of each in the day (the
// headline events); ups and downs hold every one, in time order, as UT
// Julian dates: near the poles a local day can hold two sunsets, the
// previous evening's just after midnight and the day's own before the next.
struct Crossings {
    Event up, down;
    bool aboveAllDay;  // when neither happens: whether the Sun stays above
    std::vector<double> ups, downs;
    NoCrossing whyNoUp = NoCrossing::None, whyNoDown = NoCrossing::None;
};

struct DayEvents {
    Crossings riseSet, civil, nautical, astronomical;
    Event solarNoon;                           // on the meridian, upper transit
    double highestJdUT, highestElevation;      // refracted, degrees
    double peakClearSkyIndex, peakJdUT;
};

// The events of the local day date at zone hours from UT (00:00 to 24:00
// local), found on the library's own geometric elevation (sunpos_) by
// bracketing on a 5-minute grid and bisection to well under a second.
DayEvents findDayEvents(double latitude, double longitude, int32_t year, int32_t month, int32_t day,
                        double zone, double ozoneDU);

// The same for a local day from the UT Julian date jdStart to jdEnd (23 or
// 25 hours on the days the clocks change; see Zone::daySpan).
DayEvents findDayEvents(double latitude, double longitude, int32_t year, int32_t month, int32_t day,
                        double jdStart, double jdEnd, double ozoneDU);

}  // namespace zenqauv::analysis

#endif
