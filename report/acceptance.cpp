// acceptance.cpp - acceptance criteria read and judged.
//
// Given: the criteria text, and the summaries of the candidate and the
// current tuning over the same scored rows. Returned: each criterion's
// figure, bound and the runs that fail it, and PASS only when all hold.
// Numerics: figures are compared as the summary holds them (64-bit), with
// no tolerance: a bound is a promise, rmse<=0.1 fails at 0.1000001.
#include "report/acceptance.h"

#include "report/run_name.h"

#include <cmath>

#include "analysis/number.h"
#include "report/scoring_text.h"

using namespace zenqauv::analysis;

namespace zenqauv::report {
namespace {

// Turns a comma-separated criteria text into Criterion records, measures each one on the metrics
// of a candidate summary, and renders the outcome as JSON or as terminal lines. parseAcceptance
// fills the records; judge picks figures through criterionFigure, decides with compare and finds
// the worst run with beyond; the writers only format the finished Verdict. NaN stands for a figure
// without scored rows and makes a comparison fail. Failing runs are kept as indices into
// candidate.runs, so verdictJson needs the same candidate summary that was judged.
const char *const kMetricNames[] = {"rmse", "mae", "bias", "absbias", "within05", "within1", "category", "maxdiff"};

// The last return serves ">" without testing for it: parseAcceptance stores only the four
// operators, and a new one needs its own branch here.
bool compare(double figure, const std::string &op, double bound) {
    if (std::isnan(figure) || std::isnan(bound)) return false;
    if (op == "<=") return figure <= bound;
    if (op == "<") return figure < bound;
    if (op == ">=") return figure >= bound;
    return figure > bound;
}

// How far a figure lies beyond its bound (negative: inside it), in the
// direction the comparison forbids.
double beyond(double figure, const std::string &op, double bound) {
    // The first character is enough, since strictness does not change the distance. For rmse<=0.1
    // a figure of 0.13 lies 0.03 beyond; for within1>=0.9 a figure of 0.95 gives -0.05, inside.
    return op[0] == '<' ? figure - bound : bound - figure;
}

}  // namespace

// Reading stops at the first bad criterion and leaves the earlier ones in out, so out is complete
// only when true is returned. An empty text is one empty criterion and fails for want of a
// comparison.
bool parseAcceptance(const std::string &text, std::vector<Criterion> &out, std::string &why) {
    out.clear();
    size_t from = 0;
    while (true) {
        const size_t comma = text.find(',', from);
        const std::string one = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        Criterion c;
        c.text = one;
        std::string rest = one;
        // The prefixes are taken off in this order only: "run.sunup.rmse<1" is read, while
        // "sunup.run.rmse<1" leaves "run.rmse" as the metric and is refused.
        if (rest.compare(0, 4, "run.") == 0) {
            c.perRun = true;
            rest = rest.substr(4);
        }
        if (rest.compare(0, 6, "sunup.") == 0) {
            c.sunUp = true;
            rest = rest.substr(6);
        }
        const size_t at = rest.find_first_of("<>");
        const std::string bad = "criterion '" + echo(one) + "'";
        if (at == std::string::npos) {
            why = bad + " has no comparison (<=, <, >=, >)";
            return false;
        }
        c.metric = rest.substr(0, at);
        bool known = false;
        for (const char *m : kMetricNames) known = known || c.metric == m;
        if (!known) {
            why = bad + ": '" + echo(c.metric) +
                  "' is not a figure (rmse, mae, bias, absbias, within05, within1, category, maxdiff)";
            return false;
        }
        // An operator is one character unless "=" follows. In "rmse<=0.1" at is 4 and len is 2, so
        // the bound starts at 6 and is "0.1".
        size_t len = 1;
        if (at + 1 < rest.size() && rest[at + 1] == '=') len = 2;
        c.op = rest.substr(at, len);
        const std::string bound = rest.substr(at + len);
        if (bound == "current") {
            // c.bound keeps its 0.0 here and must not be read as a limit; judge takes the bound
            // from the current summary instead.
            c.againstCurrent = true;
        } else if (!parseReal(bound, c.bound) || !std::isfinite(c.bound)) {
            why = bad + ": '" + echo(bound) + "' is neither a number nor 'current'";
            return false;
        }
        out.push_back(c);
        if (comma == std::string::npos) break;
        // After a trailing comma from equals the text's length, which find and substr both accept;
        // the empty piece is then refused on the next pass.
        from = comma + 1;
    }
    return true;
}

// The count of scored rows is tested first, so that the figures of an empty scope are never
// compared. The last return serves maxdiff by elimination: a name added to kMetricNames without a
// branch here would be read as maxdiff. bias keeps its sign, so -0.5 meets bias<=0.1 but not
// absbias<=0.1.
double criterionFigure(const Criterion &c, const Metrics &all, const Metrics &sunUp) {
    const Metrics &m = c.sunUp ? sunUp : all;
    if (m.scored == 0) return NAN;
    if (c.metric == "rmse") return m.rmse;
    if (c.metric == "mae") return m.mae;
    if (c.metric == "bias") return m.bias;
    if (c.metric == "absbias") return std::fabs(m.bias);
    if (c.metric == "within05") return m.within05;
    if (c.metric == "within1") return m.within1;
    if (c.metric == "category") return m.sameCategory;
    return std::fabs(m.largestDifference);
}

// Runs of the two summaries are paired by position, not by name. With no criteria the verdict
// stays at its initial pass. runFails is marked by per-run criteria alone; an overall failure
// marks no run.
Verdict judge(const std::vector<Criterion> &criteria, const Summary &candidate, const Summary &current) {
    Verdict v;
    v.runFails.assign(candidate.runs.size(), false);
    for (const Criterion &c : criteria) {
        CriterionResult r;
        r.criterion = c;
        if (!c.perRun) {
            r.figure = criterionFigure(c, candidate.overall, candidate.overallDetail.sunUp);
            r.bound = c.againstCurrent ? criterionFigure(c, current.overall, current.overallDetail.sunUp) : c.bound;
            r.holds = compare(r.figure, c.op, r.bound);
        } else {
            // The criterion is presumed to hold until a run fails or it turns out that none was
            // judged.
            r.holds = true;
            bool first = true;
            for (size_t i = 0; i < candidate.runs.size(); ++i) {
                const RunMetrics &run = candidate.runs[i];
                const double fig = criterionFigure(c, run.metrics, run.detail.sunUp);
                if (std::isnan(fig)) continue;  // nothing scored in this run's scope
                double bound = c.bound;
                if (c.againstCurrent) {
                    // A run with no counterpart in the current summary gets a NaN bound, which
                    // compare turns into a failure rather than a skip.
                    bound = i < current.runs.size()
                                ? criterionFigure(c, current.runs[i].metrics, current.runs[i].detail.sunUp)
                                : NAN;
                }
                ++r.judged;
                const bool ok = compare(fig, c.op, bound);
                if (!ok) {
                    r.failing.push_back(i);
                    v.runFails[i] = true;
                }
                // the worst run: the farthest beyond (or least inside) its bound
                if (first || beyond(fig, c.op, bound) > beyond(r.figure, c.op, r.bound)) {
                    // With rmse<=0.1 and runs at 0.08, 0.13 and 0.11 the distances are -0.02, 0.03
                    // and 0.01, so the second run's figure is kept. Its bound is stored with it
                    // because "current" gives each run its own. On a tie the earlier run stays.
                    r.figure = fig;
                    r.bound = bound;
                    first = false;
                }
            }
            if (!r.failing.empty() || r.judged == 0) r.holds = false;
            // first is still true only when no run was judged; NaN then replaces the initial
            // zeros, which would look like real figures.
            if (first) r.figure = r.bound = NAN;
        }
        v.pass = v.pass && r.holds;
        v.results.push_back(r);
    }
    return v;
}

nlohmann::ordered_json verdictJson(const Verdict &v, const std::string &accept, const Summary &candidate) {
    const auto orNull = [](double x) { return std::isnan(x) ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(x); };
    nlohmann::ordered_json j;
    j["accept"] = utf8Escaped(accept);
    j["pass"] = v.pass;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const CriterionResult &r : v.results) {
        nlohmann::ordered_json one;
        one["criterion"] = utf8Escaped(r.criterion.text);
        one["holds"] = r.holds;
        one["figure"] = orNull(r.figure);
        one["bound"] = orNull(r.bound);
        if (r.criterion.perRun) {
            one["runsJudged"] = r.judged;
            nlohmann::ordered_json names = nlohmann::ordered_json::array();
            // The index is resolved in the candidate summary, which must still hold its runs in
            // the order judge saw.
            for (size_t i : r.failing) names.push_back(utf8Escaped(runName(candidate.runs[i].run, candidate.severalSources())));
            one["failingRuns"] = names;
        }
        list.push_back(one);
    }
    j["criteria"] = list;
    return j;
}

// Needs no summary, because per-run failures are given as counts; the names of the failing runs
// appear only in the JSON.
void writeVerdict(const Verdict &v, const std::string &accept, std::ostream &err) {
    err << "zenqauv report: " << (v.pass ? "PASS" : "FAIL") << " (--accept " << echo(accept) << ")\n";
    for (const CriterionResult &r : v.results) {
        err << "  " << echo(r.criterion.text) << ": " << (r.holds ? "holds" : "fails") << ", figure "
            << format("%.4f", r.figure) << " against " << format("%.4f", r.bound);
        if (r.criterion.perRun)
            err << " (the worst run); " << r.failing.size() << " of " << r.judged << " runs fail";
        err << "\n";
    }
}

void writeComparisonLine(const Summary &candidate, const Summary &current, const std::string &currentName,
                         std::ostream &err) {
    // A dash replaces the RMSE of an empty scope, so that a stored zero is not taken for a perfect
    // fit.
    const auto rmse = [](const Metrics &m) { return m.scored == 0 ? std::string("-") : format("%.4f", m.rmse); };
    err << "zenqauv report: candidate RMSE " << rmse(candidate.overall) << " (Sun up "
        << rmse(candidate.overallDetail.sunUp) << "), current (" << currentName << ") RMSE "
        << rmse(current.overall) << " (Sun up " << rmse(current.overallDetail.sunUp) << ")\n";
}

}  // namespace zenqauv::report
