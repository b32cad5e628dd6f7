// tables.h - sizes of the built-in UV tables (definitions in tables.cpp and
// cftables.cpp; declarations of the exported names in the public header).
#ifndef ZENQAUV_UV_TABLES_H
#define ZENQAUV_UV_TABLES_H

#include "zenqauv/zenqauv.h"

namespace zenqauv {
constexpr int kOzoneRows = 18;     // latitudes
constexpr int kOzoneCols = 14;     // time-of-year points
constexpr int kCfRows = 12;        // altitudes
constexpr int kCfCols = 24;        // zenith angles
constexpr int kOzoneClasses = 15;  // ozone 100, 125, ..., 450 DU

// interp2d without the call lock, for the engine's own lookups.
float interpolate2d(const float *rowAxis, const float *colAxis, const float *table,
                    int32_t rowCount, int32_t colCount, float rowValue, float colValue);
}  // namespace zenqauv

using zenqauv::kCfCols;
using zenqauv::kCfRows;
using zenqauv::kOzoneClasses;
using zenqauv::kOzoneCols;
using zenqauv::kOzoneRows;

static_assert(sizeof(gOzoneTable) / sizeof(gOzoneTable[0]) == kOzoneRows * kOzoneCols,
              "ozone climatology is 18 x 14");
static_assert(sizeof(gSolarAngles) / sizeof(gSolarAngles[0]) == kCfCols, "24 zenith angles");

#endif
