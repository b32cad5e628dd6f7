// cli.h - the zenqauv command: subcommands over the library's own code.
#ifndef ZENQAUV_TOOLS_CLI_H
#define ZENQAUV_TOOLS_CLI_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace zqcli {

// Exit statuses the scripts can rely on.
constexpr int kOk = 0;
constexpr int kBadInput = 1;
constexpr int kUsage = 2;

// Runs the command line; everything goes to out and err.
int run(int argc, const char *const *argv, std::ostream &out, std::ostream &err);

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

// Shortest text that reads back as the same double ("nan", "inf" spelled out).
std::string number(double v);

// The tuning values asked for on the command line: --set NAME=VALUE
// (repeatable) over --tuning FILE over the environment.
struct TuningOptions {
    std::vector<std::string> sets;
    std::string file;
};
struct Tunings;
// Resolves them and puts them into the environment the engine reads; false
// with the reason for an unknown name, a bad value or an unreadable file.
bool resolveTunings(const TuningOptions &o, Tunings &t, std::string &why);

// The text with every byte that is not part of valid UTF-8 written as \xHH.
std::string utf8Escaped(const std::string &s);

// Subcommands, after their options are parsed.
struct MeasureOptions {
    int32_t uv = 0, hr = 0, gesture = 0, zoneAdjust = 0;
    double temperature = 0.0, latitude = 0.0, longitude = 0.0;
    std::string time;
    bool normalize = false, json = false, explain = false;
    TuningOptions tunings;
};
int measure(const MeasureOptions &o, std::ostream &out, std::ostream &err);

struct SunOptions {
    double latitude = 0.0, longitude = 0.0;
    std::string time = "now";
    std::string deltaT;  // empty: the library's road (TT taken as UT)
    bool json = false;
};
int sun(const SunOptions &o, std::ostream &out, std::ostream &err);

struct DayOptions {
    double latitude = 0.0, longitude = 0.0;
    std::string date, zone = "+00:00", plot;
    double stepMinutes = 10.0;
    bool json = false, csv = false;
    TuningOptions tunings;
};
int day(const DayOptions &o, std::ostream &out, std::ostream &err);

struct ReplayOptions {
    std::string log, output, format = "csv";
    std::string reference, summary, plot;  // scoring against a reference column
    bool progress = true;
    TuningOptions tunings;
};
int replay(const ReplayOptions &o, std::ostream &out, std::ostream &err);

struct CalibrateOptions {
    std::string log, reference, output;
    std::vector<std::string> fit, bounds;  // names; NAME=LO:HI
    int starts = 4;
    unsigned seed = 1;
    bool progress = true;
    TuningOptions tunings;
};
// The default bounds of the seven values, as NAME LO:HI for help texts.
std::string defaultBoundsText();
int calibrateCommand(const CalibrateOptions &o, std::ostream &out, std::ostream &err);

}  // namespace zqcli

#endif
