// The replay core: reading damaged logs, tunings, scoring and calibration.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/calibration.h"
#include "analysis/delta_t.h"
#include "analysis/field_log.h"
#include "analysis/number.h"
#include "analysis/replay.h"
#include "analysis/scoring.h"
#include "analysis/civil_time.h"
#include "analysis/tunings.h"
#include "support.h"
#include "synthetic_log.h"

namespace za = zenqauv::analysis;

namespace {

using za::Row;

const std::string kHeader =
    "uvCount,hrCount,gestureCount,year,month,day,hour,minute,second,temperature,latitude,"
    "longitude,zoneOffset,zoneAdjust,normalizeIndex";
const std::string kGood = "2000,800000,5000,2024,6,15,13,30,45,25,45,7,2,0,0";

struct Read {
    std::vector<Row> rows;
    std::vector<size_t> fieldCounts;
    std::string fatal;
};

Read readText(const std::string &text, const std::string &reference = "") {
    std::istringstream in(text);
    za::ReaderOptions o;
    o.referenceColumn = reference;
    za::LogReader reader(in, o);
    Read r;
    Row row;
    while (reader.next(row)) {
        r.rows.push_back(row);
        r.fieldCounts.push_back(reader.fields().size());
    }
    r.fatal = reader.fatal();
    return r;
}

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

// Scored by hand: differences -0.5, +1.0, -1.2, -0.2 (the last a night row
// with its reference present), a fifth row without reference, ten minutes
// apart; a second run of one row.
TEST(Summary, FiguresComputedByHand) {
    std::vector<Row> rows(7);
    const double engine[] = {1.0, 3.0, 6.4, 0.0, 4.0, 2.0, 0.4};
    const double reference[] = {1.5, 2.0, 7.6, 0.2, -1, 2.9, 2.0};
    rows[6].normalizeIndex = 1;  // index / 5: not comparable, not scored
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].key.run = i < 5 ? "day1" : "day2";
        rows[i].line = i + 2;
        rows[i].utSeconds = 600.0 * static_cast<double>(i);
        rows[i].hasReference = reference[i] >= 0;
        rows[i].reference = reference[i];
    }
    const std::vector<double> index(engine, engine + 7);
    const za::Summary s = za::summarise(rows, index, std::vector<bool>(7, true));
    ASSERT_EQ(2u, s.runs.size());
    const za::Metrics &m = s.runs[0].metrics;
    EXPECT_EQ("day1", s.runs[0].run.run);
    EXPECT_EQ(5u, m.rows);
    EXPECT_EQ(4u, m.scored);
    EXPECT_DIGITS("-0.225", m.bias);
    EXPECT_DIGITS("0.725", m.mae);
    EXPECT_DIGITS("0.826136", m.rmse);  // sqrt(2.73 / 4)
    EXPECT_DIGITS("-1.2", m.largestDifference);
    EXPECT_EQ(4u, m.largestDifferenceLine);
    EXPECT_EQ(0.5, m.within05);
    EXPECT_EQ(0.75, m.within1);
    EXPECT_EQ(0.5, m.sameCategory);  // low/low, moderate/low, high/very high, low/low
    // 600 s x (2 + 4.7 + 3.2) x 0.025 W/m2 / 100 J/m2, and 600 x 10.45 x 0.025 / 100.
    EXPECT_DIGITS("1.485", m.doseEngine);
    EXPECT_DIGITS("1.5675", m.doseReference);
    const za::Metrics &all = s.overall;
    EXPECT_EQ(7u, all.rows);
    EXPECT_EQ(2u, s.runs[1].metrics.rows);
    EXPECT_EQ(1u, s.runs[1].metrics.scored);
    EXPECT_EQ(5u, all.scored);
    EXPECT_DIGITS("-0.36", all.bias);              // (-0.9 - 0.9) / 5
    EXPECT_DIGITS("0.841427", all.rmse);           // sqrt((2.73 + 0.81) / 5)
    EXPECT_DIGITS("-1.2", all.largestDifference);
    EXPECT_DIGITS("1.485", all.doseEngine);        // one row alone adds no dose
    EXPECT_EQ(0.4, all.sameCategory);
}

// A sensor temperature far outside any sensor's range still lands in a bin
// with finite bounds (the outermost one), and the bins cover every row.
TEST(Summary, AbsurdTemperaturesStayInFiniteBins) {
    std::vector<Row> rows(3);
    const double temperature[] = {-1e300, 22.0, 1e300};
    std::vector<UVAlgResult> results(3);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].key.run = "a";
        rows[i].line = i + 2;
        rows[i].temperature = temperature[i];
        rows[i].hasReference = true;
        rows[i].reference = 1.0;
        results[i].uvIndex = 1.5;
        results[i].sunElevation = 30.0;
    }
    const za::Summary s = za::summarise(rows, results, std::vector<bool>(3, true), za::SummaryOptions{});
    const std::vector<za::Bin> &bins = s.overallDetail.bySensorTemperature;
    ASSERT_EQ(3u, bins.size());
    size_t n = 0;
    for (const za::Bin &b : bins) {
        EXPECT_TRUE(std::isfinite(b.from) && std::isfinite(b.to) && b.from < b.to);
        n += b.stats.n;
    }
    EXPECT_EQ(3u, n);
    EXPECT_EQ(-5000.0, bins.front().from);
    EXPECT_EQ(20.0, bins[1].from);
    EXPECT_EQ(5005.0, bins.back().to);
}

TEST(Summary, ExposureCategoryBands) {
    const struct {
        double index;
        int category;
    } rows[] = {{0.0, 0}, {2.49, 0}, {2.5, 1}, {5.49, 1}, {5.5, 2}, {7.49, 2}, {7.5, 3},
                {10.49, 3}, {10.5, 4}, {12.0, 4}};
    for (const auto &r : rows) EXPECT_EQ(r.category, za::exposureCategory(r.index)) << r.index;
}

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

// A few days of a phone at 45 N: three runs, a reading every seven minutes
// around the clock (so some rows are at night), companion channels whose
// ratio crosses the threshold and the cap.
std::vector<Row> calibrationLog(size_t n) {
    return synthetic::rows(n, synthetic::Shape{5, true, 10, 15, true});
}

using synthetic::referenceFrom;

TEST(Calibrate, RecoversKnownTunings) {
    std::vector<Row> rows = calibrationLog(3000);
    za::Tunings truth;
    std::string why;
    for (const char *a : {"uvindex=0.6", "threshold=1.1", "slope=0.9"}) {
        ASSERT_TRUE(za::setTuning(truth, a, za::TuningSource::Option, why));
    }
    referenceFrom(rows, truth);
    size_t night = 0;
    for (const Row &r : rows) night += r.reference == 0.0;
    ASSERT_GT(night, 300u);
    za::CalibrationOptions o;
    const za::CalibrationResult r = za::calibrate(rows, o);
    ASSERT_TRUE(r.ok) << r.error;
    std::printf("before %.6f after %.3g in %zu replays; uvindex %.6f threshold %.6f slope %.6f\n",
                r.before.rmse, r.after.rmse, r.replays, r.fitted.effective(za::kIndexScale),
                r.fitted.effective(za::kThreshold), r.fitted.effective(za::kSlope));
    EXPECT_GT(r.before.rmse, 0.1);
    EXPECT_LE(r.after.rmse, 0.01);
    EXPECT_EQ(3000u, r.after.scored);
    EXPECT_GT(r.replays, 10u);
    // The after figure is a full replay with the fitted file's values.
    std::vector<UVAlgResult> results;
    std::vector<bool> computed;
    za::runRows(rows, r.fitted, results, computed);
    std::vector<double> index;
    for (const UVAlgResult &x : results) index.push_back(x.uvIndex);
    EXPECT_EQ(r.after.rmse, za::summarise(rows, index, computed).overall.rmse);
}

TEST(Calibrate, DefaultReferenceScoresZeroBeforeFitting) {
    std::vector<Row> rows = calibrationLog(600);
    referenceFrom(rows, za::Tunings{});
    const za::CalibrationResult r = za::calibrate(rows, za::CalibrationOptions{});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(0.0, r.before.rmse);
    EXPECT_EQ(0.0, r.after.rmse);
    EXPECT_EQ(600u, r.before.scored);
}

TEST(Calibrate, RefusesWhatItCannotFit) {
    std::vector<Row> rows = calibrationLog(50);  // no reference at all
    za::CalibrationOptions o;
    EXPECT_FALSE(za::calibrate(rows, o).ok);
    referenceFrom(rows, za::Tunings{});
    rows[3].reference += 1.0;
    o.fit = {za::kSlope, za::kSlope};
    EXPECT_FALSE(za::calibrate(rows, o).ok);
    o.fit = {za::kSlope};
    o.bounds = {{1.0, 1.0}};
    EXPECT_FALSE(za::calibrate(rows, o).ok);
}

}  // namespace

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
    std::string text = kHeader + ",ref\n" + kGood + ",1\n";
    for (const Case &c : cases) text += std::string(c.row) + ",1\n";
    const Read r = readText(text, "ref");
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
