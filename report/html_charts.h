// html_charts.h - the inline SVG charts of the report page (a run over the
// local clock, the scatter, bias by bins, the histogram of differences) and
// the text helpers they share with the page's tables. Internal to report/.
#ifndef ZENQAUV_REPORT_HTML_CHARTS_H
#define ZENQAUV_REPORT_HTML_CHARTS_H

#include <cstddef>
#include <string>
#include <vector>

#include "analysis/scoring.h"

namespace zenqauv::report::html {

constexpr double kHistStep = 0.05, kHistLo = -5.0;
constexpr int kHistBins = 200;     // -5 .. +5, plus one bin each side for the rest
constexpr size_t kNameShown = 40;  // characters of a run name shown in a table or heading

struct Point {
    double local;      // local-clock seconds since 1970-01-01 00:00 (the scatter: reference)
    double engine;     // candidate; NaN when not measured on the usual scale
    double current;    // the current tuning; NaN likewise
    double reference;  // NaN when absent
};

// The text for HTML: invalid UTF-8 as \xHH, then & < > " as entities.
std::string esc(const std::string &raw);
std::string f4(double v);        // %.4f
std::string signedF4(double v);  // %+.4f
std::string px(double v);        // %.1f
// The first kNameShown characters of a name, with an ellipsis when longer.
std::string shortName(const std::string &raw);
// "(one run)" for the run of a log without a run column.
std::string runLabel(const std::string &name);
// A run's name, shortened, the whole in its tooltip.
std::string nameHtml(const std::string &name);

// Both tunings and the reference on one UV scale, and each tuning's
// difference on a panel and scale of its own, against the local clock.
std::string runChart(const std::string &name, const std::vector<Point> &pts);
// Engine against reference (Point::local holds the reference), both tunings.
std::string scatterChart(const std::vector<Point> &pts);
// Bias (bars) and RMSE (dots) per bin, the candidate beside the current.
std::string binChart(const std::vector<analysis::Bin> &bins, const std::vector<analysis::Bin> &current,
                     const std::string &axis, const std::string &title);
// The counts of kHistBins + 2 bins of engine - reference.
std::string histogramChart(const std::vector<size_t> &counts);

}  // namespace zenqauv::report::html

#endif
