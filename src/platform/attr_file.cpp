// attr_file.cpp - publication into a sysfs attribute file.
//
// A sysfs attribute exists only while its driver is bound, so the file is
// opened without O_CREAT (never create a regular file in its place) and
// without O_TRUNC (sysfs takes the whole value from one write). O_CLOEXEC
// keeps the descriptor from leaking into a child the sensor service may fork.
//
// Whatever else may sit at the path is left alone: O_NOFOLLOW refuses a
// symbolic link (its target is never written), O_NONBLOCK keeps a FIFO
// without a reader from holding the reset forever, and only a regular file
// (which every sysfs attribute is) receives the bytes; a FIFO, device,
// socket or directory is skipped like a missing file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

namespace zenqauv {

void writeAttribute(const char *path, const char *data, std::size_t size) {
    const int fd = ::open(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd == -1) return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // The number of bytes taken is not checked: the attribute is informational.
        const ssize_t written = ::write(fd, data, size);
        (void)written;
    }
    ::close(fd);
}

}  // namespace zenqauv
