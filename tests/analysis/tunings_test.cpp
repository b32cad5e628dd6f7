// The tuning values: assignments and tuning files; files regular and of at
// most 1 MB, a NUL byte refused with its line, a byte-order mark read past.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "analysis/tunings.h"
#include "temp_file.h"

namespace za = zenqauv::analysis;

namespace {

using zqtest::fileWith;

// Single assignments go through setTuning first. Whole texts then go through readTuningText, which
// holds each line to the same rule and puts the line number in front of the refusal.
TEST(Tunings, AssignmentsAndFiles) {
    const struct {
        const char *text;
        bool ok;
        // Where a tuning sits in the value, set and source arrays. Refused rows carry -1, which is
        // never used as an index because only accepted rows reach the lookups below.
        int index;
        double value;
        // Left empty, it matches at position 0 of whatever message comes back, so such a row only
        // asks that some reason is given.
        const char *why = "";  // a word of the refusal
    } rows[] = {
        {"slope=0.9", true, za::kSlope, 0.9},
        {"znquv_slope=0.9", true, za::kSlope, 0.9},
        {"expHR=35", true, za::kExpHR, 35.0},
        {"slope=1e-400", true, za::kSlope, 0.0},  // underflows to the nearest double, 0
        {"uvindex=0", true, za::kUVIndex, 0.0},
        // One rule for tuning text: NAME=VALUE exactly, nothing around.
        {"EXPHR = 35", false, -1, 0, "written as listed: 'expHR'"},
        {"SLOPE=0.8", false, -1, 0, "written as listed: 'slope'"},
        {"Znquv_Slope=0.8", false, -1, 0, "written as listed"},
        {"uvindex= 1", false, -1, 0, "no spaces"},
        {"slope =0.8", false, -1, 0, "no spaces"},
        {"slope=0.8 ", false, -1, 0, "no spaces"},
        {"slope=0.8 # comment", false, -1, 0, "a comment is a line of its own"},
        {"max=-2.5e0", true, za::kMax, -2.5},
        {"bogus=1", false, -1, 0},
        {"slope", false, -1, 0},
        {"slope=", false, -1, 0},
        {"slope=0.9x", false, -1, 0},
        {"slope=nan", false, -1, 0},
        {"slope=-inf", false, -1, 0},
        {"slope=1e400", false, -1, 0},
    };
    for (const auto &r : rows) {
        // Fresh for each row, so a value set by an earlier row cannot satisfy a later one.
        za::Tunings t;
        std::string why;
        EXPECT_EQ(r.ok, za::setTuning(t, r.text, za::TuningSource::Option, why)) << r.text;
        if (r.ok) {
            // Exact equality: the text must parse to the same double as the compiler's literal,
            // with no tolerance.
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
        // rfind with position 0 can match only at the start, so this is a prefix test. The comment
        // line counts, which makes the bad line number 2.
        EXPECT_EQ(0u, why.rfind("line 2: ", 0)) << why;
    }
    ASSERT_TRUE(za::readTuningText("  # indented\r\n\t\r\nslope=0.8\r\n", t, za::TuningSource::File, why)) << why;
    EXPECT_EQ(0.8, t.value[za::kSlope]);
    // The read above left slope set. Without this reset the check that slope is still unset would
    // fail.
    t = za::Tunings{};
    EXPECT_FALSE(za::readTuningText("# fitted\nslope=0.9\n\nthreshold=x\n", t,
                                       za::TuningSource::File, why));
    EXPECT_EQ(0u, why.rfind("line 4: threshold", 0)) << why;
    EXPECT_FALSE(t.set[za::kSlope]);  // a bad file changes nothing
    // The default is the float 0.512 widened to double, hence the digits after 0.512.
    EXPECT_EQ(0.5120000243186951, za::Tunings{}.effective(za::kUVIndex));
}

TEST(TuningFile, OnlyRegularFilesOfAtMostOneMegabyte) {
    // One byte over the limit and nothing but a comment, so size is the only ground for refusal.
    const std::string big = fileWith(std::string(za::kTuningFileMaxBytes + 1, '#'));
    // The tail is 11 bytes, so the file is one byte under the limit. The assignment comes last, so
    // finding 0.9 shows the file was read to its end.
    const std::string justFits = fileWith(std::string(za::kTuningFileMaxBytes - 12, '#') + "\nslope=0.9\n");
    struct Case {
        std::string path, reason;
    } refused[] = {{"/tmp", "it is a directory"},
                   {"/dev/zero", "not a regular file"},
                   {"/dev/null", "not a regular file"},
                   {big, "larger than the 1 MB"},
                   {"/nonexistent/tuning", "cannot open"}};
    for (const Case &c : refused) {
        za::Tunings t;
        std::string why;
        EXPECT_FALSE(za::readTuningFile(c.path, t, za::TuningSource::File, why)) << c.path;
        EXPECT_NE(std::string::npos, why.find(c.reason)) << c.path << ": " << why;
        EXPECT_FALSE(t.set[za::kSlope]);
    }
    za::Tunings t;
    std::string why;
    EXPECT_TRUE(za::readTuningFile(justFits, t, za::TuningSource::File, why)) << why;
    EXPECT_EQ(0.9, t.value[za::kSlope]);
    // The checks above are EXPECT, not ASSERT, so a failed one still reaches these removals.
    std::remove(big.c_str());
    std::remove(justFits.c_str());
}

TEST(TuningFile, NulByteRefusedWithItsLineAndByteOrderMarkReadPast) {
    const struct {
        // A std::string with an explicit length keeps the bytes from the NUL on, which a plain
        // literal would lose: 17 ends just after the x, 11 just after the NUL. After \xBF the next
        // character must not be a hex digit, or it would join the escape.
        std::string text;
        bool ok;
        std::string reason;
    } cases[] = {
        {std::string("slope=0.9\nmax=2\0x\n", 17), false, "line 2: a NUL byte"},
        {std::string("slope=0.9\n\0", 11), false, "line 2: a NUL byte"},
        {"\xEF\xBB\xBFslope=0.9\n", true, ""},
        {"\xEF\xBB\xBF# fitted\nslope=0.9\n", true, ""},
        {"slope=0.9\n\xEF\xBB\xBFmax=2\n", false, "line 2: '\\xEF\\xBB\\xBFmax' is not a tuning value"},
    };
    for (const auto &c : cases) {
        za::Tunings t;
        std::string why;
        EXPECT_EQ(c.ok, za::readTuningText(c.text, t, za::TuningSource::File, why)) << why;
        if (c.ok) {
            EXPECT_EQ(0.9, t.value[za::kSlope]);
        } else {
            EXPECT_NE(std::string::npos, why.find(c.reason)) << why;
        }
    }
}

}  // namespace
