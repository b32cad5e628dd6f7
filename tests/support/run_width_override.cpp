// run_width_override.cpp - linked into the test programs that CTest runs
// once per lane width: before main, the sine and cosine runs are forced to
// the width named by ZENQAUV_TEST_RUN_WIDTH ("base", "avx2" or "avx512"). A width
// this machine lacks ends the program at once with status 77 and a line
// saying so, which the tests count as skipped. Only these test programs read
// the variable; the shipped library never does.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/trig.h"

namespace {

const bool kForced = [] {
    const char *name = std::getenv("ZENQAUV_TEST_RUN_WIDTH");
    if (name == nullptr || *name == '\0') return false;
    using zenqauv::trig::RunWidth;
    RunWidth w;
    if (std::strcmp(name, "base") == 0) {
        w = RunWidth::kBase;
    } else if (std::strcmp(name, "avx2") == 0) {
        w = RunWidth::kAvx2;
    } else if (std::strcmp(name, "avx512") == 0) {
        w = RunWidth::kAvx512;
    } else {
        std::printf("unknown lane width %s\n", name);
        std::exit(2);
    }
    if (!zenqauv::trig::forceRunWidth(w)) {
        std::printf("lane width %s not available here\n", name);
        std::fflush(stdout);
        std::exit(77);
    }
    return true;
}();

}  // namespace
