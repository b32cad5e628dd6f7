// uv_internal.h - the UV engine's internal interface: the run state, the UV
// computation from a known Sun elevation and the trace of its intermediate
// values. Linked into the tests and the tools; nothing here is exported.
#ifndef ZENQAUV_UV_UV_INTERNAL_H
#define ZENQAUV_UV_UV_INTERNAL_H

#include <cstdint>

#include "common/state.h"
#include "engine/zenqauv_engine.h"

namespace zenqauv {

// The run state carried from one computed measurement to the next is
// gState.uvRun (common/state.h).

// uv_reset_state with the attribute path as a parameter, so that tests can
// point it at a file of their own; the library itself only ever passes the
// fixed sysfs path.
void resetState(const char *attributePath);

// The tuning values as the exported entry points take them: each variable of
// kTuningVariables that is set overrides its default (Tuning's members in
// that order); tuning.cpp says how a text is read.
Tuning readTuning();

}  // namespace zenqauv

#endif
