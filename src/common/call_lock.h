// call_lock.h - the one lock of the library's exported routines.
//
// Every exported routine reads or may write the process-wide state object
// (caches, memos, pair state, the UV run), so each takes this lock for the
// whole of its call: calls from several threads are then carried out one
// after another, and each gives the result it would give alone in that
// order. The lock is taken in the exported functions only, never inside the
// library's own code, and no exported function calls another exported
// function: the internal functions are called instead, so the lock is never
// taken twice by one thread (a plain mutex: no recursion count to keep).
//
// A front-end may hold the same lock over a whole sequence of calls
// (LibrarySequence, zenqauv_engine.h): the caches keep their last results
// and reuse them for a date within 1e-8 days, so a sequence gives the very
// bits it gives alone only when no other caller's call comes between. While
// a thread holds a sequence, its own calls do not take the lock again.
//
// A static pthread mutex: constant-initialised, nothing allocated, no
// constructor to run before the first call, and in the C library on every
// target (bionic, and glibc since 2.34).
#ifndef ZENQAUV_COMMON_CALL_LOCK_H
#define ZENQAUV_COMMON_CALL_LOCK_H

#include <pthread.h>

#include <atomic>

namespace zenqauv {

extern pthread_mutex_t gCallMutex;
// The thread holding a sequence, while gSequenceHeld is set.
extern std::atomic<bool> gSequenceHeld;
extern std::atomic<pthread_t> gSequenceOwner;

// Holds the lock for the lifetime of the object (the body of one exported
// call), unless this thread holds it for a sequence already.
class CallLock {
public:
    CallLock() noexcept
        : taken_(!(gSequenceHeld.load(std::memory_order_acquire) &&
                   gSequenceOwner.load(std::memory_order_relaxed) == pthread_self())) {
        if (taken_) pthread_mutex_lock(&gCallMutex);
    }
    ~CallLock() {
        if (taken_) pthread_mutex_unlock(&gCallMutex);
    }
    CallLock(const CallLock &) = delete;
    CallLock &operator=(const CallLock &) = delete;

private:
    bool taken_;
};

}  // namespace zenqauv

#endif
