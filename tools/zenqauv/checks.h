// checks.h - what the command refuses before it computes anything: numbers
// out of their range, instants the Sun series does not cover.
#ifndef ZENQAUV_TOOLS_CHECKS_H
#define ZENQAUV_TOOLS_CHECKS_H

#include <cstdint>
#include <string>

namespace zqcli {

// A value as it may appear in a message: at most 40 characters (then "..."),
// bytes outside printable ASCII shown as \xHH.
std::string echo(const std::string &text);

// Reads a whole decimal number; false for anything else, NaN and infinities
// included. An empty `why` on success; otherwise it names the allowed range.
bool readReal(const std::string &text, double lo, double hi, double &value, std::string &why);
bool readInt(const std::string &text, int64_t lo, int64_t hi, int64_t &value, std::string &why);

// The span of UT Julian dates the Sun series covers (the ephemeris accepts
// 2340000.5 to 2560000.5), and the same span as calendar dates.
constexpr double kFirstCoveredJD = 2340000.5;
constexpr double kLastCoveredJD = 2560000.5;
constexpr const char *kCoveredSpan = "1694-08-08T00:00Z to 2296-12-10T00:00Z";

// True when the instant lies in the span; otherwise false and a message
// naming the span.
bool covered(double jd, std::string &why);

}  // namespace zqcli

#endif
