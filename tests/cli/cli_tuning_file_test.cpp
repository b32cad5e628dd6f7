// Tuning files: regular files of at most 1 MB, a NUL byte refused with its
// line, a byte-order mark read past; refusals never echo control bytes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "analysis/tunings.h"
#include "apps/zenqauv/commands.h"
#include "cli_support.h"

namespace za = zenqauv::analysis;

namespace {

// Writes tuning texts to temporary files and checks what the reader accepts, how it words a
// refusal and what the command prints of it. The first two tests call readTuningFile and
// readTuningText directly and look at both the reason and the values stored. The last one goes
// through runCommand, because what matters there is the text that reaches the terminal. A test
// that calls fileWith has to remove the file itself.
std::string fileWith(const std::string &text) {
    // mkstemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/zenqauv-tuning-XXXXXX";
    const int fd = mkstemp(pattern);
    close(fd);
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(pattern, std::ios::binary) << text;
    return pattern;
}

TEST(TuningFile, OnlyRegularFilesOfAtMostOneMegabyte) {
    const std::string big = fileWith(std::string(za::kTuningFileMaxBytes + 1, '#'));
    // The filler is one long comment line. With the 11 bytes after it the file is one byte under
    // the limit, and the setting stands last, so a read cut short would lose it.
    const std::string justFits = fileWith(std::string(za::kTuningFileMaxBytes - 12, '#') + "\nslope=0.9\n");
    struct Case {
        std::string path, reason;
    } refused[] = {{"/tmp", "it is a directory"},
                   {"/dev/zero", "not a regular file"},
                   {"/dev/null", "not a regular file"},
                   {big, "larger than the 1 MB"},
                   {"/nonexistent/tuning", "cannot open"}};
    for (const Case &c : refused) {
        za::Tunings t;
        std::string why;
        EXPECT_FALSE(za::readTuningFile(c.path, t, za::TuningSource::File, why)) << c.path;
        EXPECT_NE(std::string::npos, why.find(c.reason)) << c.path << ": " << why;
        // A refusal must not leave a value marked as set.
        EXPECT_FALSE(t.set[za::kSlope]);
    }
    za::Tunings t;
    std::string why;
    EXPECT_TRUE(za::readTuningFile(justFits, t, za::TuningSource::File, why)) << why;
    EXPECT_EQ(0.9, t.value[za::kSlope]);
    std::remove(big.c_str());
    std::remove(justFits.c_str());
}

TEST(TuningFile, NulByteRefusedWithItsLineAndByteOrderMarkReadPast) {
    const struct {
        std::string text;
        bool ok;
        std::string reason;
    } cases[] = {
        {std::string("slope=0.9\nmax=2\0x\n", 17), false, "line 2: a NUL byte"},
        {std::string("slope=0.9\n\0", 11), false, "line 2: a NUL byte"},
        {"\xEF\xBB\xBFslope=0.9\n", true, ""},
        {"\xEF\xBB\xBF# fitted\nslope=0.9\n", true, ""},
        {"slope=0.9\n\xEF\xBB\xBFmax=2\n", false, "line 2: '\\xEF\\xBB\\xBFmax' is not a tuning value"},
    };
    for (const auto &c : cases) {
        za::Tunings t;
        std::string why;
        EXPECT_EQ(c.ok, za::readTuningText(c.text, t, za::TuningSource::File, why)) << why;
        if (c.ok) {
            EXPECT_EQ(0.9, t.value[za::kSlope]);
        } else {
            EXPECT_NE(std::string::npos, why.find(c.reason)) << why;
        }
    }
}

TEST(TuningFile, RefusalsShowNoControlBytes) {
    const std::string bad = fileWith("slope=\x1b[2J\n");
    const std::vector<std::string> measure = {"measure", "--uv", "2000", "--hr", "800000", "--gesture", "5000",
                                              "--temperature", "25", "--lat", "45", "--lon", "7", "--time",
                                              "2024-06-15T13:30:45+02:00"};
    // The literals are split because a hex escape takes in every hex digit that follows: \x07
    // joined to the 1 would be read as \x071.
    const std::vector<std::pair<std::string, std::string>> options = {
        {"--set", "sl\x1b" "ope=1"}, {"--set", "slope=\x07" "1"}, {"--tuning", "/tmp/x\x1b[31m"}, {"--tuning", bad},
        {"--tuning", "/tmp"}};
    for (const auto &[option, value] : options) {
        std::vector<std::string> args = measure;
        args.push_back(option);
        args.push_back(value);
        const Outcome r = runCommand(args);
        EXPECT_EQ(1, r.status) << r.err;
        for (unsigned char c : r.err) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << r.err;
    }
    std::remove(bad.c_str());
}

}  // namespace
