// html_report.cpp - the page that decides whether a candidate tuning may
// replace the current one.
//
// Given: every row with the results of both tunings, the two summaries, the
// verdict and the fit report. Returned: the page as one string (the charts
// from html_charts.cpp). Numerics: figures are printed to 4 decimals from the
// summaries' 64-bit values.
#include "report/html_report.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/number.h"
#include "analysis/sha256.h"
#include "report/html_charts.h"
#include "report/run_name.h"
#include "report/scoring_text.h"

using namespace zenqauv::analysis;
using namespace zenqauv::report::html;

namespace zenqauv::report {
namespace {

// Default of Thinned::cap, which the scatter keeps. Once the store has filled for the first time,
// it holds between 2048 and 4095 points, however long the log is.
constexpr size_t kMaxPoints = 4096;     // for the scatter
constexpr size_t kMaxRunPoints = 1024;  // per run curve: about one per pixel column
constexpr size_t kFailingListed = 8;  // runs named for a failing criterion (all in the runs table)

// Keeps every k-th point, doubling k whenever the store is full.
struct Thinned {
    // After each add, points[i] is the offered point number i * stride, so the kept points stay
    // evenly spaced over everything offered so far. The newest point may be missing: up to stride
    // - 1 of the last offers can lie past the last one kept.
    std::vector<Point> points;
    // seen counts every offer, kept or not. cap may be changed while the store is still empty, as
    // HtmlReport::add does for a run's curve.
    size_t stride = 1, seen = 0, cap = kMaxPoints;
    void add(const Point &p) {
        // The count goes up even for a skipped point, because the test needs the position in the
        // whole sequence and not in the store.
        if (seen++ % stride != 0) return;
        points.push_back(p);
        // Halving keeps the even places, which are the multiples of the doubled stride. With cap
        // 4, offers 0 to 3 fill the store and leave 0 and 2 with stride 2; offer 4 is kept, 5 is
        // skipped, 6 fills it again and leaves 0 and 4 with stride 4. Keeping the odd places would
        // break the match with the test on seen.
        if (points.size() >= cap) {
            std::vector<Point> half;
            for (size_t i = 0; i < points.size(); i += 2) half.push_back(points[i]);
            points.swap(half);
            stride *= 2;
        }
    }
};

// A cell showing a JSON figure: counts as they are, the rest to 4 decimals.
std::string cell(const nlohmann::ordered_json &v, const std::string &path) {
    // The dash stays for null and for every other value that is not a number, so a figure missing
    // from the summary still gets its cell and the columns stay in line.
    std::string text = "&ndash;";
    if (v.is_number_integer() || v.is_number_unsigned()) {
        text = v.dump();
    } else if (v.is_number()) {
        // The path goes into data-json and names where the figure sits in the JSON; an empty path
        // leaves the attribute out.
        text = f4(v.get<double>());
    }
    return "<td" + (path.empty() ? std::string() : " data-json=\"" + esc(path) + "\"") + ">" + text + "</td>";
}

// The candidate's figure minus the current tuning's.
std::string changeCell(const nlohmann::ordered_json &a, const nlohmann::ordered_json &b) {
    // The change is taken from the unrounded values, so it can differ in the last digit from the
    // two figures printed beside it: 0.12344 and 0.11116 show as 0.1234 and 0.1112, but the change
    // shows as +0.0123.
    if (!a.is_number() || !b.is_number()) return "<td class=\"chg\">&ndash;</td>";
    return "<td class=\"chg\">" + signedF4(a.get<double>() - b.get<double>()) + "</td>";
}

// Lookup that tolerates gaps: a missing key, or a j that is no object, gives a shared null, so
// calls can be nested without a check at each level, and cell() turns the null into a dash. The
// key is tested first because the const operator[] of the JSON library must not be asked for an
// absent key. The result refers into j, so j has to outlive it.
const nlohmann::ordered_json &at(const nlohmann::ordered_json &j, const char *key) {
    static const nlohmann::ordered_json none;
    return j.is_object() && j.contains(key) ? j[key] : none;
}
// The same for a place in an array; past the end gives null. This is what lets a shorter list of
// the current tuning be read beside a longer one of the candidate.
const nlohmann::ordered_json &at(const nlohmann::ordered_json &j, size_t i) {
    static const nlohmann::ordered_json none;
    return j.is_array() && i < j.size() ? j[i] : none;
}

// candidate, current and the change, for one figure
std::string sideBySide(const nlohmann::ordered_json &a, const nlohmann::ordered_json &b, const std::string &path,
                       bool change = true) {
    // Writes three cells in each case, the last one empty when no change is wanted, because the
    // heads above span three columns per group. The change has no data-json path, being worked out
    // here and not read from the JSON.
    return cell(a, path) + cell(b, "against." + path) + (change ? changeCell(a, b) : "<td class=\"chg\"></td>");
}

// One row of the overall table. key is both the name looked up in the JSON and the end of the
// data-json path, while label is written into the page as it stands, so it has to be HTML already
// (&le; and not a bare sign). change is false where a difference of the two figures says nothing,
// as for a line number.
struct Figure {
    const char *key, *label;
    bool change;
};
// The order here is the order of the rows on the page. A key that the summary does not have shows
// as dashes, without an error.
const Figure kFigures[] = {
    {"scored", "scored rows", false},
    {"bias", "bias", true},
    {"meanAbsoluteError", "MAE", true},
    {"rmse", "RMSE", true},
    {"largestDifference", "largest difference", true},
    {"largestDifferenceLine", "its line", false},
    {"within05", "share |d|&le;0.5", true},
    {"within1", "share |d|&le;1", true},
    {"sameCategory", "same WHO category", true},
    {"doseEngineSed", "dose, engine (SED)", true},
    {"doseReferenceSed", "dose, reference (SED)", false},
};

// Heads for the three cells of sideBySide, in the same order.
const char *kSideHead = "<th>candidate</th><th>current</th><th>change</th>";

std::string statsRows(const nlohmann::ordered_json &a, const nlohmann::ordered_json &b, const char *from,
                      const char *to, const std::string &path, const char *unit) {
    // Table of bias and RMSE per bin, both tunings. The first two heads span both head rows, so
    // the second row holds just the two groups of three.
    std::string s = "<table><tr><th rowspan=\"2\">" + std::string(unit) +
                    "</th><th rowspan=\"2\">n</th><th colspan=\"3\">bias</th><th colspan=\"3\">RMSE</th></tr><tr>" +
                    kSideHead + kSideHead + "</tr>";
    // The bins of a set the rows, and those of b are matched by place, not by their limits. A null
    // a has size 0 and leaves the heads alone. Each bin of a must hold numbers under from and to,
    // since get<double> throws on any other type.
    for (size_t i = 0; i < a.size(); ++i) {
        const std::string p = path + "." + std::to_string(i);
        // n is shown once, from the candidate's side. %g drops trailing zeros, so limits 10.0 and
        // 20.0 read "10 to 20".
        s += "<tr><th>" + format("%g to %g", a[i][from].get<double>(), a[i][to].get<double>()) + "</th>" +
             cell(at(a[i], "n"), p + ".n") + sideBySide(at(a[i], "bias"), at(at(b, i), "bias"), p + ".bias") +
             sideBySide(at(a[i], "rmse"), at(at(b, i), "rmse"), p + ".rmse") + "</tr>";
    }
    return s + "</table>";
}

// Nearest-rank quantile of sorted values.
double rankQuantile(const std::vector<double> &sorted, double q) {
    // With 10 values, q = 0.25 gives ceil(2.5) = 3 and so the third smallest, sorted[2]; q = 0.95
    // gives ceil(9.5) = 10, the largest. The result is one of the values, with no interpolation.
    size_t k = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size())));
    // Lifts the rank 0 that q = 0 gives to 1. The list must not be empty: clamp would then have an
    // upper bound below its lower one, and there would be no element to return. The caller tests
    // for that.
    k = std::clamp<size_t>(k, 1, sorted.size());
    return sorted[k - 1];
}

// The class names are shared with the markup written below and with kRunsScript, which sets bad,
// name, v and chg on the rows it builds. Renaming one means changing it in all of these places.
const char *kStyle =
    "*{box-sizing:border-box}body{font-family:sans-serif;margin:1em auto;max-width:1100px;padding:0 1em;color:#222;line-height:1.35}"
    "h1{font-size:1.4em;margin:.3em 0}#criteria code{white-space:nowrap;word-break:normal}h2{font-size:1.2em;border-bottom:1px solid #ccc;margin-top:1.6em}"
    "h3{overflow-wrap:anywhere}"
    "table{border-collapse:collapse;margin:.5em 0;font-size:.9em}"
    "td,th{border:1px solid #ccc;padding:2px 6px;text-align:right}th{background:#f3f3f3}"
    "td.l,th.l{text-align:left;overflow-wrap:anywhere}code{font-size:.85em;word-break:break-all}"
    "td.chg{color:#555;font-style:italic}tr.bad th,tr.bad td.v{background:#fbe3e0;color:#8c1c13}"
    "th.name{text-align:left;min-width:7em;max-width:18em;overflow-wrap:anywhere;font-weight:normal}.wide table{font-size:.8em}"
    ".verdict{font-size:2em;font-weight:bold;padding:.2em .6em;display:inline-block;border-radius:.2em}"
    ".pass{background:#d8f0d8;color:#155d15}.fail{background:#fbe3e0;color:#8c1c13}.none{background:#eee}"
    ".wide{overflow-x:auto;max-height:70vh;overflow-y:auto}table.sortable th{cursor:pointer}"
    "svg{width:100%;height:auto;max-width:960px;display:block;margin:.5em 0}"
    ".pair{display:flex;flex-wrap:wrap;gap:1em}.pair>div{flex:1 1 440px;min-width:0;overflow-x:auto}"
    ".key span{display:inline-block;margin-right:1.2em}.sw{display:inline-block;width:1.4em;height:.25em;vertical-align:middle;margin-right:.3em}"
    "@media print{body{max-width:none;margin:0}section,svg,table{break-inside:avoid}h2{break-after:avoid}.wide{max-height:none}}";

// The runs table: its rows from the data beside it, a hundred at a time,
// sorted by a click on a column head (again: the other way; numbers as
// numbers, a dash last), optionally only the runs that fail. Every text is
// set as text, never parsed as markup. data-i is the run's place in the
// summary's runs.
const char *kRunsScript =
    "(function(){var t=document.getElementById('runtable');if(!t)return;"
    "var data=JSON.parse(document.getElementById('runrows').textContent),heads=t.tHead.rows[0].cells,"
    "acc=heads[heads.length-1].textContent==='accepted',order=data.map(function(r,i){return i;}),"
    "page=0,size=100,key=-1,dir=1,only=document.getElementById('failing');"
    "function num(v){return v===null?NaN:typeof v==='number'?v:parseFloat(v);}"
    "function rows(){return only&&only.checked?order.filter(function(i){return data[i][data[i].length-1]===1;}):order;}"
    "function show(){var r=rows(),b=t.tBodies[0],n=Math.max(1,Math.ceil(r.length/size));page=Math.min(page,n-1);"
    "b.textContent='';r.slice(page*size,page*size+size).forEach(function(i){var d=data[i],tr=document.createElement('tr');"
    "tr.setAttribute('data-i',i);var fail=acc&&d[d.length-1]===1;if(fail)tr.className='bad';"
    "d.forEach(function(v,k){var c=document.createElement(k===0?'th':'td');"
    "if(k===0){c.className='name';c.title=v;var cp=Array.from(v);c.textContent=cp.length>40?cp.slice(0,40).join('')+'\u2026':v;}"
    "else if(acc&&k===d.length-1){c.className='v';c.textContent=v?'no':'yes';}"
    "else{c.textContent=v===null?'\u2013':String(v);if(heads[k].textContent.indexOf('change')>=0)c.className='chg';}"
    "tr.appendChild(c);});b.appendChild(tr);});"
    "document.getElementById('shown').textContent=r.length?'runs '+(page*size+1)+'\u2013'+Math.min(r.length,page*size+size)+' of '+r.length:'no run';}"
    "Array.prototype.forEach.call(heads,function(h,k){h.addEventListener('click',function(){dir=key===k?-dir:1;key=k;"
    "order.sort(function(x,y){var a=data[x][k],c=data[y][k];if(k===0)return dir*String(a).localeCompare(String(c));"
    "var p=num(a),q=num(c);if(isNaN(p)&&isNaN(q))return x-y;if(isNaN(p))return 1;if(isNaN(q))return -1;"
    "return dir*(p-q)||x-y;});page=0;show();});});"
    "document.getElementById('prev').addEventListener('click',function(){if(page>0){page--;show();}});"
    "document.getElementById('next').addEventListener('click',function(){page++;show();});"
    "if(only)only.addEventListener('change',function(){page=0;show();});show();})();";

// JSON text that can stand inside a script element. Bytes that are not valid UTF-8 become the
// replacement character, where dump would by default throw and lose the whole page.
std::string safeJson(const nlohmann::ordered_json &j) {
    const std::string data = j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::string safe;
    for (char c : data) {
        if (c == '<') {
            safe += "\\u003c";
        } else {
            safe += c;
        }
    }
    return safe;
}

// One file of the provenance table. The last two cells depend on hashed: without a digest the size
// is not known either, and a dash takes its place.
std::string fileRow(const PageFile &f) {
    std::string s = "<tr><th class=\"l\">" + esc(f.role) + "</th><td class=\"l\"><code>" +
                    esc(f.path == "-" ? "standard input" : f.path) + "</code></td>";
    if (f.hashed) {
        s += "<td>" + std::to_string(f.bytes) + "</td><td class=\"l\"><code>" + f.sha256 + "</code></td>";
    } else {
        s += "<td>&ndash;</td><td class=\"l\">not a regular file: no digest</td>";
    }
    return s + "</tr>";
}

}  // namespace

// Describes one input for the provenance table. The digest is worked out from the file as it is on
// disk at this call, so a file that changes between being read and this call gets a digest of the
// later content.
PageFile pageFile(const std::string &role, const std::string &path) {
    PageFile f;
    f.role = role;
    f.path = path;
    std::string why;
    // "-" stands for standard input, which cannot be read a second time for a digest. The reason
    // for a failed digest in why is dropped; the page shows merely that there is none.
    if (path != "-") f.hashed = fileSha256(path, f.sha256, f.bytes, why);
    return f;
}

// What add() gathers in one pass over the rows. Memory is bounded by thinning each curve and by
// keeping just the worst runs and those asked for, so the rows themselves need not be stored.
struct HtmlReport::Impl {
    struct Run {
        // html() uses this number as an index into the candidate summary's runs, so the summary
        // has to count its runs in the same order as add() meets them.
        size_t index = 0;  // among the runs, in the order they start
        RunKey key;
        Thinned curve;
        // Sum over the scored rows of (candidate - reference) squared. It includes the rows that
        // thinning leaves out of the curve.
        double sumSquares = 0.0;
        size_t scored = 0;
        bool named = false;
        // -1 for a run without a scored row puts it below every real RMSE, which is 0 or more, so
        // it is the first to be replaced.
        double rmse() const { return scored == 0 ? -1.0 : std::sqrt(sumSquares / static_cast<double>(scored)); }
    };
    size_t chartRuns = 6;
    std::vector<std::string> namedRuns;
    // False before the first row and after html(): current then holds no open run.
    bool started = false;
    Run current;
    size_t runs = 0;
    std::vector<Run> kept;  // the worst chartRuns runs so far, and the named ones
    Thinned scatter;        // (reference, candidate, current)
    // Places 1 to kHistBins are the regular bins; place 0 and the last one take what lies below
    // and above them. histogramChart relies on this layout.
    std::vector<size_t> histogram = std::vector<size_t>(kHistBins + 2, 0);

    // The run that just ended: kept when named, or when among the worst.
    void close() {
        if (!started) return;
        // current is left moved-from, so the caller must either put a fresh Run in its place, as
        // add() does, or clear started, as html() does.
        Run r = std::move(current);
        // A run with nothing to draw is dropped even when it was asked for; html() then says that
        // no such run has a point.
        if (r.curve.points.empty()) return;
        if (r.named) {
            kept.push_back(std::move(r));
            return;
        }
        // Looks for the least bad of the runs kept by rank. Runs asked for are passed over: they
        // neither use up chartRuns nor get replaced.
        size_t worstKept = 0, count = 0;
        for (size_t i = 0; i < kept.size(); ++i) {
            if (kept[i].named) continue;
            if (count == 0 || kept[i].rmse() < kept[worstKept].rmse()) worstKept = i;
            ++count;
        }
        // With chartRuns = 2 and runs of RMSE 0.3, 0.1 and 0.2, the first two are kept and the
        // third takes the place of 0.1. On a tie the earlier run stays. With chartRuns = 0 count
        // is 0 too, so neither branch is taken and just the named runs are kept.
        if (count < chartRuns) {
            kept.push_back(std::move(r));
        } else if (count > 0 && r.rmse() > kept[worstKept].rmse()) {
            kept[worstKept] = std::move(r);
        }
    }
};

HtmlReport::HtmlReport(size_t chartRuns, std::vector<std::string> namedRuns) : impl_(new Impl) {
    impl_->chartRuns = chartRuns;
    impl_->namedRuns = std::move(namedRuns);
}
// Defined after Impl, because destroying it needs the complete type.
HtmlReport::~HtmlReport() = default;

// Takes one row of the log with the results of both tunings. Rows of a run must come one after
// another: a run ends as soon as the key changes, and a key that comes back later opens a second
// run with a number of its own.
void HtmlReport::add(const Row &row, bool computed, const UVAlgResult &candidate, const UVAlgResult &current) {
    Impl &m = *impl_;
    // started is tested first, so that the very first row opens a run even if its key equals that
    // of an empty Run.
    if (!m.started || m.current.key != row.key) {
        m.close();
        m.started = true;
        m.current = Impl::Run{};
        // The number is given before the row is looked at further, so a run whose rows all carry
        // errors still counts and the later runs keep their places.
        m.current.index = m.runs++;
        m.current.key = row.key;
        // Set before the first point goes in, in place of the larger default meant for the
        // scatter.
        m.current.curve.cap = kMaxRunPoints;
        // A run asked for by its name, or by its source and name.
        for (const std::string &n : m.namedRuns) {
            // A bare run name matches that run in each source that has one, so a single request
            // can mark several runs. The flag is or-ed, so a later name that does not match cannot
            // clear it.
            m.current.named = m.current.named || n == row.key.run || n == runName(row.key, true);
        }
    }
    // Comes after the start of a run and not before, for the sake of the numbering; the row adds
    // nothing to the curves or figures.
    if (!row.error.empty()) return;
    Point p;
    // The offsets are in hours. With zoneOffset 1 and zoneAdjust 1, 43200 s (12:00 UT) becomes
    // 50400 s and is drawn at 14:00.
    p.local = row.utSeconds + (row.zoneOffset + row.zoneAdjust) * 3600.0;
    // A row on another scale cannot be compared with the reference, so both tunings become NaN
    // there. runChart leaves NaN values out of the curves but still draws the row's reference.
    const bool usual = computed && row.normalizeIndex == 0;
    p.engine = usual ? candidate.uvIndex : NAN;
    p.current = usual ? current.uvIndex : NAN;
    p.reference = row.hasReference ? row.reference : NAN;
    // Nothing to draw for this row. One of the two is enough, so a reference without an engine
    // value and an engine value without a reference both reach the curve.
    if (std::isnan(p.engine) && std::isnan(p.reference)) return;
    m.current.curve.add(p);
    if (usual && row.hasReference) {
        // The fields of Point are used differently here: local carries the reference, as
        // scatterChart expects, and the last field is a filler that it does not read.
        m.scatter.add(Point{row.reference, candidate.uvIndex, current.uvIndex, 0.0});
        const double d = candidate.uvIndex - row.reference;
        // These sums just rank the runs while the rows pass by; the RMSE printed on the page comes
        // from the summary.
        m.current.sumSquares += d * d;
        ++m.current.scored;
        // d = 0.12 gives 5.12 / 0.05 = 102.4, floor 102, bin 103, which covers 0.10 to 0.15. floor
        // and not a plain cast: -5.02 gives -0.4, which a cast would cut to 0 and so count in bin
        // 1, while floor gives -1 and bin 0.
        int bin = static_cast<int>(std::floor((d - kHistLo) / kHistStep)) + 1;
        // Sends what lies outside the range to the end bins: d = -7 gives -39 and goes to 0, d = 6
        // gives 221 and goes to 201.
        bin = std::clamp(bin, 0, kHistBins + 1);
        ++m.histogram[static_cast<size_t>(bin)];
    }
}

// Builds the whole page once all rows have been added. in.candidate and in.current must be set;
// in.verdict and in.fit may be null and then change or leave out their parts.
std::string HtmlReport::html(const PageInput &in) {
    Impl &m = *impl_;
    // The last run has no following row to end it, so it is closed here. With started cleared, a
    // second call finds no open run and adds nothing to the kept ones.
    m.close();
    m.started = false;
    const Summary &cs = *in.candidate, &us = *in.current;
    // Tells whether a run's name needs its source to be told apart; it is passed to runName
    // throughout the page.
    const bool sources = cs.severalSources();
    const Provenance &p = in.provenance;
    // Just the overall members are handed over, so these objects, which are also embedded at the
    // end of the page, do not grow with the number of runs.
    const nlohmann::ordered_json co = summaryJson(Summary{{}, cs.overall, cs.overallDetail}, p.reference),
                                 uo = summaryJson(Summary{{}, us.overall, us.overallDetail}, p.reference);
    // References into co and uo, which are const: the key "overall" has to be there, since
    // operator[] cannot add it.
    const nlohmann::ordered_json &overall = co["overall"], &against = uo["overall"];
    std::string h = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                    "<title>ZenqaUV against " + esc(p.reference) + ": " + esc(p.logPath) + "</title><style>" +
                    kStyle + "</style></head><body>\n";
    h += "<h1>Candidate tunings against the current ones, scored on the reference &lsquo;" + esc(p.reference) +
         "&rsquo;</h1>\n";

    // The decision first.
    h += "<section id=\"verdict\"><h2>Verdict</h2>";
    // Stays null when no criteria were given, and is embedded as null in the data at the end.
    nlohmann::ordered_json verdict = nullptr;
    if (in.verdict == nullptr) {
        h += "<p><span class=\"verdict none\" id=\"decision\">NO CRITERIA</span> No acceptance criteria were given "
             "(<code>--accept</code>): the page shows the figures only.</p>";
    } else {
        const Verdict &v = *in.verdict;
        verdict = verdictJson(v, in.accept, cs);
        h += "<p><span class=\"verdict " + std::string(v.pass ? "pass" : "fail") + "\" id=\"decision\">" +
             (v.pass ? "PASS" : "FAIL") + "</span> <code>--accept " + esc(in.accept) + "</code></p>";
        h += "<table id=\"criteria\"><tr><th class=\"l\">criterion</th><th class=\"l\">over</th><th>figure</th>"
             "<th>bound</th><th>holds</th><th class=\"l\">runs that fail</th></tr>";
        for (const CriterionResult &r : v.results) {
            const Criterion &c = r.criterion;
            std::string over = std::string(c.sunUp ? "rows with the Sun up" : "every scored row") +
                               (c.perRun ? ", each run (figure: the worst of " + std::to_string(r.judged) + " runs)"
                                         : ", all runs together");
            // Stays empty for a criterion over all runs together, where no single run can be
            // named.
            std::string failing;
            if (c.perRun) {
                failing = std::to_string(r.failing.size()) + " of " + std::to_string(r.judged);
                // r.failing holds places in cs.runs. With 11 failing runs of 40 the cell reads "11
                // of 40: ", eight names, then " and 3 more".
                for (size_t k = 0; k < r.failing.size() && k < kFailingListed; ++k)
                    failing += (k == 0 ? ": " : ", ") + nameHtml(runName(cs.runs[r.failing[k]].run, sources));
                if (r.failing.size() > kFailingListed)
                    failing += " and " + std::to_string(r.failing.size() - kFailingListed) + " more (marked in the runs table)";
            }
            // A figure or bound that could not be worked out is NaN and shows as a dash.
            const auto num = [](double x) { return std::isnan(x) ? std::string("&ndash;") : f4(x); };
            h += "<tr class=\"" + std::string(r.holds ? "ok" : "bad") + "\"><th class=\"l\"><code>" + esc(c.text) +
                 "</code></th><td class=\"l\">" + over + "</td><td>" + num(r.figure) + "</td><td>" + c.op + " " +
                 num(r.bound) + (c.againstCurrent ? " (current)" : "") + "</td><td class=\"v\">" +
                 (r.holds ? "yes" : "no") + "</td><td class=\"l\">" + failing + "</td></tr>";
        }
        h += "</table>";
    }
    h += "</section>\n";

    // The overall figures, both tunings on the same scored rows.
    h += "<section id=\"overall\"><h2>Overall, candidate beside current</h2><table><tr><th rowspan=\"2\"></th>"
         "<th colspan=\"3\">every scored row</th><th colspan=\"3\">Sun above the horizon</th>";
    // Decided by the candidate's summary alone, and used for the heads and the cells alike so that
    // they agree in number. If just the current summary lacks the part, its cells show dashes.
    const bool atLeast = overall.contains("referenceAtLeast");
    if (atLeast)
        h += "<th colspan=\"3\">reference &ge; " + format("%g", overall["referenceAtLeast"]["minReference"].get<double>()) + "</th>";
    // The first operand is made a std::string because two plain character pointers cannot be
    // added.
    h += "</tr><tr>" + std::string(kSideHead) + kSideHead + (atLeast ? kSideHead : "") + "</tr>";
    for (const Figure &f : kFigures) {
        h += "<tr><th class=\"l\">" + std::string(f.label) + "</th>" +
             sideBySide(at(overall, f.key), at(against, f.key), std::string("overall.") + f.key, f.change) +
             sideBySide(at(at(overall, "sunUp"), f.key), at(at(against, "sunUp"), f.key),
                        std::string("overall.sunUp.") + f.key, f.change);
        if (atLeast)
            h += sideBySide(at(at(overall, "referenceAtLeast"), f.key), at(at(against, "referenceAtLeast"), f.key),
                            std::string("overall.referenceAtLeast.") + f.key, f.change);
        h += "</tr>";
    }
    h += "</table><p>Differences are engine &minus; reference, in UV index; the change is candidate &minus; current. "
         "A row is scored when it was measured on the usual scale and its reference is present; &ldquo;Sun up&rdquo; "
         "rows have the Sun&rsquo;s refracted elevation above 0&deg;. Doses are the trapezoid rule over consecutive "
         "scored rows of each run, in SED.</p></section>\n";

    // The spread of the per-run figures.
    h += "<section id=\"spread\"><h2>Spread of the runs&rsquo; figures</h2><p>Over the " +
         std::to_string(cs.runs.size()) + " runs, each with its own figure (runs with no scored row left out); "
         "nearest-rank quantiles.</p><table><tr><th class=\"l\">figure</th><th>tunings</th><th>runs</th><th>min</th>"
         "<th>p05</th><th>p25</th><th>median</th><th>p75</th><th>p95</th><th>max</th></tr>";
    // The lambdas capture nothing and so convert to plain function pointers. The largest
    // difference is signed, hence the fabs; bias keeps its sign, so its min is the most negative
    // run.
    const struct {
        const char *label;
        bool sunUp;
        double (*get)(const Metrics &);
    } spreads[] = {
        {"RMSE", false, [](const Metrics &x) { return x.rmse; }},
        {"bias", false, [](const Metrics &x) { return x.bias; }},
        {"share |d|&le;1", false, [](const Metrics &x) { return x.within1; }},
        {"largest |difference|", false, [](const Metrics &x) { return std::fabs(x.largestDifference); }},
        {"RMSE, Sun up", true, [](const Metrics &x) { return x.rmse; }},
    };
    for (const auto &sp : spreads) {
        for (int k = 0; k < 2; ++k) {
            const Summary &s = k == 0 ? cs : us;
            std::vector<double> v;
            for (const RunMetrics &r : s.runs) {
                // The Sun-up figures have their own count of scored rows, so a run may enter the
                // RMSE line and be missing from the Sun-up one. The runs column gives the number
                // that took part.
                const Metrics &x = sp.sunUp ? r.detail.sunUp : r.metrics;
                if (x.scored > 0) v.push_back(sp.get(x));
            }
            // front() and rankQuantile both need ascending order.
            std::sort(v.begin(), v.end());
            // The label stands on the candidate's line alone; the current tuning's line below it
            // belongs to the same figure.
            h += "<tr><th class=\"l\">" + std::string(k == 0 ? sp.label : "") + "</th><td>" +
                 (k == 0 ? "candidate" : "current") + "</td><td>" + std::to_string(v.size()) + "</td>";
            for (double q : {0.0, 0.05, 0.25, 0.5, 0.75, 0.95, 1.0})
                h += "<td>" + (v.empty() ? std::string("&ndash;") : f4(q == 0.0 ? v.front() : rankQuantile(v, q))) + "</td>";
            h += "</tr>";
        }
    }
    h += "</table></section>\n";

    // The runs, one sortable table. A table of thousands of rows takes a
    // browser longer to lay out than everything else on the page, so the
    // rows travel as data (each figure as shown, to 4 decimals) and the
    // script shows a hundred at a time, in the order asked for.
    struct Column {
        // One column of the runs table. It drives both the head and, further down, the value in
        // each data row, which keeps the two in step.
        const char *head, *key;
        int side;  // 0 candidate, 1 current, 2 change; 3 the same for both
        bool sunUp;
    };
    const Column columns[] = {
        {"scored", "scored", 3, false},
        {"RMSE cand.", "rmse", 0, false},         {"RMSE cur.", "rmse", 1, false},
        {"RMSE change", "rmse", 2, false},        {"bias cand.", "bias", 0, false},
        {"bias cur.", "bias", 1, false},          {"|d|&le;1 cand.", "within1", 0, false},
        {"|d|&le;1 cur.", "within1", 1, false},   {"Sun-up RMSE cand.", "rmse", 0, true},
        {"Sun-up RMSE cur.", "rmse", 1, true},    {"largest diff. cand.", "largestDifference", 0, false},
        {"largest diff. cur.", "largestDifference", 1, false}, {"dose engine cand. (SED)", "doseEngineSed", 0, false},
        {"dose engine cur. (SED)", "doseEngineSed", 1, false}, {"dose reference (SED)", "doseReferenceSed", 3, false},
    };
    // The ids prev, next, shown, failing and runtable are looked up by kRunsScript. The checkbox
    // is there only with a verdict, and the script allows for its absence.
    h += "<section id=\"runs\"><h2>Runs</h2><p>" + std::to_string(cs.runs.size()) +
         " runs. Click a column&rsquo;s head to sort by it (again: the other way)." +
         std::string(in.verdict != nullptr ? " Runs that fail a per-run criterion are marked." : "") +
         "</p><p class=\"pager\"><button type=\"button\" id=\"prev\">&larr;</button> <span id=\"shown\"></span> "
         "<button type=\"button\" id=\"next\">&rarr;</button>" +
         std::string(in.verdict != nullptr ? " <label><input type=\"checkbox\" id=\"failing\"> only the runs that fail</label>" : "") +
         "</p><noscript><p>The runs table needs the page&rsquo;s script.</p></noscript><div class=\"wide\">"
         "<table class=\"sortable\" id=\"runtable\"><thead><tr><th class=\"l\">run</th>";
    for (const Column &c : columns) {
        // The star stands for the run's place, which the script sets on each row as data-i. A
        // change column gets no path, since the JSON holds no such figure.
        const std::string path = std::string("runs.*.") + (c.sunUp ? "sunUp." : "") + c.key;
        h += "<th" + (c.side == 0 || c.side == 3 ? " data-json=\"" + path + "\""
                      : c.side == 1 ? " data-json=\"against." + path + "\"" : std::string()) + ">" + c.head + "</th>";
    }
    // The script reads the text of the last head to learn whether rows carry a pass mark, so this
    // must stay the last column and keep this exact word.
    if (in.verdict != nullptr) h += "<th>accepted</th>";
    h += "</tr></thead><tbody></tbody></table></div></section>\n";
    // A figure with decimals travels as text, so that 0.5 stays "0.5000" on the page; counts stay
    // numbers. The script sorts by the number parsed from that text, which means by the rounded
    // figure. null is shown as a dash and sorted last.
    const auto asShown = [](const nlohmann::ordered_json &v) -> nlohmann::ordered_json {
        if (v.is_number_integer() || v.is_number_unsigned()) return v;
        if (v.is_number()) return f4(v.get<double>());
        return nullptr;
    };
    nlohmann::ordered_json runRows = nlohmann::ordered_json::array();
    for (size_t i = 0; i < cs.runs.size(); ++i) {
        const nlohmann::ordered_json a = metricsJson(cs.runs[i].metrics), as = metricsJson(cs.runs[i].detail.sunUp);
        // The current tuning's run is matched by place, so both summaries must list the runs in
        // the same order. Where it has no such run, the null makes at() give null and the cells
        // become dashes.
        const nlohmann::ordered_json b = i < us.runs.size() ? metricsJson(us.runs[i].metrics) : nlohmann::ordered_json();
        const nlohmann::ordered_json bs = i < us.runs.size() ? metricsJson(us.runs[i].detail.sunUp) : nlohmann::ordered_json();
        nlohmann::ordered_json one = nlohmann::ordered_json::array();
        // Not escaped for HTML, because the script sets it as text: an entity would appear
        // literally.
        one.push_back(utf8Escaped(runName(cs.runs[i].run, sources)));
        for (const Column &c : columns) {
            // Both branches are const objects of one type, so the choice yields the object itself
            // and not a temporary copy, which the returned reference would outlive.
            const nlohmann::ordered_json &x = at(c.sunUp ? as : a, c.key), &y = at(c.sunUp ? bs : b, c.key);
            if (c.side == 2) {
                one.push_back(x.is_number() && y.is_number() ? nlohmann::ordered_json(signedF4(x.get<double>() - y.get<double>()))
                                                             : nlohmann::ordered_json(nullptr));
            } else {
                // Side 3 takes the candidate's value, since the figure is the same for both
                // tunings.
                one.push_back(asShown(c.side == 1 ? y : x));
            }
        }
        // 1 marks a run that fails, so the script shows it as "no" under "accepted" and selects it
        // for the failing runs.
        if (in.verdict != nullptr) one.push_back(i < in.verdict->runFails.size() && in.verdict->runFails[i] ? 1 : 0);
        runRows.push_back(one);
    }
    h += "<script type=\"application/json\" id=\"runrows\">" + safeJson(runRows) + "</script>\n";

    // The fit that made the candidate.
    if (in.fit != nullptr) {
        const nlohmann::ordered_json &fit = *in.fit;
        h += "<section id=\"fit\"><h2>The fit</h2><table><tr><th class=\"l\">value</th><th>start</th><th>fitted</th>"
             "<th>standard error</th><th>95 % interval</th><th>written</th><th class=\"l\">determined</th></tr>";
        const nlohmann::ordered_json &values = at(fit, "values");
        for (size_t i = 0; i < values.size(); ++i) {
            const nlohmann::ordered_json &v = values[i];
            const std::string pth = "fit.values." + std::to_string(i);
            const nlohmann::ordered_json &iv = at(v, "interval95");
            // The type is tested first, as get<bool> throws on anything else. A missing or
            // non-boolean value counts as not determined, and the row is marked.
            const bool determined = at(v, "determined").is_boolean() && at(v, "determined").get<bool>();
            const nlohmann::ordered_json &why = at(v, "why");
            h += "<tr" + std::string(determined ? "" : " class=\"bad\"") + "><th class=\"l\">" +
                 esc(at(v, "name").is_string() ? at(v, "name").get<std::string>() : "?") + "</th>" +
                 cell(at(v, "start"), pth + ".start") + cell(at(v, "value"), pth + ".value") +
                 cell(at(v, "standardError"), pth + ".standardError") + "<td>" +
                 (iv.is_array() && iv.size() == 2 && iv[0].is_number() && iv[1].is_number()
                      ? "<span data-json=\"" + pth + ".interval95.0\">" + f4(iv[0].get<double>()) +
                            "</span> to <span data-json=\"" + pth + ".interval95.1\">" + f4(iv[1].get<double>()) + "</span>"
                      : std::string("&ndash;")) +
                 "</td>" + cell(at(v, "writtenValue"), pth + ".writtenValue") + "<td class=\"l\">" +
                 (determined ? std::string("yes")
                             : "no: " + esc(why.is_string() ? why.get<std::string>() : "") + " (kept as it was)") +
                 "</td></tr>";
        }
        h += "</table><table><tr><th class=\"l\">RMSE before</th>" + cell(at(at(fit, "before"), "rmse"), "fit.before.rmse") +
             "</tr><tr><th class=\"l\">RMSE after</th>" + cell(at(at(fit, "after"), "rmse"), "fit.after.rmse") +
             "</tr><tr><th class=\"l\">best RMSE of the starts</th>" + cell(at(fit, "bestRmse"), "fit.bestRmse") +
             "</tr><tr><th class=\"l\">hold-out RMSE</th>" + cell(at(at(fit, "holdout"), "rmse"), "fit.holdout.rmse") +
             "</tr></table>";
        const nlohmann::ordered_json &held = at(at(fit, "holdout"), "runs");
        // Without a hold-out by run, at() gives null and the details element is left out.
        if (held.is_array() && !held.empty()) {
            h += "<details><summary>Hold-out by run (" + std::to_string(held.size()) + " runs: each fitted on the "
                 "others, scored on itself)</summary><table><tr><th class=\"l\">run</th><th>scored</th><th>RMSE</th></tr>";
            for (size_t i = 0; i < held.size(); ++i) {
                const std::string pth = "fit.holdout.runs." + std::to_string(i);
                h += "<tr><th class=\"name\">" + nameHtml(at(held[i], "run").is_string() ? at(held[i], "run").get<std::string>() : "") +
                     "</th>" + cell(at(held[i], "scored"), pth + ".scored") + cell(at(held[i], "rmse"), pth + ".rmse") + "</tr>";
            }
            h += "</table></details>";
        }
        // The fit's own record of the log it used. The digests are compared only when both are
        // known; otherwise nothing is said about the match.
        const nlohmann::ordered_json &fitLog = at(at(at(fit, "provenance"), "log"), "sha256");
        if (fitLog.is_string() && p.logHashed && fitLog.get<std::string>() != p.logSha256)
            h += "<p class=\"fail\">The fit was made from another log (SHA-256 " + esc(fitLog.get<std::string>()) +
                 "), not the one scored here.</p>";
        h += "</section>\n";
    }

    // The breakdowns.
    h += "<section><h2>By the WHO category of the reference (every scored row)</h2><table><tr><th rowspan=\"2\">category</th>"
         "<th rowspan=\"2\">n</th><th colspan=\"3\">bias</th><th colspan=\"3\">RMSE</th></tr><tr>" +
         std::string(kSideHead) + kSideHead + "</tr>";
    for (const char *c : kCategoryNames) {
        // The category name is the key in the JSON as well as the row's head. A category with no
        // entry still gets its row, filled with dashes.
        const nlohmann::ordered_json &a = at(at(overall, "byReferenceCategory"), c), &b = at(at(against, "byReferenceCategory"), c);
        const std::string pth = std::string("overall.byReferenceCategory.") + c;
        h += "<tr><th>" + std::string(c) + "</th>" + cell(at(a, "n"), pth + ".n") +
             sideBySide(at(a, "bias"), at(b, "bias"), pth + ".bias") + sideBySide(at(a, "rmse"), at(b, "rmse"), pth + ".rmse") + "</tr>";
    }
    h += "</table></section>\n";
    // Each chart is drawn from the summary's bins and the table under it from their JSON form.
    // With no bins the chart is an empty string and the table has heads alone.
    h += "<section><h2>Bias by the Sun&rsquo;s elevation and by the sensor&rsquo;s temperature</h2>"
         "<p class=\"key\"><span><i class=\"sw\" style=\"background:#1f5fa8\"></i>candidate</span>"
         "<span><i class=\"sw\" style=\"background:#999\"></i>current</span></p><div class=\"pair\"><div>" +
         binChart(cs.overallDetail.bySunElevation, us.overallDetail.bySunElevation, "Sun's elevation, deg (bins of 10)",
                  "bias and RMSE by the Sun's elevation") +
         statsRows(at(overall, "bySunElevation"), at(against, "bySunElevation"), "fromDeg", "toDeg",
                   "overall.bySunElevation", "elevation, deg") +
         "</div><div>" +
         binChart(cs.overallDetail.bySensorTemperature, us.overallDetail.bySensorTemperature,
                  "sensor temperature, C (bins of 5)", "bias and RMSE by the sensor temperature") +
         statsRows(at(overall, "bySensorTemperature"), at(against, "bySensorTemperature"), "fromC", "toC",
                   "overall.bySensorTemperature", "temperature, C") +
         "</div></div></section>\n";
    // The scatter shows a thinned set of the scored rows, while the histogram counts every one of
    // them.
    h += "<section><h2>Spread of the differences</h2><div class=\"pair\"><div>" + scatterChart(m.scatter.points) +
         "</div><div>" + histogramChart(m.histogram);
    h += "<table><tr><th rowspan=\"2\">quantile</th><th colspan=\"3\">every scored row</th><th colspan=\"3\">Sun up</th></tr><tr>" +
         std::string(kSideHead) + kSideHead + "</tr>";
    for (const char *k : {"min", "p05", "p25", "p50", "p75", "p95", "max"}) {
        h += "<tr><th>" + std::string(k) + "</th>" +
             sideBySide(at(at(overall, "residualQuantiles"), k), at(at(against, "residualQuantiles"), k),
                        std::string("overall.residualQuantiles.") + k) +
             sideBySide(at(at(overall, "residualQuantilesSunUp"), k), at(at(against, "residualQuantilesSunUp"), k),
                        std::string("overall.residualQuantilesSunUp.") + k) + "</tr>";
    }
    h += "</table></div></div></section>\n";

    // The worst runs and the runs asked for.
    std::vector<const Impl::Run *> shown;
    // Pointers into m.kept, which must not change until the charts are written.
    for (const Impl::Run &r : m.kept) shown.push_back(&r);
    // Takes the summary's RMSE, so that a heading agrees with the runs table. -1 marks a run with
    // no scored row, which sorts after the others and shows a dash.
    const auto rmseOf = [&](const Impl::Run *r) {
        return r->index < cs.runs.size() && cs.runs[r->index].metrics.scored > 0 ? cs.runs[r->index].metrics.rmse : -1.0;
    };
    // Runs asked for come first, then the larger RMSE before the smaller. Equal runs stay in the
    // order they were kept.
    std::stable_sort(shown.begin(), shown.end(), [&](const Impl::Run *a, const Impl::Run *b) {
        if (a->named != b->named) return a->named;
        return rmseOf(a) > rmseOf(b);
    });
    h += "<section id=\"charts\"><h2>The worst runs over the local clock</h2><p>The " + std::to_string(m.chartRuns) +
         " runs with the largest RMSE of the candidate" + (m.namedRuns.empty() ? "" : ", after the runs asked for") +
         ", of " + std::to_string(cs.runs.size()) + ".</p><p class=\"key\">"
         "<span><i class=\"sw\" style=\"background:#1f5fa8\"></i>candidate</span>"
         "<span><i class=\"sw\" style=\"background:#999\"></i>current</span>"
         "<span><i class=\"sw\" style=\"background:#c0392b\"></i>reference</span> Each difference panel (tinted) has a "
         "scale of its own, printed in its label.</p>";
    for (const Impl::Run *r : shown) {
        const std::string name = runName(r->key, sources);
        h += "<h3>" + nameHtml(name) + (r->named ? " (asked for)" : "") + ": RMSE " +
             (rmseOf(r) >= 0 ? f4(rmseOf(r)) : std::string("&ndash;")) + "</h3>" +
             runChart(sources ? name : r->key.run, r->curve.points);
    }
    // Uses the same two forms of the name as add(). A name is reported here when no run bore it,
    // or when its run had no point and was dropped by close().
    for (const std::string &name : m.namedRuns) {
        bool found = false;
        for (const Impl::Run &r : m.kept) found = found || (r.named && (r.key.run == name || runName(r.key, true) == name));
        if (!found) h += "<p>No run named &lsquo;" + esc(name) + "&rsquo; has a point to draw.</p>";
    }
    h += "</section>\n";

    // What it was made from.
    h += "<section id=\"provenance\"><h2>Made from</h2><table><tr><th class=\"l\">file</th><th class=\"l\">path</th>"
         "<th>bytes</th><th class=\"l\">SHA-256</th></tr>";
    for (const PageFile &f : in.files) h += fileRow(f);
    h += "</table><table>";
    h += "<tr><th class=\"l\">reference column</th><td class=\"l\">" + esc(p.reference) + "</td></tr>";
    h += "<tr><th class=\"l\">candidate tunings</th><td class=\"l\">" + esc(tuningsLine(p.tunings)) + "</td></tr>";
    h += "<tr><th class=\"l\">current tunings (" + esc(in.currentName) + ")</th><td class=\"l\">" +
         esc(tuningsLine(in.currentTunings)) + "</td></tr>";
    // Joined for reading, with single spaces and no quoting.
    std::string cmd;
    for (const std::string &a : p.commandLine) cmd += (cmd.empty() ? "" : " ") + a;
    h += "<tr><th class=\"l\">command</th><td class=\"l\"><code>" + esc(cmd) + "</code></td></tr>";
    h += "<tr><th class=\"l\">versions</th><td class=\"l\">zenqauv " + esc(p.projectVersion) + ", library " +
         esc(p.libraryVersion) + "</td></tr>";
    h += "<tr><th class=\"l\">made</th><td class=\"l\">" + esc(p.made) + "</td></tr></table></section>\n";

    // The overall figures to full precision, for whoever wants them.
    nlohmann::ordered_json data;
    // The objects go in unrounded, unlike the figures in the tables. verdict is present even when
    // null, while fit is left out when there was none.
    data["provenance"] = provenanceJson(p);
    data["candidate"] = co;
    data["current"] = uo;
    data["verdict"] = verdict;
    if (in.fit != nullptr) data["fit"] = *in.fit;
    // The script runs as soon as it is parsed and looks up the table and its data by id, so it has
    // to come after both.
    h += "<script type=\"application/json\" id=\"summary\">" + safeJson(data) + "</script>\n<script>" + kRunsScript +
         "</script>\n</body></html>\n";
    return h;
}

}  // namespace zenqauv::report
