// day_chart.cpp - two panels over the local day: the Sun's elevation above, with
// sunrise, solar noon and sunset marked; the clear-sky UV index over the
// bands of the WHO's UV index scale below, with the engine's conversion
// coefficient on a second axis.
//
// Axes: the hour axis every 3 hours; the elevation axis from a round value
// a little below the day's lowest elevation up to 90 deg; the other axes
// from 0 to a round value above the day's highest. Tick steps are 1, 2 or 5
// times a power of ten (multiples of 5, 10, 15 or 30 for degrees).
// PNG is drawn by cairo whole; for SVG cairo draws the lines and areas and
// the labels are written as SVG text elements, so that they stay text
// (searchable, selectable, scalable with the reader's fonts).
#include "report/day_chart.h"

#include "report/chart_text.h"
#include "report/markup.h"
#include "analysis/limits.h"
#include "analysis/number.h"
#include "analysis/civil_time.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

using namespace zenqauv::analysis;

namespace zenqauv::report {
namespace {

constexpr double kWidth = 900, kHeight = 680;
constexpr double kLeft = 80, kRight = 90, kTop = 64, kGap = 70, kBottom = 60;

struct Label {
    double x, y, align, size;
    bool vertical;
    std::string text;
};

// Where the drawing goes: cairo for everything, or cairo for the lines and
// areas and a list of labels for the SVG text.
struct Canvas {
    cairo_t *cr;
    std::vector<Label> *labels;  // null: cairo draws the text
};

struct Panel {
    double x0, y0, w, h, vmin, vmax;
    double hours = 24.0;  // the length of the day
    double X(double hour) const { return x0 + w * hour / hours; }
    double Y(double v) const { return y0 + h * (1.0 - (v - vmin) / (vmax - vmin)); }
};

// Degree steps that divide 90.
double degreeStep(double span) {
    for (double s : {5.0, 10.0, 15.0, 30.0}) {
        if (span / s <= 8.0) return s;
    }
    return 30.0;
}

void text(Canvas &c, double x, double y, const std::string &s, double align = 0.0,
          double size = 12, bool vertical = false) {
    if (c.labels != nullptr) {
        c.labels->push_back({x, y, align, size, vertical, s});
        return;
    }
    drawText(c.cr, x, y, s, align, size, vertical);
}

void frame(Canvas &c, const Panel &p, double tick, const char *label) {
    cairo_t *cr = c.cr;
    cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
    cairo_set_line_width(cr, 0.8);
    for (int h = 0; h <= p.hours + 1e-9; h += 3) {
        cairo_move_to(cr, p.X(h), p.y0);
        cairo_line_to(cr, p.X(h), p.y0 + p.h);
    }
    for (double v = std::ceil(p.vmin / tick - 1e-9) * tick; v <= p.vmax + 1e-9 * tick; v += tick) {
        cairo_move_to(cr, p.x0, p.Y(v));
        cairo_line_to(cr, p.x0 + p.w, p.Y(v));
    }
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, p.x0, p.y0, p.w, p.h);
    cairo_stroke(cr);
    char buf[32];
    for (int h = 0; h <= p.hours + 1e-9; h += 3) {
        std::snprintf(buf, sizeof buf, "%02d:00", h);
        text(c, p.X(h), p.y0 + p.h + 16, buf, 0.5);
    }
    for (double v = std::ceil(p.vmin / tick - 1e-9) * tick; v <= p.vmax + 1e-9 * tick; v += tick) {
        text(c, p.x0 - 6, p.Y(v) + 4, tickText(v, tick), 1.0);
    }
    text(c, p.x0 - 50, p.y0 + p.h / 2, label, 0.5, 13, true);
}

void pen(cairo_t *cr, double r, double g, double b, bool dashed, double width = 2) {
    cairo_set_source_rgb(cr, r, g, b);
    cairo_set_line_width(cr, width);
    if (dashed) {
        const double dash[2] = {6, 4};
        cairo_set_dash(cr, dash, 2, 0);
    }
}

void curve(cairo_t *cr, const std::vector<DayPoint> &pts, const Panel &p,
           const std::function<double(const DayPoint &)> &value, double r, double g, double b,
           bool dashed = false) {
    cairo_save(cr);
    cairo_rectangle(cr, p.x0, p.y0, p.w, p.h);
    cairo_clip(cr);
    pen(cr, r, g, b, dashed);
    bool first = true;
    for (const DayPoint &q : pts) {
        const double v = value(q);
        if (!std::isfinite(v)) continue;
        if (first) {
            cairo_move_to(cr, p.X(q.hour), p.Y(v));
            first = false;
        } else {
            cairo_line_to(cr, p.X(q.hour), p.Y(v));
        }
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void legend(Canvas &c, double x, double y, const char *label, double r, double g, double b,
            bool dashed = false) {
    cairo_t *cr = c.cr;
    cairo_save(cr);
    pen(cr, r, g, b, dashed);
    cairo_move_to(cr, x, y - 4);
    cairo_line_to(cr, x + 28, y - 4);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(c, x + 34, y, label);
}

// The WHO UV index scale (Global Solar UV Index, WHO 2002): the categories
// and their colours; an index is counted in the category of its rounded value.
struct Band {
    double from, to;
    const char *name;
    double r, g, b;
};
constexpr Band kBands[] = {
    {0.0, 2.5, "low", 0.31, 0.71, 0.0},          {2.5, 5.5, "moderate", 0.97, 0.89, 0.0},
    {5.5, 7.5, "high", 0.97, 0.35, 0.0},         {7.5, 10.5, "very high", 0.85, 0.0, 0.11},
    {10.5, 1e9, "extreme", 0.42, 0.29, 0.78},
};
static_assert(sizeof kBands / sizeof kBands[0] == 5, "five categories on the WHO scale");

// The line of an event across both panels, and its label at (x, y).
void markLine(Canvas &c, const Panel &top, const Panel &bottom, double hour, const std::string &label,
              double y) {
    cairo_t *cr = c.cr;
    cairo_save(cr);
    pen(cr, 0.3, 0.3, 0.3, true, 1);
    for (const Panel *p : {&top, &bottom}) {
        cairo_move_to(cr, p->X(hour), p->y0);
        cairo_line_to(cr, p->X(hour), p->y0 + p->h);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_set_source_rgb(c.cr, 0.2, 0.2, 0.2);
    text(c, top.X(hour), y, label, 0.5, 11);
}

// Every event, its label in the lowest of two rows above the panel where it
// clears the labels already set (widths estimated at 6.2 px a character of
// 11 px sans-serif, and a gap of 8 px).
void markAll(Canvas &c, const Panel &top, const Panel &bottom, std::vector<DayMark> events) {
    std::sort(events.begin(), events.end(), [](const DayMark &a, const DayMark &b) { return a.hour < b.hour; });
    std::vector<double> rowEnd{-1e9, -1e9};
    for (const DayMark &e : events) {
        if (!std::isfinite(e.hour)) continue;
        const double half = 3.1 * static_cast<double>(e.label.size());
        const double x = top.X(e.hour);
        size_t row = 0;
        while (row < rowEnd.size() && x - half < rowEnd[row] + 8.0) ++row;
        if (row == rowEnd.size()) row = rowEnd[0] <= rowEnd[1] ? 0 : 1;  // crowded: the freer row
        rowEnd[row] = x + half;
        markLine(c, top, bottom, e.hour, e.label, top.y0 - 4 - 14.0 * static_cast<double>(row));
    }
}

// The line of an event named at its clock time, when no labels are given.
void mark(Canvas &c, const Panel &top, const Panel &bottom, double hour, const char *name) {
    if (!std::isfinite(hour)) return;
    char buf[48];
    const int minutes = static_cast<int>(std::lround(hour * 60.0));
    std::snprintf(buf, sizeof buf, "%s %02d:%02d", name, minutes / 60 % 24, minutes % 60);
    markLine(c, top, bottom, hour, buf, top.y0 - 4);
}

void draw(Canvas &c, const std::vector<DayPoint> &pts, const DayMarks &marks,
          const std::string &title) {
    cairo_t *cr = c.cr;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(c, kWidth / 2, 24, title, 0.5, 15);

    const double w = kWidth - kLeft - kRight;
    const double h = (kHeight - kTop - kGap - kBottom) / 2;
    double minElev = 90, maxUvi = 0, maxCoef = 0;
    for (const DayPoint &q : pts) {
        minElev = std::min(minElev, q.elevation);
        maxUvi = std::max(maxUvi, q.clearSky);
        maxCoef = std::max(maxCoef, q.coefficient);
    }
    const double elevStep = degreeStep(90.0 - (minElev - 2.0));
    const double elevLow = std::floor((minElev - 2.0) / elevStep) * elevStep;
    const Panel top{kLeft, kTop, w, h, std::min(elevLow, 80.0), 90, marks.dayHours};
    // A day without UV (the Sun below the horizon all day): the lower panel
    // says so instead of drawing categories and a coefficient over zeros.
    const bool noUv = maxUvi <= 0.0 && maxCoef <= 0.0;

    const double uviStep = tickStep(std::max(maxUvi, 3.0), 6.0);
    const double uviTop = std::ceil(std::max(maxUvi, 3.0) * 1.05 / uviStep) * uviStep;
    const Panel bottom{kLeft, kTop + h + kGap, w, h, 0, uviTop, marks.dayHours};

    frame(c, top, elevStep, "Sun elevation (deg)");
    if (top.vmin < 0.0) {
        cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
        cairo_set_line_width(cr, 1.2);
        cairo_move_to(cr, top.x0, top.Y(0));
        cairo_line_to(cr, top.x0 + top.w, top.Y(0));
        cairo_stroke(cr);
    }
    curve(cr, pts, top, [](const DayPoint &q) { return q.elevation; }, 0.85, 0.45, 0.0);
    legend(c, top.x0 + 10, top.y0 + 18, "refracted Sun elevation", 0.85, 0.45, 0.0);

    // WHO bands behind the index.
    for (const Band &b : kBands) {
        if (noUv) break;
        if (b.from >= uviTop) break;
        cairo_set_source_rgba(cr, b.r, b.g, b.b, 0.22);
        const double y1 = bottom.Y(std::min(b.to, uviTop)), y0 = bottom.Y(b.from);
        cairo_rectangle(cr, bottom.x0, y1, bottom.w, y0 - y1);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
        text(c, bottom.x0 + bottom.w - 6, (y0 + y1) / 2 + 4, b.name, 1.0, 10);
    }
    frame(c, bottom, uviStep, "clear-sky UV index");

    if (noUv) {
        cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
        text(c, bottom.x0 + bottom.w / 2, bottom.y0 + bottom.h / 2,
             "no UV: the Sun stays below the horizon all day", 0.5, 14);
    }
    // Right axis: the coefficient, 0 at the bottom, a round top.
    const double coef = std::max(maxCoef, 1e-6);
    const double coefStep = tickStep(coef, 5.0);
    const double coefTop = std::ceil(coef * 1.05 / coefStep) * coefStep;
    const double scale = uviTop / coefTop;
    double exponent = std::floor(std::log10(coefTop));
    const double unit = std::pow(10.0, exponent);
    for (double v = 0.0; !noUv && v <= coefTop + coefStep * 1e-9; v += coefStep) {
        const double y = bottom.Y(v * scale);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, bottom.x0 + bottom.w, y);
        cairo_line_to(cr, bottom.x0 + bottom.w + 4, y);
        cairo_stroke(cr);
        text(c, bottom.x0 + bottom.w + 7, y + 4, tickText(v / unit, coefStep / unit));
    }
    char rlabel[64];
    std::snprintf(rlabel, sizeof rlabel, "conversion coefficient (x 1e%d)", static_cast<int>(exponent));
    if (!noUv) text(c, bottom.x0 + bottom.w + 60, bottom.y0 + bottom.h / 2, rlabel, 0.5, 13, true);

    if (!noUv) {
    curve(cr, pts, bottom, [](const DayPoint &q) { return q.clearSky; }, 0.35, 0.05, 0.45);
    curve(cr, pts, bottom, [scale](const DayPoint &q) { return q.coefficient * scale; }, 0.1, 0.35,
          0.75, true);
    legend(c, bottom.x0 + 10, bottom.y0 + 18,
           "clear-sky UV index, 12.5 cos(SZA)^2.42 (ozone/300)^-1.23 (Allaart et al. 2004)", 0.35,
           0.05, 0.45);
    legend(c, bottom.x0 + 10, bottom.y0 + 36, "engine's conversion coefficient (right axis)", 0.1,
           0.35, 0.75, true);
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(c, kLeft + w / 2, kTop + h + kGap - 8, "background: WHO UV index categories", 0.5, 10);
    }

    if (marks.events.empty()) {
        mark(c, top, bottom, marks.sunrise, "sunrise");
        mark(c, top, bottom, marks.noon, "noon");
        mark(c, top, bottom, marks.sunset, "sunset");
    } else {
        markAll(c, top, bottom, marks.events);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(c, kLeft + w / 2, kHeight - 18,
         std::fabs(marks.dayHours - 24.0) < 1e-6 ? "local time (h)"
                                                 : "hours from local midnight (the clocks change this day)",
         0.5, 13);
}

bool endsWith(const std::string &s, const char *suffix) {
    const std::string t(suffix);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Adds the labels to the SVG cairo wrote, as text elements before its end.
bool addSvgText(std::string &svg, const std::vector<Label> &labels, std::string &why) {
    const size_t end = svg.rfind("</svg>");
    if (end == std::string::npos) {
        why = "cairo wrote no complete SVG";
        return false;
    }
    std::string add = "<g font-family=\"sans-serif\" fill=\"#000000\">\n";
    char buf[160];
    for (const Label &l : labels) {
        const char *anchor = l.align == 0.0 ? "start" : l.align == 1.0 ? "end" : "middle";
        std::snprintf(buf, sizeof buf, "<text x=\"%.2f\" y=\"%.2f\" font-size=\"%g\" text-anchor=\"%s\"",
                      l.x, l.y, l.size, anchor);
        add += buf;
        if (l.vertical) {
            std::snprintf(buf, sizeof buf, " transform=\"rotate(-90 %.2f %.2f)\"", l.x, l.y);
            add += buf;
        }
        add += ">" + xmlEscaped(l.text) + "</text>\n";
    }
    add += "</g>\n";
    svg.insert(end, add);
    return true;
}

}  // namespace

ChartFormat chartFormat(const std::string &file) {
    if (endsWith(file, ".svg")) return ChartFormat::Svg;
    if (endsWith(file, ".png")) return ChartFormat::Png;
    return ChartFormat::None;
}

DayMarks dayMarks(const LocalDay &day, const Zone &zone) {
    const DayEvents &ev = day.events;
    const auto hourOf = [&](const Event &e) { return e.found ? (e.jdUT - day.jdStart) * 24.0 : std::nan(""); };
    DayMarks marks{hourOf(ev.riseSet.up), hourOf(ev.solarNoon), hourOf(ev.riseSet.down), {},
                   (day.jdEnd - day.jdStart) * 24.0};
    const auto add = [&](const char *name, double jd) {
        const std::string t = isoTime(jd + 30.0 / 86400.0, zone.offsetAt(jd), 0);  // to the minute
        marks.events.push_back({(jd - day.jdStart) * 24.0, std::string(name) + " " + t.substr(11, 5)});
    };
    for (double t : ev.riseSet.ups) add("sunrise", t);
    if (ev.solarNoon.found) add("noon", ev.solarNoon.jdUT);
    for (double t : ev.riseSet.downs) add("sunset", t);
    return marks;
}

bool drawDay(const std::vector<DayPoint> &points, const DayMarks &marks, const std::string &title,
             const std::string &file, std::string &bytes, std::string &why) {
    bytes.clear();
    cairo_surface_t *surface = nullptr;
    const ChartFormat format = chartFormat(file);
    const bool svg = format == ChartFormat::Svg;
    if (svg) {
        surface = cairo_svg_surface_create_for_stream(appendToString, &bytes, kWidth, kHeight);
    } else if (format == ChartFormat::Png) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(kWidth),
                                             static_cast<int>(kHeight));
    } else {
        why = echo(file) + " must end in .png or .svg";
        return false;
    }
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        why = "cannot create " + echo(file) + ": " +
              cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return false;
    }
    std::vector<Label> labels;
    cairo_t *cr = cairo_create(surface);
    Canvas canvas{cr, svg ? &labels : nullptr};
    draw(canvas, points, marks, title);
    cairo_destroy(cr);
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    if (svg) {
        cairo_surface_finish(surface);
        status = cairo_surface_status(surface);
    } else {
        status = cairo_surface_write_to_png_stream(surface, appendToString, &bytes);
    }
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        why = "cannot write " + echo(file) + ": " + cairo_status_to_string(status);
        return false;
    }
    return !svg || addSvgText(bytes, labels, why);
}

}  // namespace zenqauv::report
