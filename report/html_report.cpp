// html_report.cpp - one self-contained HTML page of a replay against a
// reference radiometer.
//
// The time axis is the local clock of the log: the instant in UT plus the
// row's offset (zoneOffset + zoneAdjust hours), labelled HH:MM with the date
// at each midnight. The three panels of a run (engine, reference, engine -
// reference) share one y scale, so a difference reads at the size it has.
#include "report/html_report.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/number.h"
#include "report/run_name.h"
#include "report/scoring_text.h"

using namespace zenqauv::analysis;

namespace zenqauv::report {
namespace {

constexpr size_t kMaxPoints = 4096;  // per run curve, and for the scatter
constexpr double kHistStep = 0.05, kHistLo = -5.0;
constexpr int kHistBins = 200;  // -5 .. +5, plus one bin each side for the rest

struct Point {
    double local;       // local-clock seconds since 1970-01-01 00:00
    double engine;      // NaN when not measured on the usual scale
    double reference;   // NaN when absent
};

// Keeps every k-th point, doubling k whenever the store is full.
struct Thinned {
    std::vector<Point> points;
    size_t stride = 1, seen = 0;
    void add(const Point &p) {
        if (seen++ % stride != 0) return;
        points.push_back(p);
        if (points.size() >= kMaxPoints) {
            std::vector<Point> half;
            for (size_t i = 0; i < points.size(); i += 2) half.push_back(points[i]);
            points.swap(half);
            stride *= 2;
        }
    }
};

std::string esc(const std::string &raw) {
    const std::string s = utf8Escaped(raw);
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string f4(double v) { return format("%.4f", v); }
std::string px(double v) { return format("%.1f", v); }

// A plotting frame: data ranges mapped onto a pixel box.
struct Frame {
    double x0, x1, y0, y1;
    double left, top, width, height;
    double X(double x) const { return left + (x - x0) / (x1 - x0) * width; }
    double Y(double y) const { return top + height - (y - y0) / (y1 - y0) * height; }
};

// A tick step of 1, 2 or 5 times a power of ten giving about `want` ticks.
double niceStep(double span, int want) {
    if (!(span > 0)) return 1.0;
    const double raw = span / want, p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= raw) return m * p;
    return 10.0 * p;
}

std::string yAxis(const Frame &f, const std::string &label) {
    std::string s;
    const double step = niceStep(f.y1 - f.y0, 4);
    for (double v = std::ceil(f.y0 / step) * step; v <= f.y1 + 1e-9; v += step) {
        const double y = f.Y(v);
        s += "<line x1=\"" + px(f.left) + "\" x2=\"" + px(f.left + f.width) + "\" y1=\"" + px(y) + "\" y2=\"" +
             px(y) + "\" stroke=\"#ddd\"/>";
        s += "<text x=\"" + px(f.left - 4) + "\" y=\"" + px(y + 4) + "\" text-anchor=\"end\">" +
             format("%g", std::fabs(v) < 1e-12 ? 0.0 : v) + "</text>";
    }
    s += "<text x=\"" + px(f.left + 4) + "\" y=\"" + px(f.top + 12) + "\" font-weight=\"bold\">" + esc(label) + "</text>";
    s += "<rect x=\"" + px(f.left) + "\" y=\"" + px(f.top) + "\" width=\"" + px(f.width) + "\" height=\"" +
         px(f.height) + "\" fill=\"none\" stroke=\"#888\"/>";
    return s;
}

std::string xAxisNumbers(const Frame &f, const std::string &label) {
    std::string s;
    const double step = niceStep(f.x1 - f.x0, 6);
    for (double v = std::ceil(f.x0 / step) * step; v <= f.x1 + 1e-9; v += step) {
        const double x = f.X(v);
        s += "<line x1=\"" + px(x) + "\" x2=\"" + px(x) + "\" y1=\"" + px(f.top) + "\" y2=\"" + px(f.top + f.height) +
             "\" stroke=\"#eee\"/>";
        s += "<text x=\"" + px(x) + "\" y=\"" + px(f.top + f.height + 14) + "\" text-anchor=\"middle\">" +
             format("%g", std::fabs(v) < 1e-12 ? 0.0 : v) + "</text>";
    }
    s += "<text x=\"" + px(f.left + f.width / 2) + "\" y=\"" + px(f.top + f.height + 30) +
         "\" text-anchor=\"middle\">" + esc(label) + "</text>";
    return s;
}

std::string polyline(const std::vector<std::pair<double, double>> &pts, const Frame &f, const char *colour,
                     double gap) {
    std::string s, cur;
    double last = NAN;
    auto flush = [&]() {
        if (!cur.empty()) s += "<polyline fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"1.4\" points=\"" + cur + "\"/>";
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

// Per run: engine, reference and engine - reference, one y scale, the local clock.
std::string runChart(const std::string &name, const std::vector<Point> &pts) {
    if (pts.empty()) return "";
    double t0 = pts.front().local, t1 = pts.front().local, lo = 0.0, hi = 1.0;
    std::vector<std::pair<double, double>> engine, reference, diff;
    for (const Point &p : pts) {
        t0 = std::min(t0, p.local);
        t1 = std::max(t1, p.local);
        if (!std::isnan(p.engine)) {
            engine.push_back({p.local, p.engine});
            hi = std::max(hi, p.engine);
        }
        if (!std::isnan(p.reference)) {
            reference.push_back({p.local, p.reference});
            hi = std::max(hi, p.reference);
            lo = std::min(lo, p.reference);
        }
        if (!std::isnan(p.engine) && !std::isnan(p.reference)) {
            const double d = p.engine - p.reference;
            diff.push_back({p.local, d});
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
    }
    if (t1 <= t0) t1 = t0 + 3600.0;
    const double pad = 0.05 * (hi - lo);
    lo -= pad;
    hi += pad;
    const double W = 960, panelH = 120, gapH = 14, left = 50, width = W - left - 16;
    const double H = 3 * panelH + 2 * gapH + 48;
    std::string s = svgOpen(W, H, "run " + name + ": engine, reference and difference against the local clock");
    const char *labels[3] = {"engine UV index", "reference UV index", "engine - reference"};
    const char *colours[3] = {"#1f5fa8", "#c0392b", "#555"};
    const std::vector<std::pair<double, double>> *series[3] = {&engine, &reference, &diff};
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
    for (int k = 0; k < 3; ++k) {
        const Frame f{t0, t1, lo, hi, left, 8 + k * (panelH + gapH), width, panelH};
        s += yAxis(f, labels[k]);
        if (lo < 0 && hi > 0) {
            s += "<line x1=\"" + px(f.left) + "\" x2=\"" + px(f.left + f.width) + "\" y1=\"" + px(f.Y(0)) +
                 "\" y2=\"" + px(f.Y(0)) + "\" stroke=\"#999\" stroke-dasharray=\"3 3\"/>";
        }
        for (double t = std::ceil(t0 / step) * step; t <= t1; t += step) {
            const double x = f.X(t);
            s += "<line x1=\"" + px(x) + "\" x2=\"" + px(x) + "\" y1=\"" + px(f.top) + "\" y2=\"" +
                 px(f.top + f.height) + "\" stroke=\"#eee\"/>";
            if (k == 2) {
                const long long secs = static_cast<long long>(std::llround(t));
                const long long day = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
                const long long inDay = secs - day * 86400;
                std::string text = format("%02lld:%02lld", inDay / 3600, inDay % 3600 / 60);
                if (inDay == 0) {
                    // civil date of the day number (days since 1970-01-01)
                    long long z = day + 719468, era = (z >= 0 ? z : z - 146096) / 146097;
                    const long long doe = z - era * 146097;
                    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
                    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
                    const long long mp = (5 * doy + 2) / 153, d = doy - (153 * mp + 2) / 5 + 1;
                    const long long m = mp < 10 ? mp + 3 : mp - 9;
                    text = format("%02lld-%02lld", m, d);
                }
                s += "<text x=\"" + px(x) + "\" y=\"" + px(f.top + f.height + 14) + "\" text-anchor=\"middle\">" +
                     text + "</text>";
            }
        }
        s += polyline(*series[k], f, colours[k], gap);
    }
    s += "<text x=\"" + px(left + width / 2) + "\" y=\"" + px(H - 6) +
         "\" text-anchor=\"middle\">local clock of the log (MM-DD at midnight)</text></svg>";
    return s;
}

std::string scatterChart(const std::vector<std::pair<double, double>> &pts) {
    double hi = 1.0;
    for (const auto &p : pts) hi = std::max({hi, p.first, p.second});
    hi *= 1.05;
    const double W = 460, H = 440;
    const Frame f{0, hi, 0, hi, 50, 10, W - 66, H - 60};
    std::string s = svgOpen(W, H, "engine against reference, with the 1:1 line");
    s += yAxis(f, "engine UV index") + xAxisNumbers(f, "reference UV index");
    s += "<line x1=\"" + px(f.X(0)) + "\" y1=\"" + px(f.Y(0)) + "\" x2=\"" + px(f.X(hi)) + "\" y2=\"" +
         px(f.Y(hi)) + "\" stroke=\"#c0392b\" stroke-width=\"1.2\"/>";
    for (const auto &p : pts) {
        s += "<circle cx=\"" + px(f.X(p.first)) + "\" cy=\"" + px(f.Y(p.second)) +
             "\" r=\"1.6\" fill=\"#1f5fa8\" fill-opacity=\"0.45\"/>";
    }
    return s + "</svg>";
}

// Bias (bars) and RMSE (dots) of each bin.
std::string binChart(const std::vector<Bin> &bins, const std::string &axis, const std::string &title) {
    if (bins.empty()) return "";
    double lo = 0.0, hi = 0.1;
    for (const Bin &b : bins) {
        lo = std::min(lo, b.stats.bias);
        hi = std::max({hi, b.stats.bias, b.stats.rmse});
    }
    const double pad = 0.08 * (hi - lo);
    const double W = 460, H = 300;
    const Frame f{bins.front().from, bins.back().to, lo - pad, hi + pad, 50, 10, W - 66, H - 60};
    std::string s = svgOpen(W, H, title);
    s += yAxis(f, "bias (bars), RMSE (dots)") + xAxisNumbers(f, axis);
    for (const Bin &b : bins) {
        const double x0 = f.X(b.from) + 2, x1 = f.X(b.to) - 2;
        const double y0 = f.Y(std::max(0.0, b.stats.bias)), y1 = f.Y(std::min(0.0, b.stats.bias));
        s += "<rect x=\"" + px(x0) + "\" y=\"" + px(y0) + "\" width=\"" + px(x1 - x0) + "\" height=\"" +
             px(std::max(0.5, y1 - y0)) + "\" fill=\"#1f5fa8\" fill-opacity=\"0.7\"/>";
        s += "<circle cx=\"" + px((x0 + x1) / 2) + "\" cy=\"" + px(f.Y(b.stats.rmse)) + "\" r=\"3\" fill=\"#c0392b\"/>";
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

// A cell showing a JSON figure: counts as they are, the rest to 4 decimals.
std::string cell(const nlohmann::ordered_json &v, const std::string &path) {
    std::string text = "&ndash;";
    if (v.is_number_integer() || v.is_number_unsigned()) {
        text = v.dump();
    } else if (v.is_number()) {
        text = f4(v.get<double>());
    }
    return "<td data-json=\"" + esc(path) + "\">" + text + "</td>";
}

const nlohmann::ordered_json &at(const nlohmann::ordered_json &j, const char *key) {
    static const nlohmann::ordered_json none;
    return j.contains(key) ? j[key] : none;
}

std::string metricsRow(const std::string &name, const nlohmann::ordered_json &m, const std::string &path) {
    std::string s = "<tr><th>" + esc(name) + "</th>";
    for (const char *k : {"scored", "bias", "meanAbsoluteError", "rmse", "within05", "within1", "sameCategory"}) {
        s += cell(at(m, k), path + "." + k);
    }
    return s + "</tr>";
}

const char *kMetricsHead =
    "<tr><th>run</th><th>scored</th><th>bias</th><th>MAE</th><th>RMSE</th><th>share |d|&le;0.5</th>"
    "<th>share |d|&le;1</th><th>same category</th></tr>";

std::string statsTable(const nlohmann::ordered_json &rows, const char *from, const char *to,
                       const std::string &path, const char *unit) {
    std::string s = "<table><tr><th>" + std::string(unit) + "</th><th>n</th><th>bias</th><th>MAE</th><th>RMSE</th></tr>";
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string p = path + "." + std::to_string(i);
        s += "<tr><th>" + format("%g to %g", rows[i][from].get<double>(), rows[i][to].get<double>()) + "</th>";
        for (const char *k : {"n", "bias", "meanAbsoluteError", "rmse"}) s += cell(at(rows[i], k), p + "." + k);
        s += "</tr>";
    }
    return s + "</table>";
}

const char *kStyle =
    "body{font-family:sans-serif;margin:1.5em auto;max-width:1000px;color:#222;line-height:1.35}"
    "h1{font-size:1.5em}h2{font-size:1.2em;border-bottom:1px solid #ccc;margin-top:1.6em}"
    "table{border-collapse:collapse;margin:.5em 0;font-size:.9em}"
    "td,th{border:1px solid #ccc;padding:2px 6px;text-align:right}th{background:#f3f3f3}"
    "td.l,th.l{text-align:left}code{font-size:.85em;word-break:break-all}"
    "svg{width:100%;height:auto;max-width:960px;display:block;margin:.5em 0}"
    ".pair{display:flex;flex-wrap:wrap;gap:1em}.pair>div{flex:1 1 440px}"
    ".key span{display:inline-block;margin-right:1.2em}.sw{display:inline-block;width:1.4em;height:.25em;vertical-align:middle;margin-right:.3em}"
    "@media print{body{max-width:none;margin:0}section,svg,table{break-inside:avoid}h2{break-after:avoid}}";

}  // namespace

struct HtmlReport::Impl {
    struct Run {
        RunKey key;
        Thinned curve;
    };
    std::vector<Run> runs;
    Thinned scatter;  // (reference, engine) in Point's fields
    std::vector<size_t> histogram = std::vector<size_t>(kHistBins + 2, 0);
};

HtmlReport::HtmlReport() : impl_(new Impl) {}
HtmlReport::~HtmlReport() = default;

void HtmlReport::add(const Row &row, bool computed, const UVAlgResult &result) {
    Impl &m = *impl_;
    if (m.runs.empty() || m.runs.back().key != row.key) m.runs.push_back({row.key, {}});
    if (!row.error.empty()) return;
    Point p;
    p.local = row.utSeconds + (row.zoneOffset + row.zoneAdjust) * 3600.0;
    const bool usual = computed && row.normalizeIndex == 0;
    p.engine = usual ? result.uvIndex : NAN;
    p.reference = row.hasReference ? row.reference : NAN;
    if (std::isnan(p.engine) && std::isnan(p.reference)) return;
    m.runs.back().curve.add(p);
    if (usual && row.hasReference) {
        m.scatter.add(Point{row.reference, result.uvIndex, 0.0});
        const double d = result.uvIndex - row.reference;
        int bin = static_cast<int>(std::floor((d - kHistLo) / kHistStep)) + 1;
        bin = std::clamp(bin, 0, kHistBins + 1);
        ++m.histogram[static_cast<size_t>(bin)];
    }
}

std::string HtmlReport::html(const Summary &s, const Provenance &p, const nlohmann::ordered_json &j) const {
    const Impl &m = *impl_;
    std::string h = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                    "<title>ZenqaUV against " + esc(p.reference) + ": " + esc(p.logPath) + "</title><style>" +
                    kStyle + "</style></head><body>\n";
    h += "<h1>ZenqaUV engine against the reference &lsquo;" + esc(p.reference) + "&rsquo;</h1>\n";
    // What it was made from.
    h += "<section><h2>Made from</h2><table>";
    h += "<tr><th class=\"l\">log</th><td class=\"l\"><code>" + esc(p.logPath) + "</code></td></tr>";
    if (p.logHashed) {
        h += "<tr><th class=\"l\">size</th><td class=\"l\">" + std::to_string(p.logBytes) + " bytes</td></tr>";
        h += "<tr><th class=\"l\">SHA-256</th><td class=\"l\"><code>" + p.logSha256 + "</code></td></tr>";
    }
    h += "<tr><th class=\"l\">reference column</th><td class=\"l\">" + esc(p.reference) + "</td></tr>";
    h += "<tr><th class=\"l\">tunings</th><td class=\"l\">" + esc(tuningsLine(p.tunings)) + "</td></tr>";
    std::string cmd;
    for (const std::string &a : p.commandLine) cmd += (cmd.empty() ? "" : " ") + a;
    h += "<tr><th class=\"l\">command</th><td class=\"l\"><code>" + esc(cmd) + "</code></td></tr>";
    h += "<tr><th class=\"l\">versions</th><td class=\"l\">zenqauv " + esc(p.projectVersion) + ", library " +
         esc(p.libraryVersion) + "</td></tr>";
    h += "<tr><th class=\"l\">made</th><td class=\"l\">" + esc(p.made) + "</td></tr></table>";
    h += "<p>Differences are engine &minus; reference, in UV index. A row is scored when it was measured on the "
         "usual scale and its reference is present; &ldquo;Sun up&rdquo; rows have the Sun&rsquo;s refracted "
         "elevation above 0&deg;.</p></section>\n";
    // The summary.
    const nlohmann::ordered_json &runs = at(j, "runs"), &overall = at(j, "overall");
    h += "<section><h2>Every scored row</h2><table>" + std::string(kMetricsHead);
    const bool sources = s.severalSources();
    for (size_t i = 0; i < runs.size(); ++i) {
        h += metricsRow(runName(s.runs[i].run, sources), runs[i], "runs." + std::to_string(i));
    }
    h += metricsRow("overall", overall, "overall") + "</table></section>\n";
    h += "<section><h2>Rows with the Sun above the horizon</h2><table>" + std::string(kMetricsHead);
    for (size_t i = 0; i < runs.size(); ++i) {
        h += metricsRow(runName(s.runs[i].run, sources), at(runs[i], "sunUp"), "runs." + std::to_string(i) + ".sunUp");
    }
    h += metricsRow("overall", at(overall, "sunUp"), "overall.sunUp") + "</table>";
    if (overall.contains("referenceAtLeast")) {
        const auto &r = overall["referenceAtLeast"];
        h += "<p>Rows whose reference is at least " + format("%g", r["minReference"].get<double>()) + ":</p><table>" +
             kMetricsHead + metricsRow("overall", r, "overall.referenceAtLeast") + "</table>";
    }
    h += "</section>\n<section><h2>By the WHO category of the reference (every scored row)</h2><table>"
         "<tr><th>category</th><th>n</th><th>bias</th><th>MAE</th><th>RMSE</th></tr>";
    for (const char *c : kCategoryNames) {
        h += "<tr><th>" + std::string(c) + "</th>";
        for (const char *k : {"n", "bias", "meanAbsoluteError", "rmse"}) {
            h += cell(at(at(at(overall, "byReferenceCategory"), c), k), std::string("overall.byReferenceCategory.") + c + "." + k);
        }
        h += "</tr>";
    }
    h += "</table></section>\n";
    h += "<section><h2>Bias by the Sun&rsquo;s elevation and by the sensor&rsquo;s temperature</h2><div class=\"pair\"><div>" +
         binChart(s.overallDetail.bySunElevation, "Sun's elevation, deg (bins of 10)", "bias and RMSE by the Sun's elevation") +
         statsTable(at(overall, "bySunElevation"), "fromDeg", "toDeg", "overall.bySunElevation", "elevation, deg") +
         "</div><div>" +
         binChart(s.overallDetail.bySensorTemperature, "sensor temperature, C (bins of 5)", "bias and RMSE by the sensor temperature") +
         statsTable(at(overall, "bySensorTemperature"), "fromC", "toC", "overall.bySensorTemperature", "temperature, C") +
         "</div></div></section>\n";
    h += "<section><h2>Spread of the differences</h2><div class=\"pair\"><div>";
    std::vector<std::pair<double, double>> sc;
    for (const Point &q : m.scatter.points) sc.push_back({q.local, q.engine});
    h += scatterChart(sc) + "</div><div>" + histogramChart(m.histogram);
    h += "<table><tr><th>quantile</th><th>every scored row</th><th>Sun up</th></tr>";
    for (const char *k : {"min", "p05", "p25", "p50", "p75", "p95", "max"}) {
        h += "<tr><th>" + std::string(k) + "</th>" + cell(at(at(overall, "residualQuantiles"), k), std::string("overall.residualQuantiles.") + k) +
             cell(at(at(overall, "residualQuantilesSunUp"), k), std::string("overall.residualQuantilesSunUp.") + k) + "</tr>";
    }
    h += "</table></div></div></section>\n";
    h += "<section><h2>Runs over the local clock</h2><p class=\"key\"><span><i class=\"sw\" style=\"background:#1f5fa8\"></i>engine</span>"
         "<span><i class=\"sw\" style=\"background:#c0392b\"></i>reference</span>"
         "<span><i class=\"sw\" style=\"background:#555\"></i>engine &minus; reference</span> (one y scale for the three panels)</p>";
    for (const Impl::Run &r : m.runs) {
        if (r.curve.points.empty()) continue;
        const std::string name = runName(r.key, sources);
        h += "<h3>" + esc(name) + "</h3>" + runChart(sources ? name : r.key.run, r.curve.points);
    }
    h += "</section>\n";
    // The summary itself, for whoever wants the figures to full precision.
    std::string data = j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::string safe;
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '<') {
            safe += "\\u003c";
        } else {
            safe += data[i];
        }
    }
    h += "<script type=\"application/json\" id=\"summary\">" + safe + "</script>\n</body></html>\n";
    return h;
}

}  // namespace zenqauv::report
