// row_builder.cpp - the cells of one logged measurement into a row.
#include "analysis/row_builder.h"

#include <cmath>
#include <limits>
#include <utility>

#include "analysis/limits.h"
#include "analysis/number.h"

namespace zenqauv::analysis {
namespace {

// The enumerators index both cells_ and kInputColumnNames, so their order has to be that of the
// log's columns. The assertion below catches only a changed count: two swapped names would still
// compile and fill the wrong fields.
enum Column {
    kUv, kHr, kGesture, kYear, kMonth, kDay, kHour, kMinute, kSecond, kTemperature, kLatitude,
    kLongitude, kZoneOffset, kZoneAdjust, kNormalize
};
static_assert(kNormalize + 1 == kInputColumns, "the log's columns");

// Decides which half of a Cell a column uses, real for these four and integer for the rest. The
// setters and finish all have to agree on it.
constexpr bool isReal(int c) {
    return c == kTemperature || c == kLatitude || c == kLongitude || c == kZoneOffset;
}

bool blank(const std::string &s) { return s.find_first_not_of(" \t\r") == std::string::npos; }

// A number as a message quotes it: the shortest text that reads back as it.
std::string shown(double v) { return number(v); }

}  // namespace

RowBuilder::RowBuilder(std::string referenceName) : referenceName_(std::move(referenceName)) {}

// Needed between rows, since finish leaves the cells as they are. A cell not set afterwards is not
// bad: it reaches the row as 0.
void RowBuilder::clear() {
    for (Cell &c : cells_) c = Cell{};
    hasReference_ = referenceBad_ = false;
    referenceBadText_.clear();
    reference_ = 0.0;
}

void RowBuilder::fail(Cell &c, std::string t) const {
    c.bad = true;
    c.badText = std::move(t);
}

// The cell is reset before parsing, so a second value for the same column fully replaces the
// first, its failure included.
void RowBuilder::text(int column, const std::string &t) {
    Cell &c = cells_[column];
    c = Cell{};
    if (!(isReal(column) ? parseReal(t, c.real) : parseInt32(t, c.integer))) fail(c, t);
}

void RowBuilder::integer(int column, long long v) {
    Cell &c = cells_[column];
    c = Cell{};
    if (isReal(column)) {
        c.real = static_cast<double>(v);
    } else if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        // Checked while still 64 bits wide: 2147483648 is refused and quoted in full instead of
        // being narrowed to another number.
        fail(c, std::to_string(v));
    } else {
        c.integer = static_cast<int32_t>(v);
    }
}

void RowBuilder::real(int column, double v) {
    Cell &c = cells_[column];
    c = Cell{};
    if (!std::isfinite(v)) {
        // A NaN has no value worth quoting, so its message carries an empty text.
        fail(c, std::isnan(v) ? std::string() : shown(v));
    } else if (isReal(column)) {
        c.real = v;
    } else if (v == std::trunc(v) && v >= -2147483648.0 && v <= 2147483647.0) {
        // Whole values are accepted whatever their type, so 3.0 becomes 3 while 3.5 fails. Both
        // bounds are exact in a double, so the cast cannot overflow.
        c.integer = static_cast<int32_t>(v);
    } else {
        fail(c, shown(v));
    }
}

void RowBuilder::referenceText(const std::string &t) {
    hasReference_ = referenceBad_ = false;
    if (blank(t)) return;
    double v = 0.0;
    if (parseReal(t, v)) {
        // Shares the range check with numeric cells; it also resets both flags, so referenceBad_
        // is read only after it.
        referenceReal(v);
        if (referenceBad_) referenceBadText_ = t;  // quoted as it was written
    } else {
        referenceBad_ = true;
        referenceBadText_ = t;
    }
}

void RowBuilder::referenceReal(double v) {
    hasReference_ = referenceBad_ = false;
    if (std::isnan(v)) return;  // a missing value
    // Both limits are accepted: 40.0 is kept, 40.1 is bad. An infinity fails here too.
    if (!(v >= kReferenceMin && v <= kReferenceMax)) {
        referenceBad_ = true;
        referenceBadText_ = shown(v);
        return;
    }
    hasReference_ = true;
    reference_ = v;
}

// Only the first bad cell in column order is reported, and the return then skips the reference and
// the measurement fields, which keep their earlier contents. The latitude and Sun checks come
// last, so a row they reject has its fields filled. Callers therefore go by Row::error, not by the
// fields.
void RowBuilder::finish(Row &row) const {
    row.error.clear();
    row.referenceError.clear();
    row.hasReference = false;
    row.reference = 0.0;
    for (int c = 0; c < kInputColumns; ++c) {
        if (cells_[c].bad) {
            row.error = std::string("column ") + kInputColumnNames[c] + ": " + echo(cells_[c].badText) +
                        " is not " + (isReal(c) ? "a finite number" : "a 32-bit integer");
            return;
        }
    }
    // Without a reference name, whatever was set as the reference is dropped, errors included.
    if (!referenceName_.empty()) {
        if (referenceBad_) {
            double v = 0.0;
            // Parsing the quoted text again tells the two failures apart: "55" reads as a number,
            // so it was out of range, while "abc" was never a number.
            row.referenceError = "column " + echo(referenceName_) + ": " + echo(referenceBadText_) +
                                 (parseReal(referenceBadText_, v)
                                      ? " is outside the UV indices a radiometer reports (" +
                                            shown(kReferenceMin) + " to " + shown(kReferenceMax) + ")"
                                      : std::string(" is not a finite number"));
        } else if (hasReference_) {
            row.hasReference = true;
            row.reference = reference_;
        }
    }
    const auto I = [&](int c) { return cells_[c].integer; };
    const auto R = [&](int c) { return cells_[c].real; };
    row.uvCount = I(kUv);
    row.hrCount = I(kHr);
    row.gestureCount = I(kGesture);
    row.year = I(kYear);
    row.month = I(kMonth);
    row.day = I(kDay);
    row.hour = I(kHour);
    row.minute = I(kMinute);
    row.second = I(kSecond);
    row.temperature = R(kTemperature);
    row.latitude = R(kLatitude);
    row.longitude = R(kLongitude);
    row.zoneOffset = R(kZoneOffset);
    row.zoneAdjust = I(kZoneAdjust);
    row.normalizeIndex = I(kNormalize);
    // Computed from the row itself, so it has to follow the assignments above.
    row.utSeconds = utSecondsOf(row);
    // A place or an instant where the Sun cannot be placed: the engine would
    // answer with the zeros of a Sun below the horizon, which a replay must
    // not score as a measurement of no UV.
    if (!(row.latitude >= kLatitudeMin && row.latitude <= kLatitudeMax)) {
        row.error = "column latitude: " + shown(row.latitude) + " is outside " + shown(kLatitudeMin) +
                    " to " + shown(kLatitudeMax);
        return;
    }
    std::string why;
    // Seconds become days counted from the epoch's Julian date: 43200 s adds 0.5. On failure
    // covered supplies the reason in why.
    if (!covered(row.utSeconds / 86400.0 + kUnixEpochJD, why)) {
        row.error = "the Sun cannot be placed: " + why;
    }
}

}  // namespace zenqauv::analysis
