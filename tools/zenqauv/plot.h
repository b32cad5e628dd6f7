// plot.h - the chart of `zenqauv day`, drawn with cairo.
#ifndef ZENQAUV_TOOLS_PLOT_H
#define ZENQAUV_TOOLS_PLOT_H

#include <string>
#include <vector>

namespace zqcli {

struct DayPoint {
    double hour, elevation, ozone, coefficient, clearSky;
};

// Writes the chart to `file` (.png or .svg); false with a reason on failure.
bool drawDay(const std::vector<DayPoint> &points, const std::string &title,
             const std::string &file, std::string &why);

}  // namespace zqcli

#endif
