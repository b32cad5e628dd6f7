// The field-log reader: damaged logs, an endless line, bare carriage
// returns, the values, runs, reference and instant of each row.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/field_log.h"
#include "analysis/replay.h"
#include "log_text.h"
#include "support.h"

namespace za = zenqauv::analysis;

using za::Row;
using zqtest::kGood;
using zqtest::kHeader;
using zqtest::readText;
using zqtest::Read;

namespace {

// Each damaged log gives its fault at the physical line where it is, and no
// value ever lands in another column: a row is either split into exactly the
// header's fields or returned with none.
TEST(LogReader, DamagedLogsNameTheirLine) {
    struct Case {
        const char *what;
        std::string text;
        std::string fatal;                 // expected start of the fatal fault, "" for none
        std::vector<size_t> errorLines;    // lines of rows that carry an error
        std::vector<std::string> errorHas;  // a word of each of those errors
        size_t rows;                       // rows returned
    } cases[] = {
        {"byte-order mark first: read past", "\xEF\xBB\xBF" + kHeader + "\n" + kGood + "\n", "", {}, {}, 1},
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBFrun," + kHeader + "\na," + kGood + "\n",
         "line 1: the log starts with two UTF-8 byte-order marks", {}, {}, 0},
        {"byte-order mark on a row", kHeader + "\n" + kGood + "\n\xEF\xBB\xBF" + kGood + "\n", "", {3}, {"uvCount"}, 2},
        {"NUL byte in a row", kHeader + "\n" + kGood + "\n2000,8000" + std::string(1, '\0') +
                                  "0,5000,2024,6,15,13,30,45,25,45,7,2,0,0\n" + kGood + "\n",
         "", {3}, {"NUL"}, 3},
        {"too many and too few fields", kHeader + "\n" + kGood + ",9\n" + kGood + "\n2000,800000\n",
         "", {2, 4}, {"16 fields, the header 15", "2 fields"}, 3},
        {"duplicate column", kHeader + ",uvCount\n" + kGood + ",1\n",
         "line 1: column 'uvCount' appears twice (columns 1 and 16)", {}, {}, 0},
        {"stray quote", kHeader + "\n" + kGood + "\n20\"00,800000,5000,2024,6,15,13,30,45,25,45,7,2,0,0\n" + kGood + "\n",
         "", {3}, {"stray quote"}, 3},
        // The lines a broken quote swallowed are read again as rows.
        {"quote never closed", kHeader + "\n" + kGood + "\n\"2000,800000\n" + kGood + "\n" + kGood + "\n",
         "", {3}, {"a quote opened here and never closed"}, 4},
        {"quote closed by a later stray one", kHeader + "\n\"2000,1\n" + kGood + "\n20\"00,1\n" + kGood + "\n",
         "", {2, 4}, {"stray quote", "stray quote"}, 4},
        {"quotes joining lines into a record of the wrong shape",
         kHeader + "\n\"2000,1\n" + kGood + "\n1,2\"\n" + kGood + "\n", "", {2, 4},
         {"a quote joins lines 2 to 4", "stray quote"}, 4},
        {"NUL byte inside a quoted field", kHeader + "\n\"2000,1\n" + kGood + "\nx" + std::string(1, '\0') + "\n" + kGood + "\n",
         "", {2, 4}, {"NUL byte in a quoted field", "NUL"}, 4},
        {"quote never closed in the header", "\"" + kHeader + "\n" + kGood + "\n",
         "line 1: the header has a quote opened here and never closed", {}, {}, 0},
        {"missing columns, one fault for the header", "uvCount,hrCount\n1,2\n1,2\n",
         "line 1: the header lacks the columns gestureCount, year", {}, {}, 0},
        {"missing reference column", kHeader + "\n" + kGood + "\n",
         "line 1: the header lacks the column 'radiometer' (the reference)", {}, {}, 0},
        {"empty log", "", "line 1: no header line", {}, {}, 0},
        {"blank lines and a quoted newline count as lines",
         "note," + kHeader + "\n\n\"two\nlines\"," + kGood + "\n   \nx," + kGood + ",extra\n", "",
         {6}, {"17 fields"}, 2},
        {"CRLF line ends", kHeader + "\r\n" + kGood + "\r\n\r\n" + kGood + "\r\n", "", {}, {}, 2},
        {"bare CR line ends: each record its own line", kHeader + "\r" + kGood + "\r\r2000,800000\r" + kGood + "\r",
         "", {4}, {"2 fields"}, 3},
        {"a quoted bare CR is a line of the record", "note," + kHeader + "\r\"a\rb\"," + kGood + "\r1,2\r", "", {4},
         {"2 fields"}, 2},
        {"a line past the limit costs its row", kHeader + "\n" + kGood + "\n" + std::string(3 << 20, '7') + "\n" + kGood + "\n",
         "", {3}, {"more than 1048576 bytes"}, 3},
        {"a quote left open over many lines", kHeader + "\n\"" + std::string(5000, '\n') + kGood + "\n", "", {2},
         {"more than 4096 lines"}, 2},
        {"a header past the limit", std::string(2 << 20, 'a') + "\n" + kGood + "\n",
         "line 1: the header has more than 1048576 bytes", {}, {}, 0},
    };
    for (const Case &c : cases) {
        const Read r = readText(c.text, std::string(c.what).find("reference") != std::string::npos
                                            ? "radiometer" : "");
        EXPECT_EQ(0u, r.fatal.rfind(c.fatal, 0)) << c.what << ": got '" << r.fatal << "'";
        for (const Row &row : r.rows) {
            if (!row.error.empty()) std::printf("  %s: line %zu: %s\n", c.what, row.line, row.error.c_str());
        }
        if (c.fatal.empty()) EXPECT_EQ("", r.fatal) << c.what;
        EXPECT_EQ(c.rows, r.rows.size()) << c.what;
        std::vector<size_t> lines;
        std::vector<std::string> errors;
        for (size_t i = 0; i < r.rows.size(); ++i) {
            if (r.rows[i].error.empty()) {
                EXPECT_EQ(r.fieldCounts[i], 15u + (c.text.rfind("note", 0) == 0)) << c.what;
            } else {
                lines.push_back(r.rows[i].line);
                errors.push_back(r.rows[i].error);
                EXPECT_TRUE(r.fieldCounts[i] == 0 || r.rows[i].error.find("column") == 0) << c.what;
            }
        }
        EXPECT_EQ(c.errorLines, lines) << c.what;
        for (size_t i = 0; i < errors.size() && i < c.errorHas.size(); ++i) {
            EXPECT_NE(std::string::npos, errors[i].find(c.errorHas[i])) << c.what << ": " << errors[i];
        }
    }
}

// A stream that never ends (/dev/zero, one endless line): the reader refuses
// its header after reading about the record limit, whatever follows.
class Endless : public std::streambuf {
public:
    explicit Endless(char c) : chunk_(1 << 16, c) {}
    size_t given = 0;

protected:
    int_type underflow() override {
        given += chunk_.size();
        setg(&chunk_[0], &chunk_[0], &chunk_[0] + chunk_.size());
        return traits_type::to_int_type(chunk_[0]);
    }

private:
    std::string chunk_;
};

TEST(LogReader, AnEndlessLineIsRefusedWithinTheLimit) {
    for (const char c : {'\0', 'a'}) {
        Endless source(c);
        std::istream in(&source);
        za::LogReader reader(in, za::ReaderOptions{});
        Row row;
        EXPECT_FALSE(reader.next(row));
        EXPECT_EQ(0u, reader.fatal().rfind("line 1: the header has ", 0)) << reader.fatal();
        EXPECT_LT(source.given, (1u << 20) + (1u << 17)) << int(c);
    }
}

// A 30,000-row log with bare CR line ends is read whole, each row at its line.
TEST(LogReader, ALongLogWithBareCarriageReturns) {
    std::string text = kHeader + "\r";
    for (int i = 0; i < 30000; ++i) text += kGood + "\r";
    const Read r = readText(text);
    EXPECT_EQ("", r.fatal);
    ASSERT_EQ(30000u, r.rows.size());
    EXPECT_EQ(2u, r.rows.front().line);
    EXPECT_EQ(30001u, r.rows.back().line);
    EXPECT_EQ("", r.rows.back().error);
}

TEST(LogReader, ValuesRunsReferenceAndInstant) {
    const Read r = readText("run,ref," + kHeader + "\n" + "a,1.25," + kGood + "\n" + "b,," + kGood +
                                "\n" + "b,n/a," + kGood + "\n" + "b,1e308," + kGood + "\n" +
                                "b,-1.5," + kGood + "\n" + "b,nan," + kGood + "\n" + "b,-0.5," + kGood +
                                "\n",
                            "ref");
    ASSERT_EQ(7u, r.rows.size());
    const Row &a = r.rows[0];
    EXPECT_EQ("a", a.key.run);
    EXPECT_TRUE(a.hasReference);
    EXPECT_EQ(1.25, a.reference);
    EXPECT_EQ(800000, a.hrCount);
    EXPECT_EQ(45, a.second);
    EXPECT_EQ(2.0, a.zoneOffset);
    EXPECT_EQ(2u, a.line);
    // 2024-06-15 11:30:45 UT is 1718451045 s after the Unix epoch.
    EXPECT_EQ(1718451045.0, a.utSeconds);
    EXPECT_FALSE(r.rows[1].hasReference);  // empty: kept, not scored
    EXPECT_EQ("", r.rows[1].error);
    // A reference that cannot be scored leaves its row measured and unscored,
    // with the reason apart from the row's own error.
    const char *const why[] = {"'n/a' is not a finite number",
                               "'1e308' is outside the UV indices a radiometer reports (-1 to 40)",
                               "'-1.5' is outside the UV indices a radiometer reports (-1 to 40)",
                               "'nan' is not a finite number"};
    for (size_t i = 2; i < 6; ++i) {
        EXPECT_EQ("", r.rows[i].error) << i;
        EXPECT_FALSE(r.rows[i].hasReference) << i;
        EXPECT_EQ(std::string("column 'ref': ") + why[i - 2], r.rows[i].referenceError) << i;
        EXPECT_EQ(800000, r.rows[i].hrCount) << i;
    }
    EXPECT_TRUE(r.rows[6].hasReference);  // a dark sky's slightly negative reading
    EXPECT_EQ(-0.5, r.rows[6].reference);
    // A row that cannot be split stays in the run around it (no reset).
    const Read broken = readText("run," + kHeader + "\na," + kGood + "\na,1,2\na," + kGood + "\n");
    ASSERT_EQ(3u, broken.rows.size());
    EXPECT_EQ("a", broken.rows[1].key.run);
    EXPECT_NE("", broken.rows[1].error);
}

}  // namespace
