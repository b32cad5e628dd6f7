// html_charts.cpp - the inline SVG charts of the report page and the text
// helpers they share with its tables.
//
// Given: thinned points, bins and histogram counts. Returned: SVG elements
// as text, every text escaped for HTML.
// The time axis of a run is the local clock of the log: the instant in UT
// plus the row's offset (zoneOffset + zoneAdjust hours), labelled HH:MM with
// the date at each midnight. Engine and reference share one y scale; each
// tuning's difference has a panel and a scale of its own, marked as such, so
// a difference of a few tenths is seen at its size instead of lying flat on
// zero. Numerics: pixel positions to 0.1 px, tick steps of 1, 2 or 5 times a
// power of ten.
#include "report/html_charts.h"

#include <algorithm>
#include <cmath>

#include "analysis/number.h"
#include "report/markup.h"
#include "report/scoring_text.h"

using namespace zenqauv::analysis;

namespace zenqauv::report::html {

std::string esc(const std::string &raw) { return xmlEscaped(utf8Escaped(raw)); }

std::string f4(double v) { return format("%.4f", v); }
std::string px(double v) { return format("%.1f", v); }

namespace {
// A plotting frame: data ranges mapped onto a pixel box.
struct Frame {
    double x0, x1, y0, y1;
    double left, top, width, height;
    double X(double x) const { return left + (x - x0) / (x1 - x0) * width; }
    double Y(double y) const { return top + height - (y - y0) / (y1 - y0) * height; }
};

// Ticks and grid of the y axis, every `step` (0: a step giving about 4
// ticks), and the panel's label inside its top left corner.
std::string yAxis(const Frame &f, const std::string &label, double step = 0.0) {
    std::string s;
    if (!(step > 0)) step = tickStep(f.y1 - f.y0, 4);
    for (double v = std::ceil(f.y0 / step) * step; v <= f.y1 + 1e-9; v += step) {
        const double y = f.Y(v);
        s += "<line x1=\"" + px(f.left) + "\" x2=\"" + px(f.left + f.width) + "\" y1=\"" + px(y) + "\" y2=\"" +
             px(y) + "\" stroke=\"#ddd\"/>";
        s += "<text x=\"" + px(f.left - 4) + "\" y=\"" + px(y + 4) + "\" text-anchor=\"end\">" +
             tickText(v, step) + "</text>";
    }
    s += "<text x=\"" + px(f.left + 4) + "\" y=\"" + px(f.top + 12) + "\" font-weight=\"bold\">" + esc(label) + "</text>";
    s += "<rect x=\"" + px(f.left) + "\" y=\"" + px(f.top) + "\" width=\"" + px(f.width) + "\" height=\"" +
         px(f.height) + "\" fill=\"none\" stroke=\"#888\"/>";
    return s;
}

std::string xAxisNumbers(const Frame &f, const std::string &label, double step = 0.0) {
    std::string s;
    if (!(step > 0)) step = tickStep(f.x1 - f.x0, 6);
    for (double v = std::ceil(f.x0 / step) * step; v <= f.x1 + 1e-9; v += step) {
        const double x = f.X(v);
        s += "<line x1=\"" + px(x) + "\" x2=\"" + px(x) + "\" y1=\"" + px(f.top) + "\" y2=\"" + px(f.top + f.height) +
             "\" stroke=\"#eee\"/>";
        s += "<text x=\"" + px(x) + "\" y=\"" + px(f.top + f.height + 14) + "\" text-anchor=\"middle\">" +
             tickText(v, step) + "</text>";
    }
    s += "<text x=\"" + px(f.left + f.width / 2) + "\" y=\"" + px(f.top + f.height + 30) +
         "\" text-anchor=\"middle\">" + esc(label) + "</text>";
    return s;
}

std::string polyline(const std::vector<std::pair<double, double>> &pts, const Frame &f, const char *colour,
                     double gap, const std::string &cls) {
    std::string s, cur;
    double last = NAN;
    auto flush = [&]() {
        if (!cur.empty()) s += "<polyline" + (cls.empty() ? std::string() : " class=\"" + cls + "\"") + " fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"1.4\" points=\"" + cur + "\"/>";
        cur.clear();
    };
    for (const auto &p : pts) {
        if (!std::isnan(last) && p.first - last > gap) flush();
        cur += px(f.X(p.first)) + "," + px(f.Y(p.second)) + " ";
        last = p.first;
    }
    flush();
    return s;
}

std::string svgOpen(double w, double h, const std::string &title) {
    return "<svg viewBox=\"0 0 " + px(w) + " " + px(h) +
           "\" role=\"img\" font-family=\"sans-serif\" font-size=\"11\"><title>" + esc(title) + "</title>";
}

}  // namespace

// The first kNameShown characters of a name (never cutting a UTF-8
// sequence), with an ellipsis when it is longer.
std::string shortName(const std::string &raw) {
    const std::string s = utf8Escaped(raw);
    size_t at = 0, chars = 0;
    while (at < s.size() && chars < kNameShown) {
        ++at;
        while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) ++at;
        ++chars;
    }
    return at >= s.size() ? s : s.substr(0, at) + "\u2026";
}

std::string runLabel(const std::string &name) { return name.empty() ? "(one run)" : name; }

// A run's name for a table or heading: shortened, the whole in the tooltip.
std::string nameHtml(const std::string &name) {
    const std::string label = runLabel(name);
    return "<span title=\"" + esc(label) + "\">" + esc(shortName(label)) + "</span>";
}

std::string signedF4(double v) { return format("%+.4f", v); }

namespace {
// The difference panel's scale: its own, symmetric about zero when the
// differences straddle it, never narrower than 0.1 UV index.
void differenceRange(const std::vector<std::pair<double, double>> &a, const std::vector<std::pair<double, double>> &b,
                     double &lo, double &hi) {
    lo = 0.0;
    hi = 0.0;
    for (const auto *v : {&a, &b})
        for (const auto &p : *v) {
            lo = std::min(lo, p.second);
            hi = std::max(hi, p.second);
        }
    if (hi - lo < 0.1) {
        const double mid = (hi + lo) / 2;
        lo = mid - 0.05;
        hi = mid + 0.05;
    }
    const double pad = 0.08 * (hi - lo);
    lo -= pad;
    hi += pad;
}

std::string zeroLine(const Frame &f) {
    if (!(f.y0 < 0 && f.y1 > 0)) return "";
    return "<line x1=\"" + px(f.left) + "\" x2=\"" + px(f.left + f.width) + "\" y1=\"" + px(f.Y(0)) + "\" y2=\"" +
           px(f.Y(0)) + "\" stroke=\"#777\" stroke-dasharray=\"3 3\"/>";
}

// The civil date (MM-DD) of a day number (days since 1970-01-01).
std::string monthDay(long long day) {
    const long long z = day + 719468, era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153, d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    return format("%02lld-%02lld", m, d);
}

}  // namespace

// Per run: both tunings' engine index with the reference on one UV scale,
// and both differences on a scale of their own, against the local clock.
std::string runChart(const std::string &name, const std::vector<Point> &pts) {
    if (pts.empty()) return "";
    double t0 = pts.front().local, t1 = pts.front().local, lo = 0.0, hi = 1.0;
    std::vector<std::pair<double, double>> engine, current, reference, diff, diffCurrent;
    for (const Point &p : pts) {
        t0 = std::min(t0, p.local);
        t1 = std::max(t1, p.local);
        for (const auto &[v, into] : {std::make_pair(p.engine, &engine), std::make_pair(p.current, &current),
                                      std::make_pair(p.reference, &reference)}) {
            if (std::isnan(v)) continue;
            into->push_back({p.local, v});
            hi = std::max(hi, v);
            lo = std::min(lo, v);
        }
        if (!std::isnan(p.reference)) {
            if (!std::isnan(p.engine)) diff.push_back({p.local, p.engine - p.reference});
            if (!std::isnan(p.current)) diffCurrent.push_back({p.local, p.current - p.reference});
        }
    }
    if (t1 <= t0) t1 = t0 + 3600.0;
    const double pad = 0.05 * (hi - lo);
    lo -= pad;
    hi += pad;
    const double W = 960, panelH = 130, gapH = 34, left = 56, width = W - left - 16;
    const double top = 22, H = top + 3 * panelH + 2 * gapH + 44;
    std::string s = svgOpen(W, H, "run " + runLabel(name) + ": engine and reference, and each tuning's difference, against the local clock");
    // ticks on the local clock: every 1, 2, 3, 6 or 12 hours, or every day
    const double span = t1 - t0;
    double step = 86400.0;
    for (double h : {1.0, 2.0, 3.0, 6.0, 12.0, 24.0}) {
        if (span / (h * 3600.0) <= 12.0) {
            step = h * 3600.0;
            break;
        }
    }
    if (span / step > 12.0) step = std::ceil(span / 86400.0 / 12.0) * 86400.0;
    const double gap = std::max(3600.0, span / 50.0);
    // each panel's label above it, clear of the curves
    const auto label = [&](const Frame &f, const std::string &text) {
        return "<text x=\"" + px(f.left) + "\" y=\"" + px(f.top - 5) + "\" font-weight=\"bold\">" + esc(text) + "</text>";
    };
    const Frame uv{t0, t1, lo, hi, left, top, width, panelH};
    s += yAxis(uv, "") + label(uv, "UV index: engine (candidate, current) and reference");
    std::vector<Frame> frames{uv};
    // each difference panel on a scale of its own, tinted so that it is not
    // read on the UV scale above, its range printed in its label
    for (int k = 0; k < 2; ++k) {
        const auto &d = k == 0 ? diff : diffCurrent;
        double dlo = 0.0, dhi = 0.0;
        differenceRange(d, {}, dlo, dhi);
        const Frame df{t0, t1, dlo, dhi, left, top + (k + 1) * (panelH + gapH), width, panelH};
        s += "<rect x=\"" + px(df.left) + "\" y=\"" + px(df.top) + "\" width=\"" + px(df.width) + "\" height=\"" +
             px(df.height) + "\" fill=\"#fbf6ea\"/>";
        s += yAxis(df, "") + label(df, std::string(k == 0 ? "candidate" : "current") + " \u2212 reference, own scale " +
                                           format("%+.2f to %+.2f", dlo, dhi));
        s += polyline(d, df, k == 0 ? "#1f5fa8" : "#777", gap, k == 0 ? "diff" : "diff current");
        frames.push_back(df);
    }
    for (const Frame &f : frames) {
        s += zeroLine(f);
        for (double t = std::ceil(t0 / step) * step; t <= t1; t += step) {
            const double x = f.X(t);
            s += "<line x1=\"" + px(x) + "\" x2=\"" + px(x) + "\" y1=\"" + px(f.top) + "\" y2=\"" +
                 px(f.top + f.height) + "\" stroke=\"#eee\"/>";
            const long long secs = static_cast<long long>(std::llround(t));
            const long long day = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
            const long long inDay = secs - day * 86400;
            const std::string text = inDay == 0 ? monthDay(day) : format("%02lld:%02lld", inDay / 3600, inDay % 3600 / 60);
            s += "<text x=\"" + px(x) + "\" y=\"" + px(f.top + f.height + 14) + "\" text-anchor=\"middle\">" +
                 text + "</text>";
        }
    }
    s += polyline(current, uv, "#999", gap, "") + polyline(reference, uv, "#c0392b", gap, "") +
         polyline(engine, uv, "#1f5fa8", gap, "");
    s += "<text x=\"" + px(left + width / 2) + "\" y=\"" + px(H - 6) +
         "\" text-anchor=\"middle\">local clock of the log (MM-DD at midnight)</text></svg>";
    return s;
}

// Engine against reference for both tunings, the 1:1 line, one tick step
// on both axes.
std::string scatterChart(const std::vector<Point> &pts) {
    double hi = 1.0;
    for (const Point &p : pts) hi = std::max({hi, p.local, std::isnan(p.engine) ? 0.0 : p.engine,
                                              std::isnan(p.current) ? 0.0 : p.current});
    hi *= 1.05;
    const double W = 460, H = 440;
    const Frame f{0, hi, 0, hi, 50, 10, W - 66, H - 60};
    const double step = tickStep(hi, 5);
    std::string s = svgOpen(W, H, "engine against reference, with the 1:1 line");
    s += yAxis(f, "engine UV index", step) + xAxisNumbers(f, "reference UV index", step);
    s += "<line x1=\"" + px(f.X(0)) + "\" y1=\"" + px(f.Y(0)) + "\" x2=\"" + px(f.X(hi)) + "\" y2=\"" +
         px(f.Y(hi)) + "\" stroke=\"#c0392b\" stroke-width=\"1.2\"/>";
    for (int k = 0; k < 2; ++k) {
        for (const Point &p : pts) {
            const double v = k == 0 ? p.current : p.engine;
            if (std::isnan(v)) continue;
            s += "<circle cx=\"" + px(f.X(p.local)) + "\" cy=\"" + px(f.Y(v)) + "\" r=\"1.6\" fill=\"" +
                 (k == 0 ? "#999" : "#1f5fa8") + "\" fill-opacity=\"0.45\"/>";
        }
    }
    return s + "</svg>";
}

// Bias of each bin, the candidate's bar beside the current tuning's, and
// each one's RMSE as a dot above it.
std::string binChart(const std::vector<Bin> &bins, const std::vector<Bin> &current, const std::string &axis,
                     const std::string &title) {
    if (bins.empty()) return "";
    double lo = 0.0, hi = 0.1;
    for (const auto *v : {&bins, &current})
        for (const Bin &b : *v) {
            lo = std::min(lo, b.stats.bias);
            hi = std::max({hi, b.stats.bias, b.stats.rmse});
        }
    const double pad = 0.08 * (hi - lo);
    const double W = 460, H = 300;
    const Frame f{bins.front().from, bins.back().to, lo - pad, hi + pad, 50, 10, W - 66, H - 60};
    std::string s = svgOpen(W, H, title);
    s += yAxis(f, "bias (bars), RMSE (dots)") + xAxisNumbers(f, axis);
    for (int k = 0; k < 2; ++k) {
        const std::vector<Bin> &v = k == 0 ? bins : current;
        const char *colour = k == 0 ? "#1f5fa8" : "#999";
        for (const Bin &b : v) {
            const double mid = (f.X(b.from) + f.X(b.to)) / 2;
            const double x0 = k == 0 ? f.X(b.from) + 2 : mid, x1 = k == 0 ? mid : f.X(b.to) - 2;
            const double y0 = f.Y(std::max(0.0, b.stats.bias)), y1 = f.Y(std::min(0.0, b.stats.bias));
            s += "<rect x=\"" + px(x0) + "\" y=\"" + px(y0) + "\" width=\"" + px(std::max(0.5, x1 - x0 - 0.5)) +
                 "\" height=\"" + px(std::max(0.5, y1 - y0)) + "\" fill=\"" + colour + "\" fill-opacity=\"0.7\"/>";
            s += "<circle cx=\"" + px((x0 + x1) / 2) + "\" cy=\"" + px(f.Y(b.stats.rmse)) + "\" r=\"3\" fill=\"" +
                 (k == 0 ? "#c0392b" : "#555") + "\"/>";
        }
    }
    s += "<line x1=\"" + px(f.left) + "\" x2=\"" + px(f.left + f.width) + "\" y1=\"" + px(f.Y(0)) + "\" y2=\"" +
         px(f.Y(0)) + "\" stroke=\"#333\"/>";
    return s + "</svg>";
}

std::string histogramChart(const std::vector<size_t> &counts) {
    int first = -1, last = -1;
    size_t most = 1;
    for (int i = 0; i < static_cast<int>(counts.size()); ++i) {
        if (counts[static_cast<size_t>(i)] == 0) continue;
        if (first < 0) first = i;
        last = i;
        most = std::max(most, counts[static_cast<size_t>(i)]);
    }
    if (first < 0) return "";
    // bin i (1..kHistBins) covers kHistLo + (i - 1) step; 0 and kHistBins + 1 the rest
    auto edge = [](int i) { return kHistLo + (i - 1) * kHistStep; };
    const double W = 460, H = 300;
    const Frame f{edge(first), edge(last + 1), 0, static_cast<double>(most) * 1.05, 50, 10, W - 66, H - 60};
    std::string s = svgOpen(W, H, "histogram of engine - reference");
    s += yAxis(f, "rows") + xAxisNumbers(f, "engine - reference, UV index (bins of 0.05)");
    for (int i = first; i <= last; ++i) {
        const double c = static_cast<double>(counts[static_cast<size_t>(i)]);
        if (c == 0) continue;
        s += "<rect x=\"" + px(f.X(edge(i))) + "\" y=\"" + px(f.Y(c)) + "\" width=\"" +
             px(std::max(0.5, f.X(edge(i + 1)) - f.X(edge(i)) - 0.5)) + "\" height=\"" + px(f.Y(0) - f.Y(c)) +
             "\" fill=\"#555\"/>";
    }
    return s + "</svg>";
}

}  // namespace zenqauv::report::html
