// The replay core: reading damaged logs, tunings, scoring and calibration.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "replay_core.h"
#include "support.h"

namespace {

using zqcli::Row;

// Fifteen columns. The expected texts below, such as "16 fields, the header 15", and the
// field-count check in DamagedLogsNameTheirLine depend on that number, so a column added here has
// to be added to kGood and to those figures too.
const std::string kHeader =
    "uvCount,hrCount,gestureCount,year,month,day,hour,minute,second,temperature,latitude,"
    "longitude,zoneOffset,zoneAdjust,normalizeIndex";
// One value for each column of kHeader, in the same order: 13:30:45 local on 2024-06-15 with a
// zone offset of 2 hours, which is 11:30:45 UT.
const std::string kGood = "2000,800000,5000,2024,6,15,13,30,45,25,45,7,2,0,0";

// What one pass over a log yields. fieldCounts runs parallel to rows: entry i is the number of
// fields the reader held just after it returned row i.
struct Read {
    std::vector<Row> rows;
    std::vector<size_t> fieldCounts;
    std::string fatal;
};

// Drains a LogReader over the text. The field count is taken inside the loop because
// reader.fields() describes the current row, and the fatal fault is asked for once next() has
// returned false. An empty reference name means that no reference column is requested.
Read readText(const std::string &text, const std::string &reference = "") {
    std::istringstream in(text);
    zqcli::ReaderOptions o;
    o.referenceColumn = reference;
    zqcli::LogReader reader(in, o);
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
        {"byte-order mark", "\xEF\xBB\xBFrun," + kHeader + "\na," + kGood + "\n",
         "line 1: the log starts with a UTF-8 byte-order mark", {}, {}, 0},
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
         "line 1: the header lacks the column radiometer (the reference)", {}, {}, 0},
        {"empty log", "", "line 1: no header line", {}, {}, 0},
        {"blank lines and a quoted newline count as lines",
         "note," + kHeader + "\n\n\"two\nlines\"," + kGood + "\n   \nx," + kGood + ",extra\n", "",
         {6}, {"17 fields"}, 2},
        {"CRLF line ends", kHeader + "\r\n" + kGood + "\r\n\r\n" + kGood + "\r\n", "", {}, {}, 2},
    };
    for (const Case &c : cases) {
        // The label decides whether a reference column is asked for: only a case with "reference"
        // in its description gets "radiometer". Rewording a label can therefore change what its
        // case tests.
        const Read r = readText(c.text, std::string(c.what).find("reference") != std::string::npos
                                            ? "radiometer" : "");
        // rfind at position 0 is a prefix test. An empty expectation is a prefix of any text, so
        // the cases without a fatal fault need the exact comparison further down.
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
                // The comparison adds 1 for the case whose text begins with "note", because its
                // header has that extra column: 16 fields there, 15 elsewhere.
                EXPECT_EQ(r.fieldCounts[i], 15u + (c.text.rfind("note", 0) == 0)) << c.what;
            } else {
                lines.push_back(r.rows[i].line);
                errors.push_back(r.rows[i].error);
                // A faulty row exposes no fields at all, unless it was split correctly and a
                // single value was bad; such an error starts with the word "column".
                EXPECT_TRUE(r.fieldCounts[i] == 0 || r.rows[i].error.find("column") == 0) << c.what;
            }
        }
        // Compares count, order and line numbers at once. The loop after it stops at the shorter
        // list, so a wrong number of errors is reported here and does not index past the end
        // there.
        EXPECT_EQ(c.errorLines, lines) << c.what;
        for (size_t i = 0; i < errors.size() && i < c.errorHas.size(); ++i) {
            EXPECT_NE(std::string::npos, errors[i].find(c.errorHas[i])) << c.what << ": " << errors[i];
        }
    }
}

TEST(LogReader, ValuesRunsReferenceAndInstant) {
    // Three rows that differ in the reference: a number, an empty field and a text that is no
    // number. Empty is a legitimate gap, while "n/a" is an error on its row.
    const Read r = readText("run,ref," + kHeader + "\n" + "a,1.25," + kGood + "\n" + "b,," + kGood +
                                "\n" + "b,n/a," + kGood + "\n",
                            "ref");
    ASSERT_EQ(3u, r.rows.size());
    const Row &a = r.rows[0];
    EXPECT_EQ("a", a.run);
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
    EXPECT_NE(std::string::npos, r.rows[2].error.find("column ref: 'n/a'"));
    // A row that cannot be split stays in the run around it (no reset).
    const Read broken = readText("run," + kHeader + "\na," + kGood + "\na,1,2\na," + kGood + "\n");
    ASSERT_EQ(3u, broken.rows.size());
    EXPECT_EQ("a", broken.rows[1].run);
    EXPECT_NE("", broken.rows[1].error);
}

// Scored by hand: differences -0.5, +1.0, -1.2, -0.2 (the last a night row
// with its reference present), a fifth row without reference, ten minutes
// apart; a second run of one row.
TEST(Summary, FiguresComputedByHand) {
    // Seven rows: five in day1, two in day2. Each difference is engine minus reference, so a
    // negative bias means that the engine reads low.
    std::vector<Row> rows(7);
    const double engine[] = {1.0, 3.0, 6.4, 0.0, 4.0, 2.0, 0.4};
    const double reference[] = {1.5, 2.0, 7.6, 0.2, -1, 2.9, 2.0};
    rows[6].normalizeIndex = 1;  // index / 5: not comparable, not scored
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].run = i < 5 ? "day1" : "day2";
        rows[i].line = i + 2;
        rows[i].utSeconds = 600.0 * static_cast<double>(i);
        // A negative entry in the table stands for a row without a reference.
        rows[i].hasReference = reference[i] >= 0;
        rows[i].reference = reference[i];
    }
    const std::vector<double> index(engine, engine + 7);
    const zqcli::Summary s = zqcli::summarise(rows, index, std::vector<bool>(7, true));
    ASSERT_EQ(2u, s.runs.size());
    const zqcli::Metrics &m = s.runs[0].metrics;
    EXPECT_EQ("day1", s.runs[0].run);
    EXPECT_EQ(5u, m.rows);
    EXPECT_EQ(4u, m.scored);
    // (-0.5 + 1.0 - 1.2 - 0.2) / 4 = -0.225; the mean absolute difference below is 2.9 / 4 =
    // 0.725.
    EXPECT_DIGITS("-0.225", m.bias);
    EXPECT_DIGITS("0.725", m.mae);
    EXPECT_DIGITS("0.826136", m.rmse);  // sqrt(2.73 / 4)
    // The difference of largest magnitude keeps its sign.
    EXPECT_DIGITS("-1.2", m.maxDifference);
    EXPECT_EQ(4u, m.maxLine);
    // Both limits are inclusive: the difference of exactly -0.5 counts here (2 of 4) and the one
    // of exactly +1.0 counts in the next figure (3 of 4).
    EXPECT_EQ(0.5, m.within05);
    EXPECT_EQ(0.75, m.within1);
    EXPECT_EQ(0.5, m.sameCategory);  // low/low, moderate/low, high/very high, low/low
    // 600 s x (2 + 4.7 + 3.2) x 0.025 W/m2 / 100 J/m2, and 600 x 10.45 x 0.025 / 100.
    EXPECT_DIGITS("1.485", m.doseEngine);
    // Each interval takes the mean of its two ends, for example (1.0 + 3.0) / 2 = 2 for the
    // engine. The fifth row has no reference, so it adds no interval to either dose, and the two
    // stay comparable.
    EXPECT_DIGITS("1.5675", m.doseReference);
    const zqcli::Metrics &all = s.overall;
    EXPECT_EQ(7u, all.rows);
    EXPECT_EQ(2u, s.runs[1].metrics.rows);
    EXPECT_EQ(1u, s.runs[1].metrics.scored);
    EXPECT_EQ(5u, all.scored);
    EXPECT_DIGITS("-0.36", all.bias);              // (-0.9 - 0.9) / 5
    EXPECT_DIGITS("0.841427", all.rmse);           // sqrt((2.73 + 0.81) / 5)
    EXPECT_DIGITS("-1.2", all.maxDifference);
    EXPECT_DIGITS("1.485", all.doseEngine);        // one row alone adds no dose
    // Two of five: the row from day2 has 2.0 against 2.9, on either side of the 2.5 band edge.
    EXPECT_EQ(0.4, all.sameCategory);
}

// Pairs of values just below and exactly on each edge. An edge belongs to the higher band, as if
// the index were first rounded to a whole number with halves going up: 2.49 is in band 0, 2.5 in
// band 1.
TEST(Summary, ExposureCategoryBands) {
    const struct {
        double index;
        int category;
    } rows[] = {{0.0, 0}, {2.49, 0}, {2.5, 1}, {5.49, 1}, {5.5, 2}, {7.49, 2}, {7.5, 3},
                {10.49, 3}, {10.5, 4}, {12.0, 4}};
    for (const auto &r : rows) EXPECT_EQ(r.category, zqcli::exposureCategory(r.index)) << r.index;
}

// Names are accepted with or without the znquv_ prefix, in either case and with spaces around the
// equals sign. The value must be one complete finite number: trailing text, nan, inf and 1e400,
// which overflows a double, are refused with a reason.
TEST(Tunings, AssignmentsAndFiles) {
    const struct {
        const char *text;
        bool ok;
        int index;
        double value;
    } rows[] = {
        {"slope=0.9", true, zqcli::kSlope, 0.9},
        {"znquv_slope=0.9", true, zqcli::kSlope, 0.9},
        {"EXPHR = 35", true, zqcli::kExpHR, 35.0},
        {"uvindex=0", true, zqcli::kIndexScale, 0.0},
        {"max=-2.5e0", true, zqcli::kMaximum, -2.5},
        {"bogus=1", false, -1, 0},
        {"slope", false, -1, 0},
        {"slope=", false, -1, 0},
        {"slope=0.9x", false, -1, 0},
        {"slope=nan", false, -1, 0},
        {"slope=-inf", false, -1, 0},
        {"slope=1e400", false, -1, 0},
    };
    for (const auto &r : rows) {
        zqcli::Tunings t;
        std::string why;
        EXPECT_EQ(r.ok, zqcli::setTuning(t, r.text, zqcli::TuningSource::Option, why)) << r.text;
        if (r.ok) {
            EXPECT_EQ(r.value, t.effective(r.index)) << r.text;
            EXPECT_EQ(zqcli::TuningSource::Option, t.source[r.index]);
        } else {
            EXPECT_FALSE(why.empty()) << r.text;
        }
    }
    zqcli::Tunings t;
    std::string why;
    EXPECT_FALSE(zqcli::readTuningText("# fitted\nslope=0.9\n\nthreshold=x\n", t,
                                       zqcli::TuningSource::File, why));
    EXPECT_EQ(0u, why.rfind("line 4: threshold", 0)) << why;
    EXPECT_FALSE(t.set[zqcli::kSlope]);  // a bad file changes nothing
    // What tuningText writes reads back bit for bit.
    zqcli::Tunings fitted;
    fitted.set[zqcli::kIndexScale] = fitted.set[zqcli::kThreshold] = true;
    // 0.1 + 0.2 is not the double nearest to 0.3, and 1/3 has no finite binary form; a writer that
    // printed too few digits would fail the exact comparisons below.
    fitted.value[zqcli::kIndexScale] = 0.1 + 0.2;
    fitted.value[zqcli::kThreshold] = 1.0 / 3.0;
    zqcli::Tunings back;
    // The comment contains a line break. Its second line must also be written as a comment, or it
    // would be read back as an assignment without an equals sign and refused.
    ASSERT_TRUE(zqcli::readTuningText(zqcli::tuningText(fitted, "a\ncomment"), back,
                                      zqcli::TuningSource::File, why)) << why;
    EXPECT_EQ(0.1 + 0.2, back.value[zqcli::kIndexScale]);
    EXPECT_EQ(1.0 / 3.0, back.value[zqcli::kThreshold]);
    EXPECT_FALSE(back.set[zqcli::kSlope]);
    // With nothing set, effective() gives the built-in default. The figure is 0.512 rounded to
    // single precision and widened to double, so writing 0.512 here would fail.
    EXPECT_EQ(0.5120000243186951, zqcli::Tunings{}.effective(zqcli::kIndexScale));
}

// A few days of a phone at 45 N: three runs, a reading every seven minutes
// around the clock (so some rows are at night), companion channels whose
// ratio crosses the threshold and the cap.
std::vector<Row> calibrationLog(size_t n) {
    // Everything is derived from the row number, so each call with the same n gives the same log.
    // The multipliers combined with the remainders spread the channels over fixed ranges, for
    // example uvCount over 1200 to 2999.
    std::vector<Row> rows(n);
    for (size_t i = 0; i < n; ++i) {
        Row &r = rows[i];
        const int k = static_cast<int>(i);
        const int minute = (k * 7) % 1440;
        // Integer division cuts the log into thirds: with n = 3000, rows 0 to 999 are day0, 1000
        // to 1999 day1 and the rest day2. The month advances from 5 to 7 in the same steps.
        r.run = "day" + std::to_string(k * 3 / static_cast<int>(n));
        r.uvCount = 1200 + (k * 131) % 1800;
        r.hrCount = 700000 + (k * 7919) % 200000;
        r.gestureCount = 1000 + (k * 104729) % 11000;
        r.year = 2024;
        r.month = 5 + k * 3 / static_cast<int>(n);
        // Days stay within 10 to 24, valid in every month used.
        r.day = 10 + k % 15;
        r.hour = minute / 60;
        r.minute = minute % 60;
        r.second = k % 60;
        r.temperature = 20 + k % 15;
        r.latitude = 45.0;
        r.longitude = 7.0;
        r.zoneOffset = 2.0;
        r.line = i + 2;
        // An even seven-minute clock, independent of the calendar fields above, whose day changes
        // from row to row.
        r.utSeconds = 420.0 * static_cast<double>(i);
    }
    return rows;
}

// Makes the engine its own reference: the log is replayed under t and each index becomes that
// row's reference. The tunings are applied globally, not passed to runRows, so the defaults are
// put back at the end; otherwise later replays would start from t.
void referenceFrom(std::vector<Row> &rows, const zqcli::Tunings &t) {
    zqcli::applyTunings(t);
    std::vector<UVAlgResult> results;
    std::vector<bool> computed;
    zqcli::runRows(rows, results, computed);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].hasReference = true;
        rows[i].reference = results[i].uvIndex;
    }
    zqcli::applyTunings(zqcli::Tunings{});
}

// The reference comes from the engine itself, so an exact answer exists and the fit should bring
// the error close to zero.
TEST(Calibrate, RecoversKnownTunings) {
    std::vector<Row> rows = calibrationLog(3000);
    zqcli::Tunings truth;
    std::string why;
    for (const char *a : {"uvindex=0.6", "threshold=1.1", "slope=0.9"}) {
        ASSERT_TRUE(zqcli::setTuning(truth, a, zqcli::TuningSource::Option, why));
    }
    referenceFrom(rows, truth);
    size_t night = 0;
    for (const Row &r : rows) night += r.reference == 0.0;
    // Makes sure that the log really holds many rows with a zero reference; together with the 3000
    // scored rows expected below, this shows that they are scored, not dropped.
    ASSERT_GT(night, 300u);
    zqcli::CalibrationOptions o;
    const zqcli::CalibrationResult r = zqcli::calibrate(rows, o);
    ASSERT_TRUE(r.ok) << r.error;
    std::printf("before %.6f after %.3g in %zu replays; uvindex %.6f threshold %.6f slope %.6f\n",
                r.before.rmse, r.after.rmse, r.replays, r.fitted.effective(zqcli::kIndexScale),
                r.fitted.effective(zqcli::kThreshold), r.fitted.effective(zqcli::kSlope));
    // Guards the test itself: if the defaults already matched the reference, the small error after
    // fitting would prove nothing.
    EXPECT_GT(r.before.rmse, 0.1);
    EXPECT_LE(r.after.rmse, 0.01);
    EXPECT_EQ(3000u, r.after.scored);
    EXPECT_GT(r.replays, 10u);
    // The after figure is a full replay with the fitted file's values.
    zqcli::applyTunings(r.fitted);
    std::vector<UVAlgResult> results;
    std::vector<bool> computed;
    zqcli::runRows(rows, results, computed);
    std::vector<double> index;
    for (const UVAlgResult &x : results) index.push_back(x.uvIndex);
    // Exact equality is intended: the replay repeats the same computation on the same rows. The
    // defaults are then restored, since the tunings outlive this test.
    EXPECT_EQ(r.after.rmse, zqcli::summarise(rows, index, computed).overall.rmse);
    zqcli::applyTunings(zqcli::Tunings{});
}

// The log already matches the defaults exactly, so the error is zero at the start and fitting must
// neither fail on that nor make it worse.
TEST(Calibrate, DefaultReferenceScoresZeroBeforeFitting) {
    std::vector<Row> rows = calibrationLog(600);
    referenceFrom(rows, zqcli::Tunings{});
    const zqcli::CalibrationResult r = zqcli::calibrate(rows, zqcli::CalibrationOptions{});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(0.0, r.before.rmse);
    EXPECT_EQ(0.0, r.after.rmse);
    EXPECT_EQ(600u, r.before.scored);
}

TEST(Calibrate, RefusesWhatItCannotFit) {
    std::vector<Row> rows = calibrationLog(50);  // no reference at all
    zqcli::CalibrationOptions o;
    EXPECT_FALSE(zqcli::calibrate(rows, o).ok);
    referenceFrom(rows, zqcli::Tunings{});
    // With references present and one row off by 1.0, the log has an error to fit, and the
    // refusals below are due to the options.
    rows[3].reference += 1.0;
    // The same tuning listed twice is refused.
    o.fit = {zqcli::kSlope, zqcli::kSlope};
    EXPECT_FALSE(zqcli::calibrate(rows, o).ok);
    o.fit = {zqcli::kSlope};
    // One pair of bounds for the one fitted tuning, with both ends equal, which leaves no range to
    // search.
    o.bounds = {{1.0, 1.0}};
    EXPECT_FALSE(zqcli::calibrate(rows, o).ok);
}

}  // namespace
