// timeparse.cpp - ISO 8601 local times, dates and offsets from UT.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "cli.h"

namespace zqcli {
namespace {

// Reads exactly n digits at text[pos].
bool digits(const std::string &text, size_t pos, size_t n, int32_t &value) {
    // Checked before value is touched; a non-digit found later leaves value partly built, so
    // callers use it only on success.
    if (pos + n > text.size()) return false;
    value = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

// Takes Z, or a sign with HH or HH:MM; hours is written only on success.
bool parseOffset(const std::string &text, double &hours, std::string &why) {
    if (text == "Z") {
        hours = 0.0;
        return true;
    }
    int32_t h = 0, m = 0;
    const bool sign = !text.empty() && (text[0] == '+' || text[0] == '-');
    const bool ok = sign && digits(text, 1, 2, h) &&
                    (text.size() == 3 || (text.size() == 6 && text[3] == ':' && digits(text, 4, 2, m)));
    // The limit is 18 hours inclusive: +18:00 passes, +18:01 does not.
    if (!ok || m > 59 || h > 18 || (h == 18 && m != 0)) {
        why = "'" + text + "' is not an offset from UT like +02:00, -05:30 or Z";
        return false;
    }
    // The sign covers the whole sum, so -05:30 becomes -(5 + 0.5) = -5.5.
    hours = (text[0] == '-' ? -1.0 : 1.0) * (static_cast<double>(h) + static_cast<double>(m) / 60.0);
    return true;
}

bool parseDate(const std::string &text, int32_t &year, int32_t &month, int32_t &day,
               std::string &why) {
    // The exact length comes first, which keeps the fixed positions in bounds.
    const bool ok = text.size() == 10 && digits(text, 0, 4, year) && text[4] == '-' &&
                    digits(text, 5, 2, month) && text[7] == '-' && digits(text, 8, 2, day);
    if (!ok || month < 1 || month > 12 || day < 1 || day > 31) {
        why = "'" + text + "' is not a date like 2024-06-15";
        return false;
    }
    return true;
}

bool parseLocalTime(const std::string &text, LocalTime &t, std::string &why) {
    // Set up front so the early returns can share it; it stays filled on success, so only the
    // return value tells the outcome.
    why = "'" + text + "' is not a local time like 2024-06-15T13:30:45+02:00";
    // Date, separator and HH:MM take 16 characters, and at least one more must follow.
    if (text.size() < 17 || (text[10] != 'T' && text[10] != ' ')) return false;
    std::string dateWhy;
    if (!parseDate(text.substr(0, 10), t.year, t.month, t.day, dateWhy)) return false;
    if (!digits(text, 11, 2, t.hour) || text[13] != ':' || !digits(text, 14, 2, t.minute)) {
        return false;
    }
    // Seconds are optional: the offset starts at 16 without them, at 19 with them.
    size_t pos = 16;
    t.second = 0;
    if (pos < text.size() && text[pos] == ':') {
        if (!digits(text, pos + 1, 2, t.second)) return false;
        pos += 3;
    }
    // Second 60 is let through for leap seconds.
    if (t.hour > 23 || t.minute > 59 || t.second > 60) return false;
    // Reached when the seconds end the text, as in 2024-06-15T13:30:45.
    if (pos >= text.size()) {
        why += " (the offset from UT is missing)";
        return false;
    }
    std::string offsetWhy;
    if (!parseOffset(text.substr(pos), t.offsetHours, offsetWhy)) {
        why = offsetWhy;
        return false;
    }
    return true;
}

std::string number(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[32];
    // Without a precision, to_chars gives the shortest text that reads back to the same double; it
    // adds no terminator, hence r.ptr as the end.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace zqcli
