// Tuning files through the command: refusals never echo control bytes.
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
#include "temp_file.h"

namespace za = zenqauv::analysis;

namespace {

using zqtest::fileWith;

// Feeds the command option names, values, paths and file contents that hold escape or bell
// characters, plus a directory given as a tuning file, and requires status 1 with a message made
// only of printable ASCII and newlines.
TEST(TuningFile, RefusalsShowNoControlBytes) {
    const std::string bad = fileWith("slope=\x1b[2J\n");
    const std::vector<std::string> measure = {"measure", "--uv", "2000", "--hr", "800000", "--gesture", "5000",
                                              "--temperature", "25", "--lat", "45", "--lon", "7", "--time",
                                              "2024-06-15T13:30:45+02:00"};
    // The literal after \x07 is split because a hex escape takes in every hex digit that follows:
    // "\x071" would be the single letter q.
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
