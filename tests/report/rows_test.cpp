// The replay's rows: the log's columns as read, the result after them, the
// source column once, and names kept as text in JSON Lines.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report/rows.h"

namespace zr = zenqauv::report;

namespace {

// Compares the whole CSV head line, so column order, commas and the closing newline count as well
// as the names.
TEST(RowWriter, ColumnsOnceEach) {
    const std::string results =
        "uvLevelWeighted,reserved,uvIndex,uvLevel,uvLevelWeightedCopy,correctionFactor,zoneTotal,"
        "sunElevation,sunAzimuth,sunDistance,sunRightAscension,sunDeclination,zoneAdjustEcho";
    struct Case {
        const char *what;
        std::vector<std::string> header;
        bool severalLogs, scoring;
        std::string head;
    };
    // The last header already holds uvIndex, sunElevation, referenceUvIndex and error. They drop
    // out of the copied input columns and appear once, among the writer's own, so just source, run
    // and ref lead the line.
    const Case cases[] = {
        {"one log", {"run", "uvCount"}, false, false, "run,uvCount," + results + ",error\n"},
        {"several logs", {"run", "uvCount"}, true, false, "source,run,uvCount," + results + ",error\n"},
        {"several logs with their own source", {"source", "run"}, true, false,
         "source,run," + results + ",error\n"},
        {"a replay's output", {"source", "run", "uvIndex", "sunElevation", "ref", "referenceUvIndex", "error"},
         true, true, "source,run,ref," + results + ",referenceUvIndex,uvIndexDifference,referenceError,error\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.head, zr::RowWriter(zr::RowFormat::Csv, c.header, c.severalLogs, c.scoring).head()) << c.what;
    }
}

TEST(RowWriter, NamesStayTextInJsonLines) {
    const zr::RowWriter w(zr::RowFormat::JsonLines, {"source", "run", "note", "uvCount"}, true, false);
    zenqauv::analysis::Row row;
    // This name differs from the source cell 007, so the check on j["source"] shows that the log's
    // own column wins even with several logs.
    row.key.log = "a.csv";
    std::string out;
    w.add(row, {"007", "1e3", "1e3", "12"}, false, UVAlgResult{}, "", out);
    // The parser throws on anything but whitespace after the first value, so out must hold exactly
    // one JSON object.
    const nlohmann::json j = nlohmann::json::parse(out);
    EXPECT_EQ("007", j["source"]);
    EXPECT_EQ("1e3", j["run"]);
    EXPECT_EQ(1000.0, j["note"]) << "other columns are numbers where they read as one";
    EXPECT_EQ(12, j["uvCount"]);
}

}  // namespace
