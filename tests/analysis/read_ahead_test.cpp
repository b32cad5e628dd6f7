// A log parsed ahead on a thread of its own gives the rows, fields, lines
// and faults of the same log read on one thread, in order, whatever the
// batch size; a reader stopped early lets its thread go.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "analysis/field_log.h"
#include "analysis/read_ahead.h"

namespace za = zenqauv::analysis;

namespace {

// Good rows, rows with faults of each kind, a quoted newline and a blank
// line, two runs, and a reference column with a bad cell.
std::string damagedLog() {
    std::string log = "run,ref,uvCount,hrCount,gestureCount,year,month,day,hour,minute,second,temperature,"
                      "latitude,longitude,zoneOffset,zoneAdjust,normalizeIndex\n";
    for (int i = 0; i < 40; ++i) {
        const std::string run = i < 25 ? "a" : "b";
        const std::string when = "2024,6," + std::to_string(1 + i % 28) + ",12," + std::to_string(i % 60) + ",0";
        switch (i % 9) {
            case 3: log += run + ",1.5,2000,800000,5000," + when + ",25,45,7\n"; break;  // too few fields
            case 5: log += run + ",x,2000,800000,5000," + when + ",25,45,7,2,0,0\n"; break;  // reference not a number
            case 6: log += "\"" + run + "\n\",2.0,2000,800000,5000," + when + ",25,45,7,2,0,0\n"; break;
            case 7: log += "\n" + run + ",2.5,20\"00,800000,5000," + when + ",25,45,7,2,0,0\n"; break;
            default: log += run + ",3.0," + std::to_string(1500 + i) + ",800000,5000," + when + ",25,45,7,2,0,0\n";
        }
    }
    return log;
}

struct Seen {
    std::vector<za::Row> rows;
    std::vector<std::vector<std::string>> fields;
    std::string fatal;
};

za::ReaderOptions options() {
    za::ReaderOptions o;
    o.log = "field.csv";
    o.referenceColumn = "ref";
    return o;
}

Seen oneThread(const std::string &text) {
    std::istringstream in(text);
    za::LogReader reader(in, options());
    Seen s;
    za::Row row;
    while (reader.next(row)) {
        s.rows.push_back(row);
        s.fields.push_back(reader.fields());
    }
    s.fatal = reader.fatal();
    return s;
}

Seen ahead(const std::string &text, size_t batchRows) {
    std::istringstream in(text);
    za::LogReader reader(in, options());
    Seen s;
    {
        za::ReadAhead read(reader, &in, batchRows, 2);
        while (std::unique_ptr<za::RowBatch> b = read.take()) {
            EXPECT_GT(b->size, 0u);
            for (size_t i = 0; i < b->size; ++i) {
                s.rows.push_back(b->rows[i]);
                s.fields.push_back(b->fields[i]);
            }
            read.give(std::move(b));
        }
    }
    s.fatal = reader.fatal();
    return s;
}

}  // namespace

TEST(ReadAhead, GivesTheRowsOfOneThreadInOrder) {
    const std::string log = damagedLog();
    const Seen want = oneThread(log);
    size_t faults = 0, notScored = 0;
    for (const za::Row &r : want.rows) {
        faults += !r.error.empty();
        notScored += !r.referenceError.empty();
    }
    ASSERT_GE(faults, 8u);
    ASSERT_GE(notScored, 4u);
    for (size_t batch : {1, 2, 3, 7, 1024}) {
        const Seen got = ahead(log, batch);
        ASSERT_EQ(want.rows.size(), got.rows.size()) << batch;
        for (size_t i = 0; i < want.rows.size(); ++i) {
            const za::Row &a = want.rows[i], &b = got.rows[i];
            EXPECT_EQ(a.line, b.line) << batch << " " << i;
            EXPECT_EQ(a.error, b.error) << batch << " " << i;
            EXPECT_EQ(a.referenceError, b.referenceError) << batch << " " << i;
            EXPECT_TRUE(a.key == b.key) << batch << " " << i;
            EXPECT_EQ(a.uvCount, b.uvCount) << batch << " " << i;
            EXPECT_EQ(a.minute, b.minute) << batch << " " << i;
            EXPECT_EQ(a.reference, b.reference) << batch << " " << i;
            EXPECT_EQ(want.fields[i], got.fields[i]) << batch << " " << i;
        }
        EXPECT_EQ(want.fatal, got.fatal);
    }
}

TEST(ReadAhead, AFatalHeaderGivesNoBatch) {
    const Seen got = ahead("uvCount,uvCount\n1,2\n", 4);
    EXPECT_TRUE(got.rows.empty());
    EXPECT_FALSE(got.fatal.empty());
}

// A caller that stops after the first batch (its output failed, say) lets
// the reader's thread go, however much of the log is left.
TEST(ReadAhead, StopsWhenTheCallerStops) {
    std::string log = damagedLog();
    for (int k = 0; k < 6; ++k) log += log.substr(log.find('\n') + 1);
    std::istringstream in(log);
    za::LogReader reader(in, options());
    za::ReadAhead read(reader, &in, 3, 2);
    std::unique_ptr<za::RowBatch> first = read.take();
    ASSERT_TRUE(first != nullptr);
    EXPECT_EQ(3u, first->size);
    EXPECT_GE(first->at, 0.0);
}
