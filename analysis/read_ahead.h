// read_ahead.h - a field log parsed on a thread of its own, a few batches of
// rows ahead of the thread that measures them.
//
// Parsing a row (splitting the CSV record, reading fifteen numbers) costs
// about a third of what the engine does with it, and the two are
// independent: the reader's thread fills batches while the caller's thread
// measures the batch before. The rows come in the log's order, each with the
// same fields, line and faults as LogReader gives on one thread; only the
// engine's calls stay on the caller's thread, so its results are the same
// bits. Batches are handed back once used and filled again, so a long log
// costs the memory of a few batches.
#ifndef ZENQAUV_ANALYSIS_READ_AHEAD_H
#define ZENQAUV_ANALYSIS_READ_AHEAD_H

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analysis/field_log.h"

namespace zenqauv::analysis {

// Items passed from one thread to another in order, at most `capacity`
// waiting; `close` wakes every waiter, after which `pop` drains what is left
// and then gives nothing.
template <class T>
class Handoff {
public:
    explicit Handoff(size_t capacity) : capacity_(capacity) {}
    // False (the item dropped) once closed.
    bool push(T item) {
        std::unique_lock<std::mutex> lock(mutex_);
        notFull_.wait(lock, [&] { return closed_ || items_.size() < capacity_; });
        if (closed_) return false;
        items_.push_back(std::move(item));
        notEmpty_.notify_one();
        return true;
    }
    // False when closed and empty.
    bool pop(T &item) {
        std::unique_lock<std::mutex> lock(mutex_);
        notEmpty_.wait(lock, [&] { return closed_ || !items_.empty(); });
        if (items_.empty()) return false;
        item = std::move(items_.front());
        items_.pop_front();
        notFull_.notify_one();
        return true;
    }
    void close() {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        notEmpty_.notify_all();
        notFull_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable notEmpty_, notFull_;
    std::deque<T> items_;
    size_t capacity_;
    bool closed_ = false;
};

// Consecutive rows of a log with their fields as text (LogReader::fields).
struct RowBatch {
    std::vector<Row> rows;
    std::vector<std::vector<std::string>> fields;
    size_t size = 0;  // rows in use (the vectors keep their capacity)
    double at = -1.0; // bytes of the log read by the batch's end (-1: not known)
};

class ReadAhead {
public:
    // Starts reading `reader` (its header read) on a thread of its own. The
    // reader must outlive this object and is not to be used meanwhile; nor
    // is `stream`, the file it reads, when given for the batches' `at`.
    // `interrupt`, when given, makes a read that waits on the stream (a
    // pipe's) end the log at once; stop() calls it.
    explicit ReadAhead(LogReader &reader, std::istream *stream = nullptr, size_t batchRows = 1024,
                       size_t batches = 4, std::function<void()> interrupt = {});
    // Stops the reading where it is and waits for the thread.
    ~ReadAhead();

    // Asks the reading to stop where it is, from any thread: the batch being
    // filled is passed on as it stands, and then no more. For a caller that
    // gives up early, so that neither take() nor the end waits on the input.
    void stop();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // The next batch in order (never empty); null at the end of the log or
    // after a fatal fault, when the reader's fatal() says which.
    std::unique_ptr<RowBatch> take();
    // A batch taken, handed back to be filled again.
    void give(std::unique_ptr<RowBatch> batch);

private:
    void read();
    LogReader &reader_;
    std::istream *stream_;
    size_t batchRows_;
    Handoff<std::unique_ptr<RowBatch>> full_, empty_;
    std::function<void()> interrupt_;
    std::thread thread_;
};

}  // namespace zenqauv::analysis

#endif
