// state.cpp - the library's one state object and its reset.
//
// The object is constant-initialised (every member has a constant default),
// so it is in its just-loaded form before any code of the library runs.
#include "common/state.h"

#include "common/call_lock.h"

namespace zenqauv {

LibraryState gState;

// Guards gState: taken by every exported routine (call_lock.h).
pthread_mutex_t gCallMutex = PTHREAD_MUTEX_INITIALIZER;
std::atomic<bool> gSequenceHeld{false};
std::atomic<pthread_t> gSequenceOwner{};

LibrarySequence::LibrarySequence() noexcept {
    pthread_mutex_lock(&gCallMutex);
    gSequenceOwner.store(pthread_self(), std::memory_order_relaxed);
    gSequenceHeld.store(true, std::memory_order_release);
}

LibrarySequence::~LibrarySequence() {
    gSequenceHeld.store(false, std::memory_order_release);
    pthread_mutex_unlock(&gCallMutex);
}

void resetLibraryState() { gState = LibraryState{}; }

}  // namespace zenqauv
