// The rows a replay is given: a row the Sun cannot be placed for is not
// measured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/field_log.h"
#include "analysis/replay.h"
#include "analysis/scoring.h"
#include "analysis/tunings.h"
#include "log_text.h"

namespace za = zenqauv::analysis;

using za::Row;

// A row the Sun cannot be placed for is a row that cannot be replayed, not a
// measurement of no UV: the engine's zeros of a failed place must never be
// scored against a radiometer. Each case changes one cell of a good row.
TEST(RowBuilder, RowsWithoutASunPlaceAreNotMeasured) {
    struct Case {
        const char *what, *row, *error;
    };
    const Case cases[] = {
        {"a two-digit year", "2000,800000,5000,24,6,15,13,30,45,25,45,7,2,0,0", "the Sun cannot be placed"},
        {"the largest year", "2000,800000,5000,2147483647,6,15,13,30,45,25,45,7,2,0,0", "the Sun cannot be placed"},
        {"before the series", "2000,800000,5000,1694,8,7,23,0,0,25,45,7,0,0,0", "the Sun cannot be placed"},
        {"an offset of 1e300 h", "2000,800000,5000,2024,6,15,13,30,45,25,45,7,1e300,0,0", "the Sun cannot be placed"},
        {"the largest adjustment", "2000,800000,5000,2024,6,15,13,30,45,25,45,7,2,2147483647,0", "the Sun cannot be placed"},
        {"latitude 91", "2000,800000,5000,2024,6,15,13,30,45,25,91,7,2,0,0", "column latitude: 91 is outside -90 to 90"},
        {"latitude 1e300", "2000,800000,5000,2024,6,15,13,30,45,25,1e300,7,2,0,0", "column latitude: 1e+300 is outside"},
    };
    std::string text = zqtest::kHeader + ",ref\n" + zqtest::kGood + ",1\n";
    for (const Case &c : cases) text += std::string(c.row) + ",1\n";
    const zqtest::Read r = zqtest::readText(text, "ref");
    ASSERT_EQ(std::size(cases) + 1, r.rows.size());
    EXPECT_EQ("", r.rows[0].error) << "the good row";
    std::vector<UVAlgResult> results;
    std::vector<bool> computed;
    za::runRows(r.rows, za::Tunings{}, results, computed);
    EXPECT_TRUE(computed[0]);
    const za::Summary s = za::summarise(r.rows, results, computed);
    EXPECT_EQ(1u, s.overall.scored) << "only the good row is scored";
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Row &row = r.rows[i + 1];
        EXPECT_EQ(0u, row.error.find(cases[i].error)) << cases[i].what << ": " << row.error;
        EXPECT_FALSE(computed[i + 1]) << cases[i].what;
    }
}
