// A tuning file as the command writes it reads back bit for bit.
#include <gtest/gtest.h>

#include <string>

#include "analysis/tunings.h"
#include "report/tuning_file.h"

namespace za = zenqauv::analysis;

namespace {

TEST(TuningFile, WhatIsWrittenReadsBackBitForBit) {
    za::Tunings fitted;
    fitted.set[za::kUVIndex] = fitted.set[za::kThreshold] = true;
    // As a double this sum is 0.30000000000000004, so text cut to 15 digits would read back as 0.3
    // and fail the exact comparison below.
    fitted.value[za::kUVIndex] = 0.1 + 0.2;
    fitted.value[za::kThreshold] = 1.0 / 3.0;
    const std::string text = zenqauv::report::tuningFileText(fitted, "a\ncomment");
    // rfind from position 0 can match only at the very start, so both comment lines must open the
    // text, each with its own mark.
    EXPECT_EQ(0u, text.rfind("# a\n# comment\n", 0)) << text;
    za::Tunings back;
    std::string why;
    ASSERT_TRUE(za::readTuningText(text, back, za::TuningSource::File, why)) << why;
    EXPECT_EQ(0.1 + 0.2, back.value[za::kUVIndex]);
    EXPECT_EQ(1.0 / 3.0, back.value[za::kThreshold]);
    EXPECT_FALSE(back.set[za::kSlope]);
}

}  // namespace
