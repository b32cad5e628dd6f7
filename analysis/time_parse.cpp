// time_parse.cpp - ISO 8601 local times, dates and offsets from UT.
//
// Given: texts such as 2024-06-15T13:30:45.25+02:00, 2024-06-15 13:30Z,
// 2024-06-15T13:30:45+0200, "now"; dates 2024-06-15; offsets +02:00, +0200,
// +02, -05:30, Z.
// Returned: the fields, checked against the proleptic Gregorian calendar
// (no 2023-02-29, no 2024-04-31); a 60th second only in the last minute of a
// UT day, where leap seconds are inserted. Offsets up to 18 hours either way.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "analysis/limits.h"
#include "analysis/number.h"
#include "analysis/civil_time.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv::analysis {
namespace {

// Reads exactly n digits at text[pos].
bool digits(const std::string &text, size_t pos, size_t n, int32_t &value) {
    // Testing the length first keeps the loop inside the text. A text that is too short leaves
    // value untouched, while a non-digit leaves it partly built, so value counts only on true.
    if (pos + n > text.size()) return false;
    value = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

// The month must already be 1 to 12, since it indexes the table unchecked. Century years are leap
// only when divisible by 400: February has 29 days in 2000 but 28 in 1900.
int32_t daysInMonth(int32_t year, int32_t month) {
    static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    static_assert(sizeof kDays / sizeof kDays[0] == 12, "one length per month");
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool parseOffset(const std::string &text, double &hours, std::string &why) {
    if (text == "Z" || text == "z") {  // ISO 8601 takes either case
        hours = 0.0;
        return true;
    }
    int32_t h = 0, m = 0;
    const bool sign = !text.empty() && (text[0] == '+' || text[0] == '-');
    // The length selects the form: 3 for +02, 5 for +0200, 6 for +02:00. A text like +05:3 also
    // has length 5 but fails, because digits() meets the colon.
    const bool ok = sign && digits(text, 1, 2, h) &&
                    (text.size() == 3 || (text.size() == 5 && digits(text, 3, 2, m)) ||
                     (text.size() == 6 && text[3] == ':' && digits(text, 4, 2, m)));
    if (!ok || m > 59 || h > 18 || (h == 18 && m != 0)) {
        why = echo(text) + " is not an offset from UT like +02:00, +0200, -05:30 or Z (at most 18 h)";
        return false;
    }
    // The sign is taken from the text and applied to the whole sum, so -05:30 gives -5.5 and
    // -00:30 gives -0.5, which the sign of h alone could not carry.
    hours = (text[0] == '-' ? -1.0 : 1.0) * (static_cast<double>(h) + static_cast<double>(m) / 60.0);
    return true;
}

bool parseDate(const std::string &text, int32_t &year, int32_t &month, int32_t &day,
               std::string &why) {
    const bool ok = text.size() == 10 && digits(text, 0, 4, year) && text[4] == '-' &&
                    digits(text, 5, 2, month) && text[7] == '-' && digits(text, 8, 2, day);
    // The month has to be refused here, before daysInMonth() below uses it as an index.
    if (!ok || month < 1 || month > 12) {
        why = echo(text) + " is not a date like 2024-06-15";
        return false;
    }
    if (day < 1 || day > daysInMonth(year, month)) {
        why = echo(text) + " is not a day of the calendar (" + text.substr(0, 7) + " has " +
              std::to_string(daysInMonth(year, month)) + " days)";
        return false;
    }
    return true;
}

bool nowUT(LocalTime &t) {
    timespec ts{};
    if (clock_gettime(CLOCK_REALTIME, &ts) != 0) return false;
    std::tm tm{};
    if (gmtime_r(&ts.tv_sec, &tm) == nullptr) return false;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    t.fraction = static_cast<double>(ts.tv_nsec) / 1e9;
    t.offsetHours = 0.0;
    t.now = true;
    return true;
}

// The fields are reset first and filled as parsing proceeds, so after a failure t may hold some of
// them. parseZonedTime() can therefore retry with the same t.
bool parseLocalTime(const std::string &text, LocalTime &t, std::string &why) {
    t = LocalTime{};
    if (text == "now") {
        if (nowUT(t)) return true;
        why = "the system clock cannot be read";
        return false;
    }
    why = echo(text) + " is not a local time like 2024-06-15T13:30:45+02:00";
    // The shortest accepted text is 17 characters, such as 2024-06-15T13:30Z; this also keeps the
    // fixed positions read below within the text.
    if (text.size() < 17 || (text[10] != 'T' && text[10] != 't' && text[10] != ' ')) return false;
    std::string dateWhy;
    if (!parseDate(text.substr(0, 10), t.year, t.month, t.day, dateWhy)) {
        // The reason is recognised by the word "calendar" in parseDate()'s message for an
        // impossible day, so rewording that message affects this test.
        if (dateWhy.find("calendar") != std::string::npos) why = dateWhy;
        return false;
    }
    if (!digits(text, 11, 2, t.hour) || text[13] != ':' || !digits(text, 14, 2, t.minute)) {
        return false;
    }
    size_t pos = 16;
    t.second = 0;
    t.fraction = 0.0;
    if (pos < text.size() && text[pos] == ':') {
        if (!digits(text, pos + 1, 2, t.second)) return false;
        pos += 3;
        if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
            size_t end = pos + 1;
            double scale = 0.1;
            // Any number of digits; those past the ninth (below a
            // nanosecond) are read and do not count.
            while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
                // end - pos is 1 at the first digit, so .25 adds 2 * 0.1 and then 5 * 0.01.
                if (end - pos <= 9) t.fraction += scale * (text[end] - '0');
                scale /= 10.0;
                ++end;
            }
            if (end == pos + 1) return false;
            pos = end;
        }
    }
    // Second 60 passes for now; whether it is allowed depends on the offset, which is not yet
    // read.
    if (t.hour > 23 || t.minute > 59 || t.second > 60) return false;
    if (pos >= text.size()) {
        why += " (the offset from UT is missing)";
        return false;
    }
    std::string offsetWhy;
    // The whole remainder goes to parseOffset(), so anything trailing after the offset is refused
    // too.
    if (!parseOffset(text.substr(pos), t.offsetHours, offsetWhy)) {
        why = offsetWhy;
        return false;
    }
    if (t.second == 60) {
        // Leap seconds come at 23:59:60 UT; the local clock shows them at
        // the minute that is 23:59 UT.
        const long local = t.hour * 60L + t.minute;
        const long offset = std::lround(t.offsetHours * 60.0);
        // Adding 1440 before the second remainder brings negative differences into 0 to 1439. For
        // 00:59:60+01:00, 59 - 60 = -1 becomes 1439, the last UT minute.
        if (((local - offset) % 1440 + 1440) % 1440 != 1439) {
            why = echo(text) + " has a 60th second outside the last minute of a UT day (23:59Z)";
            return false;
        }
    }
    return true;
}

double julianDate(int32_t year, int32_t month, int32_t day, double hour) {
    double jd = 0.0;
    juldat_(&year, &month, &day, &hour, &jd);
    return jd;
}

// A leap second carries the result to 24 or slightly more: 23:59:60 gives 24.0.
double hourOfDay(const LocalTime &t) {
    return static_cast<double>(t.hour) +
           (static_cast<double>(t.minute) + (static_cast<double>(t.second) + t.fraction) / 60.0) / 60.0;
}

// Subtracting the offset from the Julian date, not the hour, lets UT fall on a neighbouring day
// without calendar arithmetic: 00:30+02:00 lands at 22:30 the day before.
double utJulianDate(const LocalTime &t) {
    return julianDate(t.year, t.month, t.day, hourOfDay(t)) - t.offsetHours / 24.0;
}

}  // namespace zenqauv::analysis
