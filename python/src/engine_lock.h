// engine_lock.h - the one lock around the library's process-wide state.
//
// The UV engine carries its run state from one measurement to the next and
// the astrometric routines keep caches and paired state, all process-wide and
// without locks. Every entry of the Python module that calls into the library
// holds this mutex for the whole of its work (a whole replay, a whole series
// of solar positions), with the GIL released, so that two Python threads can
// never interleave their calls.
#ifndef ZENQAUV_PYTHON_ENGINE_LOCK_H
#define ZENQAUV_PYTHON_ENGINE_LOCK_H

#include <mutex>

namespace zqpy {

std::mutex &engineMutex();

}  // namespace zqpy

#endif
