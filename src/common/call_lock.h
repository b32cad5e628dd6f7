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
// A static pthread mutex: constant-initialised, nothing allocated, no
// constructor to run before the first call, and in the C library on every
// target (bionic, and glibc since 2.34).
#ifndef ZENQAUV_COMMON_CALL_LOCK_H
#define ZENQAUV_COMMON_CALL_LOCK_H

#include <pthread.h>

namespace zenqauv {

extern pthread_mutex_t gCallMutex;

// Holds the lock for the lifetime of the object (the body of one exported call).
class CallLock {
public:
    CallLock() noexcept { pthread_mutex_lock(&gCallMutex); }
    ~CallLock() { pthread_mutex_unlock(&gCallMutex); }
    CallLock(const CallLock &) = delete;
    CallLock &operator=(const CallLock &) = delete;
};

}  // namespace zenqauv

#endif
