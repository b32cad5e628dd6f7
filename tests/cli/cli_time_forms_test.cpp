// `--time`: a fraction of a second of any length, the lowercase t and z of
// ISO 8601, and which scale leaves the Sun series' range with --delta-t.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "cli_support.h"

namespace {

// Runs the `sun` command for one fixed place, so that only the time text and the optional
// --delta-t differ between two runs. A null deltaT leaves the option off the command line
// altogether. The tests then compare the elevation parsed from the JSON, or the exit status and
// the error text.
Outcome sun(const std::string &time, const char *deltaT = nullptr) {
    std::vector<std::string> args = {"sun", "--lat", "45", "--lon", "7", "--time", time, "--json"};
    if (deltaT != nullptr) {
        args.push_back("--delta-t");
        args.push_back(deltaT);
    }
    return runCommand(args);
}

TEST(CliTimeForms, LongFractionsAndLowercase) {
    const Outcome base = sun("2024-06-15T13:30:45.123456789+02:00");
    ASSERT_EQ(0, base.status) << base.err;
    const double elevation = nlohmann::json::parse(base.out)["sunElevation"].get<double>();
    // All five name the base instant to within a nanosecond, in which the Sun moves far less than
    // 1e-9 deg; 13:30:45 at +02:00 is 11:30:45 in UT.
    for (const char *form : {"2024-06-15T13:30:45.1234567891+02:00", "2024-06-15T13:30:45.123456789999999+02:00",
                             "2024-06-15t13:30:45.123456789+02:00", "2024-06-15t11:30:45.123456789z",
                             "2024-06-15T11:30:45.1234567890Z"}) {
        const Outcome r = sun(form);
        ASSERT_EQ(0, r.status) << form << ": " << r.err;
        EXPECT_NEAR(elevation, nlohmann::json::parse(r.out)["sunElevation"].get<double>(), 1e-9) << form;
    }
    EXPECT_EQ(1, sun("2024-06-15x13:30:45Z").status);
    EXPECT_EQ(1, sun("2024-06-15T13:30:45.Z").status);
}

TEST(CliTimeForms, DeltaTSaysThatTTLeavesTheRange) {
    EXPECT_EQ(0, sun("2296-12-09T23:59Z").status);  // the library's road: inside
    // The UT instant is still inside, but TT runs ahead of it by delta-T and is not, so the
    // message has to tell the two apart.
    const Outcome r = sun("2296-12-09T23:59Z", "auto");
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("TT = UT + delta-T")) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("UT instant is inside")) << r.err;
    // Two minutes later UT itself is outside, so delta-T must not be blamed.
    const Outcome ut = sun("2296-12-10T00:01Z", "auto");
    EXPECT_EQ(1, ut.status);
    EXPECT_EQ(std::string::npos, ut.err.find("TT = UT")) << ut.err;
}

}  // namespace
