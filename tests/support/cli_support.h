// cli_support.h - running the zenqauv command in the test's own process,
// with its standard streams caught.
#ifndef ZENQAUV_TESTS_CLI_SUPPORT_H
#define ZENQAUV_TESTS_CLI_SUPPORT_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/zenqauv/commands.h"

// A fresh name under /tmp ending in `suffix` (the file does not exist).
inline std::string tempPath(const char *suffix) {
    char pattern[] = "/tmp/zenqauv-cli-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    std::remove(pattern);
    return std::string(pattern) + suffix;
}

// The bytes of a file ("" when it cannot be read).
inline std::string slurpFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What one run of the command gave: its exit status and its two streams.
struct Outcome {
    int status;
    std::string out, err;
};

// Runs `zenqauv args...` through the command's entry point.
inline Outcome runCommand(std::vector<std::string> args) {
    args.insert(args.begin(), "zenqauv");
    std::vector<const char *> argv;
    for (const std::string &a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int status = zenqauv::cli::run(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

#endif
