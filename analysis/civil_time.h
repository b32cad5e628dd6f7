// civil_time.h - civil dates and times as people write them (ISO 8601), and
// the library's Julian dates of them.
#ifndef ZENQAUV_ANALYSIS_CIVIL_TIME_H
#define ZENQAUV_ANALYSIS_CIVIL_TIME_H

#include <cstdint>
#include <string>

namespace zenqauv::analysis {

// A local civil time with its offset from UT, as ISO 8601 gives it:
// 2024-06-15T13:30:45.5+02:00 (or +0200, +02, Z; seconds optional).
struct LocalTime {
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    double fraction = 0.0;     // of a second, 0 <= fraction < 1
    double offsetHours = 0.0;  // local time - UT
    bool now = false;          // read from the system clock
};

// Parses an ISO 8601 local time with offset, or "now" (the system clock, in
// UT); on failure returns false and says why in `why`.
bool parseLocalTime(const std::string &text, LocalTime &t, std::string &why);

// The current time in UT; false when the clock cannot be read.
bool nowUT(LocalTime &t);

// A date of the proleptic Gregorian calendar, the year in astronomical
// numbering.
struct CivilDate {
    int64_t year;
    int32_t month, day;
};

// The date a count of days from 1970-01-01 falls on.
CivilDate civilFromDays(int64_t days);
// The inverse: whole days from 1970-01-01 to a proleptic Gregorian date. Any
// month and day numbers are taken: they carry into the next month or year
// as the engine's own date arithmetic does.
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day);

// Days in a month of the proleptic Gregorian calendar.
int32_t daysInMonth(int32_t year, int32_t month);

// The library's Julian date of a civil date and hour (juldat_).
double julianDate(int32_t year, int32_t month, int32_t day, double hour);

// The local hour of the day of a local time, hour + (minute + second / 60)
// / 60 with the second carrying its fraction: the hour sunpos_ is given.
double hourOfDay(const LocalTime &t);

// The UT Julian date of a local time.
double utJulianDate(const LocalTime &t);

// ISO 8601 local time of a UT Julian date: 2024-06-15T05:43:12+02:00, with
// `decimals` decimals of the second.
std::string isoTime(double jdUT, double offsetHours, int decimals = 0);
// +02:00, -05:30 or Z.
std::string isoOffset(double hours);

// Parses a date YYYY-MM-DD.
bool parseDate(const std::string &text, int32_t &year, int32_t &month, int32_t &day,
               std::string &why);

// Parses an offset from UT, +HH:MM, +HHMM, -HH:MM, +HH or Z, into hours.
bool parseOffset(const std::string &text, double &hours, std::string &why);

}  // namespace zenqauv::analysis

#endif
