// temp_file.h - a scratch file holding a given text, for the tests of what
// reads files.
#ifndef ZENQAUV_TESTS_TEMP_FILE_H
#define ZENQAUV_TESTS_TEMP_FILE_H

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace zqtest {

// A fresh file under /tmp holding `text` byte for byte; its name.
inline std::string fileWith(const std::string &text) {
    char pattern[] = "/tmp/zenqauv-tuning-XXXXXX";
    const int fd = mkstemp(pattern);
    close(fd);
    std::ofstream(pattern, std::ios::binary) << text;
    return pattern;
}

}  // namespace zqtest

#endif
