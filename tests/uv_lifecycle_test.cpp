// Opening and closing a run, the version text, and its publication into the
// sensor's attribute file (through a file of the test's own).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <cstring>
#include <algorithm>
#include <vector>

#include "uv/uv_internal.h"
#include "zenqauv/zenqauv.h"

namespace {

// Checks the reset of the run held in the shared gState, together with the version block it writes
// into an existing attribute file. TempPath provides that file, or a unique name for the case
// where it is absent. Tests that look at the state after a reset first plant values other than
// count 0 and factor 1.0, so the reset has something to undo. The exported calls are then checked
// for their log output, their effect on the state and the bytes they write.
class TempPath {
public:
    TempPath() {
        char pattern[] = "/tmp/zenqauv-attr-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd >= 0) close(fd);
        // Copied after mkstemp, which has by then replaced the X's with the name of the created
        // file.
        path_ = pattern;
    }
    ~TempPath() { unlink(path_.c_str()); }
    const char *c_str() const { return path_.c_str(); }

    void write(const std::vector<char> &bytes) const {
        FILE *f = std::fopen(path_.c_str(), "wb");
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::vector<char> read() const {
        std::vector<char> bytes;
        FILE *f = std::fopen(path_.c_str(), "rb");
        if (f == nullptr) return bytes;
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<char>(c));
        std::fclose(f);
        return bytes;
    }

private:
    std::string path_;
};

// Zero-filled first, so the 124 bytes after the four characters are part of the comparison.
std::vector<char> versionBytes() {
    std::vector<char> v(128, '\0');
    v[0] = '1';
    v[1] = '.';
    v[2] = '7';
    v[3] = 'E';
    return v;
}

TEST(Lifecycle, ResetWritesExactly128BytesAndKeepsALongerFilesTail) {
    TempPath file;
    file.write(std::vector<char>(200, 'x'));
    zenqauv::resetState(file.c_str());
    const std::vector<char> bytes = file.read();
    // Asserted rather than expected, because the iterators below reach 128 bytes in and need a
    // file that long.
    ASSERT_EQ(200u, bytes.size());  // not truncated
    EXPECT_EQ(versionBytes(), std::vector<char>(bytes.begin(), bytes.begin() + 128));
    EXPECT_EQ(std::vector<char>(72, 'x'), std::vector<char>(bytes.begin() + 128, bytes.end()));
}

TEST(Lifecycle, ResetIntoAnEmptyFile) {
    TempPath file;
    file.write({});
    zenqauv::resetState(file.c_str());
    // Comparing whole vectors also checks the length: the file must grow from 0 to exactly 128
    // bytes.
    EXPECT_EQ(versionBytes(), file.read());
}

TEST(Lifecycle, MissingAttributeFileIsNotCreatedAndTheResetStillHappens) {
    // The temporary removes its own file when this statement ends, and nothing has created the
    // suffixed name.
    const std::string path = std::string(TempPath().c_str()) + "-absent";
    zenqauv::gState.uvRun.measurementCount = 5;
    zenqauv::gState.uvRun.previousFactor = 1.7;
    ::testing::internal::CaptureStderr();
    zenqauv::resetState(path.c_str());
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, log.find("void uv_reset_state(int, FILE*) called VERSION 1.7E!!"))
        << log;
    EXPECT_NE(std::string::npos, log.find("ZenqaUV")) << log;
    struct stat st;
    EXPECT_NE(0, stat(path.c_str(), &st));
    EXPECT_EQ(0, zenqauv::gState.uvRun.measurementCount);
    EXPECT_EQ(1.0, zenqauv::gState.uvRun.previousFactor);
}

TEST(Lifecycle, ExportedResetLogsOneLineAndResets) {
    zenqauv::gState.uvRun.measurementCount = 3;
    ::testing::internal::CaptureStderr();
    uv_reset_state(42, stdout);  // arguments ignored; the sysfs file is absent here
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Counting newlines catches a second message as well as a missing one.
    EXPECT_EQ(1, std::count(log.begin(), log.end(), '\n')) << log;
    EXPECT_NE(std::string::npos, log.find("called VERSION 1.7E!!"));
    EXPECT_EQ(0, zenqauv::gState.uvRun.measurementCount);
}

TEST(Lifecycle, InitAlgorithmResetsSilently) {
    zenqauv::gState.uvRun.measurementCount = 9;
    zenqauv::gState.uvRun.previousFactor = 0.25;
    ::testing::internal::CaptureStderr();
    initAlgorithm();
    EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
    EXPECT_EQ(0, zenqauv::gState.uvRun.measurementCount);
    EXPECT_EQ(1.0, zenqauv::gState.uvRun.previousFactor);
}

TEST(Lifecycle, CloseChangesNothing) {
    zenqauv::gState.uvRun.measurementCount = 4;
    // Differs from the reset value 1.0, so a close that reset the run would fail below.
    zenqauv::gState.uvRun.previousFactor = 1.5;
    uv_close_state();
    EXPECT_EQ(4, zenqauv::gState.uvRun.measurementCount);
    EXPECT_EQ(1.5, zenqauv::gState.uvRun.previousFactor);
}

TEST(Lifecycle, VersionTouchesExactlyFiveBytes) {
    char buf[16];
    // The fill byte does not occur in the version text, so bytes still holding it were not
    // written.
    std::memset(buf, 0x5a, sizeof buf);
    getUVAlgVersion(buf);
    EXPECT_STREQ("1.7E", buf);
    for (int i = 5; i < 16; ++i) EXPECT_EQ(0x5a, buf[i]) << i;
    getUVAlgVersion(nullptr);  // tolerated
}

TEST(Lifecycle, StateAtLoadIsThatOfAReset) {
    EXPECT_EQ(0, zenqauv::gState.uvRun.measurementCount);
    EXPECT_EQ(1.0, zenqauv::gState.uvRun.previousFactor);
}

}  // namespace
