// replay_rows.cpp - a field log through the UV engine, in order, one result
// row per log row.
//
// Given: the log's columns (channel counts, date and time, temperature,
// place, offset from UT, output scale), a run key per row and the tunings.
// Returned: the 13 fields of the result record per row, NaN for a row that
// cannot be read.
//
// A change of run key starts a new measurement run: the run state is reset
// as initAlgorithm does, so that the first measurement of a run is never
// limited against the last of another. The engine reads its tunings from
// the environment at every measurement; they are set for the whole replay
// and the environment is put back as it was.
#include "replay_rows.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "zenqauv/zenqauv.h"

namespace zqpy {

const char *const kLogColumnNames[kLogColumns] = {
    "uvCount", "hrCount", "gestureCount", "year", "month", "day", "hour", "minute", "second",
    "temperature", "latitude", "longitude", "zoneOffset", "zoneAdjust", "normalizeIndex"};

const char *const kRecordFieldNames[kRecordFields] = {
    "uvLevelWeighted", "reserved", "uvIndex", "uvLevel", "uvLevelWeightedCopy",
    "correctionFactor", "zoneTotal", "sunElevation", "sunAzimuth", "sunDistance",
    "sunRightAscension", "sunDeclination", "zoneAdjustEcho"};

namespace {

// Sets the tuning variables and puts the previous values back when it goes.
class EnvironmentOverride {
public:
    explicit EnvironmentOverride(const Tunings &tunings) {
        for (const auto &t : tunings) {
            const char *old = std::getenv(t.first.c_str());
            saved_.push_back({t.first, old != nullptr, old != nullptr ? old : ""});
            // %.17g reads back as the same double through atof.
            char text[40];
            std::snprintf(text, sizeof text, "%.17g", t.second);
            setenv(t.first.c_str(), text, 1);
        }
    }
    ~EnvironmentOverride() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->wasSet) {
                setenv(it->name.c_str(), it->value.c_str(), 1);
            } else {
                unsetenv(it->name.c_str());
            }
        }
    }
    EnvironmentOverride(const EnvironmentOverride &) = delete;
    EnvironmentOverride &operator=(const EnvironmentOverride &) = delete;

private:
    struct Saved {
        std::string name;
        bool wasSet;
        std::string value;
    };
    std::vector<Saved> saved_;
};

}  // namespace

void replayRows(const LogRows &rows, const Tunings &tunings, double *out) {
    const EnvironmentOverride environment(tunings);
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const std::vector<int32_t> *ints = rows.ints;
    const std::vector<double> *reals = rows.reals;
    for (std::size_t i = 0; i < rows.n; ++i) {
        if (i == 0 || (!rows.runs.empty() && rows.runs[i] != rows.runs[i - 1])) initAlgorithm();
        double *row = out + i * kRecordFields;
        if (!rows.errors[i].empty()) {
            for (int f = 0; f < kRecordFields; ++f) row[f] = kNaN;
            continue;
        }
        UVAlgResult res{};
        runUVAlgorithm(ints[kUv][i], ints[kHr][i], ints[kGesture][i], ints[kYear][i],
                       ints[kMonth][i], ints[kDay][i], ints[kHour][i], ints[kMinute][i],
                       reals[kTemperature][i], reals[kLatitude][i], reals[kLongitude][i], 0.0,
                       reals[kZoneOffset][i], ints[kSecond][i], ints[kZoneAdjust][i],
                       ints[kNormalize][i], &res);
        const double fields[kRecordFields] = {
            res.uvLevelWeighted, res.reserved, res.uvIndex, res.uvLevel,
            res.uvLevelWeightedCopy, res.correctionFactor, res.zoneTotal, res.sunElevation,
            res.sunAzimuth, res.sunDistance, res.sunRightAscension, res.sunDeclination,
            res.zoneAdjustEcho};
        for (int f = 0; f < kRecordFields; ++f) row[f] = fields[f];
    }
}

}  // namespace zqpy
