// The zenqauv command, run in-process with captured output.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "support.h"

namespace {

// Calls the command's entry point inside the test process, with string streams in place of the
// terminal, and checks the status and both outputs. zenqauv() turns a list of strings into argv
// and returns all three as an Outcome. Most of the measure tests start from kWorkedExample and use
// with() to add options. The replay tests write a small log with writeLog, run it and take the
// result apart with csvRows or the JSON parser. Statuses keep wrong usage (2) apart from bad
// values or files (1).
struct Outcome {
    int status;
    std::string out, err;
};

// Puts the program's name in front, since argv[0] is not an argument. The pointers in argv point
// into args, which therefore must not change until run has returned.
Outcome zenqauv(std::vector<std::string> args) {
    args.insert(args.begin(), "zenqauv");
    std::vector<const char *> argv;
    // The loop variable has to be a reference: c_str() of a copy would dangle after each turn.
    for (const std::string &a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int status = zqcli::run(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

// The time stands last on purpose: tests replace it through args.back(), so a new option must go
// before it.
const std::vector<std::string> kWorkedExample = {
    "measure", "--uv", "2000", "--hr", "800000", "--gesture", "5000", "--temperature", "25",
    "--lat", "45", "--lon", "7", "--time", "2024-06-15T13:30:45+02:00"};

// base is taken by value, so kWorkedExample stays as it is for the other tests.
std::vector<std::string> with(std::vector<std::string> base, std::initializer_list<const char *> more) {
    for (const char *m : more) base.emplace_back(m);
    return base;
}

// mkstemp finds a free name and creates the file, which is removed again because the name wanted
// is the one with the suffix. The caller gets a path and no file, and removes whatever the command
// writes there.
std::string tempPath(const char *suffix) {
    char pattern[] = "/tmp/zenqauv-cli-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    std::remove(pattern);
    return std::string(pattern) + suffix;
}

TEST(CliMeasure, RecordAsJsonAgreesWithTheLibrary) {
    const Outcome r = zenqauv(with(kWorkedExample, {"--json"}));
    ASSERT_EQ(0, r.status) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_DIGITS("2.0750047", j["uvLevelWeighted"].get<double>());
    EXPECT_DIGITS("2.6328267", j["uvIndex"].get<double>());
    EXPECT_DIGITS("68.340793", j["sunElevation"].get<double>());
    EXPECT_DIGITS("178.839216", j["sunAzimuth"].get<double>());
    EXPECT_EQ(2.0, j["zoneTotal"].get<double>());
    // The count catches a field added to the record or lost from it, which the checks by name
    // would miss.
    EXPECT_EQ(13u, j.size());
}

TEST(CliMeasure, TextAndExplain) {
    const Outcome plain = zenqauv(kWorkedExample);
    ASSERT_EQ(0, plain.status);
    EXPECT_NE(std::string::npos, plain.out.find(" 8 sunElevation"));
    EXPECT_NE(std::string::npos, plain.out.find("deg"));
    const Outcome explained = zenqauv(with(kWorkedExample, {"--explain"}));
    for (const char *stage : {"dark signal", "corrected level", "ozone (climatology)", "ozone class",
                              "blended coefficient", "dark signals HR, gesture", "ratio, capped",
                              "after the temperature fade", "HR floor", "raw index", "ceiling",
                              "limited against the previous", "after the clamp"}) {
        EXPECT_NE(std::string::npos, explained.out.find(stage)) << stage;
    }
    const Outcome json = zenqauv(with(kWorkedExample, {"--json", "--explain"}));
    const auto j = nlohmann::json::parse(json.out);
    EXPECT_DIGITS("342.96", j["explain"]["ozone"].get<double>());  // climatology at 45 N
    EXPECT_EQ(10, j["explain"]["lowerTable"].get<int>());
    EXPECT_FALSE(j["explain"]["limited"].get<bool>());
}

TEST(CliMeasure, QuarterHourZoneAndZoneAdjust) {
    std::vector<std::string> args = kWorkedExample;
    // 13:30:45 at +01:45 is 11:45:45 UT, a quarter of an hour after the worked example. The Sun
    // has passed the south by then and stands a little lower, 67.97 instead of 68.34 deg.
    args.back() = "2024-06-15T13:30:45+01:45";
    const auto j = nlohmann::json::parse(zenqauv(with(args, {"--json", "--explain"})).out);
    EXPECT_DIGITS("67.970005", j["sunElevation"].get<double>());
    EXPECT_TRUE(j["explain"]["zoneSplit"].get<bool>());
    // An offset of +01:00 and an adjustment of 1 make the same two hours as +02:00, so the
    // elevation is that of the worked example again.
    args.back() = "2024-06-15T13:30:45+01:00";
    const auto k = nlohmann::json::parse(zenqauv(with(args, {"--json", "--zone-adjust", "1"})).out);
    EXPECT_DIGITS("68.340793", k["sunElevation"].get<double>());
    EXPECT_EQ(1.0, k["zoneAdjustEcho"].get<double>());
}

TEST(CliMeasure, ExitStatuses) {
    // Status 2 stands for a command line that is wrong in form (no command, an unknown one, a
    // missing or unknown option), 1 for a value that cannot be read. Asking for help is a success.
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
        const Outcome r = zenqauv(row.args);
        EXPECT_EQ(row.status, r.status) << (row.args.empty() ? "(none)" : row.args[0]) << " " << r.err;
    }
    // Each text fails in its own way: no offset, no time of day, month 13, hour 25, an offset of
    // 19 hours, and no date at all. The message has to name the option at fault.
    for (const char *bad : {"2024-06-15T13:30:45", "2024-06-15", "2024-13-15T13:30:45+02:00",
                            "2024-06-15T25:00:00+02:00", "2024-06-15T13:30:45+19:00", "yesterday"}) {
        std::vector<std::string> args = kWorkedExample;
        args.back() = bad;
        const Outcome r = zenqauv(args);
        EXPECT_EQ(1, r.status) << bad;
        EXPECT_NE(std::string::npos, r.err.find("--time")) << bad;
    }
    EXPECT_NE(std::string::npos, zenqauv({"--help"}).out.find("Examples"));
}

TEST(CliSun, PlaceAsJson) {
    const Outcome r = zenqauv({"sun", "--lat", "52.5", "--lon", "13.4", "--time",
                           "2024-12-21T08:15:00+01:00", "--json"});
    ASSERT_EQ(0, r.status) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // The Sun is just below the horizon, where refraction is large: the two elevations differ by
    // 0.62 deg, so mixing them up would show.
    EXPECT_DIGITS("-0.217008", j["sunElevation"].get<double>());
    EXPECT_DIGITS("-0.840338", j["sunGeometricElevation"].get<double>());
    EXPECT_DIGITS("129.375974", j["sunAzimuth"].get<double>());
    EXPECT_DIGITS("0.98373604", j["sunDistance"].get<double>());
    EXPECT_DIGITS("17.970446", j["sunRightAscension"].get<double>());
    EXPECT_DIGITS("-23.440471", j["sunGeometricDeclination"].get<double>());
    const Outcome text = zenqauv({"sun", "--lat", "52.5", "--lon", "13.4", "--time",
                              "2024-12-21T08:15:00+01:00"});
    EXPECT_NE(std::string::npos, text.out.find("-0.217008"));
}

TEST(CliDay, CurveAndPlots) {
    const Outcome r = zenqauv({"day", "--lat", "45", "--lon", "7", "--date", "2024-06-15", "--zone",
                           "+02:00", "--step", "60", "--csv"});
    ASSERT_EQ(0, r.status) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ("localTime,sunElevation,sunAzimuth,sunZenithAngle,ozone,coefficient,clearSkyIndex", line);
    int rows = 0;
    // Starts at -1 so that the check for 0 fails if the midnight row is never met.
    double noonUvi = 0.0, midnightUvi = -1.0;
    while (std::getline(lines, line)) {
        ++rows;
        int h, m, s;
        double e, a, z, o, c, u;
        // Nine conversions are counted: three of the clock and six numbers. The day is read by
        // %*2d, which stores and counts nothing, because the last row already belongs to the 16th.
        ASSERT_EQ(9, std::sscanf(line.c_str(), "2024-06-%*2dT%d:%d:%d+02:00,%lf,%lf,%lf,%lf,%lf,%lf", &h,
                                 &m, &s, &e, &a, &z, &o, &c, &u))
            << line;
        EXPECT_DOUBLE_EQ(90.0 - e, z) << line;
        EXPECT_TRUE(a >= 0.0 && a < 360.0) << line;
        // At 7 E the Sun is highest near 11:32 UT, or 13:32 at +02:00, so 14:00 is the full hour
        // closest to it.
        if (h == 14) noonUvi = u;
        // The last row also has hour 0, so the row number picks the midnight at the start.
        if (h == 0 && rows == 1) midnightUvi = u;
        // Comparing two truth values checks both directions: a coefficient by day and none by
        // night.
        EXPECT_EQ(c > 0.0, e >= 0.0) << line;
    }
    // Steps of 60 minutes with both midnights included: 24 + 1 rows.
    EXPECT_EQ(25, rows);
    EXPECT_NEAR(8.8, noonUvi, 0.3);  // 12.5 cos(22.4 deg)^2.42 (343/300)^-1.23
    EXPECT_EQ(0.0, midnightUvi);
    for (const char *suffix : {".png", ".svg"}) {
        const std::string file = tempPath(suffix);
        const Outcome p = zenqauv({"day", "--lat", "45", "--lon", "7", "--date", "2024-06-15",
                               "--plot", file});
        EXPECT_EQ(0, p.status) << p.err;
        std::ifstream f(file, std::ios::binary);
        std::string head(8, '\0');
        f.read(&head[0], 8);
        // rfind with position 0 asks whether the text starts so. The first bytes show the format
        // really written, whatever the file is called.
        EXPECT_TRUE(head.rfind("\x89PNG", 0) == 0 || head.rfind("<?xml", 0) == 0) << suffix;
        std::remove(file.c_str());
    }
}

TEST(CliDay, BadInput) {
    // In turn: a month without its leading zero, an offset without sign and minutes, a step that
    // would never advance, an unknown picture format and a directory that does not exist.
    EXPECT_EQ(1, zenqauv({"day", "--lat", "45", "--lon", "7", "--date", "2024-6-15"}).status);
    EXPECT_EQ(1, zenqauv({"day", "--lat", "45", "--lon", "7", "--date", "2024-06-15", "--zone", "2"}).status);
    EXPECT_EQ(1, zenqauv({"day", "--lat", "45", "--lon", "7", "--date", "2024-06-15", "--step", "0"}).status);
    EXPECT_EQ(1, zenqauv({"day", "--lat", "45", "--lon", "7", "--date", "2024-06-15", "--plot", "x.gif"}).status);
    EXPECT_EQ(1, zenqauv({"day", "--lat", "45", "--lon", "7", "--date", "2024-06-15", "--plot",
                          "/nonexistent/dir/x.png"}).status);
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
    std::ofstream(path) << text;
    return path;
}

// Splits plain commas only, without quoting. A good row ends in a comma because its error cell is
// empty, and getline drops such a cell, so it is added back to keep back() on the error column.
std::vector<std::vector<std::string>> csvRows(const std::string &text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream in(line);
        while (std::getline(in, cell, ',')) cells.push_back(cell);
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        rows.push_back(cells);
    }
    return rows;
}

TEST(CliReplay, RowsRunsAndBadRows) {
    const std::string log = writeLog(kLog);
    const Outcome r = zenqauv({"replay", log});
    std::remove(log.c_str());
    // Bad rows make the status 1, yet the good rows are still written.
    EXPECT_EQ(1, r.status);
    const auto rows = csvRows(r.out);
    ASSERT_EQ(7u, rows.size());  // header and every input row, bad ones included
    const auto &h = rows[0];
    // The 16 columns of the log come first, then 13 of results, then the error.
    ASSERT_EQ(16u + 13u + 1u, h.size());
    EXPECT_EQ("correctionFactor", h[21]);
    EXPECT_EQ("error", h.back());
    EXPECT_EQ("2", rows[1][21]);                   // first of run a: factor 2
    // The same counts give 1.6 here and 1 as the first row of run b: within a run the factor is
    // limited against the row before. Three characters are compared, enough for "1.6".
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

TEST(CliReplay, JsonLinesToAFile) {
    const std::string log = writeLog(kLog);
    const std::string output = tempPath(".jsonl");
    const Outcome r = zenqauv({"replay", log, "--format", "jsonl", "--output", output});
    std::remove(log.c_str());
    EXPECT_EQ(1, r.status);
    std::ifstream in(output);
    std::string line;
    std::vector<nlohmann::json> objects;
    while (std::getline(in, line)) objects.push_back(nlohmann::json::parse(line));
    std::remove(output.c_str());
    // JSON Lines has no header, so objects[i] is row i + 1 of the log and every input row has its
    // object.
    ASSERT_EQ(6u, objects.size());
    EXPECT_EQ(2000, objects[1]["uvCount"].get<int>());
    // The first row of run b has nothing before it to limit it, so its index equals that of the
    // single measurement.
    EXPECT_DIGITS("2.6328267", objects[3]["uvIndex"].get<double>());
    // A value that cannot be read is kept as its original text, where a good one becomes a number.
    EXPECT_EQ("80x", objects[2]["hrCount"].get<std::string>());
    EXPECT_TRUE(objects[2].contains("error"));
    EXPECT_FALSE(objects[3].contains("error"));
}

TEST(CliReplay, MissingColumnsAndFiles) {
    const std::string log = writeLog("uvCount,hrCount\n1,2\n");
    const Outcome r = zenqauv({"replay", log});
    std::remove(log.c_str());
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find(":2: column gestureCount is missing"));
    // A file that cannot be opened gives 1; leaving the file out or asking for an unknown format
    // is wrong usage and gives 2.
    EXPECT_EQ(1, zenqauv({"replay", "/nonexistent.csv"}).status);
    EXPECT_EQ(2, zenqauv({"replay"}).status);
    EXPECT_EQ(2, zenqauv({"replay", "x.csv", "--format", "xml"}).status);
}

}  // namespace
