// plot.h - the chart of `zenqauv day`, drawn with cairo.
#ifndef ZENQAUV_REPORT_PLOT_H
#define ZENQAUV_REPORT_PLOT_H

#include <string>
#include <vector>

namespace zenqauv::report {

struct DayPoint {
    double hour, jdUT;           // local hour of the day, and the instant
    double elevation, azimuth;   // refracted, degrees
    double ozone, coefficient, clearSky;
};

// Local hours of sunrise, solar noon and sunset; NaN when there is none.
struct DayMarks {
    double sunrise, noon, sunset;
};

// The kinds of chart file the command draws, told by the name's ending:
// FILE.png or FILE.svg; None for any other name.
enum class ChartFormat { None, Png, Svg };
ChartFormat chartFormat(const std::string &file);

// Draws the chart for `file` (.png or .svg: the format, and the name in
// messages) into `bytes`, the whole file; false with a reason on failure.
// The caller writes the bytes (through report::Output).
bool drawDay(const std::vector<DayPoint> &points, const DayMarks &marks, const std::string &title,
             const std::string &file, std::string &bytes, std::string &why);

}  // namespace zenqauv::report

#endif
