// Runs are keyed by where their rows come from as well as by their name: two
// logs (phones, days) that both call a run "day1" give two runs everywhere
// the command reports runs, and the names of runs come through as text.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_support.h"
#include "synthetic_log.h"

namespace {

// A scored log of n rows, every one in run `run`.
std::string oneRunLog(size_t n, const std::string &run, int firstDay) {
    synthetic::Shape shape;
    shape.firstDay = firstDay;
    std::vector<zenqauv::analysis::Row> rows = synthetic::rows(n, shape);
    for (auto &r : rows) r.key.run = run;
    synthetic::referenceFrom(rows, synthetic::tunings({"slope=0.9"}));
    const std::string path = tempPath(".csv");
    std::ofstream(path, std::ios::binary) << synthetic::csv(rows);
    return path;
}

TEST(CliRunKey, TwoLogsSharingARunNameAreTwoRuns) {
    const std::string q0 = oneRunLog(199, "day1", 3), q1 = oneRunLog(149, "day1", 10);
    const std::string out = tempPath(".csv"), summary = tempPath(".json"), plot = tempPath(".svg");
    const Outcome r = runCommand({"replay", q0, q1, "--reference", "ref", "--summary", summary,
                                  "--plot", plot, "--output", out});
    ASSERT_EQ(0, r.status) << r.err;

    const nlohmann::json s = nlohmann::json::parse(slurpFile(summary));
    ASSERT_EQ(2u, s["runs"].size()) << s["runs"].dump();
    EXPECT_EQ("day1", s["runs"][0]["run"]);
    EXPECT_EQ(q0, s["runs"][0]["source"]);
    EXPECT_EQ(199, s["runs"][0]["rows"]);
    EXPECT_EQ("day1", s["runs"][1]["run"]);
    EXPECT_EQ(q1, s["runs"][1]["source"]);
    EXPECT_EQ(149, s["runs"][1]["rows"]);
    EXPECT_EQ(348, s["overall"]["rows"]);
    // Provenance names every log read, each with its digest.
    const nlohmann::json &logs = s["provenance"]["logs"];
    ASSERT_EQ(2u, logs.size());
    EXPECT_EQ(q0, logs[0]["path"]);
    EXPECT_EQ(q1, logs[1]["path"]);
    EXPECT_EQ(64u, logs[1]["sha256"].get<std::string>().size());
    EXPECT_NE(logs[0]["sha256"], logs[1]["sha256"]);
    // The table and the chart name each run by its log.
    EXPECT_NE(std::string::npos, r.err.find(q0 + ": day1")) << r.err;
    EXPECT_NE(std::string::npos, r.err.find(q1 + ": day1")) << r.err;
    const std::string svg = slurpFile(plot);
    EXPECT_NE(std::string::npos, svg.find("<svg")) << "the chart was drawn";

    // The joined output names the log of each row; calibrating it leaves
    // each log's run out of the hold-out on its own.
    const std::string fit = tempPath(".json"), tuning = tempPath(".tuning");
    const Outcome c = runCommand({"calibrate", out, "--reference", "ref", "--fit", "uvindex",
                                  "--report", fit, "--output", tuning});
    ASSERT_EQ(0, c.status) << c.err;
    const nlohmann::json f = nlohmann::json::parse(slurpFile(fit));
    const nlohmann::json &held = f["holdout"]["runs"];
    ASSERT_EQ(2u, held.size()) << f["holdout"].dump();
    EXPECT_EQ(q0, held[0]["source"]);
    EXPECT_EQ(q1, held[1]["source"]);
    EXPECT_EQ(199 + 149, held[0]["scored"].get<int>() + held[1]["scored"].get<int>());
    for (const std::string &p : {q0, q1, out, summary, plot, fit, tuning}) std::remove(p.c_str());
}

TEST(CliRunKey, NamesStayTextAndAReplayReplaysAsItWas) {
    // Runs "007" and "7" are two runs with two names, in JSON Lines too.
    std::vector<zenqauv::analysis::Row> rows = synthetic::rows(40);
    for (size_t i = 0; i < rows.size(); ++i) rows[i].key.run = i < 20 ? "007" : "7";
    synthetic::referenceFrom(rows, synthetic::tunings({}));
    const std::string log = tempPath(".csv"), jsonl = tempPath(".jsonl");
    std::ofstream(log, std::ios::binary) << synthetic::csv(rows);
    ASSERT_EQ(0, runCommand({"replay", log, "--format", "jsonl", "--output", jsonl}).status);
    std::istringstream lines(slurpFile(jsonl));
    std::string first, line, last;
    std::getline(lines, first);
    while (std::getline(lines, line)) last = line;
    EXPECT_EQ("007", nlohmann::json::parse(first)["run"]);
    EXPECT_EQ("7", nlohmann::json::parse(last)["run"]);

    // A replay's output replayed again: the same columns, the results afresh.
    const std::string once = tempPath(".csv"), twice = tempPath(".csv");
    ASSERT_EQ(0, runCommand({"replay", log, log, "--reference", "ref", "--output", once}).status);
    const Outcome again = runCommand({"replay", once, "--reference", "ref", "--output", twice});
    ASSERT_EQ(0, again.status) << again.err;
    EXPECT_EQ(slurpFile(once), slurpFile(twice));
    // Its own source column is kept, not doubled, when such logs are joined.
    const std::string joined = tempPath(".csv");
    ASSERT_EQ(0, runCommand({"replay", once, twice, "--output", joined}).status);
    const std::string head = slurpFile(joined).substr(0, slurpFile(joined).find('\n'));
    EXPECT_EQ(head.find("source"), head.rfind("source")) << head;
    for (const std::string &p : {log, jsonl, once, twice, joined}) std::remove(p.c_str());
}

}  // namespace
