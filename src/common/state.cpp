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

void resetLibraryState() { gState = LibraryState{}; }

}  // namespace zenqauv
