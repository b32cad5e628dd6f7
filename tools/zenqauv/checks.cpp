// checks.cpp - numbers read strictly, values echoed briefly, and the span of
// dates the Sun series covers.
//
// A number is accepted only when the whole text is one decimal number
// (an optional sign, digits, an optional fraction and exponent): "12abc",
// "nan", "inf", "0x10" and the empty text are refused, so that a typing slip
// never turns into a silently different observer or instant.
#include "checks.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "cli.h"

namespace zqcli {

std::string echo(const std::string &text) {
    std::string shown;
    size_t n = 0;
    for (unsigned char c : text) {
        if (n == 40) {
            shown += "...";
            break;
        }
        if (c >= 0x20 && c < 0x7f) {
            shown += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            shown += buf;
        }
        ++n;
    }
    return "'" + shown + "'";
}

namespace {

std::string rangeText(const std::string &lo, const std::string &hi) { return lo + " to " + hi; }

// Skips one leading '+', which from_chars does not take.
const char *start(const std::string &text) {
    return text.size() > 1 && text[0] == '+' && text[1] != '-' ? text.data() + 1 : text.data();
}

}  // namespace

bool readReal(const std::string &text, double lo, double hi, double &value, std::string &why) {
    why.clear();
    const char *end = text.data() + text.size();
    double v = 0.0;
    const auto r = std::from_chars(start(text), end, v, std::chars_format::general);
    const bool whole = r.ec == std::errc() && r.ptr == end && std::isfinite(v);
    if (!whole || v < lo || v > hi) {
        why = echo(text) + " is not a number from " + rangeText(number(lo), number(hi));
        return false;
    }
    value = v;
    return true;
}

bool readInt(const std::string &text, int64_t lo, int64_t hi, int64_t &value, std::string &why) {
    why.clear();
    const char *end = text.data() + text.size();
    int64_t v = 0;
    const auto r = std::from_chars(start(text), end, v);
    if (r.ec != std::errc() || r.ptr != end || v < lo || v > hi) {
        why = echo(text) + " is not a whole number from " +
              rangeText(std::to_string(lo), std::to_string(hi));
        return false;
    }
    value = v;
    return true;
}

bool covered(double jd, std::string &why) {
    if (jd >= kFirstCoveredJD && jd <= kLastCoveredJD) return true;
    why = std::string("the instant is outside the Sun series' range, ") + kCoveredSpan;
    return false;
}

}  // namespace zqcli
