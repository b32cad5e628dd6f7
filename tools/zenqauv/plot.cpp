// plot.cpp - two panels over the local day: the Sun's elevation above, the
// clear-sky UV index and the engine's conversion coefficient below.
#include "plot.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace zqcli {
namespace {

// Turns one day of points into a 900 x 640 chart and writes it as SVG or PNG, the suffix of the
// file name choosing the cairo surface. drawDay makes the surface and hands its context to draw,
// which scales the lower panel to the data and then paints back to front: grid and axes, curves,
// legends. The drawing shares one context whose colour and line width carry over from call to
// call, so dashes and clipping are set only between a save and a restore.
constexpr double kWidth = 900, kHeight = 640;
// Both panels come out 740 wide and (640 - 50 - 60 - 60) / 2 = 235 high. Tick labels and rotated
// axis titles are drawn outside the frames, so these margins must leave room for them.
constexpr double kLeft = 80, kRight = 80, kTop = 50, kGap = 60, kBottom = 60;

// Maps hours 0 to 24 and values vmin to vmax onto a rectangle. Cairo's y grows downwards, hence
// the flip in Y: with -90 to 90 over 235 units from y0 = 50, the value 0 lands at 167.5. vmax must
// differ from vmin, as Y divides by their difference.
struct Panel {
    double x0, y0, w, h, vmin, vmax;
    double X(double hour) const { return x0 + w * hour / 24.0; }
    double Y(double v) const { return y0 + h * (1.0 - (v - vmin) / (vmax - vmin)); }
};

void text(cairo_t *cr, double x, double y, const char *s, double align = 0.0, double size = 12,
          bool vertical = false) {
    cairo_save(cr);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s, &e);
    cairo_move_to(cr, x, y);
    if (vertical) cairo_rotate(cr, -M_PI / 2);
    // The shift is relative and comes after the rotation, so it runs along the text even when that
    // is vertical: align 0 starts the text at the point, 0.5 centres it, 1 ends it there.
    cairo_rel_move_to(cr, -e.width * align, 0);
    cairo_show_text(cr, s);
    cairo_restore(cr);
}

void frame(cairo_t *cr, const Panel &p, double tick, const char *label, bool rightAxis,
           double rmin, double rmax, double rtick, const char *rlabel) {
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_set_line_width(cr, 1);
    for (int h = 0; h <= 24; h += 3) {
        cairo_move_to(cr, p.X(h), p.y0);
        cairo_line_to(cr, p.X(h), p.y0 + p.h);
    }
    // Starts at the first multiple of tick not below vmin; the 1e-9 keeps the last line when
    // repeated addition ends slightly above vmax. The label loop below must use the same steps to
    // stay level with these lines.
    for (double v = std::ceil(p.vmin / tick) * tick; v <= p.vmax + 1e-9; v += tick) {
        cairo_move_to(cr, p.x0, p.Y(v));
        cairo_line_to(cr, p.x0 + p.w, p.Y(v));
    }
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, p.x0, p.y0, p.w, p.h);
    cairo_stroke(cr);
    char buf[32];
    for (int h = 0; h <= 24; h += 3) {
        std::snprintf(buf, sizeof buf, "%02d:00", h);
        text(cr, p.X(h), p.y0 + p.h + 16, buf, 0.5);
    }
    for (double v = std::ceil(p.vmin / tick) * tick; v <= p.vmax + 1e-9; v += tick) {
        std::snprintf(buf, sizeof buf, "%g", v);
        text(cr, p.x0 - 6, p.Y(v) + 4, buf, 1.0);
    }
    text(cr, p.x0 - 50, p.y0 + p.h / 2, label, 0.5, 13, true);
    if (rightAxis) {
        for (double v = rmin; v <= rmax + 1e-9; v += rtick) {
            std::snprintf(buf, sizeof buf, "%g", v);
            // The right axis has its own range over the same height, so p.Y, which knows only the
            // left range, cannot place its labels.
            const double y = p.y0 + p.h * (1.0 - (v - rmin) / (rmax - rmin));
            text(cr, p.x0 + p.w + 6, y + 4, buf, 0.0);
        }
        text(cr, p.x0 + p.w + 60, p.y0 + p.h / 2, rlabel, 0.5, 13, true);
    }
}

// Only ever switches dashes on, so a caller has to restore the context afterwards or later solid
// lines would come out dashed.
void pen(cairo_t *cr, double r, double g, double b, bool dashed) {
    cairo_set_source_rgb(cr, r, g, b);
    cairo_set_line_width(cr, 2);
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
        // A non-finite value is left out and the line runs straight from the last finite point to
        // the next, without a gap.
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

void legend(cairo_t *cr, double x, double y, const char *label, double r, double g, double b,
            bool dashed = false) {
    cairo_save(cr);
    pen(cr, r, g, b, dashed);
    cairo_move_to(cr, x, y - 4);
    cairo_line_to(cr, x + 28, y - 4);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(cr, x + 34, y, label);
}

void draw(cairo_t *cr, const std::vector<DayPoint> &pts, const std::string &title) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(cr, kWidth / 2, 28, title.c_str(), 0.5, 15);

    const double w = kWidth - kLeft - kRight;
    const double h = (kHeight - kTop - kGap - kBottom) / 2;
    // The starting values keep the axes usable for a dark day or an empty list, where the maxima
    // would otherwise be zero and the scales would collapse.
    double maxElev = 10, maxUvi = 1, maxCoef = 0.001;
    for (const DayPoint &q : pts) {
        maxElev = std::max(maxElev, q.elevation);
        maxUvi = std::max(maxUvi, q.clearSky);
        maxCoef = std::max(maxCoef, q.coefficient);
    }
    const Panel top{kLeft, kTop, w, h, -90, 90};
    // Rounds up to a whole index with at least half a unit of headroom: a peak of 7.2 gives 8, a
    // peak of 7.6 gives 9.
    const double uviTop = std::ceil(maxUvi + 0.5);
    const Panel bottom{kLeft, kTop + h + kGap, w, h, 0, uviTop};
    // The same idea in half steps: a peak of 0.0012 gives ceil(2.4 + 0.5) / 2 = 1.5.
    const double coefTop = std::ceil(maxCoef * 1000 * 2 + 0.5) / 2;  // in 1e-3

    frame(cr, top, 30, "Sun elevation (deg)", false, 0, 0, 0, "");
    cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
    cairo_move_to(cr, top.x0, top.Y(0));
    cairo_line_to(cr, top.x0 + top.w, top.Y(0));
    cairo_stroke(cr);
    curve(cr, pts, top, [](const DayPoint &q) { return q.elevation; }, 0.85, 0.45, 0.0);
    legend(cr, top.x0 + 10, top.y0 + 18, "refracted Sun elevation", 0.85, 0.45, 0.0);

    frame(cr, bottom, std::max(1.0, std::round(uviTop / 6)), "clear-sky UV index", true, 0,
          coefTop, coefTop / 4, "conversion coefficient (x 1e-3)");
    curve(cr, pts, bottom, [](const DayPoint &q) { return q.clearSky; }, 0.55, 0.1, 0.65);
    // The coefficient is drawn through the left axis, so it is stretched until coefTop meets
    // uviTop and agrees with the right-hand labels. With tops of 1.5 and 9 the factor is 6, and
    // 1.2 is drawn at 7.2, which is 80% of the height on both axes.
    const double scale = uviTop / coefTop;
    curve(cr, pts, bottom, [scale](const DayPoint &q) { return q.coefficient * 1000 * scale; },
          0.1, 0.45, 0.8, true);
    legend(cr, bottom.x0 + 10, bottom.y0 + 18,
           "clear-sky UV index, 12.5 cos(SZA)^2.42 (ozone/300)^-1.23 (Allaart et al. 2004)", 0.55,
           0.1, 0.65);
    legend(cr, bottom.x0 + 10, bottom.y0 + 36, "engine's conversion coefficient (right axis)",
           0.1, 0.45, 0.8, true);
    text(cr, kLeft + w / 2, kHeight - 18, "local time (h)", 0.5, 13);
}

bool endsWith(const std::string &s, const char *suffix) {
    const std::string t(suffix);
    // The size test must come first, since the unsigned subtraction would wrap for a string
    // shorter than the suffix. The match is case-sensitive.
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

bool drawDay(const std::vector<DayPoint> &points, const std::string &title,
             const std::string &file, std::string &why) {
    cairo_surface_t *surface = nullptr;
    const bool svg = endsWith(file, ".svg");
    if (svg) {
        surface = cairo_svg_surface_create(file.c_str(), kWidth, kHeight);
    } else if (endsWith(file, ".png")) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(kWidth),
                                             static_cast<int>(kHeight));
    } else {
        why = "'" + file + "' must end in .png or .svg";
        return false;
    }
    // Cairo reports a failed creation through the status of the returned surface, not a null
    // pointer, and that surface still has to be destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        why = std::string("cannot create '") + file + "': " +
              cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t *cr = cairo_create(surface);
    draw(cr, points, title);
    cairo_destroy(cr);
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    if (svg) {
        // Finishing writes out the rest of the SVG, so the status is read only afterwards; a PNG
        // reaches the disk only in the explicit write below.
        cairo_surface_finish(surface);
        status = cairo_surface_status(surface);
    } else {
        status = cairo_surface_write_to_png(surface, file.c_str());
    }
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        why = std::string("cannot write '") + file + "': " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace zqcli
