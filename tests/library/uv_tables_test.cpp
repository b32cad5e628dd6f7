// The built-in tables and the bilinear lookup.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "support.h"
#include "zenqauv/zenqauv.h"

namespace {

// The table is row-major, 18 latitudes by 14 dates, so the cell at row r and column c is
// gOzoneTable[r * 14 + c].
float ozoneAt(float latitude, float timeOfYear) {
    return interp2d(gLatitudes, gDateIndexes, gOzoneTable, 18, 14, latitude, timeOfYear);
}

// Tables are numbered from 1 here but stored from 0. Each holds 12 altitude rows of 24 zenith
// columns.
float coefficient(int table, float altitude, float zenith) {
    return interp2d(gAltitudes, gSolarAngles, gOzoneCorrectionTables[table - 1], 12, 24, altitude,
                    zenith);
}

TEST(Interp2d, OzoneLookups) {
    EXPECT_EQ(356.02f, ozoneAt(45.0f, 0.5f));                  // on a grid point
    // Time 0 lies halfway between columns 0 (-0.5) and 1 (0.5), so the result is the mean of the
    // December copy and January.
    EXPECT_DIGITS("345.085", ozoneAt(45.0f, 0.0f));            // across the turn of the year
    // Rows are 10 degrees apart, so -84.9 is 0.1 / 10 = 0.01 of the way from row 0 to row 1. Time
    // 8.5 falls exactly on column 9.
    EXPECT_DIGITS("145.414", ozoneAt(-84.9f, 8.5f));           // a hundredth into the cell
    // The upper ends of both axes belong to the last cell and must return the corner value
    // exactly, with no read past the table.
    EXPECT_EQ(gOzoneTable[17 * 14 + 13], ozoneAt(85.0f, 12.5f));  // last row and column
}

TEST(Interp2d, CorrectionTableLookups) {
    // Zenith 62 is midway between the 60 and 64 degree columns, and altitude 0 is exactly row 1.
    EXPECT_DIGITS("0.002475", coefficient(1, 0.0f, 62.0f));
    EXPECT_EQ(0.000331f, coefficient(1, 0.0f, 80.0f));
    // Altitude 0 lies on an inner axis point: the cell above it, at its lower edge.
    for (int j = 0; j < 24; ++j) {
        // Altitude 0 is row 1 of the axis, hence the offset of 24.
        EXPECT_EQ(g_ozone_cftable_8[24 + j], coefficient(8, 0.0f, gSolarAngles[j])) << j;
    }
    EXPECT_EQ(g_ozone_cftable_15[11 * 24 + 3], coefficient(15, 5.0f, 15.0f));  // last row
    // Extrapolation below the first zenith angle.
    EXPECT_NEAR(0.00921, coefficient(1, 0.0f, -5.0f), 1e-9);
}

// Each call spoils one argument: a null pointer, a size below the two points a cell needs, or a
// NaN coordinate.
TEST(Interp2d, BadArgumentsGiveNaNWithoutReading) {
    const float axis[2] = {0.0f, 1.0f};
    const float table[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    EXPECT_TRUE(std::isnan(interp2d(nullptr, axis, table, 2, 2, 0.5f, 0.5f)));
    EXPECT_TRUE(std::isnan(interp2d(axis, nullptr, table, 2, 2, 0.5f, 0.5f)));
    EXPECT_TRUE(std::isnan(interp2d(axis, axis, nullptr, 2, 2, 0.5f, 0.5f)));
    EXPECT_TRUE(std::isnan(interp2d(axis, axis, table, 1, 2, 0.5f, 0.5f)));
    EXPECT_TRUE(std::isnan(interp2d(axis, axis, table, 2, 0, 0.5f, 0.5f)));
    EXPECT_TRUE(std::isnan(interp2d(axis, axis, table, INT32_MIN, 2, 0.5f, 0.5f)));
    EXPECT_TRUE(std::isnan(interp2d(axis, axis, table, 2, 2, std::nanf(""), 0.5f)));
    // The same arguments with nothing spoiled give the centre of the cell, (1 + 2 + 3 + 4) / 4 =
    // 2.5.
    EXPECT_EQ(2.5f, interp2d(axis, axis, table, 2, 2, 0.5f, 0.5f));
}

TEST(Tables, AxesAndPointers) {
    const float latitudes[18] = {-85, -75, -65, -55, -45, -35, -25, -15, -5,
                                 5,   15,  25,  35,  45,  55,  65,  75,  85};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(latitudes[i], gLatitudes[i]) << i;
    // The first and last points lie outside the year 0 to 12, so times near its ends still have a
    // neighbour on both sides.
    const float dates[14] = {-0.5f, 0.5f, 1.5f, 2.5f, 3.5f,  4.5f,  5.5f,
                             6.5f,  7.5f, 8.5f, 9.5f, 10.5f, 11.5f, 12.5f};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(dates[i], gDateIndexes[i]) << i;
    const float altitudes[12] = {-0.5f, 0.0f, 0.5f, 1.0f, 1.5f, 2.0f,
                                 2.5f,  3.0f, 3.5f, 4.0f, 4.5f, 5.0f};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(altitudes[i], gAltitudes[i]) << i;
    // The spacing shrinks from 5 degrees to 1 towards 80, so a column cannot be computed from a
    // fixed step.
    const float angles[24] = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55,
                              60, 64, 67, 70, 72, 74, 75, 76, 77, 78, 79, 80};
    for (int i = 0; i < 24; ++i) EXPECT_EQ(angles[i], gSolarAngles[i]);
    const float *tables[15] = {g_ozone_cftable_1,  g_ozone_cftable_2,  g_ozone_cftable_3,
                               g_ozone_cftable_4,  g_ozone_cftable_5,  g_ozone_cftable_6,
                               g_ozone_cftable_7,  g_ozone_cftable_8,  g_ozone_cftable_9,
                               g_ozone_cftable_10, g_ozone_cftable_11, g_ozone_cftable_12,
                               g_ozone_cftable_13, g_ozone_cftable_14, g_ozone_cftable_15};
    // Addresses are compared, not contents: entry k must be the very array numbered k + 1.
    for (int k = 0; k < 15; ++k) EXPECT_EQ(tables[k], gOzoneCorrectionTables[k]) << k;
}

TEST(Tables, OzoneClimatologyWrapsTheYear) {
    for (int row = 0; row < 18; ++row) {
        EXPECT_EQ(gOzoneTable[row * 14 + 12], gOzoneTable[row * 14 + 0]) << row;  // December
        EXPECT_EQ(gOzoneTable[row * 14 + 1], gOzoneTable[row * 14 + 13]) << row;  // January
    }
    // Spot values: the southern spring minimum, the northern spring maximum.
    EXPECT_EQ(145.1f, gOzoneTable[0 * 14 + 9]);
    EXPECT_EQ(426.71f, gOzoneTable[17 * 14 + 4 - 1]);
    EXPECT_EQ(309.98f, gOzoneTable[12 * 14 + 1]);
}

TEST(Tables, CorrectionTablesAreMonotoneThreeDigitAndInRange) {
    // Measured values at sea level and at the ends of the altitude axis.
    struct Cell {
        // The table number counts from 1, row and column from 0; row 1 is sea level.
        int table, row, column;
        float value;
    } cells[] = {
        {1, 1, 0, 0.00916f},   {15, 1, 23, 0.000249f}, {10, 1, 12, 0.000913f},
        {4, 1, 13, 0.00128f},  {12, 1, 19, 0.000338f}, {1, 0, 0, 0.00886f},
        {1, 11, 0, 0.0114f},   {8, 0, 23, 0.000249f},  {8, 11, 13, 0.00121f},
        {15, 0, 23, 0.000238f}, {15, 11, 23, 0.00034f},
    };
    for (const Cell &c : cells) {
        EXPECT_EQ(c.value, gOzoneCorrectionTables[c.table - 1][c.row * 24 + c.column])
            << "table " << c.table << " row " << c.row << " column " << c.column;
    }
    for (int k = 0; k < 15; ++k) {
        const float *t = gOzoneCorrectionTables[k];
        for (int i = 0; i < 12; ++i) {
            for (int j = 0; j < 24; ++j) {
                const float v = t[i * 24 + j];
                // These bounds are the two extreme corners listed above: table 15, lowest
                // altitude, zenith 80, and table 1, highest altitude, zenith 0.
                EXPECT_GE(v, 0.000238f);
                EXPECT_LE(v, 0.0114f);
                char text[32];
                std::snprintf(text, sizeof text, "%.3g", static_cast<double>(v));
                // A value with more than three significant digits would not survive the round
                // trip: 0.0012345 would print as 0.00123.
                EXPECT_EQ(v, std::strtof(text, nullptr)) << "three digits: " << v;
                // Equal neighbours are allowed in all three directions, and the index checks skip
                // the first row, column and table, which have no predecessor.
                if (i > 0) EXPECT_GE(v, t[(i - 1) * 24 + j]) << "altitude, table " << k + 1;
                if (j > 0) EXPECT_LE(v, t[i * 24 + j - 1]) << "zenith, table " << k + 1;
                if (k > 0) EXPECT_LE(v, gOzoneCorrectionTables[k - 1][i * 24 + j]) << "ozone";
            }
        }
    }
}

}  // namespace
