// compute_uv_index.cpp - the UV index of one measurement from the sensor's
// three channel counts, its temperature and the Sun's elevation.
//
// Given: the UV, HR and gesture counts (raw), the sensor temperature (deg C),
// the latitude (deg), month and day (for the ozone climatology), the output
// scale flag, and the result record with the Sun's elevation in field 8.
// Returned: fields 1 to 6 of the record (1 to 5 with the Sun below the
// horizon); the caller's run state moves on by one computed measurement.
//
// Numerics: the sensor calibration was made with a mix of 32-bit and 64-bit
// arithmetic and the rounding to 32 bits is part of the result. Every
// rounding to float is written as toFloat() at the step where it happens;
// everything else is double.
//
// Out-of-range input: a dark-corrected count beyond the 32-bit range (from
// absurd exponent tunings, say) saturates at INT32_MIN / INT32_MAX before it
// is used as a count; a NaN one counts as 0. A NaN latitude or elevation
// gives a NaN index (no table row is chosen from a NaN ozone value: classes
// 0 and 0 are used and the blend is NaN); the entry points never pass one
// (a Sun place that is not finite is a failed place). For finite inputs,
// whatever the finite tunings, the factor stays finite and at least 1, the
// index written is finite and not negative, and the run state keeps a finite
// factor of at least 1.
#include <cmath>
#include <limits>

#include "common/fp.h"
#include "common/libm.h"
#include "uv/tables.h"
#include "uv/uv_internal.h"

namespace zenqauv {

double correctedLevel(int32_t uvCount, double temperature, double *darkSignal) {
    const double dark = 0.5 * zenqauv::exp(0.0665 * (temperature - 22.5));
    if (darkSignal != nullptr) *darkSignal = dark;
    return (static_cast<double>(uvCount) - dark) * (1.0 + 0.0017 * temperature) * 1.1;
}

double zenithAngle(double elevation) {
    // At or above the zenith the elevation counts as 89.9; the last table
    // column is 80, so the zenith angle is held at 79.9.
    double zenith = elevation >= 90.0 ? 90.0 - 89.9 : 90.0 - elevation;
    if (zenith > 79.9) zenith = 79.9;
    return zenith;
}

float climatologyOzone(double latitude, int32_t month, int32_t day, float *latitudeUsed,
                       float *timeOfYear) {
    // The latitude is held inside the rows (85 N, 84.9 S).
    float lat = toFloat(latitude);
    if (lat > 85.0f) {
        lat = 85.0f;
    } else if (lat < -85.0f) {
        lat = -84.9f;
    }
    // (month - 1) + day / 30.4, carried in double so no month can overflow.
    const float t = toFloat((static_cast<double>(month) - 1.0) + static_cast<double>(day) / 30.4);
    if (latitudeUsed != nullptr) *latitudeUsed = lat;
    if (timeOfYear != nullptr) *timeOfYear = t;
    return interpolate2d(gLatitudes, gDateIndexes, gOzoneTable, kOzoneRows, kOzoneCols, lat, t);
}

float conversionCoefficient(float ozone, double zenith, UVTrace *trace) {
    // Ozone class: tables stand for 100 + 25 k DU, k = 0..14.
    int lower = 0;
    int upper = 0;
    double ozoneClass;
    if (ozone > 450.0f) {
        lower = upper = kOzoneClasses - 1;
        ozoneClass = 14.0;
    } else if (ozone < 100.0f) {
        // Below the tables: counts as 101 DU.
        lower = 0;
        upper = 1;
        ozoneClass = static_cast<double>((101.0f - 100.0f) / 25.0f);
    } else if (std::isnan(ozone)) {
        ozoneClass = std::numeric_limits<double>::quiet_NaN();
    } else {
        ozoneClass = static_cast<double>((ozone - 100.0f) / 25.0f);
        lower = static_cast<int>(std::floor(ozoneClass));
        upper = static_cast<int>(std::ceil(ozoneClass));
    }

    // Coefficients at sea level for the two classes, blended.
    const float z = toFloat(zenith);
    const float low = interpolate2d(gAltitudes, gSolarAngles, gOzoneCorrectionTables[lower],
                                    kCfRows, kCfCols, 0.0f, z);
    const float high = interpolate2d(gAltitudes, gSolarAngles, gOzoneCorrectionTables[upper],
                                     kCfRows, kCfCols, 0.0f, z);
    const double frac = std::fmod(ozoneClass, 1.0);
    const float coefficient =
        toFloat(static_cast<double>(low) + frac * static_cast<double>(high - low));
    if (trace != nullptr) {
        trace->lowerClass = lower;
        trace->upperClass = upper;
        trace->ozoneClass = ozoneClass;
        trace->coefficientLow = low;
        trace->coefficientHigh = high;
        trace->coefficient = coefficient;
    }
    return coefficient;
}

namespace {

// Zero levels and index: the Sun below the horizon, or no Sun at all.
void writeNoLight(UVAlgResult *result) {
    result->uvLevelWeighted = 0.0;
    result->reserved = 0.0;
    result->uvIndex = 0.0;
    result->uvLevel = 0.0;
    result->uvLevelWeightedCopy = 0.0;
}

// Companion-channel factor from the ratio of the net gesture and HR signals,
// after their dark signals (which grow with temperature) are taken off.
float companionFactor(int32_t hrCount, int32_t gestureCount, double temperature,
                      const EngineTuning &tuning, UVTrace &tr) {
    const double darkHR = zenqauv::exp((temperature + tuning.expHR) * tuning.expFactor);
    const double darkGesture = zenqauv::exp(tuning.expFactor * (temperature + tuning.expGesture));
    tr.darkHR = darkHR;
    tr.darkGesture = darkGesture;

    float factor = 1.0f;
    const float hrNet =
        static_cast<float>(truncToInt32(static_cast<double>(hrCount) - darkHR)) - 189.0f;
    tr.hrNet = hrNet;
    if (hrNet == 0.0f) {
        tr.ratioSkipped = true;
    } else {
        const float gestureNet =
            static_cast<float>(truncToInt32(static_cast<double>(gestureCount) - darkGesture));
        const double ratio = static_cast<double>(((gestureNet - 126.0f) * 200.0f) / hrNet);
        const double capped = ratio > tuning.max ? tuning.max : ratio;
        if (tuning.threshold < capped) {
            factor = toFloat(1.0 + tuning.slope * (capped - tuning.threshold));
        }
        tr.gestureNet = gestureNet;
        tr.ratio = ratio;
        tr.cappedRatio = capped;
    }
    tr.companionFactor = factor;
    return factor;
}

// Hot sensor: the factor fades linearly to 1 between 60 and 75 deg C.
float fadedFactor(float factor, double temperature) {
    if (temperature > 75.0) return 1.0f;
    if (temperature > 60.0) {
        const float w = toFloat((temperature - 60.0) / 15.0);
        return factor - w * (factor - 1.0f);
    }
    return factor;
}

// Floor from the raw HR count (2.0 at no light, 1.0 at 666,666 counts); the
// factor never goes below 1. The comparisons are written so that a NaN
// factor (an infinite one from absurd tunings, faded) takes the floor.
float flooredFactor(float factor, int32_t hrCount, UVTrace &tr) {
    const float hrFloor = toFloat(1.0 / (static_cast<double>(hrCount) * 7.5e-7 + 0.5));
    if (hrFloor < 1.0f) {
        if (!(factor >= 1.0f)) factor = 1.0f;
    } else if (!(factor >= hrFloor)) {
        factor = hrFloor;
    }
    tr.hrFloor = hrFloor;
    return factor;
}

// The index before the factor. A negative index scale (a tuning, never the
// default) would give a negative index and, through the ceiling, an
// unbounded factor: no index is below 0. With finite inputs a NaN can only
// come from a zero scale or coefficient times an infinite level (a count
// and a temperature far outside the sensor's range): no light is measured
// then, and the index is 0. Only a NaN coefficient (a NaN latitude or
// elevation) gives a NaN index.
double rawIndex(float uvindex, float coefficient, double level) {
    double index = static_cast<double>(uvindex * coefficient) * level;
    if (index <= 0.0 || (std::isnan(index) && !std::isnan(coefficient))) index = 0.0;
    return index;
}

// Ceiling on the factor, falling from 2.8 at index 0 to 1.0 at index 9.
float ceiledFactor(float factor, double index, UVTrace &tr) {
    if (factor > 1.0f) {
        const double ceiling = index > 9.0 ? 1.0 : (1.8 - 0.1976 * index) * (9.0 - index) / 9.0 + 1.0;
        tr.ceiling = ceiling;
        if (static_cast<double>(factor) > ceiling) {
            factor = toFloat(ceiling);
            tr.ceilingApplied = true;
        }
    }
    return factor;
}

// At most 20 per cent change from the previous computed measurement of the
// run.
float limitedFactor(float factor, const RunState &run, UVTrace &tr) {
    if (run.measurementCount != 0 && run.previousFactor != 0.0) {
        double r = static_cast<double>(factor) / run.previousFactor;
        if (r > 1.2) {
            factor = toFloat(run.previousFactor * 1.2);
            r = static_cast<double>(factor) / run.previousFactor;
            tr.limited = true;
        }
        if (r < 0.8) {
            factor = toFloat(run.previousFactor * 0.8);
            tr.limited = true;
        }
    }
    // Never taken with finite inputs (the floor and the ceiling keep the
    // factor within 1..2.8, the limiter within 0.8..1.2 of a previous one of
    // at least 1): nothing that is not finite may enter the run state.
    if (!std::isfinite(factor)) factor = 1.0f;
    return factor;
}

// The index, the two levels and the factor into the record, on the scale
// asked for.
void writeIndex(double index, float factor, double levelA, double levelB, int32_t normalizeIndex,
                UVAlgResult *result, UVTrace &tr) {
    result->correctionFactor = static_cast<double>(factor);

    const double uv = index * static_cast<double>(factor);
    tr.uvIndexUnscaled = uv;
    result->uvIndex = uv;

    const double weight = static_cast<double>(factor - 1.0f) * 0.5 + 1.0;
    result->uvLevelWeighted = weight * levelA;
    result->uvLevelWeightedCopy = result->uvLevelWeighted;
    result->uvLevel = levelB;
    result->reserved = 0.0;

    if (normalizeIndex != 0) {
        const double scaled = uv / 5.0;
        result->uvIndex = scaled > 1.0 ? 1.0 : scaled;
    } else {
        result->uvIndex = uv > 12.0 ? 12.0 : uv;
    }
}

}  // namespace

void computeUVIndexWith(int32_t uvCount, int32_t hrCount, int32_t gestureCount, double temperature,
                        double latitude, int32_t month, int32_t day, int32_t normalizeIndex,
                        const EngineTuning *given, RunState &run, UVAlgResult *result, UVTrace *trace) {
    UVTrace local{};
    UVTrace &tr = trace != nullptr ? *trace : local;
    tr = UVTrace{};

    double level = correctedLevel(uvCount, temperature, &tr.darkSignal);
    tr.level = level;

    // The Sun below the horizon: no UV, and the run state does not move.
    const double elevation = result->sunElevation;
    if (elevation < 0.0) {
        tr.belowHorizon = true;
        writeNoLight(result);
        return;
    }

    const double zenith = zenithAngle(elevation);
    tr.zenith = zenith;
    const float ozone = climatologyOzone(latitude, month, day, &tr.latitude, &tr.timeOfYear);
    tr.ozone = ozone;
    const float coefficient = conversionCoefficient(ozone, zenith, &tr);

    // The tunings are read only for a Sun above the horizon: a night reading
    // needs none.
    const EngineTuning tuning = given != nullptr ? *given : readTuning();
    tr.tuning = tuning;

    float factor = companionFactor(hrCount, gestureCount, temperature, tuning, tr);
    factor = fadedFactor(factor, temperature);
    tr.fadedFactor = factor;

    // The two derived levels.
    double levelA = 0.0;
    double levelB = 0.0;
    if (level < 0.0) {
        level = 0.0;
    } else {
        levelA = level * 0.000905;
        levelB = level * 0.0028;
    }
    tr.levelA = levelA;
    tr.levelB = levelB;

    factor = flooredFactor(factor, hrCount, tr);
    tr.flooredFactor = factor;

    const double index = rawIndex(tuning.uvindex, coefficient, level);
    tr.rawIndex = index;

    factor = ceiledFactor(factor, index, tr);
    tr.ceiledFactor = factor;

    factor = limitedFactor(factor, run, tr);
    tr.finalFactor = factor;
    run.previousFactor = static_cast<double>(factor);

    writeIndex(index, factor, levelA, levelB, normalizeIndex, result, tr);

    if (run.measurementCount < std::numeric_limits<int32_t>::max()) ++run.measurementCount;
}

void computeUVIndex(int32_t uvCount, int32_t hrCount, int32_t gestureCount, double temperature,
                    double latitude, int32_t month, int32_t day, int32_t normalizeIndex,
                    const EngineTuning &tuning, RunState &run, UVAlgResult *result, UVTrace *trace) {
    computeUVIndexWith(uvCount, hrCount, gestureCount, temperature, latitude, month, day,
                       normalizeIndex, &tuning, run, result, trace);
}

}  // namespace zenqauv
