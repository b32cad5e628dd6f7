// engine_lock.cpp - the mutex that serialises the module's use of the library.
#include "engine_lock.h"

namespace zqpy {

std::mutex &engineMutex() {
    static std::mutex m;
    return m;
}

}  // namespace zqpy
