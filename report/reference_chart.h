// reference_chart.h - the chart of a replay against a reference radiometer:
// per run the engine's UV index and the reference over time, and a scatter
// of engine against reference with the 1:1 line and the +-1 band.
#ifndef ZENQAUV_REPORT_REFERENCE_CHART_H
#define ZENQAUV_REPORT_REFERENCE_CHART_H

#include <memory>
#include <string>

#include "analysis/field_log.h"
#include "analysis/scoring.h"
#include "analysis/tunings.h"

namespace zenqauv::report {

// Collects rows as they stream past in bounded memory: the curves are
// decimated (a bucket of rows keeps its mean, minimum and maximum) and the
// scatter is a density grid. Decimation is for the drawing only; scoring
// always uses every row.
// The line under the chart's title: the tunings in effect (with the source
// of each one set) and the overall figures of the summary.
std::string referenceChartCaption(const analysis::Tunings &tunings, const analysis::Summary &s);

class ReferenceChart {
public:
    ReferenceChart();
    ~ReferenceChart();
    void add(const analysis::Row &row, bool computed, double engineIndex);
    // A line under the title: the tunings in effect and the figures.
    void setCaption(const std::string &caption);
    // Draws the chart for `file` (.png or .svg) into `bytes`, the whole
    // file; false with the reason on failure.
    bool draw(const std::string &file, const std::string &referenceName, std::string &bytes,
              std::string &why);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zenqauv::report

#endif
