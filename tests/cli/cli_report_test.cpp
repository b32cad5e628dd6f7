// The report that decides: both tunings replayed on the same rows exactly as
// each alone, the acceptance criteria judged to the bit of their bounds with
// the runs that fail named, the exit status a pipeline gates on, every file
// read listed with its digest, and long or hostile run names kept whole but
// escaped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/replay.h"
#include "analysis/scoring.h"
#include "analysis/sha256.h"
#include "cli_support.h"
#include "synthetic_log.h"

namespace {

// The JSON the page embeds for whoever wants the figures whole.
nlohmann::json embedded(const std::string &page) {
    const std::string open = "<script type=\"application/json\" id=\"summary\">";
    const size_t from = page.find(open);
    if (from == std::string::npos) return nullptr;
    const size_t start = from + open.size();
    return nlohmann::json::parse(page.substr(start, page.find("</script>", start) - start));
}

// A log whose reference is the engine itself with slope 0.9: that candidate
// scores exactly 0 everywhere, the defaults (slope 0.7) do not.
struct Fixture {
    std::string log = tempPath(".csv"), page = tempPath(".html"), current = tempPath(".tuning");
    std::vector<zenqauv::analysis::Row> rows = synthetic::rows(600);
    Fixture() {
        synthetic::referenceFrom(rows, synthetic::tunings({"slope=0.9"}));
        std::ofstream(log, std::ios::binary) << synthetic::csv(rows);
        std::ofstream(current, std::ios::binary) << "znquv_slope=0.8\n";
    }
    ~Fixture() {
        for (const std::string &f : {log, page, current}) std::remove(f.c_str());
    }
    Outcome report(std::vector<std::string> extra) const {
        std::vector<std::string> args = {"report", log, "--reference", "ref", "-o", page};
        args.insert(args.end(), extra.begin(), extra.end());
        return runCommand(args);
    }
};

}  // namespace

// Bounds are promises: a figure equal to its bound passes "<=" and fails
// "<"; per run, every run is judged and the failing ones are named; the
// exit status is 0 on PASS and 1 on FAIL, with the page written either way.
TEST(ReportAccept, VerdictExitStatusAndFailingRuns) {
    Fixture f;
    const std::vector<zenqauv::analysis::Row> &rows = f.rows;
    // The current tuning's per-run RMSE, replayed here on its own.
    std::vector<UVAlgResult> res;
    std::vector<bool> computed;
    zenqauv::analysis::runRows(rows, synthetic::tunings({"slope=0.8"}), res, computed);
    const zenqauv::analysis::Summary cur = zenqauv::analysis::summarise(rows, res, computed);
    ASSERT_EQ(3u, cur.runs.size());
    ASSERT_GT(cur.overall.rmse, 0.0);
    const std::string overall = zenqauv::analysis::number(cur.overall.rmse);
    struct Case {
        std::vector<std::string> args;
        int status;
        const char *decision;
    };
    const std::vector<Case> cases = {
        {{"--set", "slope=0.9", "--accept", "rmse<=0,within1>=1,maxdiff<=0,run.sunup.rmse<=0"}, 0, "PASS"},
        {{"--set", "slope=0.9", "--accept", "rmse<0"}, 1, "FAIL"},
        {{"--set", "slope=0.9", "--against", f.current, "--accept", "rmse<current,run.rmse<current"}, 0, "PASS"},
        {{"--set", "slope=0.9", "--against", f.current, "--accept", "run.rmse>=current"}, 1, "FAIL"},
        // the current tuning judged as the candidate: its own figure is its bound
        {{"--tuning", f.current, "--accept", "rmse<=" + overall}, 0, "PASS"},
        {{"--tuning", f.current, "--accept", "rmse<" + overall}, 1, "FAIL"},
        {{"--tuning", f.current}, 0, "NO CRITERIA"},
    };
    for (const Case &c : cases) {
        std::remove(f.page.c_str());
        const Outcome r = f.report(c.args);
        std::string line;
        for (const std::string &a : c.args) line += a + " ";
        EXPECT_EQ(c.status, r.status) << line << "\n" << r.err;
        const std::string page = slurpFile(f.page);
        EXPECT_NE(std::string::npos, page.find(std::string("id=\"decision\">") + c.decision)) << line;
        // the verdict leads the page, before the figures
        EXPECT_LT(page.find("id=\"verdict\""), page.find("id=\"overall\"")) << line;
    }
    // run.rmse>=current fails in every run (0 < the current's RMSE), all named.
    f.report({"--set", "slope=0.9", "--against", f.current, "--accept", "run.rmse>=current,rmse<=0"});
    const nlohmann::json v = embedded(slurpFile(f.page))["verdict"];
    ASSERT_EQ(2u, v["criteria"].size()) << v.dump();
    EXPECT_FALSE(v["pass"].get<bool>());
    EXPECT_EQ(3u, v["criteria"][0]["runsJudged"].get<size_t>());
    std::vector<std::string> names;
    for (const auto &run : cur.runs) names.push_back(run.run.run);
    EXPECT_EQ(names, v["criteria"][0]["failingRuns"].get<std::vector<std::string>>());
    EXPECT_TRUE(v["criteria"][1]["holds"].get<bool>());
    EXPECT_EQ(0.0, v["criteria"][1]["figure"].get<double>());
    // The worst run is the one farthest on the forbidden side of the
    // comparison: the lowest bias for ">=", the highest for "<=".
    double lowest = cur.runs[0].metrics.bias, highest = lowest;
    for (const auto &run : cur.runs) {
        lowest = std::min(lowest, run.metrics.bias);
        highest = std::max(highest, run.metrics.bias);
    }
    ASSERT_LT(lowest, highest);
    f.report({"--tuning", f.current, "--accept", "run.bias>=-100,run.bias<=100"});
    const nlohmann::json w = embedded(slurpFile(f.page))["verdict"];
    EXPECT_EQ(lowest, w["criteria"][0]["figure"].get<double>());
    EXPECT_EQ(highest, w["criteria"][1]["figure"].get<double>());
}

TEST(ReportAccept, CriteriaThatCannotBeReadAreUsageErrors) {
    Fixture f;
    for (const char *bad : {"rmse", "rmse<=", "rmse<=x", "rmse=0.1", "RMSE<=0.1", "rmse <= 0.1", "run.rmse<=0.1,",
                            "sunup.run.rmse<=1", "rmse<=nan", "rmse<=inf", "bias~0"}) {
        const Outcome r = f.report({"--accept", bad});
        EXPECT_EQ(2, r.status) << bad;
        EXPECT_NE(std::string::npos, r.err.find("--accept")) << bad << "\n" << r.err;
        EXPECT_TRUE(slurpFile(f.page).empty()) << bad;  // no page for a command that cannot be read
    }
}

// Every file read, with its size and SHA-256; a fit report that is not one
// is refused; named runs are charted beside the worst ones.
TEST(ReportFiles, ProvenanceFitAndNamedRuns) {
    Fixture f;
    const std::string fit = tempPath(".json"), tuning = tempPath(".tuning");
    ASSERT_EQ(0, runCommand({"calibrate", f.log, "--reference", "ref", "--fit", "slope", "--starts", "1",
                             "--output", tuning, "--report", fit})
                     .status);
    const Outcome r = f.report({"--tuning", tuning, "--against", f.current, "--fit", fit, "--charts", "1",
                                "--show-run", f.rows.back().key.run});
    ASSERT_EQ(0, r.status) << r.err;
    const std::string page = slurpFile(f.page);
    for (const std::string &file : {f.log, tuning, f.current, fit}) {
        std::string hex, why;
        uint64_t bytes = 0;
        ASSERT_TRUE(zenqauv::analysis::fileSha256(file, hex, bytes, why));
        EXPECT_NE(std::string::npos, page.find("<code>" + file + "</code></td><td>" + std::to_string(bytes) +
                                               "</td><td class=\"l\"><code>" + hex + "</code>"))
            << file;
    }
    // one worst run and the one asked for: two run charts
    size_t charts = 0;
    for (size_t at = page.find("<svg"); at != std::string::npos; at = page.find("<svg", at + 1))
        charts += page.compare(page.find("<title>", at), 11, "<title>run ") == 0;
    EXPECT_EQ(2u, charts);
    EXPECT_NE(std::string::npos, page.find("(asked for)"));
    // the fit's values, slope among them
    EXPECT_NE(std::string::npos, page.find("data-json=\"fit.values.0.value\""));
    for (const char *text : {"{}", "[1,2]", "not json", "{\"values\":{\"a\":1}}", "{\"values\":3}"}) {
        std::ofstream(fit, std::ios::binary) << text;
        const Outcome bad = f.report({"--fit", fit});
        EXPECT_EQ(1, bad.status) << text;
        EXPECT_NE(std::string::npos, bad.err.find("--fit")) << bad.err;
    }
    std::remove(fit.c_str());
    std::remove(tuning.c_str());
}

// A run name of 300 characters with markup in it: the page shows it
// shortened, the whole name escaped in the tooltip, nothing of it as markup.
TEST(ReportNames, LongAndHostileRunNamesAreShortenedAndEscaped) {
    Fixture f;
    const std::string hostile = "<script>alert(1)</script>\"&" + std::string(300, 'x');
    std::vector<zenqauv::analysis::Row> rows = f.rows;
    for (auto &row : rows)
        if (row.key.run == rows.front().key.run) row.key.run = hostile;
    std::string text = synthetic::csv(rows);
    // the name holds a comma-free quote: write it as a quoted CSV field
    std::string quoted = "\"" + std::string("<script>alert(1)</script>\"\"&") + std::string(300, 'x') + "\"";
    for (size_t at = text.find(hostile); at != std::string::npos; at = text.find(hostile, at + quoted.size()))
        text.replace(at, hostile.size(), quoted);
    std::ofstream(f.log, std::ios::binary) << text;
    ASSERT_EQ(0, f.report({}).status);
    const std::string page = slurpFile(f.page);
    EXPECT_EQ(std::string::npos, page.find("<script>alert"));
    const std::string whole = "&lt;script&gt;alert(1)&lt;/script&gt;&quot;&amp;" + std::string(300, 'x');
    EXPECT_NE(std::string::npos, page.find("title=\"" + whole + "\""));
    EXPECT_EQ(std::string::npos, page.find(">" + whole + "<"));  // never shown whole as text
    EXPECT_NE(std::string::npos, page.find("\u2026</span>"));
}

// A fleet's page: each run adds one row of data (a few hundred bytes), not
// a chart or a table of its own; the same rows in a hundred times as many
// runs make a page only that much larger.
TEST(ReportFleet, EachRunAddsOnlyItsRowOfData) {
    Fixture f;
    std::vector<zenqauv::analysis::Row> many = f.rows;
    for (size_t i = 0; i < many.size(); ++i) many[i].key.run = "phone" + std::to_string(i / 2);
    const std::string manyLog = tempPath(".csv"), manyPage = tempPath(".html");
    std::ofstream(manyLog, std::ios::binary) << synthetic::csv(many);
    ASSERT_EQ(0, f.report({"--accept", "run.rmse<=100"}).status);
    ASSERT_EQ(0, runCommand({"report", manyLog, "--reference", "ref", "-o", manyPage, "--accept", "run.rmse<=100"}).status);
    const double few = static_cast<double>(slurpFile(f.page).size()), lots = static_cast<double>(slurpFile(manyPage).size());
    const double perRun = (lots - few) / (300.0 - 3.0);
    EXPECT_LT(perRun, 300.0) << perRun << " bytes a run: " << few << " bytes for 3 runs, " << lots << " for 300";
    EXPECT_EQ(6u, [&] {  // the worst six runs are charted, of 300
        const std::string page = slurpFile(manyPage);
        size_t n = 0;
        for (size_t at = page.find("<title>run "); at != std::string::npos; at = page.find("<title>run ", at + 1)) ++n;
        return n;
    }());
    std::remove(manyLog.c_str());
    std::remove(manyPage.c_str());
}

// The scatter of engine against reference is square: one tick step on both
// axes, so the 1:1 line reads as a diagonal of equal steps.
TEST(ReportCharts, ScatterTicksAreTheSameOnBothAxes) {
    Fixture f;
    ASSERT_EQ(0, f.report({}).status);
    const std::string page = slurpFile(f.page);
    const size_t from = page.find("<title>engine against reference");
    ASSERT_NE(std::string::npos, from);
    const std::string svg = page.substr(from, page.find("</svg>", from) - from);
    std::vector<std::string> x, y;
    for (const auto &[anchor, into] : {std::make_pair(std::string("\"middle\">"), &x), std::make_pair(std::string("\"end\">"), &y)}) {
        for (size_t at = svg.find(anchor); at != std::string::npos; at = svg.find(anchor, at + 1)) {
            const size_t start = at + anchor.size();
            const std::string text = svg.substr(start, svg.find('<', start) - start);
            if (!text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-')) into->push_back(text);
        }
    }
    EXPECT_GE(x.size(), 3u);
    EXPECT_EQ(x, y);
}
