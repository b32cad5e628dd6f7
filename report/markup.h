// markup.h - what every chart and page shares: XML escaping, and the round
// steps of an axis and the text of its ticks.
#ifndef ZENQAUV_REPORT_MARKUP_H
#define ZENQAUV_REPORT_MARKUP_H

#include <string>

namespace zenqauv::report {

// The text with &, <, > and " written as XML entities.
std::string xmlEscaped(const std::string &s);

// A round step for about `want` ticks over `span`: 1, 2 or 5 times a power of
// ten, and with `quarter` also 2.5; 1 for a span that is not positive.
double tickStep(double span, double want, bool quarter = false);

// A tick's value with as many decimals as the step needs (0.25 steps: two),
// and never "-0".
std::string tickText(double v, double step);

}  // namespace zenqauv::report

#endif
