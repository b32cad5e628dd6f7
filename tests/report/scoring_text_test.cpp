// The summary as the command writes it while the runs stream past is the
// summary built whole: the same table and the same JSON text, byte for byte,
// whatever the number of runs (none, one, several, from several sources).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "analysis/replay.h"
#include "analysis/scoring.h"
#include "report/scoring_text.h"
#include "synthetic_log.h"

namespace za = zenqauv::analysis;
namespace zr = zenqauv::report;

namespace {

struct Texts {
    std::string table, json;
};

Texts streamed(const std::vector<za::Row> &rows, const std::vector<UVAlgResult> &results,
               const std::vector<bool> &computed, bool withSource, const zr::Provenance &p) {
    za::SummaryBuilder b;
    zr::SummaryWriter w(withSource, true);
    b.onRunEnd([&w](const za::RunMetrics &r) { w.add(r); });
    for (size_t i = 0; i < rows.size(); ++i) b.add(rows[i], computed[i], results[i]);
    const za::Summary s = b.finish();
    EXPECT_TRUE(s.runs.empty()) << "runs handed on are not kept";
    std::ostringstream table, json;
    std::string why;
    EXPECT_TRUE(w.finish(s, "ref", &p, table, &json, why)) << why;
    return {table.str(), json.str()};
}

TEST(SummaryWriter, StreamedTextIsTheWholeSummarysText) {
    std::vector<za::Row> three = synthetic::rows(90);
    synthetic::referenceFrom(three, synthetic::tunings({"slope=0.9"}));
    std::vector<za::Row> twoLogs = three;
    for (size_t i = 0; i < twoLogs.size(); ++i) {
        twoLogs[i].key.run = "day1";
        twoLogs[i].key.log = i < 40 ? "phone-a.csv" : "phone-b.csv";
    }
    std::vector<za::Row> oneRun = three;
    for (za::Row &r : oneRun) r.key.run = "";
    const zr::Provenance p = zr::makeProvenance("-", "ref", za::Tunings{}, {"zenqauv", "replay"});
    for (const std::vector<za::Row> *rows : {&three, &twoLogs, &oneRun}) {
        std::vector<UVAlgResult> results;
        std::vector<bool> computed;
        za::runRows(*rows, za::Tunings{}, results, computed);
        const za::Summary whole = za::summarise(*rows, results, computed);
        std::ostringstream table;
        zr::writeSummaryTable(whole, "ref", table);
        const std::string json = zr::summaryJson(whole, p).dump(2) + "\n";
        const Texts got = streamed(*rows, results, computed, whole.severalSources(), p);
        EXPECT_EQ(table.str(), got.table);
        EXPECT_EQ(json, got.json);
    }
    // No rows at all: an empty list of runs.
    const za::Summary none = za::SummaryBuilder().finish();
    const Texts empty = streamed({}, {}, {}, false, p);
    EXPECT_EQ(zr::summaryJson(none, p).dump(2) + "\n", empty.json);
}

}  // namespace
