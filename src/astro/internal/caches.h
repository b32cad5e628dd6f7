// caches.h - internal questions about the routines' caches, for callers
// inside the library that can skip work only when skipping leaves every
// cache exactly as doing the work would.
#ifndef ZENQAUV_ASTRO_INTERNAL_CACHES_H
#define ZENQAUV_ASTRO_INTERNAL_CACHES_H

namespace zenqauv {

// True when preces_ holds the rotation from exactly `from` to exactly `to`.
bool precessionCached(double from, double to);

}  // namespace zenqauv

#endif
