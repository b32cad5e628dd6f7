// trig_width_test.cpp - the sine and cosine runs at every lane width this
// machine offers give the single forms' bits, whichever lane of a step holds
// an argument the lanes cannot take.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <string>
#include <limits>
#include <random>
#include <vector>

#include "common/trig.h"
#include "engine/zenqauv_astro.h"

namespace {

using zenqauv::trig::RunWidth;

template <class T>
auto bitsOf(T v) {
    typename std::conditional<sizeof(T) == 8, std::uint64_t, std::uint32_t>::type u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

std::vector<RunWidth> availableWidths() {
    std::vector<RunWidth> w;
    const RunWidth automatic = zenqauv::trig::runWidth();
    for (RunWidth c : {RunWidth::kBase, RunWidth::kAvx2, RunWidth::kAvx512}) {
        if (zenqauv::trig::forceRunWidth(c)) w.push_back(c);
    }
    zenqauv::trig::forceRunWidth(automatic);
    return w;
}

// Arguments at the edges of the lanes' short paths: zeros and tiny values,
// pi/4, the limit of the short reduction near multiples of pi/2, 2^20, huge,
// infinite and NaN (doubles); 2^-12, multiples of pi/2, 64 and beyond (floats).
std::vector<double> hardDoubles() {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> v = {0.0, -0.0, 1e-300, 0x1p-27, -0x1p-27, std::nextafter(0x1p-27, 0.0),
                             0x1.921fb54442d18p-1, std::nextafter(0x1.921fb54442d18p-1, 1.0),
                             0x1p20, std::nextafter(0x1p20, 0.0), -0x1p20, 1e300, inf, -inf,
                             std::numeric_limits<double>::quiet_NaN()};
    for (int k = 1; k <= 40; k += 3) {
        const double m = k * 1.5707963267948966;
        for (double d : {0.0, 1e-12, 0x1p-13, -0x1p-13, 0x1.1p-13, 1e-3}) v.push_back(m + d);
        v.push_back(-m);
    }
    v.push_back(74961323.109048903);  // a sidereal angle of a longitude past its range
    return v;
}

std::vector<float> hardFloats() {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> v = {0.0f, -0.0f, 1e-30f, 0x1p-12f, -0x1p-12f, std::nextafter(0x1p-12f, 0.0f),
                            64.0f, std::nextafter(64.0f, 0.0f), -64.0f, 1e30f, inf, -inf,
                            std::numeric_limits<float>::quiet_NaN()};
    for (int k = 1; k <= 40; ++k) {
        const float m = static_cast<float>(k * 1.5707963267948966);
        v.push_back(m);
        v.push_back(std::nextafter(m, 0.0f));
        v.push_back(std::nextafter(m, 100.0f));
    }
    return v;
}

template <class T>
void expectSingles(const std::vector<T> &x, const std::vector<T> &s, const std::vector<T> &c,
                   const char *width, int length, int at) {
    for (size_t i = 0; i < x.size(); ++i) {
        T ws, wc;
        if constexpr (sizeof(T) == 8) {
            zenqauv::sincos(x[i], ws, wc);
        } else {
            zenqauv::sincosf(x[i], ws, wc);
        }
        ASSERT_EQ(bitsOf(s[i]), bitsOf(ws)) << width << " run of " << length << ", hard lane " << at << ": "
                                            << x[i];
        ASSERT_EQ(bitsOf(c[i]), bitsOf(wc)) << width << " run of " << length << ", hard lane " << at << ": "
                                            << x[i];
    }
}

// Each hard argument in each position of runs of every length from 1 to 17
// (whole wide steps, narrow steps and single tails), among ordinary ones.
TEST(RunWidths, EveryWidthGivesTheSingleValuesInEveryLane) {
    std::mt19937_64 rng(26);
    std::uniform_real_distribution<double> ordinary(-20.0, 20.0);
    const std::vector<double> hd = hardDoubles();
    const std::vector<float> hf = hardFloats();
    for (RunWidth w : availableWidths()) {
        ASSERT_TRUE(zenqauv::trig::forceRunWidth(w));
        ASSERT_EQ(zenqauv::trig::runWidth(), w);
        const char *name = zenqauv::trig::runWidthName(w);
        for (int length = 1; length <= 17; ++length) {
            for (int at = 0; at < length; ++at) {
                for (size_t h = 0; h < hd.size(); ++h) {
                    std::vector<double> x(static_cast<size_t>(length)), s(x.size()), c(x.size());
                    for (double &v : x) v = ordinary(rng);
                    x[static_cast<size_t>(at)] = hd[h];
                    zenqauv::sincosRun(x.data(), s.data(), c.data(), length);
                    expectSingles(x, s, c, name, length, at);
                }
                for (size_t h = 0; h < hf.size(); ++h) {
                    std::vector<float> x(static_cast<size_t>(length)), s(x.size()), c(x.size());
                    for (float &v : x) v = static_cast<float>(ordinary(rng));
                    x[static_cast<size_t>(at)] = hf[h];
                    zenqauv::sincosfRun(x.data(), s.data(), c.data(), length);
                    expectSingles(x, s, c, name, length, at);
                }
            }
        }
        // Long runs of ordinary and near-halfway floats: every float in a
        // stretch below 64, where the halfway test decides many of them.
        std::vector<float> xf;
        for (float v = 40.0f; xf.size() < 100000; v = std::nextafter(v, 64.0f)) xf.push_back(v);
        std::vector<float> sf(xf.size()), cf(xf.size());
        zenqauv::sincosfRun(xf.data(), sf.data(), cf.data(), static_cast<int>(xf.size()));
        expectSingles(xf, sf, cf, name, static_cast<int>(xf.size()), -1);
    }
}

// The base width is there on every machine; a forced width is the one used.
// The first run picks the widest width there is.
TEST(RunWidths, TheBaseWidthIsAlwaysThereAndForcingSticks) {
    const RunWidth automatic = zenqauv::trig::runWidth();
    const std::vector<RunWidth> w = availableWidths();
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w.front(), RunWidth::kBase);
    EXPECT_EQ(automatic, w.back());
    for (RunWidth c : w) {
        ASSERT_TRUE(zenqauv::trig::forceRunWidth(c));
        EXPECT_EQ(zenqauv::trig::runWidth(), c);
    }
#if defined(__x86_64__)
    __builtin_cpu_init();
    EXPECT_EQ(zenqauv::trig::forceRunWidth(RunWidth::kAvx2), __builtin_cpu_supports("avx2") != 0);
    EXPECT_EQ(zenqauv::trig::forceRunWidth(RunWidth::kAvx512),
              __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                  __builtin_cpu_supports("avx512vl"));
#else
    EXPECT_FALSE(zenqauv::trig::forceRunWidth(RunWidth::kAvx2));
    EXPECT_FALSE(zenqauv::trig::forceRunWidth(RunWidth::kAvx512));
#endif
}

// The widths by name, as the command and the Python package take them: the
// names on offer are those forcing accepts, narrowest first, each one then
// named as in use; "auto" goes back to the widest; any other name (one the
// machine lacks, the other architecture's, a wrong case) changes nothing.
TEST(RunWidths, NamedWidthsAreTheOffered) {
    const std::string automatic = zenqauv::laneWidth();
    std::vector<std::string> offered;
    std::string text = zenqauv::laneWidthsOffered();
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find(' ', at), text.size());
        offered.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(availableWidths().size(), offered.size()) << text;
    EXPECT_EQ(automatic, offered.back());
    for (size_t i = 0; i < offered.size(); ++i) {
        ASSERT_TRUE(zenqauv::forceLaneWidth(offered[i].c_str())) << offered[i];
        EXPECT_EQ(offered[i], zenqauv::laneWidth());
        EXPECT_EQ(availableWidths()[i], zenqauv::trig::runWidth());
    }
#if defined(__x86_64__)
    const char *other = "neon";
#else
    const char *other = "sse2";
#endif
    for (const char *bad : {other, "AVX2", "avx", "", "auto "}) {
        ASSERT_TRUE(zenqauv::forceLaneWidth(offered.front().c_str()));
        EXPECT_FALSE(zenqauv::forceLaneWidth(bad)) << bad;
        EXPECT_EQ(offered.front(), zenqauv::laneWidth()) << bad;
    }
    if (offered.size() < 3) EXPECT_FALSE(zenqauv::forceLaneWidth("avx512"));
    EXPECT_FALSE(zenqauv::forceLaneWidth(nullptr));
    ASSERT_TRUE(zenqauv::forceLaneWidth("auto"));
    EXPECT_EQ(automatic, zenqauv::laneWidth());
}

}  // namespace
