// Reading a number: the decimals beyond the doubles' range.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/number.h"

namespace za = zenqauv::analysis;

namespace {

// A decimal closer to 0 than a double holds reads as its nearest double, 0
// with its sign, as any decimal reads as its nearest; one beyond the largest
// double is refused. (Expected values: Python's float() of the same text.)
TEST(Numbers, UnderflowReadsAsTheNearestDouble) {
    const struct {
        const char *text;
        bool ok;
        double value;
    } rows[] = {
        {"1e-400", true, 0.0},
        {"-1e-400", true, -0.0},
        {"+1e-400", true, 0.0},
        {"2.4703282292062327e-324", true, 0.0},
        {"2.4703282292062328e-324", true, 5e-324},
        {"1e-310", true, 1e-310},
        {"1000e-327", true, 0.0},
        {"0.000001e-318", true, 0.0},
        {"1e-99999999999999999999", true, 0.0},
        {"1e400", false, 0},
        {"-1e309", false, 0},
        {"0.001e312", false, 0},
        {"1e99999999999999999999", false, 0},
        {"1e-400x", false, 0},
    };
    for (const auto &r : rows) {
        double v = 7.0;
        EXPECT_EQ(r.ok, za::parseReal(r.text, v)) << r.text;
        if (!r.ok) continue;
        EXPECT_EQ(r.value, v) << r.text;
        EXPECT_EQ(std::signbit(r.value), std::signbit(v)) << r.text;
    }
}

}  // namespace
