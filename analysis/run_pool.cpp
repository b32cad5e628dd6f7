// run_pool.cpp - the threads of a RunPool: they sleep between batches and
// take the items of a batch one at a time from a shared counter.
#include "analysis/run_pool.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace zenqauv::analysis {

// One batch at a time: work and items are written under the mutex before batch changes, then stay
// fixed until busy is 0, which lets drain read them without the lock. Two overlapping calls of run
// would break this.
struct RunPool::Impl {
    std::mutex mutex;
    std::condition_variable wake, done;
    std::vector<std::thread> workers;
    const std::function<void(size_t)> *work = nullptr;
    size_t items = 0;
    std::atomic<size_t> next{0};
    unsigned busy = 0;         // workers still in the current batch
    unsigned long batch = 0;   // counts batches, so a worker takes each once
    bool closing = false;

    void drain() {
        // Each fetch_add hands out an index once. With 3 items the threads share 0, 1 and 2, then
        // each draws one index past the end and stops.
        for (size_t i = next.fetch_add(1); i < items; i = next.fetch_add(1)) (*work)(i);
    }

    void loop() {
        // Starts equal to the initial batch, so a thread that gets going late still sees batch 1
        // as new.
        unsigned long seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return closing || batch != seen; });
                if (closing) return;
                seen = batch;
            }
            drain();
            std::lock_guard<std::mutex> lock(mutex);
            if (--busy == 0) done.notify_one();
        }
    }
};

RunPool::RunPool(unsigned threads) : impl_(new Impl) {
    // Counts from 1 because the caller is a thread too: 4 starts three workers, 0 or 1 none.
    for (unsigned k = 1; k < threads; ++k) impl_->workers.emplace_back([this] { impl_->loop(); });
}

RunPool::~RunPool() {
    {
        // Set under the lock, or a worker about to sleep could miss the wake-up and join would
        // hang.
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->closing = true;
    }
    impl_->wake.notify_all();
    for (std::thread &t : impl_->workers) t.join();
}

unsigned RunPool::threads() const { return static_cast<unsigned>(impl_->workers.size()) + 1; }

void RunPool::run(size_t items, const std::function<void(size_t)> &work) {
    Impl &m = *impl_;
    if (m.workers.empty() || items < 2) {
        for (size_t i = 0; i < items; ++i) work(i);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        m.work = &work;
        m.items = items;
        m.next.store(0);
        // Every worker checks in, even with fewer items than workers, so none can wander into the
        // next batch late.
        m.busy = static_cast<unsigned>(m.workers.size());
        ++m.batch;
    }
    m.wake.notify_all();
    m.drain();
    std::unique_lock<std::mutex> lock(m.mutex);
    // The counter running out is not enough: another thread may still be inside its last item,
    // using the caller's work.
    m.done.wait(lock, [&] { return m.busy == 0; });
    m.work = nullptr;
}

unsigned defaultThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    // The library returns 0 when it cannot tell the number of cores.
    return n == 0 ? 1 : n;
}

}  // namespace zenqauv::analysis
