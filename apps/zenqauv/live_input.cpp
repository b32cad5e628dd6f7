// live_input.cpp - reads that wait on the input and on a wake-up pipe.
#include "apps/zenqauv/live_input.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ios>
#include <system_error>

namespace zenqauv::cli {
namespace {

// Throws as the C++ library's file buffers do, errno kept as the failed
// call left it for whoever reports the failure.
[[noreturn]] void fail(const char *call) {
    const int e = errno;
    std::ios_base::failure failure(call, std::error_code(e, std::generic_category()));
    errno = e;
    throw failure;
}

}  // namespace

LiveInput::LiveInput(int fd) : fd_(fd), buffer_(1 << 16) {
    if (::pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
    for (const int end : wake_) {
        if (end >= 0) ::fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    // A full wake-up pipe must never block the one who interrupts.
    if (wake_[1] >= 0) ::fcntl(wake_[1], F_SETFL, ::fcntl(wake_[1], F_GETFL) | O_NONBLOCK);
}

LiveInput::~LiveInput() {
    for (const int end : wake_) {
        if (end >= 0) ::close(end);
    }
}

void LiveInput::interrupt() {
    interrupted_.store(true, std::memory_order_release);
    if (wake_[1] >= 0) {
        const char byte = 0;
        // Nothing to do if it fails: the pipe then already holds a byte.
        [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
    }
}

LiveInput::int_type LiveInput::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    for (;;) {
        if (interrupted_.load(std::memory_order_acquire)) return traits_type::eof();
        pollfd watch[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int ready = ::poll(watch, wake_[0] >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            fail("poll");
        }
        if (wake_[0] >= 0 && (watch[1].revents & POLLIN) != 0) return traits_type::eof();
        if (watch[0].revents == 0) continue;
        const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n > 0) {
            setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
            return traits_type::to_int_type(*gptr());
        }
        if (n == 0) return traits_type::eof();
        if (errno == EINTR || errno == EAGAIN) continue;
        fail("read");
    }
}

bool mayWait(const std::string &path) {
    struct stat st {};
    const int got = path == "-" ? ::fstat(STDIN_FILENO, &st) : ::stat(path.c_str(), &st);
    if (got != 0) return false;
    return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode);
}

}  // namespace zenqauv::cli
