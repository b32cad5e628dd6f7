// main.cpp - the zenqauv command.
//
// Nothing escapes: an exception anywhere is reported and exits 1, and a
// standard output that cannot be written (a full disk, a closed pipe, a
// redirection to /dev/full) makes the command fail, whatever the subcommand.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

#include "apps/zenqauv/commands.h"

using namespace zenqauv::cli;

int main(int argc, char **argv) {
    std::ios::sync_with_stdio(false);
    int status;
    try {
        status = run(argc, argv, std::cout, std::cerr);
    } catch (const std::exception &e) {
        std::cerr << "zenqauv: " << e.what() << "\n";
        status = kBadInput;
    } catch (...) {
        std::cerr << "zenqauv: unexpected failure\n";
        status = kBadInput;
    }
    errno = 0;
    std::cout.flush();
    const bool written = static_cast<bool>(std::cout);
    const int savedErrno = errno;
    // (A subcommand that failed has said why already, usually this.)
    if ((std::fflush(stdout) != 0 || std::ferror(stdout) || !written) && status == kOk) {
        const int e = savedErrno ? savedErrno : errno;
        std::cerr << "zenqauv: cannot write to standard output" << (e ? ": " : "")
                  << (e ? std::strerror(e) : "") << "\n";
        status = kBadInput;
    }
    if (std::fclose(stdout) != 0 && status == kOk) {
        std::cerr << "zenqauv: cannot write to standard output: " << std::strerror(errno) << "\n";
        status = kBadInput;
    }
    return status;
}
