// row_builder.h - one measurement of a field log built from its cells,
// whatever holds them: the text of a CSV record, or the numbers and texts of
// a pandas frame. One set of rules and one set of messages for both.
//
// A cell of a count, date, time, zone-adjust or scale-flag column holds a
// 32-bit integer; a cell of the temperature, latitude, longitude or
// zone-offset column a finite number, as number.h reads them. A row with a
// cell that breaks the rules is not measured: Row::error says which cell.
//
// The reference cell is apart: blank (or NaN) means no reference; a value
// that is not a number, or outside kReferenceMin to kReferenceMax, leaves
// the row measured but unscored, with the reason in Row::referenceError.
#ifndef ZENQAUV_ANALYSIS_ROW_BUILDER_H
#define ZENQAUV_ANALYSIS_ROW_BUILDER_H

#include <cstdint>
#include <string>

#include "analysis/field_log.h"

namespace zenqauv::analysis {

// The UV indices a reference radiometer can report: a slightly negative
// reading of a dark sky is kept, anything outside this span is a fault.
constexpr double kReferenceMin = -1.0, kReferenceMax = 40.0;

class RowBuilder {
public:
    // `referenceName` names the reference column in messages ("" for none).
    explicit RowBuilder(std::string referenceName = "");

    // Starts a new row: every cell empty.
    void clear();
    // Cell `column` (0 to kInputColumns - 1, in kInputColumnNames' order)
    // as text, as a whole number or as a floating-point number.
    void text(int column, const std::string &t);
    void integer(int column, long long v);
    void real(int column, double v);
    // The reference cell (ignored unless the builder names a reference).
    void referenceText(const std::string &t);
    void referenceReal(double v);
    // Fills the row's measurement fields, reference and instant, or its
    // error; the row's run and line are left as they are.
    void finish(Row &row) const;

private:
    struct Cell {
        bool bad = false;
        std::string badText;
        int32_t integer = 0;
        double real = 0.0;
    };
    void fail(Cell &c, std::string t) const;
    Cell cells_[kInputColumns];
    std::string referenceName_;
    bool hasReference_ = false;
    bool referenceBad_ = false;
    std::string referenceBadText_;
    double reference_ = 0.0;
};

}  // namespace zenqauv::analysis

#endif
