// state.cpp - the library's one state object and its reset.
//
// The object is constant-initialised (every member has a constant default),
// so it is in its just-loaded form before any code of the library runs.
#include "common/state.h"

namespace zenqauv {

LibraryState gState;

void resetLibraryState() { gState = LibraryState{}; }

}  // namespace zenqauv
