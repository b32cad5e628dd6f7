// output.cpp - outputs that are complete or absent, and checked writes.
#include "report/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>


namespace zenqauv::report {

Output::~Output() { abandon(); }

bool Output::open(const std::string &path, std::ostream &standardOutput, std::string &why) {
    if (path.empty() || path == "-") {
        stream_ = &standardOutput;
        name_ = "standard output";
        return true;
    }
    name_ = "'" + path + "'";
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        why = "cannot write " + name_ + ": it is a directory";
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a FIFO: there is nothing to replace, write to it.
        file_.open(path, std::ios::binary | std::ios::out);
    } else {
        std::string pattern = path + ".tmp-XXXXXX";
        const int fd = ::mkstemp(&pattern[0]);
        if (fd < 0) {
            why = "cannot write " + name_ + ": " + std::strerror(errno);
            return false;
        }
        mode_t mode;
        if (exists) {
            mode = st.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(fd, mode);
        ::close(fd);
        temporary_ = pattern;
        target_ = path;
        file_.open(temporary_, std::ios::binary | std::ios::out | std::ios::trunc);
    }
    if (!file_) {
        why = "cannot write " + name_ + ": " + std::strerror(errno);
        abandon();
        return false;
    }
    stream_ = &file_;
    return true;
}

bool Output::commit(std::string &why) {
    if (stream_ == nullptr) return true;
    errno = 0;
    stream_->flush();
    bool ok = static_cast<bool>(*stream_);
    if (stream_ == &file_) {
        file_.close();
        ok = ok && !file_.fail();
    }
    if (!ok) {
        why = "cannot write " + name_ + (errno ? std::string(": ") + std::strerror(errno) : "");
        abandon();
        return false;
    }
    if (!temporary_.empty()) {
        if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
            why = "cannot write " + name_ + ": " + std::strerror(errno);
            abandon();
            return false;
        }
        temporary_.clear();
    }
    done_ = true;
    return true;
}

void Output::abandon() {
    if (file_.is_open()) file_.close();
    if (!temporary_.empty()) {
        std::remove(temporary_.c_str());
        temporary_.clear();
    }
}

bool readWholeFile(const std::string &path, std::string &text, std::string &why) {
    std::ostringstream s;
    if (path == "-") {
        s << std::cin.rdbuf();
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            why = "cannot open '" + path + "': " + std::strerror(errno);
            return false;
        }
        s << in.rdbuf();
        if (in.bad()) {
            why = "cannot read '" + path + "'";
            return false;
        }
    }
    text = s.str();
    return true;
}

}  // namespace zenqauv::report
