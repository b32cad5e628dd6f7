// zenqauv_engine.h - the UV engine as the front-ends see it: the tuning
// values and the run state passed as values, the UV computation from a known
// Sun elevation and the trace of its stages. The one internal header the
// command, the analysis library and the Python package include besides the
// public C header; none of the library's process-wide state is visible
// through it, and nothing declared here is exported from the shared library.
//
// Threads: a front-end owns its run state and its tunings; only the Sun's
// place touches the library's caches, and runUVAlgorithmTraced takes the
// library's call lock for exactly that part. The caches reuse a result for a
// date within 1e-8 days of the last one, so a series of calls gives exactly
// the bits it gives alone only when no other thread's call comes between:
// a front-end that promises that holds a LibrarySequence over the series.
#ifndef ZENQAUV_ENGINE_ZENQAUV_ENGINE_H
#define ZENQAUV_ENGINE_ZENQAUV_ENGINE_H

#include <cstdint>

#include "zenqauv/zenqauv.h"

namespace zenqauv {

// The library's own call lock, held over a whole series of calls by the
// thread that makes it (every library call of that thread inside goes
// straight through; other threads wait). Not to be nested.
class LibrarySequence {
public:
    LibrarySequence() noexcept;
    ~LibrarySequence();
    LibrarySequence(const LibrarySequence &) = delete;
    LibrarySequence &operator=(const LibrarySequence &) = delete;
};

// Version text published by the engine.
constexpr char kVersionText[] = "1.7E";
constexpr int kVersionBufferSize = 128;


// The seven tuning values of the UV computation as the engine takes them.
// The exported measurement entry points read them from the process
// environment at every computed measurement (readTuning, uv_internal.h); a
// front-end passes its own, made from its analysis::Tunings (the values in
// effect and where each came from) by analysis::engineTuning.
struct EngineTuning {
    double threshold;   // companion ratio where the factor starts to rise
    double max;         // cap of the companion ratio
    double slope;       // factor per unit of ratio above the threshold
    double expFactor;   // exponent factor of the companion dark signals, per deg C
    double expHR;       // HR exponent offset, deg C
    double expGesture;  // gesture exponent offset, deg C
    float uvindex;      // 32-bit scale from the coefficient-weighted level to the index
};

// The engine's values where nothing overrides them.
constexpr EngineTuning kDefaultTuning{1.4, 2.5, 0.7, 0.1, 40.0, 15.0, 0.512f};

// The environment variables the exported entry points read, in the order of
// EngineTuning's members.
constexpr int kTuningValues = 7;
constexpr const char *kTuningVariables[kTuningValues] = {
    "znquv_threshold", "znquv_max",        "znquv_slope",  "znquv_expfactor",
    "znquv_expHR",     "znquv_expGesture", "znquv_uvindex"};

// What the engine carries from one computed measurement to the next within
// a measurement run: the count of computed measurements and the last
// correction factor, against which the next factor is limited. A new run
// starts from RunState{} (what initAlgorithm and uv_reset_state give the
// exported entry points' own run).
struct RunState {
    int32_t measurementCount = 0;  // computed measurements since the run began
    double previousFactor = 1.0;   // correction factor of the last computed one
};

// Every intermediate value of one UV computation, for tuning engineers.
struct UVTrace {
    double darkSignal, level;           // dark signal, corrected level
    bool belowHorizon;                  // Sun below the horizon: zero index
    double zenith;                      // zenith angle of the tables
    float latitude, timeOfYear, ozone;  // climatology lookup
    int lowerClass, upperClass;         // ozone classes either side
    double ozoneClass;
    float coefficientLow, coefficientHigh, coefficient;  // conversion coefficient
    EngineTuning tuning;                                       // tunings in force
    double darkHR, darkGesture;                          // companion dark signals
    float hrNet, gestureNet;                             // companion net counts
    bool ratioSkipped;
    double ratio, cappedRatio;
    float companionFactor;
    float fadedFactor;              // factor faded by the tuning
    double levelA, levelB;          // the two UV levels
    float hrFloor, flooredFactor;   // HR floor and factor after it
    double rawIndex;                // index before the factor
    bool ceilingApplied;            // factor ceiling by index
    double ceiling;
    float ceiledFactor;
    bool limited;                   // limited against the previous factor
    float finalFactor;              // factor written and kept
    double uvIndexUnscaled;         // index x factor, before the output scale
};

// Corrected UV level from the raw count and the sensor temperature; the dark
// signal is returned through darkSignal when it is not null.
double correctedLevel(int32_t uvCount, double temperature, double *darkSignal);

// Zenith angle used by the tables for a Sun elevation (degrees).
double zenithAngle(double elevation);

// Total ozone (DU) of the climatology at a latitude and date; the latitude
// and time-of-year coordinate used are returned when the pointers are set.
float climatologyOzone(double latitude, int32_t month, int32_t day, float *latitudeUsed,
                       float *timeOfYear);

// Sea-level conversion coefficient for an ozone value and a zenith angle;
// fills the ozone-class and coefficient fields of trace when it is set.
float conversionCoefficient(float ozone, double zenith, UVTrace *trace);

// The UV index computation for a result whose fields 7 to 13 are filled
// (field 8, the Sun's elevation, is read), with the given tunings. Writes
// fields 1 to 6 (1 to 5 with the Sun below the horizon) and moves the
// caller's run state on by one computed measurement; trace may be null.
// Touches nothing process-wide.
void computeUVIndex(int32_t uvCount, int32_t hrCount, int32_t gestureCount, double temperature,
                    double latitude, int32_t month, int32_t day, int32_t normalizeIndex,
                    const EngineTuning &tuning, RunState &run, UVAlgResult *result, UVTrace *trace);

// The Sun's part of a measurement: one call, or two at the half hours around
// an offset that is not a whole number of tenths of an hour. placeFailed: the
// instant (or one of the two) lies outside the Sun series' range, so the
// measurement was stopped as for a Sun below the horizon.
struct SunTrace {
    bool zoneSplit;
    double hours, zone, zoneLow, zoneHigh, elevationLow, elevationHigh;
    bool placeFailed;
};

// runUVAlgorithm with the given tunings and the caller's run state, and the
// trace of its stages (either trace pointer may be null). The Sun's place is
// computed under the library's call lock; the rest touches only the
// caller's values.
int32_t runUVAlgorithmTraced(int32_t uvCount, int32_t hrCount, int32_t gestureCount, int32_t year,
                             int32_t month, int32_t day, int32_t hour, int32_t minute,
                             double temperature, double latitude, double longitude,
                             double zoneOffset, int32_t second, int32_t zoneAdjust,
                             int32_t normalizeIndex, const EngineTuning &tuning, RunState &run,
                             UVAlgResult *result, SunTrace *sunTrace, UVTrace *uvTrace);

}  // namespace zenqauv

#endif
