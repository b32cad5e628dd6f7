// Opening and closing a run, the version text, and its publication into the
// sensor's attribute file (through a file of the test's own).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <cstring>
#include <algorithm>
#include <vector>

#include "common/state.h"
#include "uv/uv_internal.h"
#include "zenqauv/zenqauv.h"

namespace {

// Exercises the run-state reset, the close call and the version text by planting values in the
// process-wide zenqauv::gState, calling the library, and reading back the state, the captured
// stderr or the bytes on disk. The attribute path is handed to zenqauv::resetState, so tests can
// put a regular file, a symlink, a directory, a FIFO or nothing there. TempPath supplies unique
// names under /tmp and removes its file when it goes out of scope; names derived from it with a
// suffix are cleaned up by the tests that create them.
class TempPath {
public:
    TempPath() {
        // mkstemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/zenqauv-attr-XXXXXX";
        const int fd = mkstemp(pattern);
        // Only the name is needed; the empty file stays on disk after the close and keeps the name
        // reserved.
        if (fd >= 0) close(fd);
        path_ = pattern;
    }
    ~TempPath() { unlink(path_.c_str()); }
    const char *c_str() const { return path_.c_str(); }

    // Mode "wb" truncates first, so the file ends up holding just these bytes; an empty vector
    // leaves it at length zero.
    void write(const std::vector<char> &bytes) const {
        FILE *f = std::fopen(path_.c_str(), "wb");
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::vector<char> read() const {
        std::vector<char> bytes;
        FILE *f = std::fopen(path_.c_str(), "rb");
        // An unopenable file reads as empty, so the result alone cannot tell a missing file from
        // an empty one.
        if (f == nullptr) return bytes;
        // Must be int: stored in a char, a 0xFF byte could compare equal to EOF and end the loop
        // early.
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<char>(c));
        std::fclose(f);
        return bytes;
    }

private:
    std::string path_;
};

// The expected record: the four characters 1.7E followed by 124 zero bytes, 128 in total.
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
    // 200 bytes are 72 more than the record, so the old tail must survive as 72 x's; a truncating
    // open would leave 128 bytes.
    file.write(std::vector<char>(200, 'x'));
    zenqauv::resetState(file.c_str());
    const std::vector<char> bytes = file.read();
    ASSERT_EQ(200u, bytes.size());  // not truncated
    EXPECT_EQ(versionBytes(), std::vector<char>(bytes.begin(), bytes.begin() + 128));
    EXPECT_EQ(std::vector<char>(72, 'x'), std::vector<char>(bytes.begin() + 128, bytes.end()));
}

TEST(Lifecycle, ResetIntoAnEmptyFile) {
    TempPath file;
    file.write({});
    zenqauv::resetState(file.c_str());
    EXPECT_EQ(versionBytes(), file.read());
}

TEST(Lifecycle, MissingAttributeFileIsNotCreatedAndTheResetStillHappens) {
    // The temporary lives until the end of this statement, long enough for its name to be copied;
    // its own file is then unlinked, and the suffixed name was never created.
    const std::string path = std::string(TempPath().c_str()) + "-absent";
    // Both values differ from the reset state of 0 and 1.0, so the checks below cannot pass unless
    // the reset ran.
    zenqauv::gState.uvRun.run.measurementCount = 5;
    zenqauv::gState.uvRun.run.previousFactor = 1.7;
    ::testing::internal::CaptureStderr();
    zenqauv::resetState(path.c_str());
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, log.find("void uv_reset_state(int, FILE*) called VERSION 1.7E!!"))
        << log;
    EXPECT_NE(std::string::npos, log.find("ZenqaUV")) << log;
    struct stat st;
    EXPECT_NE(0, stat(path.c_str(), &st));
    EXPECT_EQ(0, zenqauv::gState.uvRun.run.measurementCount);
    EXPECT_EQ(1.0, zenqauv::gState.uvRun.run.previousFactor);
}

// What may sit at the attribute path instead of the driver's file. Only a
// regular file is written; everything else is skipped like a missing file,
// and the reset itself still happens.
TEST(Lifecycle, AttributeSymlinkIsNotFollowed) {
    TempPath target;
    target.write(std::vector<char>(16, 'x'));
    const std::string link = std::string(target.c_str()) + "-link";
    ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
    zenqauv::gState.uvRun.run.measurementCount = 5;
    zenqauv::resetState(link.c_str());
    EXPECT_EQ(std::vector<char>(16, 'x'), target.read());
    EXPECT_EQ(0, zenqauv::gState.uvRun.run.measurementCount);
    // TempPath unlinks only the target, so the link needs its own removal.
    unlink(link.c_str());
}

TEST(Lifecycle, AttributeDirectoryIsSkipped) {
    const std::string dir = std::string(TempPath().c_str()) + "-dir";
    ASSERT_EQ(0, mkdir(dir.c_str(), 0700));
    zenqauv::gState.uvRun.run.measurementCount = 5;
    zenqauv::resetState(dir.c_str());
    EXPECT_EQ(0, zenqauv::gState.uvRun.run.measurementCount);
    struct stat st;
    ASSERT_EQ(0, stat(dir.c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    rmdir(dir.c_str());
}

// A FIFO without a reader would block a plain write-only open forever. The
// watchdog is an alarm whose handler is installed without SA_RESTART, so a
// blocked open returns with EINTR after 5 s and the test fails instead of
// hanging (no second thread or process: neither starts under qemu-user here).
volatile sig_atomic_t gAlarmRang = 0;
void onAlarm(int) { gAlarmRang = 1; }

TEST(Lifecycle, AttributeFifoWithoutReaderDoesNotBlock) {
    const std::string fifo = std::string(TempPath().c_str()) + "-fifo";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    struct sigaction watchdog {}, previous {};
    watchdog.sa_handler = onAlarm;
    sigemptyset(&watchdog.sa_mask);
    watchdog.sa_flags = 0;
    ASSERT_EQ(0, sigaction(SIGALRM, &watchdog, &previous));
    // Cleared before the alarm is armed, so a ring recorded here can only come from this call.
    gAlarmRang = 0;
    zenqauv::gState.uvRun.run.measurementCount = 5;
    alarm(5);
    zenqauv::resetState(fifo.c_str());
    // Cancelled before the old handler returns: a late SIGALRM under the default action would end
    // the whole test process.
    alarm(0);
    sigaction(SIGALRM, &previous, nullptr);
    EXPECT_EQ(0, gAlarmRang) << "uv_reset_state blocked on a FIFO";
    EXPECT_EQ(0, zenqauv::gState.uvRun.run.measurementCount);
    unlink(fifo.c_str());
}

TEST(Lifecycle, AttributeFifoWithReaderReceivesNothing) {
    const std::string fifo = std::string(TempPath().c_str()) + "-fifo";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    // O_NONBLOCK lets the read end open with no writer present. With a reader in place, a
    // write-only open would succeed, so this case shows that the FIFO is skipped for its type and
    // not merely because opening it fails.
    const int rd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(rd, 0);
    zenqauv::resetState(fifo.c_str());
    char buf[256];
    // With no writer left and nothing buffered, read returns 0; stray bytes would give a positive
    // count.
    EXPECT_EQ(0, read(rd, buf, sizeof buf)) << "bytes were written into the FIFO";
    close(rd);
    unlink(fifo.c_str());
}

TEST(Lifecycle, ExportedResetLogsOneLineAndResets) {
    zenqauv::gState.uvRun.run.measurementCount = 3;
    ::testing::internal::CaptureStderr();
    uv_reset_state(42, stdout);  // arguments ignored; the sysfs file is absent here
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Counting newlines catches both a missing line and a second one.
    EXPECT_EQ(1, std::count(log.begin(), log.end(), '\n')) << log;
    EXPECT_NE(std::string::npos, log.find("called VERSION 1.7E!!"));
    EXPECT_EQ(0, zenqauv::gState.uvRun.run.measurementCount);
}

TEST(Lifecycle, InitAlgorithmResetsSilently) {
    zenqauv::gState.uvRun.run.measurementCount = 9;
    zenqauv::gState.uvRun.run.previousFactor = 0.25;
    ::testing::internal::CaptureStderr();
    initAlgorithm();
    EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
    EXPECT_EQ(0, zenqauv::gState.uvRun.run.measurementCount);
    EXPECT_EQ(1.0, zenqauv::gState.uvRun.run.previousFactor);
}

TEST(Lifecycle, CloseChangesNothing) {
    // Chosen away from 0 and 1.0, so a close that also reset the run would show.
    zenqauv::gState.uvRun.run.measurementCount = 4;
    zenqauv::gState.uvRun.run.previousFactor = 1.5;
    uv_close_state();
    EXPECT_EQ(4, zenqauv::gState.uvRun.run.measurementCount);
    EXPECT_EQ(1.5, zenqauv::gState.uvRun.run.previousFactor);
}

TEST(Lifecycle, VersionTouchesExactlyFiveBytes) {
    char buf[16];
    // The filler marks untouched bytes: the text and its terminator take indexes 0 to 4, and 5 to
    // 15 must still hold 0x5a.
    std::memset(buf, 0x5a, sizeof buf);
    getUVAlgVersion(buf);
    EXPECT_STREQ("1.7E", buf);
    for (int i = 5; i < 16; ++i) EXPECT_EQ(0x5a, buf[i]) << i;
    getUVAlgVersion(nullptr);  // tolerated
}

TEST(Lifecycle, StateAtLoadIsThatOfAReset) {
    EXPECT_EQ(0, zenqauv::gState.uvRun.run.measurementCount);
    EXPECT_EQ(1.0, zenqauv::gState.uvRun.run.previousFactor);
}

}  // namespace
