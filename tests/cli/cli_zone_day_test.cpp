// Zones by name, every crossing of a local day, and the almanac over dates.
#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_support.h"

namespace {

// Seconds of the day of an ISO time hh:mm:ss[.ffffff], its fraction too.
double secondsOf(const std::string &iso) {
    return std::stod(iso.substr(11, 2)) * 3600 + std::stod(iso.substr(14, 2)) * 60 + std::stod(iso.substr(17));
}

nlohmann::json dayJson(const std::vector<std::string> &extra) {
    std::vector<std::string> args = {"day", "--json", "--step", "1440"};
    args.insert(args.end(), extra.begin(), extra.end());
    const Outcome r = runCommand(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out);
}

}  // namespace

// Sydney changes from +11 to +10 at 03:00 on 2025-04-06: sunrise is on the
// clocks at 06:10:55+10:00 (the tz database; the time as almanacs give it).
TEST(CliZone, SydneySunriseCarriesTheOffsetInForce) {
    const nlohmann::json j = dayJson({"--lat", "-33.8688", "--lon", "151.2093", "--date", "2025-04-06",
                                      "--zone", "Australia/Sydney"});
    const std::string rise = j["events"]["sunrise"];
    EXPECT_EQ(rise.substr(0, 11), "2025-04-06T");
    EXPECT_EQ(rise.substr(19), "+10:00");
    EXPECT_NEAR(secondsOf(rise), 6 * 3600 + 10 * 60 + 55, 1.0);
    // Points across the change carry each its own offset; the day has 25 hours.
    const Outcome r = runCommand({"day", "--csv", "--step", "60", "--lat", "-33.8688", "--lon", "151.2093",
                                  "--date", "2025-04-06", "--zone", "Australia/Sydney"});
    EXPECT_NE(r.out.find("2025-04-06T02:00:00+11:00"), std::string::npos);
    EXPECT_NE(r.out.find("2025-04-06T02:00:00+10:00"), std::string::npos);
    EXPECT_NE(r.out.find("2025-04-07T00:00:00+10:00"), std::string::npos);
    // measure and sun take a wall-clock time in a named zone.
    const Outcome s = runCommand({"sun", "--lat", "51.5", "--lon", "0", "--time", "2025-06-21T12:00:00",
                                  "--zone", "Europe/London", "--json"});
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(nlohmann::json::parse(s.out)["timeUT"], "2025-06-21T11:00:00.000Z");
}

// Offsets with seconds, as the tz database has them for local mean times
// (values of the system tzdata, read through Python's zoneinfo): the
// local time is printed with its offset to the second, so local time minus
// the offset is the UT printed beside it.
TEST(CliZone, OffsetsWithSecondsArePrintedWhole) {
    struct Case {
        const char *zone, *time, *local, *ut;
    };
    for (const Case &c : {Case{"Africa/Monrovia", "1970-06-01T11:56:22", "1970-06-01T11:56:22.000-00:44:30",
                               "1970-06-01T12:40:52.000Z"},
                          Case{"Europe/London", "1700-06-01T12:00:00", "1700-06-01T12:00:00.000-00:01:15",
                               "1700-06-01T12:01:15.000Z"},
                          Case{"Europe/Amsterdam", "1930-06-01T12:00:00", "1930-06-01T12:00:00.000+01:19:32",
                               "1930-06-01T10:40:28.000Z"},
                          Case{"Europe/Amsterdam", "1930-01-15T12:00:00", "1930-01-15T12:00:00.000+00:19:32",
                               "1930-01-15T11:40:28.000Z"},
                          Case{"Asia/Kolkata", "2024-06-01T12:00:00", "2024-06-01T12:00:00.000+05:30",
                               "2024-06-01T06:30:00.000Z"}}) {
        const Outcome r = runCommand({"sun", "--lat", "10", "--lon", "0", "--time", c.time, "--zone", c.zone, "--json"});
        ASSERT_EQ(r.status, 0) << c.zone << ": " << r.err;
        const nlohmann::json j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["localTime"], c.local) << c.zone;
        EXPECT_EQ(j["timeUT"], c.ut) << c.zone;
    }
}

// Tromso 2025-07-27 at +02:00 holds two sunsets: the previous evening's just
// after midnight and the day's own. pyephem (centre at -50', no refraction
// of its own) gives 00:09:25 and 23:56:09.
TEST(DayEvents, EveryCrossingAgainstPyephem) {
    const nlohmann::json j = dayJson({"--lat", "69.6492", "--lon", "18.9553", "--date", "2025-07-27",
                                      "--zone", "+02:00", "--precision", "3"});
    const nlohmann::json &sets = j["events"]["crossings"]["sunset"];
    ASSERT_EQ(sets.size(), 2u) << j["events"].dump();
    EXPECT_NEAR(secondsOf(sets[0]), 9 * 60 + 25, 5.0);
    EXPECT_NEAR(secondsOf(sets[1]), 23 * 3600 + 56 * 60 + 9, 5.0);
    EXPECT_EQ(j["events"]["sunset"], sets[0]);  // the headline is the first
    EXPECT_EQ(j["events"]["crossings"]["sunrise"].size(), 1u);
    EXPECT_EQ(j["events"]["civilDawnNone"]["reason"], "aboveAllDay");
    EXPECT_EQ(j["events"]["civilDawnNone"]["elevation"], -6.0);
}

// A Sun that grazes the horizon: at 69.795 N on 2025-01-15 it is above
// -0.8333 deg for 9.5 minutes, less than the search's sampling step. pyephem
// gives 11:49:16 and 11:58:46 (+01:00); the Sun's elevation changes so
// slowly there that 1" of difference in its place moves the times by
// seconds, hence 10 s.
TEST(DayEvents, AGrazingSunriseAndSunsetAreBothFound) {
    const nlohmann::json j = dayJson({"--lat", "69.795", "--lon", "18.9553", "--date", "2025-01-15",
                                      "--zone", "+01:00", "--precision", "1"});
    ASSERT_FALSE(j["events"]["sunrise"].is_null()) << j["events"].dump();
    ASSERT_FALSE(j["events"]["sunset"].is_null());
    EXPECT_NEAR(secondsOf(j["events"]["sunrise"]), 11 * 3600 + 49 * 60 + 16, 10.0);
    EXPECT_NEAR(secondsOf(j["events"]["sunset"]), 11 * 3600 + 58 * 60 + 46, 10.0);
}

// Paris, 2025-03-10: the events are on the accurate Sun by default, so that
// `zenqauv sun --delta-t auto` at the printed sunrise finds the Sun's centre
// at -0.8333 deg (the civil road, TT taken as UT, put it about 1" below);
// --delta-t none is that road, a number a given delta-T, and the JSON says
// which. The timeline lists every event in time order with its rate.
TEST(DayEvents, OnTheAccurateSunByDefault) {
    const std::vector<std::string> paris = {"--lat", "48.8566", "--lon", "2.3522", "--date", "2025-03-10",
                                            "--precision", "6"};
    std::vector<std::string> args = paris;
    const nlohmann::json j = dayJson(args);
    EXPECT_EQ(j["deltaTSource"], "Espenak and Meeus (2006): observed to 2005, extrapolated after");
    const std::string rise = j["events"]["sunrise"];
    const Outcome s = runCommand({"sun", "--lat", "48.8566", "--lon", "2.3522", "--time", rise, "--delta-t",
                                  "auto", "--json"});
    ASSERT_EQ(s.status, 0) << s.err;
    const nlohmann::json place = nlohmann::json::parse(s.out);
    EXPECT_NEAR(place["sunGeometricElevation"].get<double>(), -50.0 / 60.0, 0.05 / 3600.0) << rise;
    // At the horizon the elevation changes by the Earth's rotation
    // (15.041"/s) times cos(latitude) sin(azimuth): about 9.86"/s here.
    const double rad = 3.141592653589793 / 180.0;
    const double rate = 15.041 * std::cos(48.8566 * rad) * std::sin(place["sunAzimuth"].get<double>() * rad);
    const nlohmann::json &timeline = j["events"]["timeline"];
    ASSERT_EQ(timeline.size(), 9u);
    for (size_t k = 1; k < timeline.size(); ++k) {
        EXPECT_LT(secondsOf(timeline[k - 1]["time"]), secondsOf(timeline[k]["time"])) << timeline.dump();
    }
    EXPECT_EQ(timeline[3]["event"], "sunrise");
    EXPECT_EQ(timeline[3]["time"], rise);
    EXPECT_NEAR(timeline[3]["elevationRate"].get<double>(), rate, 0.05);
    EXPECT_LT(timeline[5]["elevationRate"].get<double>(), -9.5);
    EXPECT_FALSE(timeline[4].contains("elevationRate"));  // noon
    args.insert(args.end(), {"--delta-t", "none"});
    const nlohmann::json civil = dayJson(args);
    EXPECT_EQ(civil["deltaT"], 0.0);
    const double apart = secondsOf(civil["events"]["sunrise"]) - secondsOf(rise);
    EXPECT_GT(std::fabs(apart), 0.01);
    EXPECT_LT(std::fabs(apart), 1.0);
    args.back() = "74.58";
    EXPECT_EQ(dayJson(args)["deltaTSource"], "given");
}

// Tuning values change nothing in day: refused as a usage error, naming the
// option, rather than silently ignored.
TEST(DayEvents, RefusesTuningValuesAndBadDeltaT) {
    for (const std::vector<std::string> &extra :
         {std::vector<std::string>{"--set", "max=3"}, std::vector<std::string>{"--tuning", "/dev/null"}}) {
        std::vector<std::string> args = {"day", "--lat", "0", "--lon", "0", "--date", "2025-03-10"};
        args.insert(args.end(), extra.begin(), extra.end());
        const Outcome r = runCommand(args);
        EXPECT_EQ(r.status, 2) << extra[0];
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("zenqauv day: " + extra[0] + ": day takes no tuning values"), std::string::npos)
            << r.err;
    }
    for (const char *bad : {"x", "86401", "nan", ""}) {
        const Outcome r = runCommand({"day", "--lat", "0", "--lon", "0", "--date", "2025-03-10", "--delta-t", bad});
        EXPECT_EQ(r.status, 1) << bad;
        EXPECT_NE(r.err.find("--delta-t"), std::string::npos) << r.err;
    }
}

// A missing event says above or below which elevation the Sun stays.
TEST(DayEvents, MissingEventsSayWhy) {
    const nlohmann::json london = dayJson({"--lat", "51.5074", "--lon", "-0.1278", "--date", "2025-06-21",
                                           "--zone", "Europe/London"});
    EXPECT_TRUE(london["events"]["astronomicalDawn"].is_null());
    EXPECT_EQ(london["events"]["astronomicalDawnNone"]["reason"], "aboveAllDay");
    EXPECT_EQ(london["events"]["astronomicalDawnNone"]["elevation"], -18.0);
    const Outcome text = runCommand({"day", "--lat", "51.5074", "--lon", "-0.1278", "--date", "2025-06-21",
                                     "--zone", "Europe/London"});
    EXPECT_NE(text.out.find("none: the Sun stays above -18 deg all day"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("51.5074 N, 0.1278 W"), std::string::npos) << text.out;
    const nlohmann::json night = dayJson({"--lat", "78.22", "--lon", "15.65", "--date", "2025-12-21",
                                          "--zone", "Arctic/Longyearbyen"});
    EXPECT_EQ(night["events"]["sunriseNone"]["reason"], "belowAllDay");
    EXPECT_EQ(night["events"]["daylight"], "polar night");
}

// The almanac over a year at three places gives each day's events exactly as
// the single day does.
TEST(Almanac, AYearEqualsSingleDays) {
    struct Place {
        const char *lat, *lon, *zone;
    } places[] = {{"51.5074", "-0.1278", "Europe/London"},
                  {"-33.8688", "151.2093", "Australia/Sydney"},
                  {"69.6492", "18.9553", "Europe/Oslo"}};
    for (const Place &p : places) {
        const Outcome year = runCommand({"day", "--json", "--lat", p.lat, "--lon", p.lon, "--zone", p.zone,
                                         "--from", "2025-01-01", "--to", "2025-12-31", "--precision", "2"});
        ASSERT_EQ(year.status, 0) << year.err;
        std::istringstream lines(year.out);
        std::string line;
        int days = 0;
        while (std::getline(lines, line)) {
            const nlohmann::json row = nlohmann::json::parse(line);
            const nlohmann::json one = dayJson({"--lat", p.lat, "--lon", p.lon, "--zone", p.zone, "--date",
                                                row["date"].get<std::string>(), "--precision", "2"});
            ASSERT_EQ(row["events"], one["events"]) << p.zone << " " << row["date"];
            ++days;
        }
        EXPECT_EQ(days, 365) << p.zone;
        const Outcome csv = runCommand({"day", "--lat", p.lat, "--lon", p.lon, "--zone", p.zone, "--from",
                                        "2025-01-01", "--to", "2025-12-31"});
        EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 366) << p.zone;
    }
    EXPECT_EQ(runCommand({"day", "--lat", "0", "--lon", "0", "--from", "2025-02-01", "--to", "2025-01-01"}).status, 1);
    EXPECT_EQ(runCommand({"day", "--lat", "0", "--lon", "0", "--date", "today", "--zone", "Europe/London"}).status, 0);
}

namespace {

// The SVG chart `day` draws for these arguments.
std::string daySvg(std::vector<std::string> args) {
    char pattern[] = "/tmp/zenqauv-zone-XXXXXX";
    const int fd = mkstemp(pattern);
    EXPECT_GE(fd, 0);
    close(fd);
    const std::string file = std::string(pattern) + ".svg";
    std::remove(pattern);
    args.insert(args.begin(), "day");
    args.insert(args.end(), {"--csv", "--plot", file});
    const Outcome r = runCommand(args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::ifstream in(file);
    std::stringstream whole;
    whole << in.rdbuf();
    std::remove(file.c_str());
    return whole.str();
}

// The y of the label with this text, or NaN.
double labelY(const std::string &svg, const std::string &label) {
    const size_t at = svg.find(">" + label + "</text>");
    if (at == std::string::npos) return std::nan("");
    const size_t y = svg.rfind("y=\"", at);
    return std::stod(svg.substr(y + 3));
}

}  // namespace

// Both Tromso sunsets and the sunrise between them are marked, the labels of
// the two close together (00:09 and 01:33) on different rows; the title says
// N and E.
TEST(DayChart, EveryCrossingLabelledWithoutOverlap) {
    const std::string svg = daySvg({"--lat", "69.6492", "--lon", "18.9553", "--date", "2025-07-27", "--zone",
                                    "Europe/Oslo"});
    const double first = labelY(svg, "sunset 00:09"), rise = labelY(svg, "sunrise 01:33");
    ASSERT_TRUE(std::isfinite(first) && std::isfinite(rise)) << svg.substr(0, 200);
    EXPECT_NE(first, rise);
    EXPECT_TRUE(std::isfinite(labelY(svg, "sunset 23:56")));
    EXPECT_NE(svg.find("69.6492 N, 18.9553 E (Europe/Oslo)"), std::string::npos);
    const std::string west = daySvg({"--lat", "-33.8688", "--lon", "-70.6693", "--date", "2025-06-21"});
    EXPECT_NE(west.find("33.8688 S, 70.6693 W"), std::string::npos);
}

// A polar night has no UV: no categories, no coefficient axis, a note instead.
TEST(DayChart, PolarNightDrawsNoUvCategories) {
    const std::string svg = daySvg({"--lat", "78.22", "--lon", "15.65", "--date", "2025-12-21", "--zone",
                                    "Arctic/Longyearbyen"});
    for (const char *absent : {">low</text>", ">moderate</text>", "conversion coefficient (x 1e",
                               "WHO UV index categories"}) {
        EXPECT_EQ(svg.find(absent), std::string::npos) << absent;
    }
    EXPECT_NE(svg.find("no UV: the Sun stays below the horizon all day"), std::string::npos);
}
