// day_events.h - the Sun's events over a local day: rise and set, twilight,
// noon, the highest elevation and the peak of the clear-sky UV index.
#ifndef ZENQAUV_ANALYSIS_DAY_EVENTS_H
#define ZENQAUV_ANALYSIS_DAY_EVENTS_H

#include <cstdint>
#include <string>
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

// Which Sun the events are found on.
enum class EventRoad {
    Civil,         // the library's own road (sunpos_): the civil time taken as TT
    DeltaTGiven,   // the body at TT = UT + the given delta-T, the Earth's rotation at UT
    DeltaTModel,   // ... with the delta-T of the model at each instant (deltaTSeconds)
};
struct EventSun {
    EventRoad road = EventRoad::DeltaTModel;
    double deltaT = 0.0;  // seconds, for DeltaTGiven
};

// How closely a crossing's geometric elevation meets its target, degrees
// (0.005"): ten times closer than the 0.05" promised.
constexpr double kCrossingTolerance = 0.005 / 3600.0;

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
// upRates and downRates hold, beside each, the rate of change of the Sun's
// geometric elevation there, arcseconds per second of time (positive
// rising): an error of 1" in the Sun's place moves the instant by 1 / |rate|
// seconds, so where the Sun grazes the elevation the instant is poorly
// determined even though the elevation there is met to kCrossingTolerance.
struct Crossings {
    Event up, down;
    bool aboveAllDay;  // when neither happens: whether the Sun stays above
    std::vector<double> ups, downs;
    std::vector<double> upRates, downRates;
    NoCrossing whyNoUp = NoCrossing::None, whyNoDown = NoCrossing::None;
};

struct DayEvents {
    Crossings riseSet, civil, nautical, astronomical;
    Event solarNoon;                           // on the meridian, upper transit
    double highestJdUT, highestElevation;      // refracted, degrees
    double peakClearSkyIndex, peakJdUT;
};

// The events of the local day date at zone hours from UT (00:00 to 24:00
// local), found on the geometric elevation of the Sun chosen (by default
// the accurate one, with the model's delta-T) by bracketing on a grid and
// regula falsi until the elevation meets its target to kCrossingTolerance.
DayEvents findDayEvents(double latitude, double longitude, int32_t year, int32_t month, int32_t day,
                        double zone, double ozoneDU, const EventSun &sun = EventSun());

// The same for a local day from the UT Julian date jdStart to jdEnd (23 or
// 25 hours on the days the clocks change; see Zone::daySpan).
DayEvents findDayEvents(double latitude, double longitude, int32_t year, int32_t month, int32_t day,
                        double jdStart, double jdEnd, double ozoneDU, const EventSun &sun = EventSun());

class Zone;

// A local day in a zone with its events: the day's span in UT (23 or 25
// hours on the days the clocks change), the climatology's total ozone of
// the date (DU) at the latitude, and the events on the Sun chosen.
struct LocalDay {
    int32_t year, month, day;
    double jdStart, jdEnd;
    double ozoneDU;
    DayEvents events;
};

// One sample of the day's Sun and its clear-sky UV index.
struct DayPoint {
    double hour, jdUT;           // local hour of the day, and the instant
    double elevation, azimuth;   // refracted, degrees
    double ozone, coefficient, clearSky;
};

// Samples every `stepMinutes` from the day's start to its end, on the civil
// road (the Sun as a measurement takes it, so the UV curve is the engine's),
// with the offset of the day's start (the hour runs past 24 on a 25-hour
// day).
std::vector<DayPoint> sampleLocalDay(const LocalDay &day, double latitude, double longitude,
                                     double stepMinutes);

// Given a place (degrees), a zone and a local date: the day, or false with
// why when the zone cannot place the date or the day leaves the Sun series.
bool findLocalDay(double latitude, double longitude, const Zone &zone, int32_t year, int32_t month,
                  int32_t day, const EventSun &sun, LocalDay &out, std::string &why);

}  // namespace zenqauv::analysis

#endif
