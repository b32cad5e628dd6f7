// zone.cpp - fixed offsets and tz database regions.
//
// Regions come from the system's compiled zoneinfo (/usr/share/zoneinfo,
// Debian's tzdata) through the date library's tz layer; its offsets hold
// for the instants the database describes, and for later ones through the
// region's current rule. Instants go between UT Julian dates and whole
// seconds of Unix time by the library's own calendar (julianDate), so a day
// that starts at local midnight has the same start as with a fixed offset.
#include "analysis/zone.h"

#include <cctype>
#include <cmath>
#include <date/tz.h>
#include <exception>

#include "analysis/number.h"

namespace zenqauv::analysis {
namespace {

using Seconds = std::chrono::seconds;

double unixEpochJd() { return julianDate(1970, 1, 1, 0.0); }

date::sys_seconds sysOf(double jdUT) {
    const double s = std::round((jdUT - unixEpochJd()) * 86400.0);
    return date::sys_seconds{Seconds{static_cast<int64_t>(s)}};
}

double jdOf(date::sys_seconds t) {
    const auto dayStart = date::floor<date::days>(t);
    const date::year_month_day ymd{dayStart};
    const double hour = static_cast<double>((t - dayStart).count()) / 3600.0;
    return julianDate(static_cast<int32_t>(ymd.year()), static_cast<int32_t>(unsigned(ymd.month())),
                      static_cast<int32_t>(unsigned(ymd.day())), hour);
}

double hoursOf(Seconds s) { return static_cast<double>(s.count()) / 3600.0; }

// +H, +HH, +H:MM, +HH:MM, +HHMM (and -), made into the two-digit form that
// parseOffset reads.
bool readOffset(const std::string &text, double &hours) {
    std::string t = text;
    if (t.size() >= 2 && (t[0] == '+' || t[0] == '-') && std::isdigit(static_cast<unsigned char>(t[1])) &&
        (t.size() == 2 || t[2] == ':')) {
        t.insert(1, "0");
    }
    std::string why;
    return parseOffset(t, hours, why);
}

}  // namespace

bool Zone::parse(const std::string &text, Zone &zone, std::string &why) {
    zone = Zone{};
    if (text == "Z" || text == "UT" || text == "UTC" || text == "GMT") return true;
    double hours = 0.0;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        if (readOffset(text, hours)) {
            zone.fixedHours_ = hours;
            return true;
        }
        why = echo(text) + " is not an offset from UT like +02:00, +2, +5:30, -0800 or Z (at most 18 h)";
        return false;
    }
    try {
        zone.tz_ = date::locate_zone(text);
        return true;
    } catch (const std::exception &) {
        why = echo(text) +
              " is neither an offset from UT (+02:00, +5:30, Z) nor a zone of the tz database "
              "(Europe/London, UTC)";
        return false;
    }
}

double Zone::offsetAt(double jdUT) const {
    if (tz_ == nullptr) return fixedHours_;
    return hoursOf(tz_->get_info(sysOf(jdUT)).offset);
}

bool Zone::daySpan(int32_t year, int32_t month, int32_t day, double &jdStart, double &jdEnd,
                   std::string &why) const {
    if (tz_ == nullptr) {
        jdStart = julianDate(year, month, day, 0.0) - fixedHours_ / 24.0;
        jdEnd = julianDate(year, month, day, 24.0) - fixedHours_ / 24.0;
        return true;
    }
    try {
        const date::local_days first{date::year{year} / month / day};
        const auto start = [&](date::local_days d) {
            const date::local_seconds midnight{d};
            const date::local_info info = tz_->get_info(midnight);
            // Skipped midnight: the day starts when the clocks jump.
            if (info.result == date::local_info::nonexistent) return info.first.end;
            return date::sys_seconds{midnight.time_since_epoch() - info.first.offset};
        };
        jdStart = jdOf(start(first));
        jdEnd = jdOf(start(first + date::days{1}));
        return true;
    } catch (const std::exception &e) {
        why = std::string("the tz database cannot place this day: ") + e.what();
        return false;
    }
}

void Zone::resolve(LocalTime &t) const {
    if (tz_ == nullptr) {
        t.offsetHours = fixedHours_;
        return;
    }
    const date::local_seconds wall{
        date::local_days{date::year{t.year} / t.month / t.day}.time_since_epoch() +
        std::chrono::hours{t.hour} + std::chrono::minutes{t.minute} + Seconds{t.second}};
    const date::local_info info = tz_->get_info(wall);
    t.offsetHours = hoursOf(info.first.offset);
}

std::string Zone::name() const { return tz_ != nullptr ? tz_->name() : isoOffset(fixedHours_); }

bool parseZonedTime(const std::string &text, const Zone &zone, LocalTime &t, std::string &why) {
    if (parseLocalTime(text, t, why)) return true;
    std::string ignored;
    if (parseLocalTime(text + "Z", t, ignored) && !t.now) {
        zone.resolve(t);
        return true;
    }
    return false;
}

}  // namespace zenqauv::analysis
