// The tuning values: assignments and tuning files.
#include <gtest/gtest.h>

#include <string>

#include "analysis/tunings.h"

namespace za = zenqauv::analysis;

namespace {

TEST(Tunings, AssignmentsAndFiles) {
    const struct {
        const char *text;
        bool ok;
        int index;
        double value;
        const char *why = "";  // a word of the refusal
    } rows[] = {
        {"slope=0.9", true, za::kSlope, 0.9},
        {"znquv_slope=0.9", true, za::kSlope, 0.9},
        {"expHR=35", true, za::kExpHR, 35.0},
        {"slope=1e-400", true, za::kSlope, 0.0},  // underflows to the nearest double, 0
        {"uvindex=0", true, za::kIndexScale, 0.0},
        // One rule for tuning text: NAME=VALUE exactly, nothing around.
        {"EXPHR = 35", false, -1, 0, "written as listed: 'expHR'"},
        {"SLOPE=0.8", false, -1, 0, "written as listed: 'slope'"},
        {"Znquv_Slope=0.8", false, -1, 0, "written as listed"},
        {"uvindex= 1", false, -1, 0, "no spaces"},
        {"slope =0.8", false, -1, 0, "no spaces"},
        {"slope=0.8 ", false, -1, 0, "no spaces"},
        {"slope=0.8 # comment", false, -1, 0, "a comment is a line of its own"},
        {"max=-2.5e0", true, za::kMaximum, -2.5},
        {"bogus=1", false, -1, 0},
        {"slope", false, -1, 0},
        {"slope=", false, -1, 0},
        {"slope=0.9x", false, -1, 0},
        {"slope=nan", false, -1, 0},
        {"slope=-inf", false, -1, 0},
        {"slope=1e400", false, -1, 0},
    };
    for (const auto &r : rows) {
        za::Tunings t;
        std::string why;
        EXPECT_EQ(r.ok, za::setTuning(t, r.text, za::TuningSource::Option, why)) << r.text;
        if (r.ok) {
            EXPECT_EQ(r.value, t.effective(r.index)) << r.text;
            EXPECT_EQ(za::TuningSource::Option, t.source[r.index]);
        } else {
            EXPECT_NE(std::string::npos, why.find(r.why)) << r.text << ": " << why;
            EXPECT_FALSE(why.empty()) << r.text;
        }
    }
    za::Tunings t;
    std::string why;
    // A file's lines by the same rule; comment lines, blank lines and CR LF ends say nothing.
    for (const char *bad : {"slope = 0.8 \n", "SLOPE=0.8\n", "slope=0.8 # comment\n", "  slope=0.8\n"}) {
        EXPECT_FALSE(za::readTuningText(std::string("# fitted\n") + bad, t, za::TuningSource::File, why)) << bad;
        EXPECT_EQ(0u, why.rfind("line 2: ", 0)) << why;
    }
    ASSERT_TRUE(za::readTuningText("  # indented\r\n\t\r\nslope=0.8\r\n", t, za::TuningSource::File, why)) << why;
    EXPECT_EQ(0.8, t.value[za::kSlope]);
    t = za::Tunings{};
    EXPECT_FALSE(za::readTuningText("# fitted\nslope=0.9\n\nthreshold=x\n", t,
                                       za::TuningSource::File, why));
    EXPECT_EQ(0u, why.rfind("line 4: threshold", 0)) << why;
    EXPECT_FALSE(t.set[za::kSlope]);  // a bad file changes nothing
    EXPECT_EQ(0.5120000243186951, za::Tunings{}.effective(za::kIndexScale));
}

}  // namespace
