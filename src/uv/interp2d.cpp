// interp2d.cpp - bilinear lookup in a row-major table of 32-bit floats.
//
// Given: two strictly ascending axes, the table (rowCount x colCount values,
// element i * colCount + j for row i and column j) and a point.
// Returned: the value at the point, interpolated along the columns first and
// then along the rows, all in 32-bit arithmetic. Outside the axes the first or
// last cell is extended linearly. A point on an inner axis value belongs to the
// cell above it; one on the last axis value to the last cell.
//
// A null pointer or a count below 2 gives NaN without reading anything.
#include <cstddef>
#include <limits>

#include "common/call_lock.h"
#include "uv/tables.h"
#include "zenqauv/zenqauv.h"

namespace {

// Upper index of the cell holding v on an ascending axis of n >= 2 values.
int32_t upperIndex(const float *axis, int32_t n, float v) {
    if (v < axis[0]) return 1;
    for (int32_t k = 1; k < n; ++k) {
        if (v < axis[k]) return k;
    }
    return n - 1;
}

}  // namespace

namespace zenqauv {

float interpolate2d(const float *rowAxis, const float *colAxis, const float *table,
                    int32_t rowCount, int32_t colCount, float rowValue, float colValue) {
    if (rowAxis == nullptr || colAxis == nullptr || table == nullptr || rowCount < 2 ||
        colCount < 2) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    const int32_t i1 = upperIndex(rowAxis, rowCount, rowValue);
    const int32_t i0 = i1 - 1;
    const int32_t j1 = upperIndex(colAxis, colCount, colValue);
    const int32_t j0 = j1 - 1;

    const float tc = (colValue - colAxis[j0]) / (colAxis[j1] - colAxis[j0]);
    const float tr = (rowValue - rowAxis[i0]) / (rowAxis[i1] - rowAxis[i0]);

    // Row offsets in the table's own index type: i * colCount stays below
    // rowCount * colCount, which the caller's table holds.
    const std::ptrdiff_t r0 = static_cast<std::ptrdiff_t>(i0) * colCount;
    const std::ptrdiff_t r1 = static_cast<std::ptrdiff_t>(i1) * colCount;
    const float a = table[r0 + j0] + tc * (table[r0 + j1] - table[r0 + j0]);
    const float b = table[r1 + j0] + tc * (table[r1 + j1] - table[r1 + j0]);
    return a + tr * (b - a);
}

}  // namespace zenqauv

extern "C" ZENQAUV_API float interp2d(const float *rowAxis, const float *colAxis,
                                      const float *table, int32_t rowCount, int32_t colCount,
                                      float rowValue, float colValue) {
    const zenqauv::CallLock lock;
    return zenqauv::interpolate2d(rowAxis, colAxis, table, rowCount, colCount, rowValue, colValue);
}
