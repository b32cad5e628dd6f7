// What the header promises an integrator beyond the results: the version
// macros, and the warning for a tuning text that is not a number. Through
// the shipped library, with the log lines read from stderr (where liblog
// writes them on a Linux host).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zenqauv/zenqauv.h"

namespace {

TEST(Version, MacrosAreThePackageVersionAndTheAlgorithmsRelease) {
    EXPECT_STREQ(ZENQAUV_PROJECT_VERSION, ZENQAUV_VERSION_STRING);
    EXPECT_EQ(std::to_string(ZENQAUV_VERSION_MAJOR) + "." + std::to_string(ZENQAUV_VERSION_MINOR) +
                  "." + std::to_string(ZENQAUV_VERSION_PATCH),
              ZENQAUV_VERSION_STRING);
    static_assert(ZENQAUV_VERSION_NUMBER ==
                      ZENQAUV_VERSION_MAJOR * 10000 + ZENQAUV_VERSION_MINOR * 100 +
                          ZENQAUV_VERSION_PATCH,
                  "one number");
    // The algorithm's text is MAJOR.MINOR and a revision letter.
    char text[8] = {};
    getUVAlgVersion(text);
    EXPECT_EQ(std::string(text), std::to_string(ZENQAUV_VERSION_MAJOR) + "." +
                                     std::to_string(ZENQAUV_VERSION_MINOR) + "E");
}

const char *const kTunings[] = {"znquv_threshold", "znquv_max",        "znquv_slope",
                                "znquv_expfactor", "znquv_expHR",      "znquv_expGesture",
                                "znquv_uvindex"};

class TuningWarning : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char *name : kTunings) unsetenv(name);
        initAlgorithm();
    }
    void TearDown() override {
        for (const char *name : kTunings) unsetenv(name);
    }
    // A daytime reading (the Sun 57 degrees high at 45 N) whose companion
    // channels raise the factor above 1, so that every tuning enters.
    static UVAlgResult measure() {
        UVAlgResult r{};
        uv_alg(2000, 800000, 400000, 2024, 6, 15, 11, 30, 0.0, 25.0, 45.0, 7.0, 0.0, 2.0, 45, 0, 0,
               0, 0, &r);
        return r;
    }
    // The stderr of `calls` measurements.
    static std::string logOf(int calls, UVAlgResult *last = nullptr) {
        ::testing::internal::CaptureStderr();
        UVAlgResult r{};
        for (int i = 0; i < calls; ++i) r = measure();
        if (last != nullptr) *last = r;
        return ::testing::internal::GetCapturedStderr();
    }
    static int lines(const std::string &log) {
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }
};

TEST_F(TuningWarning, TextThatIsNotANumberKeepsItsValueAndIsReportedOncePerRun) {
    struct Case {
        const char *name, *text, *message;
        const char *same;  // a text giving the same value, without a warning
    };
    const Case cases[] = {
        {"znquv_uvindex", "", "znquv_uvindex=\"\" is not a number: read as 0", "0"},
        {"znquv_uvindex", "0,6", "znquv_uvindex=\"0,6\" is not a number: read as 0", "0"},
        {"znquv_uvindex", "abc", "znquv_uvindex=\"abc\" is not a number: read as 0", "0"},
        {"znquv_max", "2.0x",
         "znquv_max=\"2.0x\" is not a number: only its leading number is read", "2.0"},
        {"znquv_slope", "nan", "znquv_slope=\"nan\" is not a finite number: the default is used",
         nullptr},
        {"znquv_uvindex", "1e39",
         "znquv_uvindex=\"1e39\" is not a finite number: the default is used", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=\"" + c.text + "\"");
        for (const char *name : kTunings) unsetenv(name);
        initAlgorithm();
        if (c.same != nullptr) setenv(c.name, c.same, 1);
        UVAlgResult expected{};
        EXPECT_EQ("", logOf(1, &expected));

        initAlgorithm();
        setenv(c.name, c.text, 1);
        UVAlgResult got{};
        const std::string log = logOf(3, &got);
        EXPECT_EQ(1, lines(log)) << log;  // three readings, one line
        EXPECT_NE(std::string::npos, log.find(c.message)) << log;
        EXPECT_NE(std::string::npos, log.find("ZenqaUV")) << log;
        // The designed value: the same result as the text it reads as.
        if (c.same == nullptr) {
            unsetenv(c.name);
            initAlgorithm();
            logOf(3, &expected);
        }
        EXPECT_EQ(expected.uvIndex, got.uvIndex);
        EXPECT_EQ(expected.correctionFactor, got.correctionFactor);
    }
}

TEST_F(TuningWarning, EachVariableOnceAndAgainAfterEveryReset) {
    setenv("znquv_uvindex", "0,6", 1);
    setenv("znquv_expHR", "", 1);
    setenv("znquv_threshold", " 1.3 ", 1);  // white space around a number is fine
    std::string log = logOf(2);
    EXPECT_EQ(2, lines(log)) << log;
    EXPECT_NE(std::string::npos, log.find("znquv_uvindex=\"0,6\"")) << log;
    EXPECT_NE(std::string::npos, log.find("znquv_expHR=\"\"")) << log;
    EXPECT_EQ("", logOf(2));

    // A new run: the reset's own line, then the warnings again.
    ::testing::internal::CaptureStderr();
    uv_reset_state(0, nullptr);
    log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, lines(log)) << log;
    log = logOf(2);
    EXPECT_EQ(2, lines(log)) << log;

    initAlgorithm();
    EXPECT_EQ(2, lines(logOf(1)));
}

TEST_F(TuningWarning, TheTextShownIsOneLineOfAtMostFortyCharacters) {
    setenv("znquv_max", "2.5\nznquv_max=9 and a long tail of text that goes on", 1);
    const std::string log = logOf(1);
    EXPECT_EQ(1, lines(log)) << log;
    EXPECT_NE(std::string::npos,
              log.find("znquv_max=\"2.5?znquv_max=9 and a long tail of text ...\" is not a "
                       "number: only its leading number is read"))
        << log;
}

TEST_F(TuningWarning, NightReadingsReadNoTuning) {
    setenv("znquv_uvindex", "abc", 1);
    ::testing::internal::CaptureStderr();
    UVAlgResult r{};
    uv_alg(2000, 800000, 5000, 2024, 6, 15, 1, 0, 0.0, 25.0, 45.0, 7.0, 0.0, 2.0, 0, 0, 0, 0, 0, &r);
    EXPECT_LT(r.sunElevation, 0.0);
    EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
}

}  // namespace
