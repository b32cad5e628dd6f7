// uv_internal.h - the UV engine's internal interface: the run state, the UV
// computation from a known Sun elevation and the trace of its intermediate
// values. Linked into the tests and the tools; nothing here is exported.
#ifndef ZENQAUV_UV_UV_INTERNAL_H
#define ZENQAUV_UV_UV_INTERNAL_H

#include <cstdint>

#include "common/state.h"
#include "engine/zenqauv_engine.h"

namespace zenqauv {

// The exported entry points' run state is gState.uvRun (common/state.h);
// they use it under the library's call lock.

// uv_reset_state with the attribute path as a parameter, so that tests can
// point it at a file of their own; the library itself only ever passes the
// fixed sysfs path.
void resetState(const char *attributePath);

// The tuning values as the exported entry points take them: each variable of
// kTuningVariables that is set overrides its default (EngineTuning's members in
// that order); tuning.cpp says how a text is read.
EngineTuning readTuning();

// computeUVIndex with the tunings given, or with `given` null those of the
// environment (read only when the Sun is above the horizon), as the exported
// entry points take them.
void computeUVIndexWith(int32_t uvCount, int32_t hrCount, int32_t gestureCount, double temperature,
                        double latitude, int32_t month, int32_t day, int32_t normalizeIndex,
                        const EngineTuning *given, RunState &run, UVAlgResult *result, UVTrace *trace);

// The Sun's part of a measurement: fields 7 to 13 of the record and the
// trace; true when there is no usable Sun place. Reads and writes the
// library's caches: the caller holds the call lock.
bool placeSunForMeasurement(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                            double latitude, double longitude, double zoneOffset, int32_t second,
                            int32_t zoneAdjust, UVAlgResult *result, SunTrace *sunTrace);

// The UV part after the Sun's: with no Sun place, the zero levels and index
// of a Sun below the horizon and the run left as it was.
void finishMeasurement(bool placeFailed, int32_t uvCount, int32_t hrCount, int32_t gestureCount,
                       double temperature, double latitude, int32_t month, int32_t day,
                       int32_t normalizeIndex, const EngineTuning *given, RunState &run,
                       UVAlgResult *result, UVTrace *uvTrace);

}  // namespace zenqauv

#endif
