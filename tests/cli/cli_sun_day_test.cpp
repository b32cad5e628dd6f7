// The zenqauv command's sun and day, and the input it refuses: run in-process
// with captured output.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/calibration.h"
#include "analysis/lane_width.h"
#include "analysis/field_log.h"
#include "analysis/number.h"
#include "analysis/replay.h"
#include "analysis/scoring.h"
#include "analysis/civil_time.h"
#include "analysis/tunings.h"
#include "apps/zenqauv/commands.h"
#include "cli_support.h"
#include "support.h"
#include "zenqauv/zenqauv.h"

namespace za = zenqauv::analysis;

namespace {

// Each argument is followed by a space, the last one too; the result serves only as text in
// failure messages, never as input to a command.
std::string joined(const std::vector<std::string> &args) {
    std::string s;
    for (const std::string &a : args) s += a + " ";
    return s;
}

// The command comes first, then option and value in turn, so options stand at the odd indexes and
// values at the even ones. measureWith relies on that order: a flag without a value, such as
// --json, has to be appended to a copy, as the tests below do, and not be put in here.
const std::vector<std::string> kMeasure = {
    "measure", "--uv", "2000", "--hr", "800000", "--gesture", "5000", "--temperature", "25",
    "--lat", "45", "--lon", "7", "--time", "2024-06-15T13:30:45+02:00"};

// Gives a copy of kMeasure with one value replaced; kMeasure itself stays as it is. The loop steps
// over the option positions 1, 3, ... 13 and compares text, not pointers. An option that kMeasure
// doesn't hold changes nothing, and the plain, valid measurement comes back.
std::vector<std::string> measureWith(const char *option, const char *value) {
    std::vector<std::string> args = kMeasure;
    for (size_t i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == option) args[i + 1] = value;
    }
    return args;
}

// Every refusal: exit 1, the option named, the allowed range or the reason.
TEST(CliRefuses, ValuesOutsideTheirRange) {
    // A hundred equal characters make the echo limit easy to test: a message that repeats more
    // than 40 of them contains a run of 41 sevens, which the last check in the loop looks for. No
    // other row holds such a run, so that check can stand for all rows.
    const std::string longValue(100, '7');
    struct Row {
        std::vector<std::string> args;
        const char *option, *reason;
    } rows[] = {
        {{"sun", "--lat", "90.5", "--lon", "0"}, "--lat", "-90 to 90"},
        {{"sun", "--lat", "-91", "--lon", "0"}, "--lat", "-90 to 90"},
        {{"sun", "--lat", "nan", "--lon", "0"}, "--lat", "-90 to 90"},
        {{"sun", "--lat", "1e400", "--lon", "0"}, "--lat", "-90 to 90"},
        {{"sun", "--lat", "12abc", "--lon", "0"}, "--lat", "-90 to 90"},
        {{"sun", "--lat", "0", "--lon", "-180.5"}, "--lon", "-180 to 360"},
        {{"sun", "--lat", "0", "--lon", "360.01"}, "--lon", "-180 to 360"},
        {{"sun", "--lat", "0", "--lon", "inf"}, "--lon", "-180 to 360"},
        {{"day", "--lat", "-nan", "--lon", "0", "--date", "2024-06-15"}, "--lat", "-90 to 90"},
        {{"day", "--lat", "0", "--lon", "0", "--date", "2024-06-15", "--step", "x"}, "--step", "0.1 to 1440"},
        {measureWith("--lon", "400"), "--lon", "-180 to 360"},
        {measureWith("--uv", "12x"), "--uv", "whole number"},
        {measureWith("--hr", "2147483648"), "--hr", "whole number"},
        {measureWith("--temperature", "nan"), "--temperature", "-100 to 150"},
        {{"sun", "--lat", "0", "--lon", "0", "--time", "2024-02-30T12:00:00Z"}, "--time", "2024-02 has 29 days"},
        {{"sun", "--lat", "0", "--lon", "0", "--time", "2023-02-29T12:00:00Z"}, "--time", "2023-02 has 28 days"},
        {{"sun", "--lat", "0", "--lon", "0", "--time", "2024-04-31T12:00:00Z"}, "--time", "2024-04 has 30 days"},
        {{"day", "--lat", "0", "--lon", "0", "--date", "2023-02-29"}, "--date", "2023-02 has 28 days"},
        {measureWith("--time", "2024-06-31T12:00:00+02:00"), "--time", "has 30 days"},
        {{"sun", "--lat", "0", "--lon", "0", "--time", "2024-06-15T12:00:60Z"}, "--time", "60th second"},
        {{"sun", "--lat", "0", "--lon", "0", "--time", "2016-12-31T23:59:60+01:00"}, "--time", "60th second"},
        {{"sun", "--lat", "0", "--lon", "0", "--time", "2300-06-15T12:00:00Z"}, "--time", "1694-08-08T00:10Z to 2296-12-10T00:00Z"},
        {{"sun", "--lat", "0", "--lon", "0", "--time", "1694-08-07T23:59:59Z"}, "--time", "1694-08-08T00:10Z to 2296-12-10T00:00Z"},
        {measureWith("--time", "0001-01-01T00:00:00Z"), "--time", "Sun series' range"},
        {{"day", "--lat", "0", "--lon", "0", "--date", "2296-12-10"}, "--date", "Sun series' range"},
        // The first minutes of the ephemeris: the Sun's light left it before.
        {{"sun", "--lat", "0", "--lon", "0", "--time", "1694-08-08T00:00:00Z"}, "--time", "Sun series' range"},
        {{"sun", "--lat", "0", "--lon", "0", "--time", "1694-08-08T00:09:59Z", "--delta-t", "0"}, "--time", "Sun series' range"},
        {{"day", "--lat", "0", "--lon", "0", "--date", "1694-08-08"}, "--date", "Sun series' range"},
        {{"sun", "--lat", "0", "--lon", "0", "--time", "2024-06-15T12:00Z", "--delta-t", "soon"}, "--delta-t", "or auto"},
        {{"sun", "--lat", longValue, "--lon", "0"}, "--lat", "..."},
        {{"day", "--lat", "0", "--lon", "0", "--date", "2024-06-15", "--plot", longValue + ".gif"}, "--plot", "must end in .png or .svg"},
        {{"replay", "-", "--reference", "ref", "--plot", longValue + ".gif"}, "--plot", "must end in .png or .svg"},
        {measureWith("--time", "2024-06-15T13:30:45.5+02:00"), "--time", "whole seconds"},
    };
    // The checks are EXPECT, not ASSERT, so one row that fails doesn't hide the rows after it.
    // Each message carries the whole command line, since the rows have no names.
    for (const Row &row : rows) {
        const Outcome r = runCommand(row.args);
        // Status 1 is for a value that is refused; a word that is no command at all gives 2, as
        // VersionCommandsAndHelp checks.
        EXPECT_EQ(1, r.status) << joined(row.args) << "\n" << r.err;
        EXPECT_NE(std::string::npos, r.err.find(row.option)) << joined(row.args) << "\n" << r.err;
        EXPECT_NE(std::string::npos, r.err.find(row.reason)) << joined(row.args) << "\n" << r.err;
        // A bad value is echoed with at most 40 of its characters.
        EXPECT_EQ(std::string::npos, r.err.find(std::string(41, '7'))) << r.err;
    }
}

// The counterpart of the table above: values on the limits themselves must pass. The two leap
// seconds are one instant, since 01:59:60 at +02:00 is 23:59:60 UTC on the day before. The refused
// 23:59:60+01:00 is 22:59:60 UTC, where no minute has a 60th second. Likewise 00:10:00 on
// 1694-08-08 passes while 00:09:59 doesn't.
TEST(CliRefuses, NotTheEdgesOfWhatIsAllowed) {
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"sun", "--lat", "-90", "--lon", "360", "--time", "2024-06-15T12:00:00Z"},
             {"sun", "--lat", "+90", "--lon", "-180", "--time", "2024-06-15T12:00:00Z"},
             {"sun", "--lat", "0", "--lon", "0", "--time", "2024-02-29T12:00:00Z"},
             {"sun", "--lat", "0", "--lon", "0", "--time", "2000-02-29T12:00:00Z"},
             {"sun", "--lat", "0", "--lon", "0", "--time", "2016-12-31T23:59:60Z"},
             {"sun", "--lat", "0", "--lon", "0", "--time", "2017-01-01T01:59:60+02:00"},
             {"sun", "--lat", "0", "--lon", "0", "--time", "1694-08-08T00:10:00Z"},
             {"sun", "--lat", "0", "--lon", "0", "--time", "1694-08-08T00:10:00Z", "--delta-t", "auto"},
             {"sun", "--lat", "0", "--lon", "0", "--time", "2296-12-09T23:59:59Z"},
             measureWith("--temperature", "-40.5"),
         }) {
        const Outcome r = runCommand(args);
        EXPECT_EQ(0, r.status) << joined(args) << "\n" << r.err;
        // A place, not the zero distance of a failed one.
        if (args[0] == "sun") {
            // The same request runs again with --json to get the distance as a number; status 0
            // alone wouldn't show that a place was computed.
            std::vector<std::string> json = args;
            json.push_back("--json");
            const Outcome j = runCommand(json);
            // This one is ASSERT because parse throws on output that isn't JSON.
            ASSERT_EQ(0, j.status) << joined(json) << "\n" << j.err;
            // The Earth is never nearer to the Sun than about 0.983 astronomical units, so 0.98
            // lies below every true distance and far above zero.
            EXPECT_GT(nlohmann::json::parse(j.out)["sunDistance"].get<double>(), 0.98) << joined(args);
        }
    }
    // 1900 was not a leap year in the Gregorian calendar.
    EXPECT_EQ(1, runCommand({"day", "--lat", "0", "--lon", "0", "--date", "1900-02-29"}).status);
}

TEST(CliConventions, VersionCommandsAndHelp) {
    const Outcome v = runCommand({"--version"});
    EXPECT_EQ(0, v.status);
    EXPECT_NE(std::string::npos, v.out.find("zenqauv 1.7.0")) << v.out;
    EXPECT_NE(std::string::npos, v.out.find("1.7E")) << v.out;  // the library's version text

    // The lane width of the sine and cosine runs in use, among those offered.
    EXPECT_NE(std::string::npos, v.out.find("sine and cosine lanes: ")) << v.out;

    // The word begins with a real command's name, so this also shows that a command isn't matched
    // by its first letters.
    const Outcome u = runCommand({"sunrise", "--lat", "1"});
    EXPECT_EQ(2, u.status);
    EXPECT_NE(std::string::npos, u.err.find("'sunrise' is not a command")) << u.err;
    for (const char *name : {"measure", "sun", "day", "replay"}) {
        EXPECT_NE(std::string::npos, u.err.find(name)) << u.err;
    }

    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with". The same idiom serves for the help texts and CSV headers below.
    EXPECT_EQ(0u, runCommand({"--help"}).out.rfind("zenqauv - ", 0));
    for (const char *command : {"measure", "sun", "day", "replay"}) {
        const Outcome h = runCommand({command, "--help"});
        EXPECT_EQ(0, h.status);
        EXPECT_EQ(0u, h.out.rfind(std::string("zenqauv ") + command + " - ", 0)) << h.out;
        EXPECT_NE(std::string::npos, h.out.find(std::string("Usage: zenqauv ") + command)) << h.out;
    }
}

// `sun --json` at the observer given, or in Berlin.
nlohmann::json sunJson(std::vector<std::string> more) {
    // Only --lat is looked for: a caller that gives its own place must give --lat and --lon
    // together, since --lon alone would be joined by the pair for Berlin. Without --time in the
    // arguments the command takes the present moment.
    std::vector<std::string> args = {"sun", "--json"};
    if (std::find(more.begin(), more.end(), "--lat") == more.end()) {
        args.insert(args.end(), {"--lat", "52.5", "--lon", "13.4"});
    }
    args.insert(args.end(), more.begin(), more.end());
    const Outcome r = runCommand(args);
    EXPECT_EQ(0, r.status) << joined(args) << r.err;
    // EXPECT is used above because ASSERT can't be used in a function that returns a value. After
    // a failed run the output isn't parsed, and an empty object goes back to the caller.
    return r.status == 0 ? nlohmann::json::parse(r.out) : nlohmann::json::object();
}

TEST(CliSun, OneInstantInEveryTimeForm) {
    const nlohmann::json ref = sunJson({"--time", "2024-12-21T08:15:00+01:00"});
    // Rounding to six decimals makes an exact comparison possible: -217008 / 1e6 gives the same
    // double as the literal -0.217008.
    EXPECT_EQ(-0.217008, std::round(ref["sunElevation"].get<double>() * 1e6) / 1e6);
    EXPECT_EQ("2024-12-21T07:15:00.000Z", ref["timeUT"]);
    for (const char *form : {"2024-12-21T08:15:00+0100", "2024-12-21T08:15+01", "2024-12-21 07:15Z",
                             "2024-12-21T07:15:00.000Z", "2024-12-21T02:15:00-05:00"}) {
        const nlohmann::json j = sunJson({"--time", form});
        // The instant must come out as identical text whatever the form: 02:15 at -05:00 and 08:15
        // at +01:00 are both 07:15 UT. A missing seconds field counts as zero.
        EXPECT_EQ(ref["timeUT"], j["timeUT"]) << form;
        EXPECT_NEAR(ref["sunElevation"].get<double>(), j["sunElevation"].get<double>(), 1e-9) << form;
    }
    // Half a second later: the Sun climbs 0.0625"/s here, the place moves.
    const nlohmann::json half = sunJson({"--time", "2024-12-21T08:15:00.5+01:00"});
    EXPECT_EQ("2024-12-21T07:15:00.500Z", half["timeUT"]);
    // Half a second is 5.8e-6 of a day. The tolerance of 1e-9 day is about 86 microseconds, while
    // a double of this size resolves about 40, so it can't be made much tighter.
    EXPECT_NEAR(ref["julianDateUT"].get<double>() + 0.5 / 86400.0, half["julianDateUT"].get<double>(), 1e-9);
    EXPECT_GT(half["sunGeometricElevation"].get<double>(), ref["sunGeometricElevation"].get<double>());
}

TEST(CliSun, NowByDefault) {
    // The clock is read once, before both runs, so the 5 seconds allowed below must cover the time
    // that both of them take.
    const std::time_t before = std::time(nullptr);
    for (const nlohmann::json &j : {sunJson({}), sunJson({"--time", "now"})}) {
        const double jd = j["julianDateUT"].get<double>();
        // 2440587.5 is the Julian Date of 1970-01-01T00:00, where Unix time starts; the difference
        // in days times 86400 gives Unix seconds.
        const double unix = (jd - 2440587.5) * 86400.0;
        EXPECT_NEAR(static_cast<double>(before), unix, 5.0);
        EXPECT_EQ('Z', j["timeUT"].get<std::string>().back());
    }
}

// The record's names for the Sun everywhere: measure, sun and day agree.
TEST(CliSun, SameNamesAsTheRecordAndTheSameRoadAsAMeasurement) {
    // The two iterators build a new vector with the contents of kMeasure. This run gives the text
    // form, the next one the JSON form of the same measurement.
    const Outcome m = runCommand({kMeasure.begin(), kMeasure.end()});
    std::vector<std::string> json = kMeasure;
    json.push_back("--json");
    const nlohmann::json record = nlohmann::json::parse(runCommand(json).out);
    const nlohmann::json sun = sunJson({"--lat", "45", "--lon", "7", "--time", "2024-06-15T13:30:45+02:00"});
    for (const char *name : {"sunElevation", "sunAzimuth", "sunDistance", "sunRightAscension", "sunDeclination"}) {
        // Both objects are const, and operator[] on a const object has no defined result for a
        // missing key, so the key must be proved present before it is read.
        ASSERT_TRUE(record.contains(name)) << name;
        ASSERT_TRUE(sun.contains(name)) << name;
        // The doubles are compared exactly after a trip through JSON text, so both commands must
        // take the same steps and also print enough digits to restore each value.
        EXPECT_EQ(record[name].get<double>(), sun[name].get<double>()) << name;  // the same bits
        EXPECT_NE(std::string::npos, m.out.find(name)) << name;
    }
    const Outcome text = runCommand({"sun", "--lat", "45", "--lon", "7", "--time", "2024-06-15T13:30:45+02:00"});
    for (const char *name : {"sunElevation", "sunAzimuth", "sunDistance", "sunRightAscension", "sunDeclination",
                             "deltaT"}) {
        // The space after the name keeps a longer name that starts the same way from passing for
        // it.
        EXPECT_NE(std::string::npos, text.out.find(std::string(name) + " ")) << name << "\n" << text.out;
    }
    const Outcome day = runCommand({"day", "--lat", "45", "--lon", "7", "--date", "2024-06-15", "--csv"});
    EXPECT_EQ(0u, day.out.rfind("localTime,sunElevation,sunAzimuth,sunZenithAngle,", 0)) << day.out.substr(0, 80);
}

TEST(CliSun, DeltaT) {
    const std::vector<std::string> at = {"--lat", "45", "--lon", "7", "--time", "2024-06-15T13:30:45+02:00"};
    // Adds options to the fixed place and instant. As the result already holds --lat, sunJson
    // leaves Berlin out, and the four results below differ by --delta-t alone.
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> a = at;
        a.insert(a.end(), more.begin(), more.end());
        return sunJson(a);
    };
    const nlohmann::json library = with({});
    const nlohmann::json zero = with({"--delta-t", "0"});
    const nlohmann::json given = with({"--delta-t", "69.2"});
    const nlohmann::json automatic = with({"--delta-t", "auto"});
    // With no difference between the scales the routines' road is sunpos_'s
    // own, call for call.
    for (const char *name : {"sunElevation", "sunGeometricElevation", "sunAzimuth", "sunDistance",
                             "sunRightAscension", "sunDeclination"}) {
        EXPECT_EQ(library[name].get<double>(), zero[name].get<double>()) << name;
    }
    // Without the option the difference between the time scales is taken as 0, and the output says
    // so; a model value is used only when auto is asked for.
    EXPECT_EQ(0.0, library["deltaT"].get<double>());
    EXPECT_EQ(69.2, given["deltaT"].get<double>());
    // The Sun moves 0.041" along the ecliptic per second of TT: 69 s move its
    // right ascension by about 2.8" (0.19 s of time) near the June solstice.
    const double shift = (given["sunGeometricRightAscension"].get<double>() -
                          library["sunGeometricRightAscension"].get<double>()) * 3600.0;
    // Right ascension is in hours, so the factor 3600 gives seconds of time, not of arc. One
    // second of time is 15 arcseconds: 2.8 / 15 = 0.19.
    EXPECT_NEAR(0.19, shift, 0.03) << "seconds of time";
    EXPECT_NEAR(74.0, automatic["deltaT"].get<double>(), 0.5);  // the model's forecast for 2024
    EXPECT_NE(std::string::npos, automatic["deltaTSource"].get<std::string>().find("Espenak and Meeus"));
}

// Sunrise, solar noon and sunset against PyEphem (tests/data/day_events.csv).
TEST(CliDay, EventsAgainstAnIndependentAlmanac) {
    // ZENQAUV_TEST_DATA must be defined as a string literal, since it is joined to the file name
    // by the preprocessor's rules for adjacent literals.
    std::ifstream table(ZENQAUV_TEST_DATA "/day_events.csv");
    ASSERT_TRUE(table) << ZENQAUV_TEST_DATA "/day_events.csv";
    std::string line;
    int rows = 0;
    double worst = 0.0;
    while (std::getline(table, line)) {
        // Blank lines, comments and the header row aren't counted as days.
        if (line.empty() || line[0] == '#' || line.rfind("latitude", 0) == 0) continue;
        std::vector<std::string> cell;
        std::stringstream in(line);
        // The cells are latitude, longitude, date, zone, then sunrise, solar noon and sunset. An
        // empty last cell would not be read, leaving six, so an event that doesn't happen has to
        // be written as a word.
        for (std::string c; std::getline(in, c, ',');) cell.push_back(c);
        ASSERT_EQ(7u, cell.size()) << line;
        const Outcome r = runCommand({"day", "--lat", cell[0], "--lon", cell[1], "--date", cell[2],
                                   "--zone", cell[3], "--json"});
        ASSERT_EQ(0, r.status) << line << r.err;
        const nlohmann::json ev = nlohmann::json::parse(r.out)["events"];
        const char *names[3] = {"sunrise", "solarNoon", "sunset"};
        for (int k = 0; k < 3; ++k) {
            const std::string &expected = cell[4 + k];
            const nlohmann::json &got = ev[names[k]];
            // All three words demand a null event. The two polar ones must also match the day's
            // "daylight" text, while "none" says nothing about it, so that a single event can be
            // absent on a day that isn't polar.
            if (expected == "polar day" || expected == "polar night" || expected == "none") {
                EXPECT_TRUE(got.is_null()) << line << " " << names[k] << ": " << got;
                if (expected != "none") EXPECT_EQ(expected, ev["daylight"]) << line;
                continue;
            }
            ASSERT_TRUE(got.is_string()) << line << " " << names[k];
            za::LocalTime a{}, b{};
            std::string why;
            ASSERT_TRUE(za::parseLocalTime(expected, a, why)) << why;
            ASSERT_TRUE(za::parseLocalTime(got.get<std::string>(), b, why)) << why;
            // Both times become Julian Dates first, so their offsets are taken into account; the
            // difference in days is then turned into seconds.
            const double seconds = (za::utJulianDate(b) - za::utJulianDate(a)) * 86400.0;
            worst = std::fmax(worst, std::fabs(seconds));
            EXPECT_LE(std::fabs(seconds), 5.0) << line << " " << names[k] << ": got " << got;
            // A date and time to the second, as in 2024-06-15T05:45:10, take 19 characters, so
            // what follows must be exactly the offset. Fractions of a second would fail here too.
            // Offset zero is written as Z.
            EXPECT_EQ(cell[3] == "+00:00" ? "Z" : cell[3], got.get<std::string>().substr(19))
                << "local time with its offset";
        }
        ++rows;
    }
    // Guards against a table that is empty or cut short, with which the loop would check little or
    // nothing and still pass.
    EXPECT_GE(rows, 14);
    std::printf("worst difference from PyEphem: %.1f s over %d days\n", worst, rows);
}

TEST(CliDay, SummaryTwilightAndThePeak) {
    const Outcome r = runCommand({"day", "--lat", "45", "--lon", "7", "--date", "2024-06-15", "--zone", "+02:00",
                               "--json"});
    ASSERT_EQ(0, r.status) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    const nlohmann::json &ev = j["events"];
    // Each twilight begins before the next brighter one and ends after it.
    const char *order[] = {"astronomicalDawn", "nauticalDawn", "civilDawn", "sunrise", "solarNoon",
                           "sunset", "civilDusk", "nauticalDusk", "astronomicalDusk"};
    // The times can be compared as text because they have one fixed-width form and one offset,
    // with the largest unit first. All nine events exist on this day: the Sun sinks to -21.4 deg,
    // below the -18 deg of astronomical twilight. A null event would throw in get.
    for (size_t i = 0; i + 1 < 9; ++i) {
        EXPECT_LT(ev[order[i]].get<std::string>(), ev[order[i + 1]].get<std::string>()) << order[i];
    }
    // Noon at 45 N on 15 June: 90 - 45 + 23.33 = 68.33 deg plus 0.016 deg of
    // refraction; the peak index is the clear-sky index of that Sun.
    EXPECT_NEAR(68.35, ev["highestElevation"].get<double>(), 0.01);
    EXPECT_NEAR(8.88, ev["peakClearSkyIndex"].get<double>(), 0.01);
    EXPECT_EQ(ev["highestElevationTime"], ev["peakClearSkyIndexTime"]);
    EXPECT_EQ("day and night", ev["daylight"]);
    // The default step is 10 minutes: 1440 / 10 = 144 steps, plus one point because both midnights
    // are included.
    EXPECT_EQ(145u, j["points"].size());
    EXPECT_EQ("2024-06-15T00:00:00+02:00", j["points"][0]["localTime"]);
    EXPECT_EQ("2024-06-16T00:00:00+02:00", j["points"][144]["localTime"]);

    // At this place the Sun's highest point is about 90 - 78.2 - 23.4 = -11.6 deg. Sunrise
    // therefore gives a reason in place of a time, while solar noon and the highest elevation are
    // still reported.
    const Outcome text = runCommand({"day", "--lat", "78.2", "--lon", "15.6", "--date", "2024-12-21", "--zone",
                                  "+01:00"});
    ASSERT_EQ(0, text.status);
    for (const char *shown : {"sunrise", "none: polar night, the Sun stays below -0.8333 deg all day", "solarNoon", "highestElevation",
                              "peakClearSkyIndex", "daylight           polar night",
                              "localTime,sunElevation"}) {
        EXPECT_NE(std::string::npos, text.out.find(shown)) << shown << "\n" << text.out;
    }
}

TEST(CliDay, ChartAxesMarksBandsAndText) {
    // mkstemp writes the unique letters into this array, so it can't be a pointer to a literal.
    char pattern[] = "/tmp/zenqauv-day-XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    close(fd);
    // The command tells the kind of chart from the file's ending, so the unique name only lends
    // its stem to an .svg path; the empty file that mkstemp made is removed.
    const std::string file = std::string(pattern) + ".svg";
    std::remove(pattern);
    const Outcome r = runCommand({"day", "--lat", "45", "--lon", "7", "--date", "2024-06-15", "--zone", "+02:00",
                               "--plot", file, "--csv"});
    ASSERT_EQ(0, r.status) << r.err;
    std::ifstream in(file);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string svg = whole.str();
    // The chart is already in memory, so the file can go before the checks, whether they pass or
    // not.
    std::remove(file.c_str());
    // The day's lowest elevation is -21.4 deg: the axis runs from -30 to 90
    // in steps of 15, not from -90.
    for (const char *shown : {">-30</text>", ">-15</text>", ">90</text>", ">sunrise 05:45</text>",
                              ">noon 13:33</text>", ">sunset 21:21</text>", ">very high</text>",
                              ">moderate</text>", ">12:00</text>", ">Sun elevation (deg)</text>"}) {
        // The labels are searched with the mark before and after them, so that 90 isn't found
        // inside -90 and each label must match whole.
        EXPECT_NE(std::string::npos, svg.find(shown)) << shown;
    }
    EXPECT_EQ(std::string::npos, svg.find(">-90</text>"));
    EXPECT_EQ(std::string::npos, svg.find(">-45</text>"));

    // A chart of a kind it cannot draw is refused before anything is printed.
    const Outcome gif = runCommand({"day", "--lat", "45", "--lon", "7", "--date", "2024-06-15", "--plot", "day.gif"});
    EXPECT_EQ(1, gif.status);
    // Nothing on standard output means that the ending is checked before the curve is written, not
    // when the chart is drawn.
    EXPECT_EQ("", gif.out);
}

TEST(CliSun, PlaceAsJson) {
    const Outcome r = runCommand({"sun", "--lat", "52.5", "--lon", "13.4", "--time",
                           "2024-12-21T08:15:00+01:00", "--json"});
    ASSERT_EQ(0, r.status) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // The Sun is just below the horizon here, where refraction counts most: -0.217008 against the
    // geometric -0.840338 is a lift of 0.623 deg. Right ascension is in hours, close to 18 at the
    // December solstice.
    EXPECT_DIGITS("-0.217008", j["sunElevation"].get<double>());
    EXPECT_DIGITS("-0.840338", j["sunGeometricElevation"].get<double>());
    EXPECT_DIGITS("129.375974", j["sunAzimuth"].get<double>());
    EXPECT_DIGITS("0.98373604", j["sunDistance"].get<double>());
    EXPECT_DIGITS("17.970446", j["sunRightAscension"].get<double>());
    EXPECT_DIGITS("-23.440471", j["sunGeometricDeclination"].get<double>());
    const Outcome text = runCommand({"sun", "--lat", "52.5", "--lon", "13.4", "--time",
                              "2024-12-21T08:15:00+01:00"});
    EXPECT_NE(std::string::npos, text.out.find("-0.217008"));
}

TEST(CliDay, CurveAndPlots) {
    const Outcome r = runCommand({"day", "--lat", "45", "--lon", "7", "--date", "2024-06-15", "--zone",
                           "+02:00", "--step", "60", "--csv"});
    ASSERT_EQ(0, r.status) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ("localTime,sunElevation,sunAzimuth,sunZenithAngle,ozone,coefficient,clearSkyIndex", line);
    int rows = 0;
    // The start values are ones that the checks below refuse, so a noon or midnight row that never
    // turns up fails the test.
    double noonUvi = 0.0, midnightUvi = -1.0;
    while (std::getline(lines, line)) {
        ++rows;
        int h, m, s;
        double e, a, z, o, c, u;
        // The day of the month is read but not stored (%*2d), because the last row falls on the
        // 16th; it doesn't count towards the 9 either, which are three parts of the time and six
        // numbers.
        ASSERT_EQ(9, std::sscanf(line.c_str(), "2024-06-%*2dT%d:%d:%d+02:00,%lf,%lf,%lf,%lf,%lf,%lf", &h,
                                 &m, &s, &e, &a, &z, &o, &c, &u))
            << line;
        EXPECT_DOUBLE_EQ(90.0 - e, z) << line;
        EXPECT_TRUE(a >= 0.0 && a < 360.0) << line;
        // Solar noon is at 13:33 here, so 14:00 is the nearest hourly row.
        if (h == 14) noonUvi = u;
        // Hour 0 comes twice, at both ends of the day; the row count picks the first.
        if (h == 0 && rows == 1) midnightUvi = u;
        // The coefficient must be positive exactly when the apparent Sun is on or above the
        // horizon, and not positive below it.
        EXPECT_EQ(c > 0.0, e >= 0.0) << line;
    }
    // Steps of 60 minutes give 24 intervals, hence 25 rows with both midnights.
    EXPECT_EQ(25, rows);
    EXPECT_NEAR(8.8, noonUvi, 0.3);  // 12.5 cos(22.4 deg)^2.42 (343/300)^-1.23
    EXPECT_EQ(0.0, midnightUvi);
    for (const char *suffix : {".png", ".svg"}) {
        const std::string file = tempPath(suffix);
        const Outcome p = runCommand({"day", "--lat", "45", "--lon", "7", "--date", "2024-06-15",
                               "--plot", file});
        EXPECT_EQ(0, p.status) << p.err;
        std::ifstream f(file, std::ios::binary);
        // The buffer starts as eight zero bytes, so a chart that is missing or empty matches
        // neither beginning.
        std::string head(8, '\0');
        f.read(&head[0], 8);
        EXPECT_TRUE(head.rfind("\x89PNG", 0) == 0 || head.rfind("<?xml", 0) == 0) << suffix;
        std::remove(file.c_str());
    }
}

TEST(CliDay, BadInput) {
    // In turn: a month without its leading zero, a zone without sign and minutes, a step below the
    // smallest allowed 0.1, and an ending that is neither .png nor .svg.
    EXPECT_EQ(1, runCommand({"day", "--lat", "45", "--lon", "7", "--date", "2024-6-15"}).status);
    EXPECT_EQ(1, runCommand({"day", "--lat", "45", "--lon", "7", "--date", "2024-06-15", "--zone", "2"}).status);
    EXPECT_EQ(1, runCommand({"day", "--lat", "45", "--lon", "7", "--date", "2024-06-15", "--step", "0"}).status);
    EXPECT_EQ(1, runCommand({"day", "--lat", "45", "--lon", "7", "--date", "2024-06-15", "--plot", "x.gif"}).status);
    // The name has a valid ending, so this refusal comes from the directory that doesn't exist; it
    // too must give status 1.
    EXPECT_EQ(1, runCommand({"day", "--lat", "45", "--lon", "7", "--date", "2024-06-15", "--plot",
                          "/nonexistent/dir/x.png"}).status);
}

}  // namespace

// ZENQAUV_LANES forces a narrower lane width: --version names it, the Sun
// comes out in the very same bits at every width offered, and a width the
// machine lacks (or no width at all) is refused before anything runs.
TEST(CliConventions, LaneWidthForcedByTheVariable) {
    // The time is fixed because the outputs are compared as whole texts below; with the present
    // moment as default, two runs would differ.
    const std::vector<std::string> sun = {"sun", "--lat", "-34", "--lon", "151", "--json", "--delta-t",
                                          "auto", "--time", "2024-01-10T09:00:00+10:00"};
    const Outcome automatic = runCommand(sun);
    ASSERT_EQ(0, automatic.status) << automatic.err;
    // Everything after the first colon is split at white space into the names of the widths. The
    // last name still carries the closing bracket of the text, which the loop strips.
    std::istringstream offered(zenqauv::analysis::laneWidthText().substr(
        zenqauv::analysis::laneWidthText().find(": ") + 2));
    std::string width;
    int widths = 0;
    while (offered >> width) {
        if (!width.empty() && width.back() == ')') width.pop_back();
        // The command runs inside this process, so it sees the variable at once. The test also
        // needs the width to be chosen anew for each command, not once for the whole process.
        ASSERT_EQ(0, setenv("ZENQAUV_LANES", width.c_str(), 1));
        const Outcome v = runCommand({"--version"});
        // The opening bracket after the name keeps a width from matching a longer name that begins
        // with it.
        EXPECT_NE(std::string::npos, v.out.find("sine and cosine lanes: " + width + " (")) << v.out;
        const Outcome s = runCommand(sun);
        EXPECT_EQ(automatic.out, s.out) << width;
        ++widths;
    }
    // If the list were empty, the loop would compare nothing and pass.
    EXPECT_GE(widths, 1);
    // Names must match exactly: besides an unknown width, a change of case or a leading space is
    // refused.
    for (const char *bad : {"avx1024", "SSE2", " sse2"}) {
        ASSERT_EQ(0, setenv("ZENQAUV_LANES", bad, 1));
        const Outcome v = runCommand({"--version"});
        EXPECT_EQ(1, v.status) << bad;
        EXPECT_NE(std::string::npos, v.err.find("ZENQAUV_LANES")) << v.err;
    }
    ASSERT_EQ(0, setenv("ZENQAUV_LANES", "auto", 1));
    EXPECT_EQ(0, runCommand({"--version"}).status);
    // The environment belongs to the whole process, so the variable must go before other tests
    // run.
    unsetenv("ZENQAUV_LANES");
    // "lanes: " is 7 characters long, so the text compared starts at the width's name; the 2 extra
    // characters take in the space and bracket after it.
    EXPECT_EQ(zenqauv::analysis::laneWidthInUse() + " (",
              runCommand({"--version"}).out.substr(runCommand({"--version"}).out.find("lanes: ") + 7,
                                                    zenqauv::analysis::laneWidthInUse().size() + 2));
}

