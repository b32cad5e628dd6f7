// reference_chart.cpp - engine against reference, drawn with cairo.
//
// Given: replayed rows with the engine's UV index and the reference.
// Returned: a PNG or SVG with, per run, a panel of UV index and one of
// engine - reference against the log's local clock (one y scale for all
// runs, the same pixels per UV index in both), a scatter panel of all scored
// rows, the key above the panels and a caption (the tunings, the RMSE).
//
// Memory stays bounded whatever the log's length: each run keeps at most
// 2 x kBuckets buckets (when full, neighbours merge and each bucket covers
// twice the rows), and the scatter is a kGrid x kGrid grid of counts.
#include "report/reference_chart.h"

#include "report/chart_text.h"
#include "report/day_chart.h"
#include "report/markup.h"
#include "report/run_name.h"
#include "report/scoring_text.h"
#include "analysis/civil_time.h"
#include "analysis/scoring.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace zenqauv::analysis;

namespace zenqauv::report {
namespace {

// Bins rows as they arrive and later draws the bins, so no row is kept. add() must get the rows in
// log order, since a change of run key is what starts a new run. Each scored row goes into the
// scatter grid, but buckets are kept only for runs that get a panel. draw() takes its scales from
// the buckets and the grid, paints the run panels and then the scatter, and leaves the collected
// data as it was; a caption has to be set before it.
constexpr size_t kBuckets = 1000;   // buckets kept per run after merging
// With kScatterMax at 15, a cell is 15 / 150 = 0.1 UV index wide.
constexpr int kGrid = 150;          // scatter cells per axis
constexpr double kScatterMax = 15.0;  // UV index at the scatter's far edge
constexpr size_t kMaxPanels = 8;    // runs drawn

// A running count, sum and range, so a mean needs no stored values. lo, hi and mean() mean
// something only when n is above 0; callers check n first.
struct Series {
    size_t n = 0;
    double sum = 0.0, lo = 0.0, hi = 0.0;
    void add(double v) {
        // The first value sets both ends; otherwise the initial 0 would stay in the range.
        if (n == 0) lo = hi = v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
        ++n;
    }
    // Adds sums and counts, so the mean stays weighted by rows: two values with sum 6 merged with
    // one value of 6 give 12 / 3 = 4, not the 4.5 of averaging the two means. An empty side is
    // skipped because its zeros would widen the range.
    void merge(const Series &o) {
        if (o.n == 0) return;
        if (n == 0) {
            *this = o;
            return;
        }
        lo = std::min(lo, o.lo);
        hi = std::max(hi, o.hi);
        sum += o.sum;
        n += o.n;
    }
    double mean() const { return sum / static_cast<double>(n); }
};

struct Bucket {
    double t = 0.0;  // local-clock hours since 1970-01-01 00:00 of the bucket's first row
    // Counts all rows that fell in the bucket, with or without an engine index, so it can exceed
    // engine.n.
    size_t rows = 0;
    Series engine, reference, difference;
};

struct Run {
    RunKey key;
    double t0 = 0.0;
    // Rows a bucket takes before the next one is opened; it doubles whenever the buckets are
    // merged.
    size_t stride = 1;
    std::vector<Bucket> buckets;
};

// A round tick step (1, 2, 2.5 or 5 times a power of ten; for hours also 3,
// 6, 12 and multiples of 24) giving at most `most` steps over `span`.
double roundStep(double span, int most, bool hours) {
    if (hours) {
        for (double s : {0.25, 0.5, 1.0, 2.0, 3.0, 6.0, 12.0, 24.0, 48.0, 72.0, 168.0, 336.0, 720.0}) {
            if (span / s <= most) return s;
        }
        return std::ceil(span / most / 720.0) * 720.0;
    }
    return tickStep(span, most, true);
}

// A pixel rectangle (x, y, w, h) with the data range it shows (x0 to x1, y0 to y1); neither range
// may be empty, as both are divisors. Y() flips the axis because cairo's y grows downwards: with y
// 84, h 120 and a range of 0 to 10, the value 2.5 lies at 84 + 120 * 0.75 = 174.
struct Box {
    double x, y, w, h, x0, x1, y0, y1;
    double X(double v) const { return x + w * (v - x0) / (x1 - x0); }
    double Y(double v) const { return y + h * (1.0 - (v - y0) / (y1 - y0)); }
};

void axes(cairo_t *cr, const Box &b, double xs, double ys, const std::string &xl,
          const std::string &yl) {
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
    cairo_set_line_width(cr, 1);
    for (double v = std::ceil(b.x0 / xs) * xs; v <= b.x1 + 1e-9; v += xs) {
        cairo_move_to(cr, b.X(v), b.y);
        cairo_line_to(cr, b.X(v), b.y + b.h);
    }
    for (double v = std::ceil(b.y0 / ys) * ys; v <= b.y1 + 1e-9; v += ys) {
        cairo_move_to(cr, b.x, b.Y(v));
        cairo_line_to(cr, b.x + b.w, b.Y(v));
    }
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    cairo_stroke(cr);
    for (double v = std::ceil(b.x0 / xs) * xs; v <= b.x1 + 1e-9; v += xs) {
        drawText(cr, b.X(v), b.y + b.h + 15, tickText(v, xs), 0.5, 11);
    }
    for (double v = std::ceil(b.y0 / ys) * ys; v <= b.y1 + 1e-9; v += ys) {
        drawText(cr, b.x - 5, b.Y(v) + 4, tickText(v, ys), 1.0, 11);
    }
    drawText(cr, b.x + b.w / 2, b.y + b.h + 32, xl, 0.5, 12);
    drawText(cr, b.x - 40, b.y + b.h / 2, yl, 0.5, 12, true);
}

void swatch(cairo_t *cr, double x, double y, double r, double g, double bl, bool dashed,
            const std::string &text) {
    cairo_set_source_rgb(cr, r, g, bl);
    cairo_set_line_width(cr, 2);
    if (dashed) {
        const double d[2] = {6, 3};
        cairo_set_dash(cr, d, 2, 0);
    }
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + 24, y);
    cairo_stroke(cr);
    // The dash pattern stays in the cairo context until changed, so it is cleared here or later
    // lines would be dashed too.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_source_rgb(cr, 0, 0, 0);
    drawText(cr, x + 30, y + 4, text, 0.0, 11);
}

}  // namespace

struct ReferenceChart::Impl {
    std::vector<Run> runs;
    size_t runsSeen = 0;
    bool started = false;
    RunKey runKey;
    std::vector<unsigned> grid = std::vector<unsigned>(kGrid * kGrid, 0);
    size_t scored = 0;
    std::string caption;
};

namespace {

// HH:MM of a local-clock hour count, or MM-DD at midnight.
std::string clockText(double hours) {
    const long long minutes = static_cast<long long>(std::llround(hours * 60.0));
    const long long day = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
    const long long inDay = minutes - day * 1440;
    char buf[16];
    if (inDay == 0) {
        const CivilDate c = civilFromDays(day);
        std::snprintf(buf, sizeof buf, "%02d-%02d", c.month, c.day);
    } else {
        std::snprintf(buf, sizeof buf, "%02lld:%02lld", inDay / 60, inDay % 60);
    }
    return buf;
}

}  // namespace

namespace {

// The scales the run panels share: one y scale for every run (the largest
// index of engine or reference), the difference panels with the same pixels
// per UV index.
struct Scales {
    double vMax, ys, dMax, ds, mainH, diffH, panelH;
};

Scales scalesOf(const std::vector<Run> &runs, size_t panels) {
    double vMax = 2.0, dMax = 0.5;
    for (size_t p = 0; p < panels; ++p) {
        for (const Bucket &b : runs[p].buckets) {
            if (b.engine.n) vMax = std::max(vMax, b.engine.hi);
            if (b.reference.n) vMax = std::max(vMax, b.reference.hi);
            if (b.difference.n) dMax = std::max({dMax, std::fabs(b.difference.lo), std::fabs(b.difference.hi)});
        }
    }
    Scales k{};
    k.ys = roundStep(vMax, 5, false);
    k.vMax = std::ceil(vMax / k.ys) * k.ys;
    k.mainH = 120;
    const double perUnit = k.mainH / k.vMax;
    k.ds = roundStep(dMax, 2, false);
    k.dMax = std::ceil(dMax / k.ds) * k.ds;
    k.diffH = std::min(2.0 * k.mainH, std::max(24.0, 2.0 * k.dMax * perUnit));
    k.panelH = k.mainH + k.diffH + 62;
    return k;
}

// One run's panel: its UV index, engine and reference, over the local clock
// (the range within each bucket faint behind the means), and below it the
// difference on the scale the runs share.
void drawRunPanel(cairo_t *cr, const Run &r, const Scales &k, double y0, bool sources) {
    double tStart = r.buckets.empty() ? 0.0 : r.buckets.front().t, tEnd = tStart + 1.0;
    for (const Bucket &b : r.buckets) {
        tStart = std::min(tStart, b.t);  // a clock set back within the run
        tEnd = std::max(tEnd, b.t);
    }
    const double xs = roundStep(tEnd - tStart, 10, true);
    const Box box{80, y0, 700, k.mainH, std::floor(tStart / xs) * xs, std::ceil(tEnd / xs) * xs, 0.0, k.vMax};
    const Box diff{80, y0 + k.mainH + 6, 700, k.diffH, box.x0, box.x1, -k.dMax, k.dMax};
    axes(cr, box, xs, k.ys, "", "UV index");
    // the local clock's labels replace axes()'s hour numbers; the clearing
    // starts below the UV scale's "0", which reaches down to the gap
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, box.x + 1, box.y + box.h + 1, box.w + 19, 5);
    cairo_fill(cr);
    cairo_rectangle(cr, box.x - 20, diff.y - 1, box.w + 40, diff.h + 40);
    cairo_fill(cr);
    // the difference panel, its ticks on the local clock
    cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
    cairo_set_line_width(cr, 1);
    for (double v = std::ceil(diff.x0 / xs) * xs; v <= diff.x1 + 1e-9; v += xs) {
        cairo_move_to(cr, diff.X(v), diff.y);
        cairo_line_to(cr, diff.X(v), diff.y + diff.h);
    }
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_move_to(cr, diff.x, diff.Y(0));
    cairo_line_to(cr, diff.x + diff.w, diff.Y(0));
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, diff.x, diff.y, diff.w, diff.h);
    cairo_stroke(cr);
    drawText(cr, diff.x - 5, diff.Y(k.dMax) + 9, tickText(k.dMax, k.ds), 1.0, 10);
    drawText(cr, diff.x - 5, diff.Y(-k.dMax), tickText(-k.dMax, k.ds), 1.0, 10);
    drawText(cr, diff.x - 5, diff.Y(0) + 4, "0", 1.0, 10);
    for (double v = std::ceil(diff.x0 / xs) * xs; v <= diff.x1 + 1e-9; v += xs) {
        drawText(cr, diff.X(v), diff.y + diff.h + 14, clockText(v), 0.5, 10);
    }
    drawText(cr, diff.x + diff.w / 2, diff.y + diff.h + 30, "local clock of the log (MM-DD at midnight)", 0.5, 11);
    // the panel's name inside it, as the run's name in the panel above: to
    // its right lies the scatter's axis label
    drawText(cr, diff.x + 6, diff.y + 11, "engine - reference", 0.0, 10);
    cairo_save(cr);
    cairo_rectangle(cr, diff.x, diff.y, diff.w, diff.h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
    cairo_set_line_width(cr, 1.2);
    bool down = false;
    for (const Bucket &b : r.buckets) {
        if (b.difference.n == 0) {
            down = false;
            continue;
        }
        if (down) cairo_line_to(cr, diff.X(b.t), diff.Y(b.difference.mean()));
        else cairo_move_to(cr, diff.X(b.t), diff.Y(b.difference.mean()));
        down = true;
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_rectangle(cr, box.x, box.y, box.w, box.h);
    cairo_clip(cr);
    drawText(cr, box.x + 6, box.y + 14, "run " + runName(r.key, sources), 0.0, 11);
    for (int which = 0; which < 2; ++which) {
        const double cr0 = which ? 0.90 : 0.12, cg = which ? 0.45 : 0.35, cb = which ? 0.05 : 0.75;
        // The range within each bucket, faint, then the means.
        cairo_set_source_rgba(cr, cr0, cg, cb, 0.25);
        cairo_set_line_width(cr, 1);
        for (const Bucket &b : r.buckets) {
            const Series &s = which ? b.reference : b.engine;
            if (s.n < 2 || s.hi == s.lo) continue;
            cairo_move_to(cr, box.X(b.t), box.Y(s.lo));
            cairo_line_to(cr, box.X(b.t), box.Y(s.hi));
        }
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, cr0, cg, cb);
        cairo_set_line_width(cr, 1.5);
        if (which) {
            const double d[2] = {6, 3};
            cairo_set_dash(cr, d, 2, 0);
        }
        bool pen = false;
        for (const Bucket &b : r.buckets) {
            const Series &s = which ? b.reference : b.engine;
            if (s.n == 0) {
                pen = false;  // a gap in the reference stays a gap
                continue;
            }
            if (pen) cairo_line_to(cr, box.X(b.t), box.Y(s.mean()));
            else cairo_move_to(cr, box.X(b.t), box.Y(s.mean()));
            pen = true;
        }
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    cairo_restore(cr);
}

// The scatter of every scored row (a density of the grid's counts), its
// axes and its key, in the square at (x, top) of side `side`.
void drawScatter(cairo_t *cr, const std::vector<unsigned> &grid, size_t scored, double x, double top,
                 double side) {
    unsigned most = 0;
    int extent = 1;
    for (int e = 0; e < kGrid; ++e) {
        for (int rr = 0; rr < kGrid; ++rr) {
            const unsigned c = grid[static_cast<size_t>(e * kGrid + rr)];
            most = std::max(most, c);
            if (c) extent = std::max(extent, std::max(e, rr) + 1);
        }
    }
    const double vmax = std::max(2.0, std::ceil(extent * kScatterMax / kGrid));
    const double ss = roundStep(vmax, 6, false);
    const Box sc{x, top, side, side, 0.0, std::ceil(vmax / ss) * ss, 0.0,
                 std::ceil(vmax / ss) * ss};
    cairo_save(cr);
    cairo_rectangle(cr, sc.x, sc.y, sc.w, sc.h);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 0.2, 0.7, 0.2, 0.15);  // the +-1 band
    cairo_move_to(cr, sc.X(0), sc.Y(1));
    cairo_line_to(cr, sc.X(sc.x1), sc.Y(sc.x1 + 1));
    cairo_line_to(cr, sc.X(sc.x1), sc.Y(sc.x1 - 1));
    cairo_line_to(cr, sc.X(1), sc.Y(0));
    cairo_line_to(cr, sc.X(0), sc.Y(0));
    cairo_close_path(cr);
    cairo_fill(cr);
    const double cell = kScatterMax / kGrid;
    for (int e = 0; e < kGrid; ++e) {
        for (int rr = 0; rr < kGrid; ++rr) {
            const unsigned c = grid[static_cast<size_t>(e * kGrid + rr)];
            if (!c) continue;
            const double a = 0.3 + 0.7 * std::log1p(c) / std::log1p(most);
            cairo_set_source_rgba(cr, 0.12, 0.35, 0.75, a);
            cairo_rectangle(cr, sc.X(rr * cell), sc.Y((e + 1) * cell), sc.X(cell) - sc.X(0) + 0.5,
                            sc.Y(0) - sc.Y(cell) + 0.5);
            cairo_fill(cr);
        }
    }
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, sc.X(0), sc.Y(0));
    cairo_line_to(cr, sc.X(sc.x1), sc.Y(sc.x1));
    cairo_stroke(cr);
    cairo_restore(cr);
    axes(cr, sc, ss, ss, "reference UV index", "engine UV index");
    cairo_set_source_rgb(cr, 0, 0, 0);
    drawText(cr, sc.x, sc.y + sc.h + 56, std::to_string(scored) + " scored rows", 0.0, 11);
    swatch(cr, sc.x, sc.y + sc.h + 74, 0.3, 0.3, 0.3, false, "1:1");
    cairo_set_source_rgba(cr, 0.2, 0.7, 0.2, 0.35);
    cairo_rectangle(cr, sc.x, sc.y + sc.h + 86, 24, 10);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    drawText(cr, sc.x + 30, sc.y + sc.h + 95, "within +-1 UV index", 0.0, 11);
    cairo_set_source_rgba(cr, 0.12, 0.35, 0.75, 0.8);
    cairo_rectangle(cr, sc.x + 160, sc.y + sc.h + 68, 10, 10);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    drawText(cr, sc.x + 176, sc.y + sc.h + 78, "rows (darker: more)", 0.0, 11);
    drawText(cr, sc.x, sc.y + sc.h + 116,
          "Long runs are drawn as the mean of each few rows, with their range", 0.0, 10);
    drawText(cr, sc.x, sc.y + sc.h + 130, "faint behind; every row is scored.", 0.0, 10);

}

}  // namespace

std::string referenceChartCaption(const Tunings &tunings, const Summary &s) {
    std::string caption = "tunings:";
    for (int i = 0; i < kTuningCount; ++i) {
        caption += format(" %s %.6g", kTuningInfo[i].shortName, tunings.effective(i));
        if (tunings.set[i]) caption += std::string(" (") + sourceName(tunings.source[i]) + ")";
    }
    return caption + format(";  RMSE %.4f over %zu scored rows, %.4f with the Sun up", s.overall.rmse,
                            s.overall.scored, s.overallDetail.sunUp.rmse);
}

ReferenceChart::ReferenceChart() : impl_(new Impl) {}
ReferenceChart::~ReferenceChart() = default;

void ReferenceChart::add(const Row &row, bool computed, double engineIndex) {
    Impl &m = *impl_;
    if (!m.started || row.key != m.runKey) {
        m.started = true;
        m.runKey = row.key;
        ++m.runsSeen;
        if (m.runs.size() < kMaxPanels) m.runs.push_back(Run{row.key, row.utSeconds, 1, {}});
        else if (m.runs.size() == kMaxPanels) m.runs.push_back(Run{});  // a marker: not drawn
    }
    if (computed && row.hasReference) {
        auto cell = [](double v) {
            return std::clamp(static_cast<int>(v / kScatterMax * kGrid), 0, kGrid - 1);
        };
        ++m.grid[static_cast<size_t>(cell(engineIndex) * kGrid + cell(row.reference))];
        ++m.scored;
    }
    if (m.runs.size() > kMaxPanels) return;
    Run &r = m.runs.back();
    if (r.buckets.empty() || r.buckets.back().rows >= r.stride) {
        if (r.buckets.size() >= 2 * kBuckets) {
            std::vector<Bucket> merged;
            merged.reserve(kBuckets + 1);
            for (size_t i = 0; i < r.buckets.size(); i += 2) {
                Bucket b = r.buckets[i];
                if (i + 1 < r.buckets.size()) {
                    b.rows += r.buckets[i + 1].rows;
                    b.engine.merge(r.buckets[i + 1].engine);
                    b.reference.merge(r.buckets[i + 1].reference);
                    b.difference.merge(r.buckets[i + 1].difference);
                }
                merged.push_back(b);
            }
            r.buckets.swap(merged);
            r.stride *= 2;
        }
        if (r.buckets.empty() || r.buckets.back().rows >= r.stride) {
            r.buckets.emplace_back();
            // the log's local clock: UT plus the row's offset
            r.buckets.back().t = (row.utSeconds + (row.zoneOffset + row.zoneAdjust) * 3600.0) / 3600.0;
        }
    }
    Bucket &b = r.buckets.back();
    ++b.rows;
    if (computed) b.engine.add(engineIndex);
    if (computed && row.hasReference) {
        b.reference.add(row.reference);
        b.difference.add(engineIndex - row.reference);
    }
}

void ReferenceChart::setCaption(const std::string &caption) { impl_->caption = caption; }

bool ReferenceChart::draw(const std::string &file, const std::string &referenceName,
                         std::string &bytes, std::string &why) {
    bytes.clear();
    Impl &m = *impl_;
    const bool svg = chartFormat(file) == ChartFormat::Svg;
    const size_t panels = std::min(m.runs.size(), kMaxPanels);
    std::vector<RunKey> keys;
    for (size_t p = 0; p < panels; ++p) keys.push_back(m.runs[p].key);
    const bool sources = !keys.empty() && severalSources(keys);
    const Scales k = scalesOf(m.runs, panels);
    const double width = 1240, top = 84, side = 360;
    const double legendBottom = top + side + 150;
    const double height = std::max(legendBottom + 20, top + static_cast<double>(std::max<size_t>(panels, 1)) * k.panelH + 20);
    cairo_surface_t *surface = svg ? cairo_svg_surface_create_for_stream(appendToString, &bytes, width, height)
                                   : cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                                                static_cast<int>(width),
                                                                static_cast<int>(height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        why = std::string("cannot write '") + file + "': " +
              cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t *cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr, 0, 0, 0);
    drawText(cr, 20, 28, "ZenqaUV engine against the reference radiometer '" + referenceName + "'",
          0.0, 16);
    if (!m.caption.empty()) drawText(cr, 20, 46, m.caption, 0.0, 11);
    // The key of the run panels, whole above them whatever their number.
    swatch(cr, 20, 66, 0.12, 0.35, 0.75, false, "engine UV index");
    swatch(cr, 190, 66, 0.90, 0.45, 0.05, true, "reference UV index (" + referenceName + ")");
    swatch(cr, 470, 66, 0.35, 0.35, 0.35, false, "engine - reference (same scale)");
    if (m.runsSeen > panels) {
        drawText(cr, 720, 70, "the first " + std::to_string(panels) + " of " +
                              std::to_string(m.runsSeen) + " runs are drawn; the scatter has them all",
              0.0, 11);
    }

    // One panel per run: UV index over hours since the run's first row.
    for (size_t p = 0; p < panels; ++p) {
        drawRunPanel(cr, m.runs[p], k, top + static_cast<double>(p) * k.panelH, sources);
    }

    drawScatter(cr, m.grid, m.scored, width - side - 30, top, side);

    cairo_destroy(cr);
    cairo_status_t st = CAIRO_STATUS_SUCCESS;
    if (!svg) st = cairo_surface_write_to_png_stream(surface, appendToString, &bytes);
    cairo_surface_finish(surface);
    if (st == CAIRO_STATUS_SUCCESS) st = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (st != CAIRO_STATUS_SUCCESS) {
        why = std::string("cannot write '") + file + "': " + cairo_status_to_string(st);
        return false;
    }
    return true;
}

}  // namespace zenqauv::report
