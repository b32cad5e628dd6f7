// zone.h - the zone a local time is told in: a fixed offset from UT or a
// region of the tz database (Europe/London), whose offset changes with
// daylight saving time and with the region's history.
#ifndef ZENQAUV_ANALYSIS_ZONE_H
#define ZENQAUV_ANALYSIS_ZONE_H

#include <cstdint>
#include <string>

#include "analysis/civil_time.h"

namespace date {
class time_zone;
}

namespace zenqauv::analysis {

class Zone {
public:
    // UT, a fixed offset of zero.
    Zone() = default;

    // Reads a zone as people give it: Z, UT, UTC, GMT; an offset +02:00,
    // +0200, +2, +5:30, -05:30 (at most 18 h); or a tz database name such as
    // Europe/London or Australia/Sydney, read from the system's zoneinfo.
    // False with the reason otherwise.
    static bool parse(const std::string &text, Zone &zone, std::string &why);

    // The offset from UT (hours, local - UT) in force at a UT Julian date.
    double offsetAt(double jdUT) const;

    // The UT Julian dates at which the local calendar day starts and ends
    // (the next day's start): 24 hours apart, or 23 and 25 on the days the
    // clocks change. A day whose midnight the clocks skip starts at the
    // change. False (with why) outside the database's range.
    bool daySpan(int32_t year, int32_t month, int32_t day, double &jdStart, double &jdEnd,
                 std::string &why) const;

    // The UT instant of a local wall-clock time in this zone; a time the
    // clocks skip is taken with the offset before the change, a time they
    // repeat at its first occurrence (the earlier offset). Sets t.offsetHours.
    void resolve(LocalTime &t) const;

    // As given (a name), or the offset as +HH:MM for a fixed zone.
    std::string name() const;
    bool fixed() const { return tz_ == nullptr; }

private:
    double fixedHours_ = 0.0;
    const date::time_zone *tz_ = nullptr;
};

// Reads a local time for a zone: with its own offset (2025-04-06T06:10:55+10:00),
// as parseLocalTime does, or as a wall-clock time without offset
// (2025-04-06T06:10:55) resolved in the zone. "now" is the system clock.
bool parseZonedTime(const std::string &text, const Zone &zone, LocalTime &t, std::string &why);

}  // namespace zenqauv::analysis

#endif
