// Two tunings replayed side by side on the same rows, each as if alone.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "analysis/field_log.h"
#include "analysis/replay.h"
#include "report/paired_replay.h"
#include "synthetic_log.h"

namespace {

// The engine's run state is one per process: two tunings interleaved row by
// row would limit each one's factor against the other's. Each side must be
// what a replay with that tuning alone gives, bit for bit.
TEST(ReportPair, EachTuningAsIfReplayedAlone) {
    const std::vector<zenqauv::analysis::Row> rows = synthetic::rows(600);
    const auto a = synthetic::tunings({"slope=0.9", "threshold=1.0"}), b = synthetic::tunings({"slope=0.6"});
    std::vector<UVAlgResult> alone[2];
    std::vector<bool> computed[2];
    zenqauv::analysis::runRows(rows, a, alone[0], computed[0]);
    zenqauv::analysis::runRows(rows, b, alone[1], computed[1]);
    size_t i = 0, differ = 0;
    zenqauv::report::PairedReplay pair(a, b, [&](const zenqauv::analysis::Row &, bool ca, const UVAlgResult &ra,
                                                 bool cb, const UVAlgResult &rb) {
        ASSERT_LT(i, rows.size());
        EXPECT_EQ(computed[0][i], ca);
        EXPECT_EQ(computed[1][i], cb);
        EXPECT_EQ(0, std::memcmp(&alone[0][i], &ra, sizeof ra)) << "row " << i;
        EXPECT_EQ(0, std::memcmp(&alone[1][i], &rb, sizeof rb)) << "row " << i;
        differ += ra.uvIndex != rb.uvIndex;
        ++i;
    });
    for (const auto &row : rows) pair.add(row);
    pair.finish();
    EXPECT_EQ(rows.size(), i);
    EXPECT_GT(differ, 100u);  // the two tunings do give different indices
}

}  // namespace
