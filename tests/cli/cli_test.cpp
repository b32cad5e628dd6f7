// The zenqauv command, run in-process with captured output.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/calibration.h"
#include "analysis/delta_t.h"
#include "analysis/field_log.h"
#include "analysis/number.h"
#include "analysis/replay.h"
#include "analysis/scoring.h"
#include "analysis/civil_time.h"
#include "analysis/tunings.h"
#include "apps/zenqauv/commands.h"
#include "cli_support.h"
#include "support.h"
#include "synthetic_log.h"

namespace za = zenqauv::analysis;

namespace {

// Runs the command in two ways. The earlier tests call runCommand in-process and look at the
// returned Outcome; the later ones also start ZENQAUV_COMMAND through shell() or pipedPeakKb(),
// because real redirections, full devices and peak memory need a separate process. Input is either
// these arguments, the small kLog, or synthetic logs from referenceLog and pipeClockLog. Files go
// to temporary paths that each test removes itself. Tunings can come from the environment, which
// all tests in this process share, so tests that depend on them call clearTunings. The --time
// value must stay last here, since tests replace it through args.back().
const std::vector<std::string> kWorkedExample = {
    "measure", "--uv", "2000", "--hr", "800000", "--gesture", "5000", "--temperature", "25",
    "--lat", "45", "--lon", "7", "--time", "2024-06-15T13:30:45+02:00"};

// The base is taken by value, so kWorkedExample itself stays as it is. Additions go at the end, so
// an option already in the base is given a second time, as `--uv x` is in ExitStatuses.
std::vector<std::string> with(std::vector<std::string> base, std::initializer_list<const char *> more) {
    for (const char *m : more) base.emplace_back(m);
    return base;
}

TEST(CliMeasure, RecordAsJsonAgreesWithTheLibrary) {
    const Outcome r = runCommand(with(kWorkedExample, {"--json"}));
    // ASSERT rather than EXPECT: after a failure there may be no JSON to read, and parse would
    // throw.
    ASSERT_EQ(0, r.status) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_DIGITS("2.0750047", j["uvLevelWeighted"].get<double>());
    EXPECT_DIGITS("2.6328267", j["uvIndex"].get<double>());
    EXPECT_DIGITS("68.340793", j["sunElevation"].get<double>());
    EXPECT_DIGITS("178.839216", j["sunAzimuth"].get<double>());
    // The offset +02:00 in hours, with no zone adjustment added.
    EXPECT_EQ(2.0, j["zoneTotal"].get<double>());
    // Pins the number of fields without --explain. The same 13 results are counted in the header
    // of a CSV replay, so a new field changes both tests.
    EXPECT_EQ(13u, j.size());
}

TEST(CliMeasure, TextAndExplain) {
    const Outcome plain = runCommand(kWorkedExample);
    ASSERT_EQ(0, plain.status);
    EXPECT_NE(std::string::npos, plain.out.find(" 8 sunElevation"));
    EXPECT_NE(std::string::npos, plain.out.find("deg"));
    const Outcome explained = runCommand(with(kWorkedExample, {"--explain"}));
    // Each fragment is searched for from the start of the text, so the wording of the stages is
    // pinned but not their order.
    for (const char *stage : {"dark signal", "corrected level", "ozone (climatology)", "ozone class",
                              "blended coefficient", "dark signals HR, gesture", "ratio, capped",
                              "after the temperature fade", "HR floor", "raw index", "ceiling",
                              "limited against the previous", "after the clamp"}) {
        EXPECT_NE(std::string::npos, explained.out.find(stage)) << stage;
    }
    const Outcome json = runCommand(with(kWorkedExample, {"--json", "--explain"}));
    const auto j = nlohmann::json::parse(json.out);
    EXPECT_DIGITS("342.96", j["explain"]["ozone"].get<double>());  // climatology at 45 N
    EXPECT_EQ(10, j["explain"]["lowerTable"].get<int>());
    // A single measurement has no earlier one to be limited against.
    EXPECT_FALSE(j["explain"]["limited"].get<bool>());
}

TEST(CliMeasure, QuarterHourZoneAndZoneAdjust) {
    std::vector<std::string> args = kWorkedExample;
    // The clock time stays and only the offset changes: 13:30:45 at +01:45 is 11:45:45 UTC, a
    // quarter hour later than the 11:30:45 UTC of the worked example. An offset cut to whole hours
    // would miss the elevation expected here.
    args.back() = "2024-06-15T13:30:45+01:45";
    const auto j = nlohmann::json::parse(runCommand(with(args, {"--json", "--explain"})).out);
    EXPECT_DIGITS("67.970005", j["sunElevation"].get<double>());
    EXPECT_TRUE(j["explain"]["zoneSplit"].get<bool>());
    // One hour of offset plus one of --zone-adjust makes the same total of 2 as +02:00, so the
    // elevation must equal that of the worked example.
    args.back() = "2024-06-15T13:30:45+01:00";
    const auto k = nlohmann::json::parse(runCommand(with(args, {"--json", "--zone-adjust", "1"})).out);
    EXPECT_DIGITS("68.340793", k["sunElevation"].get<double>());
    EXPECT_EQ(1.0, k["zoneAdjustEcho"].get<double>());
}

// Separates the two kinds of failure: status 2 for a command line of the wrong shape (no command,
// an unknown command or option, a missing option) and status 1 for an option whose value cannot be
// used. Asking for help is a success.
TEST(CliMeasure, ExitStatuses) {
    struct Row {
        std::vector<std::string> args;
        int status;
    } rows[] = {
        {{"measure", "--help"}, 0},
        {{"--help"}, 0},
        {{}, 2},
        {{"frobnicate"}, 2},
        {{"measure", "--uv", "2000"}, 2},
        {with(kWorkedExample, {"--uv", "x"}), 1},  // a bad value, as a bad --time
        {with(kWorkedExample, {"--bogus"}), 2},
    };
    for (const Row &row : rows) {
        const Outcome r = runCommand(row.args);
        EXPECT_EQ(row.status, r.status) << (row.args.empty() ? "(none)" : row.args[0]) << " " << r.err;
    }
    // In turn: no offset, no time of day, month 13, hour 25, an offset of 19 hours, and no date at
    // all. Each must be refused with a message that names the option.
    for (const char *bad : {"2024-06-15T13:30:45", "2024-06-15", "2024-13-15T13:30:45+02:00",
                            "2024-06-15T25:00:00+02:00", "2024-06-15T13:30:45+19:00", "yesterday"}) {
        std::vector<std::string> args = kWorkedExample;
        args.back() = bad;
        const Outcome r = runCommand(args);
        EXPECT_EQ(1, r.status) << bad;
        EXPECT_NE(std::string::npos, r.err.find("--time")) << bad;
    }
    EXPECT_NE(std::string::npos, runCommand({"--help"}).out.find("Examples"));
}

const char kLog[] =
    "run,uvCount,hrCount,gestureCount,year,month,day,hour,minute,second,temperature,latitude,"
    "longitude,zoneOffset,zoneAdjust,normalizeIndex\n"
    "a,0,0,0,2024,6,15,13,30,45,25,45,7,2,0,0\n"
    "a,2000,800000,5000,2024,6,15,13,30,45,25,45,7,2,0,0\n"
    "a,2000,80x,5000,2024,6,15,13,30,45,25,45,7,2,0,0\n"
    "b,2000,800000,5000,2024,6,15,13,30,45,25,45,7,2,0,0\n"
    "b,2000,800000,5000,2024,6,15,13,30,45,nan,45,7,2,0,0\n"
    "b,2000,800000,5000,2024,6,15,13,30,45,25,45,7,2,0,99999999999\n";

std::string writeLog(const std::string &text) {
    const std::string path = tempPath(".csv");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a command reads it. The caller removes the file.
    std::ofstream(path) << text;
    return path;
}

// Splits at each comma and gives quotes no meaning, so a quoted cell that holds a comma comes out
// as several cells. It suits checks on row counts and on columns that lie before any such cell.
std::vector<std::vector<std::string>> csvRows(const std::string &text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream in(line);
        while (std::getline(in, cell, ',')) cells.push_back(cell);
        // getline yields nothing after a final comma: "a,b," would give two cells instead of
        // three. The empty last cell is put back, so a row with an empty error column is as long
        // as the header.
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        rows.push_back(cells);
    }
    return rows;
}

TEST(CliReplay, RowsRunsAndBadRows) {
    const std::string log = writeLog(kLog);
    const Outcome r = runCommand({"replay", log});
    // Removed as soon as the command has returned, so that an ASSERT failing below leaves no file
    // behind.
    std::remove(log.c_str());
    // Good rows are replayed all the same, but one bad row is enough to make the status 1.
    EXPECT_EQ(1, r.status);
    const auto rows = csvRows(r.out);
    ASSERT_EQ(7u, rows.size());  // header and every input row, bad ones included
    const auto &h = rows[0];
    // 16 input columns, 13 results and the error column.
    ASSERT_EQ(16u + 13u + 1u, h.size());
    // Ties the index 21 used below to its column: after the 16 inputs it is the sixth result.
    EXPECT_EQ("correctionFactor", h[21]);
    EXPECT_EQ("error", h.back());
    EXPECT_EQ("2", rows[1][21]);                   // first of run a: factor 2
    // to_string gives "1.600000"; both sides are cut to "1.6", so later digits of the factor do
    // not count.
    EXPECT_EQ(std::to_string(1.6f).substr(0, 3), rows[2][21].substr(0, 3));  // limited
    EXPECT_EQ("", rows[3][21]);                    // bad row: no result
    EXPECT_NE(std::string::npos, rows[3].back().find("hrCount"));
    EXPECT_EQ("1", rows[4][21]);                   // run b starts afresh
    EXPECT_NE(std::string::npos, rows[5].back().find("temperature"));
    EXPECT_NE(std::string::npos, rows[6].back().find("normalizeIndex"));
    for (const char *where : {":4: column hrCount", ":6: column temperature", ":7: column normalizeIndex"}) {
        EXPECT_NE(std::string::npos, r.err.find(where)) << where << "\n" << r.err;
    }
    EXPECT_NE(std::string::npos, r.err.find("3 of 6 rows"));
}

// JSON Lines have no header, so objects[i] is the input row that CliReplay's CSV test finds at
// rows[i + 1].
TEST(CliReplay, JsonLinesToAFile) {
    const std::string log = writeLog(kLog);
    const std::string output = tempPath(".jsonl");
    const Outcome r = runCommand({"replay", log, "--format", "jsonl", "--output", output});
    std::remove(log.c_str());
    EXPECT_EQ(1, r.status);
    std::ifstream in(output);
    std::string line;
    std::vector<nlohmann::json> objects;
    while (std::getline(in, line)) objects.push_back(nlohmann::json::parse(line));
    std::remove(output.c_str());
    ASSERT_EQ(6u, objects.size());
    EXPECT_EQ(2000, objects[1]["uvCount"].get<int>());
    // The first row of run b has the inputs of kWorkedExample and no history, so it must give the
    // index that measure gives.
    EXPECT_DIGITS("2.6328267", objects[3]["uvIndex"].get<double>());
    // A cell that cannot be read as a number is passed on as a string with its original text,
    // while a good count is a JSON number.
    EXPECT_EQ("80x", objects[2]["hrCount"].get<std::string>());
    EXPECT_TRUE(objects[2].contains("error"));
    EXPECT_FALSE(objects[3].contains("error"));
}

TEST(CliReplay, MissingColumnsAndFiles) {
    // One message for the header, not one per row.
    const std::string log = writeLog("uvCount,hrCount\n1,2\n1,2\n");
    const Outcome r = runCommand({"replay", log});
    std::remove(log.c_str());
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find(":1: the header lacks the columns gestureCount, year"));
    // Two data rows follow the header; neither may get a message of its own.
    EXPECT_EQ(std::string::npos, r.err.find(":2:")) << r.err;
    EXPECT_EQ(1, runCommand({"replay", "/nonexistent.csv"}).status);
    // A missing operand and an unknown format are usage errors (2); a file that cannot be opened
    // is a failure of the run (1).
    EXPECT_EQ(2, runCommand({"replay"}).status);
    EXPECT_EQ(2, runCommand({"replay", "x.csv", "--format", "xml"}).status);
}

}  // namespace

// ---------------------------------------------------------------------------
// The command as a process: standard streams, files, tunings, scoring.

namespace {

// What a finished child process left behind. The status is its exit code, or -1 when it did not
// exit normally.
struct Shell {
    int status;
    std::string out, err;
};


// Runs the installed-to-be command through the shell (`tail` is shell text
// after the arguments, such as a redirection).
Shell shell(const std::string &args, const std::string &tail = "") {
    const std::string out = tempPath(".out"), err = tempPath(".err");
    const std::string line = std::string(ZENQAUV_COMMAND) + " " + args + " 2>" + err + " " +
                             (tail.empty() ? ">" + out : tail);
    const int raw = std::system(line.c_str());
    // system returns a wait status, not an exit code, so it has to be unpacked first.
    Shell s{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurpFile(out), slurpFile(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    return s;
}

// Removes each tuning variable from this process. Without it, values from the developer's shell or
// an earlier test would reach runCommand and also the children, which inherit the environment.
void clearTunings() {
    for (const za::TuningInfo &t : za::kTuningInfo) unsetenv(t.variable);
}

// The arguments of kWorkedExample as one piece of shell text.
const char kMeasureArgs[] =
    "measure --uv 2000 --hr 800000 --gesture 5000 --temperature 25 --lat 45 --lon 7 "
    "--time 2024-06-15T13:30:45+02:00";

// Engine-made reference: a log whose `ref` column the engine itself wrote
// with the given tunings (night rows included).
std::string referenceLog(size_t n, std::initializer_list<std::string> tunings, bool blankSome = false) {
    std::vector<za::Row> rows = synthetic::rows(n);
    synthetic::referenceFrom(rows, synthetic::tunings(tunings));
    // With blankSome part of the `ref` cells stay empty: CliReference counts 240 filled cells in
    // 300 rows.
    return synthetic::csv(rows, blankSome);
}

}  // namespace

// Every write to /dev/full fails for lack of space. Short output such as the help text may sit in
// a buffer until the end, so the command has to flush and check its stream before it picks an exit
// status.
TEST(CliStreams, UnwritableStandardOutputFailsEverySubcommand) {
    const std::string log = writeLog(kLog);
    const std::string calLog = writeLog(referenceLog(60, {"slope=0.9"}));
    for (const std::string &args :
         {std::string(kMeasureArgs), std::string(kMeasureArgs) + " --json --explain",
          std::string("sun --lat 45 --lon 7 --time 2024-06-15T13:30:45+02:00"),
          std::string("day --lat 45 --lon 7 --date 2024-06-15"), "replay " + calLog,
          "replay " + calLog + " --format jsonl", "calibrate " + calLog + " --reference ref --starts 1",
          std::string("--help"), std::string("replay --help")}) {
        const Shell s = shell(args, "> /dev/full");
        EXPECT_EQ(1, s.status) << args << "\n" << s.err;
        EXPECT_NE(std::string::npos, s.err.find("cannot write")) << args << "\n" << s.err;
    }
    // The same failure through named files. In the last case the rows go to /dev/null, so the
    // summary is the only write that can fail.
    for (const std::string &args : {"replay " + calLog + " --output /dev/full",
                                    "calibrate " + calLog + " --reference ref --starts 1 --output /dev/full",
                                    "replay " + calLog + " --reference ref --summary /dev/full --output /dev/null"}) {
        const Shell s = shell(args);
        EXPECT_EQ(1, s.status) << args << "\n" << s.err;
        EXPECT_NE(std::string::npos, s.err.find("cannot write")) << args << "\n" << s.err;
    }
    std::remove(log.c_str());
    std::remove(calLog.c_str());
}

TEST(CliStreams, DashMeansStandardInputAndOutput) {
    const std::string log = writeLog(kLog);
    const Shell fromFile = shell("replay " + log);
    const Shell piped = shell("replay - --output - <" + log);
    EXPECT_EQ(1, piped.status);  // the log has bad rows
    // The same bytes must come out whichever way the log goes in; only the diagnostics differ,
    // naming standard input instead of a path.
    EXPECT_EQ(fromFile.out, piped.out);
    EXPECT_EQ(7u, csvRows(piped.out).size());
    EXPECT_NE(std::string::npos, piped.err.find("standard input:4: column hrCount")) << piped.err;
    std::remove(log.c_str());
}

TEST(CliStreams, FailedReplayLeavesTheOutputFileAsItWas) {
    // A writable array, because mkdtemp replaces the X's in place. The private directory lets the
    // test count what a replay leaves beside its output.
    char dir[] = "/tmp/zenqauv-out-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    const std::string output = std::string(dir) + "/replayed.csv";
    std::ofstream(output) << "yesterday's results\n";
    const std::string empty = writeLog("");
    const std::string open = writeLog(std::string("\xEF\xBB\xBF\xEF\xBB\xBF") + kLog);  // two byte-order marks
    for (const std::string &log : {empty, open}) {
        const Outcome r = runCommand({"replay", log, "--output", output});
        EXPECT_EQ(1, r.status);
        EXPECT_EQ("yesterday's results\n", slurpFile(output)) << r.err;
        EXPECT_NE(std::string::npos, r.err.find(":1: ")) << r.err;
    }
    const std::string good = writeLog(referenceLog(20, {}));
    EXPECT_EQ(0, runCommand({"replay", good, "--output", output}).status);
    // The header and 20 rows: a replay that succeeds does replace the old contents.
    EXPECT_EQ(21u, csvRows(slurpFile(output)).size());
    EXPECT_EQ(0, std::system((std::string("test $(ls ") + dir + " | wc -l) -eq 1").c_str()));  // no leftovers
    // A quote never closed costs its own row only; the rows after it are replayed.
    const std::string quote = writeLog(std::string(kLog) + "a,\"2000,1\n" + std::string(kLog).substr(std::string(kLog).find('\n') + 1));
    const Outcome q = runCommand({"replay", quote, "--output", output});
    EXPECT_EQ(1, q.status);
    // One header, six rows of kLog, the row with the open quote, and the six rows again.
    EXPECT_EQ(14u, csvRows(slurpFile(output)).size());
    EXPECT_NE(std::string::npos, q.err.find(":8: the record has a quote opened here and never closed")) << q.err;
    std::remove(quote.c_str());
    for (const std::string &f : {empty, open, good, output}) std::remove(f.c_str());
    // rmdir only removes an empty directory, so the output file has to go first.
    rmdir(dir);
}

TEST(CliStreams, BytesThatAreNotUtf8AreEscapedInJsonLines) {
    // The note column's name carries a lone lead byte, its value a stray \xFF.
    std::string text = "note\xC3," + std::string(kLog).substr(0, std::string(kLog).find('\n')) + "\n";
    // The é is valid UTF-8 and must pass through unchanged; only the stray byte is to be escaped.
    text += "caf\xC3\xA9 \xFF,b,2000,800000,5000,2024,6,15,13,30,45,25,45,7,2,0,0\n";
    const std::string path = writeLog(text);
    const Outcome r = runCommand({"replay", path, "--format", "jsonl"});
    EXPECT_EQ(0, r.status) << r.err;
    // The parser rejects invalid UTF-8, so getting through this line is already part of the check.
    const auto j = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
    // The expected text holds a backslash followed by xFF, four plain characters, not the byte
    // itself.
    EXPECT_EQ("caf\xC3\xA9 \\xFF", j["note\\xC3"].get<std::string>());
    EXPECT_DIGITS("2.6328267", j["uvIndex"].get<double>());
    std::remove(path.c_str());
}

TEST(CliTunings, OptionsOverFileOverEnvironment) {
    clearTunings();
    // Names are accepted with or without the znquv_ prefix, and lines starting with # are skipped.
    const std::string file = writeLog("# from the bench\nslope=0.8\nznquv_threshold=1.2\n");
    setenv("znquv_max", "3", 1);
    setenv("znquv_threshold", "1.0", 1);
    std::vector<std::string> args = with(kWorkedExample, {"--json", "--explain", "--tuning"});
    args.push_back(file);
    args.insert(args.end(), {"--set", "threshold=1.3", "--set", "znquv_expHR=41"});
    const Outcome r = runCommand(args);
    ASSERT_EQ(0, r.status) << r.err;
    const auto t = nlohmann::json::parse(r.out)["tunings"];
    // The threshold is set in all three places, 1.0 in the environment, 1.2 in the file and 1.3 as
    // an option, and the option wins. The maximum is set only in the environment and the slope
    // only in the file, so each source is also seen on its own. The default of uvindex is 0.512
    // stored as a float and widened to double, hence its long tail; the comparison is exact.
    const struct {
        const char *name;
        double value;
        const char *source;
    } rows[] = {{"znquv_threshold", 1.3, "option"}, {"znquv_max", 3.0, "environment"},
                {"znquv_slope", 0.8, "file"},       {"znquv_expfactor", 0.1, "default"},
                {"znquv_expHR", 41.0, "option"},    {"znquv_expGesture", 15.0, "default"},
                {"znquv_uvindex", 0.5120000243186951, "default"}};
    for (const auto &row : rows) {
        EXPECT_EQ(row.value, t[row.name]["value"].get<double>()) << row.name;
        EXPECT_EQ(row.source, t[row.name]["source"].get<std::string>()) << row.name;
    }
    // The engine used them: the companion ratio 1.206 stays below the
    // option's threshold 1.3 (factor 1), but not below the environment's 1.0.
    EXPECT_EQ(1.0, nlohmann::json::parse(r.out)["correctionFactor"].get<double>());
    // The counterpart of the check above: with the threshold at 1.0 the same ratio does raise the
    // factor, so the 1 seen before came from the threshold.
    std::vector<std::string> lower = with(kWorkedExample, {"--json", "--set", "threshold=1.0"});
    EXPECT_GT(nlohmann::json::parse(runCommand(lower).out)["correctionFactor"].get<double>(), 1.1);
    // An unknown name, a value that is not finite, one that overflows a double, a missing file, a
    // space before the number, and a name in the wrong case.
    for (const std::vector<std::string> &bad :
         {with(kWorkedExample, {"--set", "gain=2"}), with(kWorkedExample, {"--set", "slope=nan"}),
          with(kWorkedExample, {"--set", "slope=1e400"}), with(kWorkedExample, {"--tuning", "/nonexistent"}),
          with(kWorkedExample, {"--set", "uvindex= 1"}), with(kWorkedExample, {"--set", "SLOPE=0.8"})}) {
        const Outcome b = runCommand(bad);
        EXPECT_EQ(1, b.status) << bad.back();
        // The value is the last argument, so the one before it is the option, which the message
        // must name.
        EXPECT_NE(std::string::npos, b.err.find(bad[bad.size() - 2])) << b.err;
    }
    // The variables set above would otherwise still be there for later tests in this process.
    clearTunings();
    std::remove(file.c_str());
}

TEST(CliReference, RowsSummaryAndPlot) {
    clearTunings();
    // The reference is made with uvindex 0.6 but replayed with the default, so the differences are
    // not all zero and the statistics have something to measure.
    const std::string log = writeLog(referenceLog(300, {"uvindex=0.6"}, true));
    const std::string summary = tempPath(".json"), output = tempPath(".csv");
    const Outcome r = runCommand({"replay", log, "--reference", "ref", "--summary", summary, "--output", output});
    ASSERT_EQ(0, r.status) << r.err;
    // The summary against figures computed here from the rows written.
    const auto rows = csvRows(slurpFile(output));
    const auto &h = rows[0];
    const auto col = [&](const char *name) {
        return static_cast<size_t>(std::find(h.begin(), h.end(), name) - h.begin());
    };
    // col returns h.size() for a name it does not find, which would index past the end of a row.
    ASSERT_LT(col("uvIndexDifference"), h.size());
    double sumSq = 0.0, sum = 0.0;
    size_t n = 0, night = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        // A row without a reference is still replayed, but it gets no difference and does not
        // count in the statistics.
        if (rows[i][col("ref")].empty()) {
            EXPECT_EQ("", rows[i][col("uvIndexDifference")]);
            continue;
        }
        const double d = std::stod(rows[i][col("uvIndex")]) - std::stod(rows[i][col("ref")]);
        // Exact on purpose: the cells must carry enough digits that subtracting the values read
        // back gives the written difference.
        EXPECT_EQ(d, std::stod(rows[i][col("uvIndexDifference")]));
        night += std::stod(rows[i][col("sunElevation")]) < 0.0;
        sum += d;
        sumSq += d * d;
        ++n;
    }
    EXPECT_EQ(240u, n);
    EXPECT_GT(night, 20u);  // night rows with a reference are scored
    const auto j = nlohmann::json::parse(slurpFile(summary));
    // `scored` counts the rows with a reference, `rows` counts all of them.
    EXPECT_EQ(n, j["overall"]["scored"].get<size_t>());
    EXPECT_EQ(300u, j["overall"]["rows"].get<size_t>());
    EXPECT_NEAR(std::sqrt(sumSq / n), j["overall"]["rmse"].get<double>(), 1e-12);
    EXPECT_NEAR(sum / n, j["overall"]["bias"].get<double>(), 1e-12);
    EXPECT_EQ(3u, j["runs"].size());
    EXPECT_EQ("day0", j["runs"][0]["run"].get<std::string>());
    EXPECT_NE(std::string::npos, r.err.find("RMSE"));
    EXPECT_NE(std::string::npos, r.err.find("overall"));
    for (const char *suffix : {".png", ".svg"}) {
        const std::string plot = tempPath(suffix);
        EXPECT_EQ(0, runCommand({"replay", log, "--reference", "ref", "--output", "/dev/null", "--plot", plot}).status);
        // Five bytes are enough for either signature: four for PNG, five for an XML declaration.
        const std::string head = slurpFile(plot).substr(0, 5);
        EXPECT_TRUE(head.rfind("\x89PNG", 0) == 0 || head.rfind("<?xml", 0) == 0) << suffix;
        std::remove(plot.c_str());
    }
    EXPECT_EQ(1, runCommand({"replay", log, "--reference", "ref", "--plot", "x.gif"}).status);
    EXPECT_EQ(2, runCommand({"replay", log, "--plot", "x.png"}).status);
    // The rows go to standard output by default, so the summary cannot go there too.
    // FitsWritesAndReplaysAgain may use `-` because it sends the rows elsewhere.
    EXPECT_EQ(2, runCommand({"replay", log, "--reference", "ref", "--summary", "-"}).status);
    EXPECT_EQ(1, runCommand({"replay", log, "--reference", "radiometer"}).status);
    for (const std::string &f : {log, summary, output}) std::remove(f.c_str());
}

// A round trip: the engine makes a reference with known tunings, calibrate has to find them from
// the defaults, and a replay with the file it wrote has to match the reference to within an RMSE
// of 0.01.
TEST(CliCalibrate, FitsWritesAndReplaysAgain) {
    clearTunings();
    const std::string log = writeLog(referenceLog(1500, {"uvindex=0.6", "threshold=1.1", "slope=0.9"}));
    const std::string tuning = tempPath(".tuning");
    const Outcome c = runCommand({"calibrate", log, "--reference", "ref", "--output", tuning});
    ASSERT_EQ(0, c.status) << c.err;
    for (const char *said : {"uvindex in 0.1:2 from 0.512", "before", "after", "Fitted:", "Replays of the whole log: "}) {
        EXPECT_NE(std::string::npos, c.err.find(said)) << said << "\n" << c.err;
    }
    const std::string file = slurpFile(tuning);
    // The leading newline requires the setting to start a line of its own, not to appear inside a
    // comment. Further digits after 0.6 are accepted.
    EXPECT_NE(std::string::npos, file.find("\nznquv_uvindex=0.6")) << file;
    // Makes sure the fitted values can reach the replay through the file alone.
    clearTunings();
    const Outcome again = runCommand({"replay", log, "--reference", "ref", "--tuning", tuning,
                                   "--output", "/dev/null", "--summary", "-"});
    ASSERT_EQ(0, again.status) << again.err;
    EXPECT_LE(nlohmann::json::parse(again.out)["overall"]["rmse"].get<double>(), 0.01);
    clearTunings();
    // An unknown name, a name given twice, bounds in reverse order, a bound that is no number,
    // bounds for a tuning that is not being fitted, no starts at all, and a seed that is no
    // number. These are bad values, so the status is 1, not 2.
    const struct {
        std::vector<std::string> extra;
        int status;
    } bad[] = {{{"--fit", "gain"}, 1},
               {{"--fit", "slope,slope"}, 1},
               {{"--bounds", "slope=2:1"}, 1},
               {{"--bounds", "slope=0:x"}, 1},
               {{"--fit", "slope", "--bounds", "max=1:3"}, 1},
               {{"--starts", "0"}, 1},
               {{"--seed", "x"}, 1}};
    for (const auto &b : bad) {
        std::vector<std::string> args = {"calibrate", log, "--reference", "ref"};
        args.insert(args.end(), b.extra.begin(), b.extra.end());
        EXPECT_EQ(b.status, runCommand(args).status) << b.extra.back();
    }
    EXPECT_NE(std::string::npos, runCommand({"calibrate", "--help"}).out.find("threshold 0.5:2.5"));
    std::remove(log.c_str());
    std::remove(tuning.c_str());
}

namespace {

// Rows of the clock shape (synthetic_log.h) in `runs` runs written into a
// pipe a block at a time; with `reference`, a reference column `ref` holding
// reference(i) for row i.
void pipeClockLog(std::FILE *pipe, size_t rows, size_t runs, double (*reference)(size_t) = nullptr) {
    std::ostringstream text;
    synthetic::writeHeader(text, true, reference != nullptr);
    for (size_t i = 0; i < rows; ++i) {
        za::Row row = synthetic::clockRow(i, rows, runs);
        row.hasReference = reference != nullptr;
        if (reference) row.reference = reference(i);
        synthetic::writeRow(text, row, true, reference != nullptr);
        // Writes out every 10,000 rows and once more at the last row, so that an incomplete block
        // is not lost. The buffer is then emptied, which keeps this process from holding the whole
        // log.
        if (i % 10000 == 9999 || i + 1 == rows) {
            std::fputs(text.str().c_str(), pipe);
            text.str("");
        }
    }
}

// `command` fed a clock log (pipeClockLog) on its standard input: the
// largest peak resident memory, in kilobytes, of the children waited for so
// far, or -1 when the command did not exit 0.
long pipedPeakKb(const std::string &command, size_t rows, size_t runs, double (*reference)(size_t) = nullptr) {
    std::FILE *pipe = popen(command.c_str(), "w");
    if (pipe == nullptr) return -1L;
    pipeClockLog(pipe, rows, runs, reference);
    // pclose closes the pipe, which ends the command's input, and waits for it to finish. It must
    // come before getrusage, which counts only children already waited for.
    const int raw = pclose(pipe);
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) return -1L;
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    // The largest single child, not a sum, in kilobytes on Linux. The figure cannot fall within a
    // process, so a bigger child run earlier counts against a later limit too.
    return static_cast<long>(usage.ru_maxrss);
}

}  // namespace

// A million rows streamed through standard input: the replay's peak memory
// stays far below what the log would take if it were held (a memory check,
// not a timing; sanitizer runtimes keep freed memory in quarantine, so it is
// left to the plain build).
TEST(CliStreams, MillionRowReplayStaysUnder64MB) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "not meaningful with AddressSanitizer's quarantine";
#else
    const long peak = pipedPeakKb(std::string(ZENQAUV_COMMAND) + " replay - --output /dev/null", 1000000, 10);
    // Without this check the -1 of a failed command would pass the upper limit below.
    ASSERT_GT(peak, 0);
    std::printf("peak resident memory of the replay: %.1f MB\n", static_cast<double>(peak) / 1024.0);
    EXPECT_LT(peak, 64L * 1024);  // kilobytes
#endif
}

// The summary of a scored replay holds no run in memory: the peak of a log
// cut into 30,000 runs stays within a few megabytes of the same rows in 10
// runs (each run's table rows and JSON are spooled as the run ends).
TEST(CliStreams, SummaryMemoryDoesNotGrowWithRuns) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "not meaningful with AddressSanitizer's quarantine";
#else
    const auto peakKb = [](int runs) {
        const std::string summary = tempPath(".json");
        const std::string command = std::string(ZENQAUV_COMMAND) +
                                    " replay - --reference ref --summary " + summary + " --output /dev/null 2>/dev/null";
        // The reference cycles through 0.0 to 9.6; it only has to be present so that rows are
        // scored. The lambda captures nothing, so it converts to the plain function pointer the
        // helper takes.
        const long peak = pipedPeakKb(command, 300000, static_cast<size_t>(runs),
                                      [](size_t i) { return static_cast<double>(i % 97) / 10.0; });
        std::ifstream json(summary);
        std::string first;
        std::getline(json, first);
        std::remove(summary.c_str());
        // With the few runs measured first, the second figure is at least
        // the many runs' own peak.
        return first == "{" ? peak : -1L;
    };
    // The order matters: measured second, the few runs would take over the peak of the many, and
    // growth could no longer be seen.
    const long few = peakKb(10);
    const long many = peakKb(30000);
    ASSERT_GT(few, 0);
    ASSERT_GT(many, 0);
    std::printf("peak resident memory: %.1f MB with 10 runs, %.1f MB with 30,000\n", few / 1024.0, many / 1024.0);
    EXPECT_LT(many, few + 8L * 1024) << "kilobytes";
#endif
}

// A fit holds each row in the few figures a trial needs, read as the log
// comes, and its hold-out folds are views of those rows: 100,000 rows
// fitted, hold-out included, stay far below the log's rows held whole
// (about 300 bytes each, and as much again for a fold's copy).
TEST(CliStreams, CalibrationHoldsRowsCompactly) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "not meaningful with AddressSanitizer's quarantine";
#else
    const std::string command = std::string(ZENQAUV_COMMAND) +
                                " calibrate - --reference ref --fit uvindex --starts 1 --threads 4"
                                " --output /dev/null 2>/dev/null";
    // The reference cycles through 0.0 to 8.9, given by the row number alone, so each run of the
    // test fits the same data.
    const long peak = pipedPeakKb(command, 100000, 100, [](size_t i) { return 0.1 * static_cast<double>(i % 90); });
    ASSERT_GT(peak, 0);
    std::printf("peak resident memory of the fit: %.1f MB\n", static_cast<double>(peak) / 1024.0);
    // At about 300 bytes each, 100,000 whole rows would take some 30 MB, and a copy for a fold
    // would bring that to 60 MB, well over this limit.
    EXPECT_LT(peak, 40L * 1024);  // kilobytes
#endif
}
