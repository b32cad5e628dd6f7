// The library's lock held over a sequence of calls (LibrarySequence).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "zenqauv/zenqauv.h"
#include "zenqauv_engine.h"

namespace {

// A front-end's sequence holds the library's own lock: the holder's calls go
// straight through (no second locking, no deadlock), and another thread's
// call waits until the sequence ends, so nothing comes between its calls.
TEST(State, ASequenceHoldsOtherCallersOut) {
    std::atomic<bool> done{false};
    std::thread other;
    double jdInside = 0.0, jdOther = 0.0;
    {
        const zenqauv::LibrarySequence sequence;
        int32_t y = 2024, m = 6, d = 15;
        double h = 12.0;
        juldat_(&y, &m, &d, &h, &jdInside);  // the holder's own call
        other = std::thread([&] {
            int32_t y2 = 2025, m2 = 1, d2 = 1;
            double h2 = 0.0;
            juldat_(&y2, &m2, &d2, &h2, &jdOther);
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(done) << "another thread's call came in during the sequence";
    }
    other.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(2460477.0, jdInside);
    EXPECT_EQ(2460676.5, jdOther);
}

}  // namespace
