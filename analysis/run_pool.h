// run_pool.h - a fixed set of threads that work through the runs of a log.
//
// The runs of a log are independent once each carries its own run state, so
// a calibration's trial can replay them on every core. Each item (a run) is
// done whole by one thread into its own slot, and the caller combines the
// slots in item order afterwards: the result is the same bits whatever the
// number of threads or the order in which they took the items.
#ifndef ZENQAUV_ANALYSIS_RUN_POOL_H
#define ZENQAUV_ANALYSIS_RUN_POOL_H

#include <cstddef>
#include <functional>
#include <memory>

namespace zenqauv::analysis {

class RunPool {
public:
    // `threads` workers in all, the calling thread counted (1: no thread is
    // started and every item runs on the caller).
    explicit RunPool(unsigned threads);
    ~RunPool();
    RunPool(const RunPool &) = delete;
    RunPool &operator=(const RunPool &) = delete;

    // Calls work(i) once for each i in [0, items), on the pool's threads, and
    // returns when every call has returned. `work` must not throw.
    void run(size_t items, const std::function<void(size_t)> &work);
    unsigned threads() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The number of threads to use when none is asked for: the cores of the
// machine (at least 1).
unsigned defaultThreads();

}  // namespace zenqauv::analysis

#endif
