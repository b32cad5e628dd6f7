// live_input.h - a log read from a pipe, a terminal or a FIFO, whose waiting
// read can be called off.
//
// A replay of a live log (standard input fed by a logger, a named pipe) that
// must stop early, because its output could not be written, would otherwise
// wait for the producer's next bytes, or for ever if the producer has
// stalled, before the reading thread lets it go. Here every read waits on the
// input and on a wake-up pipe together; `interrupt`, from any thread, makes
// the waiting read and every later one end the input as at its end. Regular
// files never wait and are read as they are.
#ifndef ZENQAUV_APPS_ZENQAUV_LIVE_INPUT_H
#define ZENQAUV_APPS_ZENQAUV_LIVE_INPUT_H

#include <atomic>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

namespace zenqauv::cli {

class LiveInput : public std::streambuf {
public:
    // Reads the descriptor fd, which the caller keeps open (and closes)
    // itself. A read error is thrown from the read as the file buffers of the
    // C++ library throw it, errno set, so the log reader reports it.
    explicit LiveInput(int fd);
    ~LiveInput() override;
    LiveInput(const LiveInput &) = delete;
    LiveInput &operator=(const LiveInput &) = delete;

    // Ends the input now; safe from any thread, at any time, more than once.
    void interrupt();

protected:
    int_type underflow() override;

private:
    int fd_;
    int wake_[2] = {-1, -1};
    std::atomic<bool> interrupted_{false};
    std::vector<char> buffer_;
};

// True when path ("-": standard input) is a pipe, a FIFO, a socket or a
// terminal: an input whose reads may wait.
bool mayWait(const std::string &path);

}  // namespace zenqauv::cli

#endif
