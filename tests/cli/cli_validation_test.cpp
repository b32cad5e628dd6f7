// Field validation through the command: the summary's figures by the rows
// they cover, its provenance, and the fit's report.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <cairo.h>

#include "cli_support.h"
#include "synthetic_log.h"

namespace {

// The stream is a temporary that closes within its statement, so a command started next finds the
// whole text. Binary mode keeps the bytes as given, which the size and digest checks rely on. The
// caller removes the file.
std::string writeFile(const std::string &text, const char *suffix = ".csv") {
    const std::string path = tempPath(suffix);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A log whose reference is the engine with other tunings: differences that
// grow with the Sun, and rows at night.
std::string validationLog(size_t n) {
    auto rows = synthetic::rows(n);
    synthetic::referenceFrom(rows, synthetic::tunings({"uvindex=0.6", "threshold=1.1", "slope=0.9"}));
    return synthetic::csv(rows, true);
}

std::vector<std::string> splitLine(const std::string &line) {
    std::vector<std::string> f;
    std::string cell;
    std::istringstream s(line);
    while (std::getline(s, cell, ',')) f.push_back(cell);
    // getline yields nothing after a final comma, so the empty last cell is added by hand: "a,b,"
    // gives a, b and an empty cell. Without it a row would come out one cell shorter than its
    // header.
    if (!line.empty() && line.back() == ',') f.emplace_back();
    return f;
}

// Keeps running sums from which bias, mean absolute error and rmse all follow. For the differences
// 1 and -3 the bias is -1, the mean absolute error 2 and the rmse sqrt(10 / 2), about 2.236.
struct Acc {
    size_t n = 0;
    double sum = 0, sumAbs = 0, sumSq = 0;
    void add(double d) {
        ++n;
        sum += d;
        sumAbs += std::fabs(d);
        sumSq += d * d;
    }
    // Compares one group of the summary with these sums. Groups give their count as "n", while the
    // whole log and the single runs call it "scored", so either key is taken.
    void expectEq(const nlohmann::json &j, const std::string &what) const {
        const size_t jn = j.contains("n") ? j["n"].get<size_t>() : j["scored"].get<size_t>();
        // A failed ASSERT leaves only this function, so the test goes on to its other groups.
        ASSERT_EQ(n, jn) << what;
        // An empty group has no mean; going on would divide zero by zero.
        if (n == 0) return;
        EXPECT_NEAR(sum / n, j["bias"].get<double>(), 1e-12) << what;
        EXPECT_NEAR(sumAbs / n, j["meanAbsoluteError"].get<double>(), 1e-12) << what;
        EXPECT_NEAR(std::sqrt(sumSq / n), j["rmse"].get<double>(), 1e-12) << what;
    }
};

}  // namespace

// Every figure of the summary against the same figure computed here from
// the replayed rows the command wrote.
TEST(CliValidation, SummaryFiguresCoverTheRowsTheyName) {
    const std::string log = writeFile(validationLog(900));
    const std::string out = tempPath(".csv"), summary = tempPath(".json");
    const Outcome r = runCommand({"replay", log, "--reference", "ref", "--min-reference", "0.5",
                                  "--output", out, "--summary", summary});
    ASSERT_EQ(0, r.status) << r.err;
    std::istringstream rows(slurpFile(out));
    std::string line;
    std::getline(rows, line);
    const std::vector<std::string> h = splitLine(line);
    // Columns are found by name, so the test does not depend on their order in the header.
    const auto col = [&](const char *name) {
        const size_t k = static_cast<size_t>(std::find(h.begin(), h.end(), name) - h.begin());
        EXPECT_LT(k, h.size()) << name;
        return k;
    };
    const size_t cd = col("uvIndexDifference"), ce = col("sunElevation"), ct = col("temperature"),
                 cr = col("referenceUvIndex");
    Acc all, up, atLeast, category[5];
    std::map<long, Acc> elevation, temperature;
    std::vector<double> diffs;
    while (std::getline(rows, line)) {
        const std::vector<std::string> f = splitLine(line);
        // A row without a difference was not scored. It must count in no group, and std::stod
        // would throw on the empty cell.
        if (f[cd].empty()) continue;
        const double d = std::stod(f[cd]), e = std::stod(f[ce]), t = std::stod(f[ct]), ref = std::stod(f[cr]);
        all.add(d);
        diffs.push_back(d);
        if (e > 0.0) up.add(d);
        if (ref >= 0.5) atLeast.add(d);
        // The category goes by the index rounded to a whole number, halves upwards: 2.49 becomes 2
        // and is low, 2.5 becomes 3 and is moderate.
        const double whole = std::floor(ref + 0.5);
        category[whole <= 2 ? 0 : whole <= 5 ? 1 : whole <= 7 ? 2 : whole <= 10 ? 3 : 4].add(d);
        // floor keeps the bins equally wide below zero: -3 deg falls in bin -1, which starts at
        // -10, and 3 deg in bin 0. A bare cast would put both in bin 0. The same holds for
        // temperatures in steps of 5.
        elevation[static_cast<long>(std::floor(e / 10.0))].add(d);
        temperature[static_cast<long>(std::floor(t / 5.0))].add(d);
    }
    ASSERT_GT(all.n, up.n);  // night rows are there, and scored
    ASSERT_GT(up.n, 100u);
    const auto j = nlohmann::json::parse(slurpFile(summary));
    const auto &o = j["overall"];
    all.expectEq(o, "all scored");
    up.expectEq(o["sunUp"], "sun up");
    atLeast.expectEq(o["referenceAtLeast"], "reference at least 0.5");
    EXPECT_EQ(0.5, o["referenceAtLeast"]["minReference"].get<double>());
    const char *names[5] = {"low", "moderate", "high", "veryHigh", "extreme"};
    for (int i = 0; i < 5; ++i) category[i].expectEq(o["byReferenceCategory"][names[i]], names[i]);
    const struct {
        const char *key, *from;
        const std::map<long, Acc> &bins;
        double width;
    } binned[] = {{"bySunElevation", "fromDeg", elevation, 10.0},
                  {"bySensorTemperature", "fromC", temperature, 5.0}};
    for (const auto &b : binned) {
        // The maps hold only bins that received a row, so equal sizes mean the summary lists no
        // empty bins.
        ASSERT_EQ(b.bins.size(), o[b.key].size()) << b.key;
        size_t k = 0;
        for (const auto &kv : b.bins) {
            // The map runs in ascending order, so k pairs each bin with the array entry of the
            // same rank, and the key times the width is the bin's lower edge.
            EXPECT_EQ(kv.first * b.width, o[b.key][k][b.from].get<double>()) << b.key;
            kv.second.expectEq(o[b.key][k], std::string(b.key) + " " + std::to_string(kv.first));
            ++k;
        }
    }
    std::sort(diffs.begin(), diffs.end());
    const struct {
        const char *key;
        double p;
    } qs[] = {{"p05", 0.05}, {"p25", 0.25}, {"p50", 0.5}, {"p75", 0.75}, {"p95", 0.95}};
    for (const auto &q : qs) {
        // Nearest-rank quantile: the rank counts from 1, hence the -1 below. With 10 differences
        // p25 gives ceil(2.5) = 3, the third smallest, with no interpolation between neighbours.
        const size_t rank = static_cast<size_t>(std::ceil(q.p * static_cast<double>(diffs.size())));
        // The tolerance is half a unit of the fourth decimal, so a figure rounded to four decimals
        // still passes.
        EXPECT_NEAR(diffs[rank - 1], o["residualQuantiles"][q.key].get<double>(), 0.5e-4) << q.key;
    }
    EXPECT_NEAR(diffs.front(), o["residualQuantiles"]["min"].get<double>(), 0.5e-4);
    EXPECT_NEAR(diffs.back(), o["residualQuantiles"]["max"].get<double>(), 0.5e-4);
    // The per-run figures keep their names, with the same breakdown.
    ASSERT_EQ(3u, j["runs"].size());
    for (const auto &run : j["runs"]) {
        for (const char *k : {"scored", "bias", "rmse", "sunUp", "byReferenceCategory", "bySunElevation",
                              "bySensorTemperature", "residualQuantiles"}) {
            EXPECT_TRUE(run.contains(k)) << k;
        }
    }
    EXPECT_NE(std::string::npos, r.err.find("With the Sun above the horizon"));
    for (const std::string &f : {log, out, summary}) std::remove(f.c_str());
}

// What the summary was made from: the log's size and digest (against
// sha256sum), the tunings with their sources, the command line, versions.
TEST(CliValidation, SummarySaysWhatMadeIt) {
    const std::string log = writeFile(validationLog(120));
    const std::string tuning = writeFile("slope=0.8\n", ".tuning");
    // One tuning comes from the file, one from --set and one is left alone, so all three source
    // names are seen. The rows go to /dev/null, which leaves standard output to the summary alone,
    // ready to parse.
    const Outcome r = runCommand({"replay", log, "--reference", "ref", "--tuning", tuning, "--set",
                                  "max=2.2", "--output", "/dev/null", "--summary", "-"});
    ASSERT_EQ(0, r.status) << r.err;
    const auto p = nlohmann::json::parse(r.out)["provenance"];
    std::string digest(64, ' ');
    FILE *pipe = popen(("sha256sum " + log).c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    // sha256sum prints the 64 hex digits first and the file name after them, so only the digest is
    // read.
    ASSERT_EQ(64u, fread(&digest[0], 1, 64, pipe));
    pclose(pipe);
    EXPECT_EQ(digest, p["log"]["sha256"].get<std::string>());
    EXPECT_EQ(slurpFile(log).size(), p["log"]["bytes"].get<size_t>());
    EXPECT_EQ(log, p["log"]["path"].get<std::string>());
    EXPECT_EQ("ref", p["reference"].get<std::string>());
    EXPECT_EQ("file", p["tunings"]["slope"]["source"].get<std::string>());
    EXPECT_EQ(0.8, p["tunings"]["slope"]["value"].get<double>());
    EXPECT_EQ("option", p["tunings"]["max"]["source"].get<std::string>());
    EXPECT_EQ("default", p["tunings"]["threshold"]["source"].get<std::string>());
    // Entry 0 is the program's name, so the subcommand is entry 1.
    EXPECT_EQ("replay", p["commandLine"][1].get<std::string>());
    EXPECT_FALSE(p["version"].get<std::string>().empty());
    EXPECT_FALSE(p["libraryVersion"].get<std::string>().empty());
    EXPECT_EQ(20u, p["made"].get<std::string>().size());  // 2024-06-15T10:00:00Z
    std::remove(log.c_str());
    std::remove(tuning.c_str());
}

// The fit's report and tuning file: values with their errors, undetermined
// ones named and not written, the header saying which; the same seed gives
// the same report (apart from the time it was made).
TEST(CliValidation, CalibrateReportAndTuningFile) {
    auto rows = synthetic::rows(1500);
    for (size_t i = 0; i < rows.size(); ++i) rows[i].gestureCount = 1000 + static_cast<int>((i * 104729) % 7000);
    synthetic::referenceFrom(rows, synthetic::tunings({"uvindex=0.6", "threshold=1.1", "slope=0.9"}));
    const std::string log = writeFile(synthetic::csv(rows));
    const std::string tuning = tempPath(".tuning"), report = tempPath(".json"), again = tempPath(".json");
    const std::vector<std::string> args = {"calibrate", log, "--reference", "ref", "--seed", "3"};
    auto withOut = [&](const std::string &t, const std::string &r) {
        std::vector<std::string> a = args;
        for (const std::string &x : {std::string("--output"), t, std::string("--report"), r}) a.push_back(x);
        return a;
    };
    const Outcome c = runCommand(withOut(tuning, report));
    ASSERT_EQ(0, c.status) << c.err;
    ASSERT_EQ(0, runCommand(withOut("/dev/null", again)).status);
    auto j = nlohmann::json::parse(slurpFile(report)), k = nlohmann::json::parse(slurpFile(again));
    j["provenance"].erase("made");
    k["provenance"].erase("made");
    j["provenance"].erase("commandLine");
    k["provenance"].erase("commandLine");
    EXPECT_EQ(j.dump(), k.dump());
    const std::string file = slurpFile(tuning);
    bool maxSeen = false;
    for (const auto &v : j["values"]) {
        const std::string name = v["name"].get<std::string>();
        if (name == "max") {
            maxSeen = true;
            EXPECT_FALSE(v["determined"].get<bool>());
            EXPECT_TRUE(v["standardError"].is_null());
            EXPECT_FALSE(v["written"].get<bool>());
            EXPECT_EQ(std::string::npos, file.find("znquv_max=")) << file;
        } else {
            EXPECT_TRUE(v["determined"].get<bool>()) << name;
            // A reference without noise: the fit may meet it exactly.
            EXPECT_GE(v["standardError"].get<double>(), 0.0) << name;
            EXPECT_NE(std::string::npos, file.find("znquv_" + name + "=")) << file;
        }
    }
    EXPECT_TRUE(maxSeen);
    EXPECT_NE(std::string::npos, file.find("# fitted: uvindex, threshold, slope\n")) << file;
    EXPECT_NE(std::string::npos, file.find("# kept as they were: max (undetermined)")) << file;
    EXPECT_EQ(3u, j["holdout"]["runs"].size());
    EXPECT_EQ(4u, j["correlation"].size());
    EXPECT_EQ(log, j["provenance"]["log"]["path"].get<std::string>());
    const Outcome forced = runCommand({"calibrate", log, "--reference", "ref", "--force", "--output", tuning});
    ASSERT_EQ(0, forced.status);
    EXPECT_NE(std::string::npos, slurpFile(tuning).find("znquv_max=")) << slurpFile(tuning);
    for (const std::string &f : {log, tuning, report, again}) std::remove(f.c_str());
}

// Fits that cannot be trusted or cannot be written fail with exit 1 and
// leave the targets alone.
TEST(CliValidation, CalibrateRefusals) {
    auto rows = synthetic::rows(300);
    synthetic::referenceFrom(rows, synthetic::tunings({"uvindex=0.6"}));
    const std::string log = writeFile(synthetic::csv(rows));
    // Takes just the first row whose reference is above 1, as the list is no longer empty after
    // that. One row cannot settle several values.
    std::vector<zenqauv::analysis::Row> daytime;
    for (const auto &r : rows)
        if (r.reference > 1.0 && daytime.empty()) daytime.push_back(r);
    const std::string one = writeFile(synthetic::csv(daytime));
    const std::string tuning = writeFile("slope=0.8\n", ".tuning");
    // Each bound is refused for its size: the width of -1e308:1e308 overflows a double, and 1e39
    // is beyond the largest float, about 3.4e38. A report to standard output is an error of usage,
    // hence status 2 instead of 1.
    const struct {
        std::vector<std::string> args;
        int status;
        const char *said;
    } cases[] = {
        {{"calibrate", log, "--reference", "ref", "--fit", "slope", "--bounds", "slope=-1e308:1e308", "--output", tuning}, 1, "bounds"},
        {{"calibrate", log, "--reference", "ref", "--fit", "uvindex", "--bounds", "uvindex=0.1:1e39", "--output", tuning}, 1, "bounds"},
        {{"calibrate", one, "--reference", "ref", "--output", tuning}, 1, "more scored rows than values"},
        {{"calibrate", log, "--reference", "ref", "--report", "-"}, 2, "--report"},
    };
    for (const auto &c : cases) {
        const Outcome r = runCommand(c.args);
        EXPECT_EQ(c.status, r.status) << c.args[1] << " " << r.err;
        EXPECT_NE(std::string::npos, r.err.find(c.said)) << r.err;
        // Checked after every case: the old tuning file must survive a failed fit unchanged.
        EXPECT_EQ("slope=0.8\n", slurpFile(tuning));
    }
    for (const std::string &f : {log, one, tuning}) std::remove(f.c_str());
}

// A directory given as the log says so; a reference column the replay
// reads as an input (uvCount, run) is refused before any row is read.
TEST(CliValidation, WhatCannotBeALogOrAReference) {
    auto rows = synthetic::rows(20);
    synthetic::referenceFrom(rows, synthetic::tunings({}));
    const std::string log = writeFile(synthetic::csv(rows));
    const std::string out = writeFile("yesterday\n", ".out");
    for (const char *command : {"replay", "calibrate", "report"}) {
        const struct {
            std::string log, reference;
            const char *said;
        } cases[] = {
            {"/tmp", "ref", "/tmp:1: it is a directory, not a log"},
            {log, "uvCount", "'uvCount' is a column the replay reads as an input"},
            {log, "normalizeIndex", "'normalizeIndex' is a column the replay reads as an input"},
            {log, "run", "'run' is a column the replay reads as an input"},
        };
        for (const auto &c : cases) {
            const Outcome r = runCommand({command, c.log, "--reference", c.reference, "--output", out});
            EXPECT_EQ(1, r.status) << command << " " << c.reference << ": " << r.err;
            EXPECT_NE(std::string::npos, r.err.find(c.said)) << command << ": " << r.err;
            EXPECT_EQ("yesterday\n", slurpFile(out)) << command;
        }
    }
    for (const std::string &f : {log, out}) std::remove(f.c_str());
}

// Run names and a reference's name reach the terminal escaped: no ESC, no
// other control, no mark that reorders the line; the data files keep them.
TEST(CliValidation, NamesFromTheLogReachTheTerminalEscaped) {
    auto rows = synthetic::rows(30);
    synthetic::referenceFrom(rows, synthetic::tunings({}));
    const struct {
        const char *raw, *shown;
    } names[] = {{"\x1b[2Jgone", "\\x1B[2Jgone"},  // (the table shows 12 characters of a name)
                 {"ab\xe2\x80\xae" "cd", "ab\\u202Ecd"},
                 {"x\xc2\x9b" "y", "x\\u009By"},
                 {"\xe2\x81\xa6" "i", "\\u2066i"},
                 {"caf\xc3\xa9", "caf\xc3\xa9"}};
    for (size_t i = 0; i < rows.size(); ++i) rows[i].key.run = names[i % 5].raw;
    const std::string log = writeFile(synthetic::csv(rows));
    const std::string out = writeFile("", ".csv");
    const Outcome r = runCommand({"replay", log, "--reference", "ref", "--output", out});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find('\x1b'));
    EXPECT_EQ(std::string::npos, r.err.find("\xe2\x80\xae"));
    EXPECT_EQ(std::string::npos, r.err.find("\xc2\x9b"));
    for (const auto &n : names) {
        EXPECT_NE(std::string::npos, r.err.find(n.shown)) << n.shown << "\n" << r.err;
        EXPECT_NE(std::string::npos, slurpFile(out).find(n.raw)) << n.shown;  // the data as it was
    }
    for (const std::string &f : {log, out}) std::remove(f.c_str());
}

// The chart's key stands whole above the run panels however many runs there
// are (one, two or twelve), in the engine's and the reference's colours.
TEST(CliValidation, ChartKeyIsWholeForAnyNumberOfRuns) {
    for (size_t runs : {1u, 2u, 12u}) {
        auto rows = synthetic::rows(runs * 200);
        for (size_t i = 0; i < rows.size(); ++i) rows[i].key.run = "r" + std::to_string(i / 200);
        synthetic::referenceFrom(rows, synthetic::tunings({"uvindex=0.6"}));
        const std::string log = writeFile(synthetic::csv(rows)), png = tempPath(".png");
        const Outcome r = runCommand({"replay", log, "--reference", "ref", "--output", "/dev/null", "--plot", png});
        ASSERT_EQ(0, r.status) << r.err;
        cairo_surface_t *s = cairo_image_surface_create_from_png(png.c_str());
        ASSERT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_status(s));
        cairo_surface_flush(s);
        const unsigned char *data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        // the engine's swatch (blue) and the reference's (orange) on the key's line
        size_t blue = 0, orange = 0;
        for (int y = 60; y < 72; ++y) {
            for (int x = 20; x < 250; ++x) {
                const unsigned char *p = data + y * stride + 4 * x;  // B, G, R, x
                blue += p[0] > 150 && p[2] < 80;
                orange += p[2] > 200 && p[0] < 60;
            }
        }
        EXPECT_GT(blue, 10u) << runs << " runs";
        EXPECT_GT(orange, 5u) << runs << " runs";
        cairo_surface_destroy(s);
        std::remove(log.c_str());
        std::remove(png.c_str());
    }
}

// SIGINT or SIGTERM during a long fit ends the command at once, by the
// signal, as during any other command: the tuning file and the report keep
// what they held and no temporary file is left beside them.
TEST(CliValidation, CalibrateEndsPromptlyOnASignal) {
    auto rows = synthetic::rows(20000);
    synthetic::referenceFrom(rows, synthetic::tunings({"uvindex=0.6", "threshold=1.1"}));
    const std::string log = writeFile(synthetic::csv(rows));
    char pattern[] = "/tmp/zenqauv-calibrate-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string dir = pattern, tuning = dir + "/fitted.tuning", report = dir + "/fit.json";
    auto count = [&dir]() {
        size_t n = 0;
        if (DIR *d = opendir(dir.c_str())) {
            while (const dirent *e = readdir(d)) n += e->d_name[0] != '.' || std::string(e->d_name).size() > 2;
            closedir(d);
        }
        return n;
    };
    for (const int sig : {SIGINT, SIGTERM}) {
        std::ofstream(tuning) << "znquv_slope=0.8\n";
        std::ofstream(report) << "old\n";
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 2);
            signal(SIGINT, SIG_DFL);  // as at a terminal, whatever the test runner did
            execl(ZENQAUV_COMMAND, ZENQAUV_COMMAND, "calibrate", log.c_str(), "--reference", "ref", "--starts",
                  "100", "--output", tuning.c_str(), "--report", report.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        // The temporaries appear before the log is read; then the fit runs
        // for many seconds.
        for (int i = 0; i < 500 && count() < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(4u, count()) << "no temporary files: the command ended early";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto sent = std::chrono::steady_clock::now();
        kill(pid, sig);
        int raw = 0;
        waitpid(pid, &raw, 0);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == sig) << raw;
        EXPECT_LT(took, 1.0);
        EXPECT_EQ(2u, count()) << sig;
        EXPECT_EQ("znquv_slope=0.8\n", slurpFile(tuning));
        EXPECT_EQ("old\n", slurpFile(report));
    }
    for (const std::string &f : {log, tuning, report}) std::remove(f.c_str());
    rmdir(dir.c_str());
}

// The chart's labels stay whole and apart: the UV scale's "0" of each run
// panel is not cut by the difference panel below it, and nothing is written
// in the strip between the run panels' clock labels (to x = 795) and the scatter's
// rotated axis label (from x = 800), where the difference panel's name used
// to run into that label.
TEST(CliValidation, ChartLabelsAreWholeAndApart) {
    auto rows = synthetic::rows(600);
    synthetic::referenceFrom(rows, synthetic::tunings({"uvindex=0.6"}));
    const std::string log = writeFile(synthetic::csv(rows)), png = tempPath(".png");
    ASSERT_EQ(0, runCommand({"replay", log, "--reference", "ref", "--output", "/dev/null", "--plot", png}).status);
    cairo_surface_t *s = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_status(s));
    cairo_surface_flush(s);
    const unsigned char *data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s), height = cairo_image_surface_get_height(s);
    const auto dark = [&](int x0, int x1, int y0, int y1) {
        size_t n = 0;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char *p = data + y * stride + 4 * x;
                n += p[0] < 110 && p[1] < 110 && p[2] < 110;
            }
        return n;
    };
    // the first run panel: top 84, 120 px high; its "0" right-aligned at x 75,
    // baseline 4 px below the panel, the lower half of the glyph in 205..208
    EXPECT_GT(dark(60, 76, 205, 209), 3u);
    EXPECT_EQ(0u, dark(796, 800, 84, height));
    cairo_surface_destroy(s);
    std::remove(log.c_str());
    std::remove(png.c_str());
}
