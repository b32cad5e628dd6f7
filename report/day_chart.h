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

// Hours from the day's start of sunrise, solar noon and sunset (the first of
// each; NaN when there is none), and of every sunrise and sunset of the day.
struct DayMarks {
    double sunrise, noon, sunset;
    std::vector<double> sunrises, sunsets;
};

// The kinds of chart file the command draws, told by the name's ending:
// FILE.png or FILE.svg; None for any other name.
enum class ChartFormat { None, Png, Svg };
ChartFormat chartFormat(const std::string &file);

// Writes the chart to `file` (.png or .svg); false with a reason on failure.
bool drawDay(const std::vector<DayPoint> &points, const DayMarks &marks, const std::string &title,
             const std::string &file, std::string &why);

}  // namespace zenqauv::report

#endif
