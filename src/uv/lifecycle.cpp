// lifecycle.cpp - opening and closing a measurement run, the version text and
// the run state.
//
// The run state starts as if reset just before the first measurement, so a
// library that is never reset behaves like one that was.
#include <cstring>

#include "common/call_lock.h"
#include "common/state.h"
#include "platform/platform.h"
#include "uv/uv_internal.h"

namespace zenqauv {

void resetState(const char *attributePath) {
    char buffer[kVersionBufferSize];
    std::memset(buffer, 0, sizeof buffer);
    std::memcpy(buffer, kVersionText, sizeof kVersionText);
    gState.uvRun = UVRun{};
    logPrint(kLogInfo, "ZenqaUV", "%s called VERSION %s!!", "void uv_reset_state(int, FILE*)",
             buffer);
    writeAttribute(attributePath, buffer, sizeof buffer);
}

}  // namespace zenqauv

extern "C" {

ZENQAUV_API void uv_reset_state(int, FILE *) {
    const zenqauv::CallLock lock;
    zenqauv::resetState(zenqauv::kVersionAttributePath);
}

ZENQAUV_API void uv_close_state(void) {}

ZENQAUV_API void getUVAlgVersion(char *buf) {
    const zenqauv::CallLock lock;
    if (buf == nullptr) return;
    std::memcpy(buf, zenqauv::kVersionText, sizeof zenqauv::kVersionText);
}

ZENQAUV_API void initAlgorithm(void) {
    const zenqauv::CallLock lock;
    zenqauv::gState.uvRun = zenqauv::UVRun{};
}

}  // extern "C"
