// entry.cpp - the measurement entry points of the sensor service.
//
// Given: the three channel counts, the local civil date and time, the sensor
// temperature, the observer's place, the two addends of the offset of local
// time from UT, the output-scale flag and the caller's result record.
// Returned: the record filled (fields 7 to 13 always), and 1.
//
// The Sun's elevation changes by up to a quarter of a degree per minute, so
// an offset from UT that is not a whole number of tenths of an hour (a
// fractional zone, or a clock skew folded into the offset) is bracketed by
// the half-hour offsets on either side and the two elevations are averaged.
// Only the elevation is averaged: the azimuth, right ascension, declination
// and distance written then are those of the upper offset's Sun alone.
#include <cmath>

#include "common/call_lock.h"
#include "sunpos/sunpos_internal.h"
#include "uv/uv_internal.h"

namespace {

using SunPlace = zenqauv::SunPosition;

// A place that can be measured under: every figure finite, and a distance
// other than the exact 0 of the place routines' failure.
bool usable(const SunPlace &p) {
    return p.distance != 0.0 && std::isfinite(p.elevation) && std::isfinite(p.azimuth) &&
           std::isfinite(p.distance) && std::isfinite(p.rightAscension) &&
           std::isfinite(p.declination);
}

SunPlace sunAt(double latitude, double longitude, int32_t year, int32_t month, int32_t day,
               double hours, double zone) {
    const int32_t refracted = 1;
    return zenqauv::sunPosition(latitude, longitude, year, month, day, hours, zone, refracted);
}

}  // namespace

namespace zenqauv {

bool placeSunForMeasurement(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                            double latitude, double longitude, double zoneOffset, int32_t second,
                            int32_t zoneAdjust, UVAlgResult *result, SunTrace *sunTrace) {
    // Local time of day, hours, and the offset of local time from UT.
    const double hours = static_cast<double>(hour) +
                         (static_cast<double>(minute) + static_cast<double>(second) / 60.0) / 60.0;
    const double zone = static_cast<double>(zoneAdjust) + zoneOffset;

    SunTrace st{false, hours, zone, zone, zone, 0.0, 0.0, false};
    SunPlace sun;
    bool placeFailed;
    const double tenths = zone * 10.0;
    if (tenths == std::floor(tenths)) {
        sun = sunAt(latitude, longitude, year, month, day, hours, zone);
        placeFailed = !usable(sun);
        st.elevationLow = st.elevationHigh = sun.elevation;
    } else {
        st.zoneSplit = true;
        st.zoneLow = std::floor(2.0 * zone) / 2.0;
        st.zoneHigh = std::ceil(2.0 * zone) / 2.0;
        const SunPlace first = sunAt(latitude, longitude, year, month, day, hours, st.zoneLow);
        sun = sunAt(latitude, longitude, year, month, day, hours, st.zoneHigh);
        placeFailed = !usable(first) || !usable(sun);
        st.elevationLow = first.elevation;
        st.elevationHigh = sun.elevation;
        // The rest of the Sun's figures stay those of the upper offset.
        sun.elevation = (first.elevation + sun.elevation) * 0.5;
    }
    // Outside the Sun series' range the place routines fail with distance
    // exactly 0, which a real Sun never has (at either half hour of a split
    // offset); a place with a figure that is not finite (a NaN or infinite
    // latitude, longitude or offset, or NaN pole offsets set with celpol_)
    // is no place either. There is then no Sun: its place is recorded as all
    // zeros and the measurement gives the zero levels and index of a Sun
    // below the horizon, leaving field 6 and the run state as they were.
    if (placeFailed) sun = SunPlace{};
    st.placeFailed = placeFailed;
    if (sunTrace != nullptr) *sunTrace = st;

    result->zoneTotal = zone;
    result->sunElevation = sun.elevation;
    result->sunAzimuth = sun.azimuth;
    result->sunDistance = sun.distance;
    result->sunRightAscension = sun.rightAscension;
    result->sunDeclination = sun.declination;
    result->zoneAdjustEcho = static_cast<double>(zoneAdjust);
    return placeFailed;
}

void finishMeasurement(bool placeFailed, int32_t uvCount, int32_t hrCount, int32_t gestureCount,
                       double temperature, double latitude, int32_t month, int32_t day,
                       int32_t normalizeIndex, const EngineTuning *given, RunState &run,
                       UVAlgResult *result, UVTrace *uvTrace) {
    if (!placeFailed) {
        computeUVIndexWith(uvCount, hrCount, gestureCount, temperature, latitude, month, day,
                           normalizeIndex, given, run, result, uvTrace);
        return;
    }
    result->uvLevelWeighted = 0.0;
    result->reserved = 0.0;
    result->uvIndex = 0.0;
    result->uvLevel = 0.0;
    result->uvLevelWeightedCopy = 0.0;
    if (uvTrace != nullptr) {
        *uvTrace = UVTrace{};
        uvTrace->level = correctedLevel(uvCount, temperature, &uvTrace->darkSignal);
        uvTrace->belowHorizon = true;
    }
}

int32_t runUVAlgorithmTraced(int32_t uvCount, int32_t hrCount, int32_t gestureCount, int32_t year,
                             int32_t month, int32_t day, int32_t hour, int32_t minute,
                             double temperature, double latitude, double longitude,
                             double zoneOffset, int32_t second, int32_t zoneAdjust,
                             int32_t normalizeIndex, const EngineTuning &tuning, RunState &run,
                             UVAlgResult *result, SunTrace *sunTrace, UVTrace *uvTrace) {
    if (result == nullptr) return 1;
    bool placeFailed;
    {
        // The Sun's place reads and fills the library's caches; the UV part
        // after it touches only the caller's values.
        const CallLock lock;
        placeFailed = placeSunForMeasurement(year, month, day, hour, minute, latitude, longitude,
                                             zoneOffset, second, zoneAdjust, result, sunTrace);
    }
    finishMeasurement(placeFailed, uvCount, hrCount, gestureCount, temperature, latitude, month,
                      day, normalizeIndex, &tuning, run, result, uvTrace);
    return 1;
}

// The exported entry points' measurement, under the call lock the caller
// holds: tunings from the environment, the library's own run state.
static int32_t measureLocked(int32_t uvCount, int32_t hrCount, int32_t gestureCount, int32_t year,
                      int32_t month, int32_t day, int32_t hour, int32_t minute, double temperature,
                      double latitude, double longitude, double zoneOffset, int32_t second,
                      int32_t zoneAdjust, int32_t normalizeIndex, UVAlgResult *result) {
    if (result == nullptr) return 1;
    const bool placeFailed = placeSunForMeasurement(year, month, day, hour, minute, latitude,
                                                    longitude, zoneOffset, second, zoneAdjust,
                                                    result, nullptr);
    finishMeasurement(placeFailed, uvCount, hrCount, gestureCount, temperature, latitude, month,
                      day, normalizeIndex, nullptr, gState.uvRun.run, result, nullptr);
    return 1;
}

}  // namespace zenqauv

extern "C" {

ZENQAUV_API int32_t runUVAlgorithm(int32_t uvCount, int32_t hrCount, int32_t gestureCount,
                                   int32_t year, int32_t month, int32_t day, int32_t hour,
                                   int32_t minute, double temperature, double latitude,
                                   double longitude, double /*spareReal*/, double zoneOffset,
                                   int32_t second, int32_t zoneAdjust, int32_t normalizeIndex,
                                   UVAlgResult *result) {
    const zenqauv::CallLock lock;
    return zenqauv::measureLocked(uvCount, hrCount, gestureCount, year, month, day, hour, minute,
                                  temperature, latitude, longitude, zoneOffset, second, zoneAdjust,
                                  normalizeIndex, result);
}

ZENQAUV_API int32_t uv_alg(int32_t uvCount, int32_t hrCount, int32_t gestureCount, int32_t year,
                           int32_t month, int32_t day, int32_t hour, int32_t minute,
                           double /*ignoredReal1*/, double temperature, double latitude,
                           double longitude, double /*ignoredReal2*/, double zoneOffset,
                           int32_t second, int32_t zoneAdjust, int32_t normalizeIndex,
                           int32_t /*ignoredInt1*/, int32_t /*ignoredInt2*/, UVAlgResult *result) {
    const zenqauv::CallLock lock;
    // runUVAlgorithm's work, without taking the lock a second time.
    return zenqauv::measureLocked(uvCount, hrCount, gestureCount, year, month, day, hour, minute,
                                  temperature, latitude, longitude, zoneOffset, second, zoneAdjust,
                                  normalizeIndex, result);
}

}  // extern "C"
