// state.h - everything the library keeps from one call to the next, in one
// object.
//
// Given: nothing; the object is process-wide, zero-cost to reach and starts
// in its just-loaded form (every cache and memo empty, the shared settings at
// their defaults, the UV run state as after a reset).
//
// Three kinds of member, kept apart below:
//  - caches: a routine's last result kept with its argument and reused while
//    the next argument is within a tolerance. Reuse is visible in the last
//    bits of a result (a stored matrix is not rebuilt for a date 1e-9 day
//    away), so these are part of the library's documented behaviour;
//  - settings and pair state: what one routine stores for another (pole
//    offsets, the atmosphere, the stored Earth of a place pair, the UV run);
//  - memos: function values kept with the exact bits of their argument, for
//    speed alone. A memo gives exactly what computing again would, so no
//    caller can tell whether it served.
// Each member says what it keys on. The library allocates nothing: the object
// is one static block, and a reset is a plain assignment of a fresh one.
#ifndef ZENQAUV_COMMON_STATE_H
#define ZENQAUV_COMMON_STATE_H

#include <cstdint>

#include "engine/zenqauv_engine.h"

namespace zenqauv {

// Terms of the IAU 1980 nutation series (the table checks the count).
constexpr int kNutationTerms = 106;

// ---- Caches -----------------------------------------------------------------

// funarg_: the five fundamental arguments (radians) for T, reused while the
// next T is within 1e-12 century of `t`.
struct ArgumentsCache {
    bool stored = false;
    double t = 0.0;
    double args[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
};

// etilt_: the modelled nutation (arcseconds) and the Moon's node (radians)
// for a TDB date, reused while the next date is within 1e-8 day of `date`.
struct NutationCache {
    bool stored = false;
    double date = 0.0;
    double psi = 0.0, eps = 0.0, node = 0.0;
};

// preces_: the last rotation built, with its two epochs; reused as it stands
// for the same pair within 1e-8 day, transposed for the reversed pair.
struct PrecessionCache {
    bool stored = false;
    double from = 0.0, to = 0.0;
    double matrix[3][3] = {};
};

// spin_: the rotation about the pole for a sidereal angle, reused while the
// next angle is within 1e-12 hours of `angle`.
struct SpinCache {
    bool stored = false;
    double angle = 0.0;
    double matrix[3][3] = {};
};

// solsys_: the barycentre's offset from the Sun and its velocity, reused
// while the next barycentric request is within 1e-6 day of `date`.
struct BarycentreCache {
    bool stored = false;
    double date = 0.0;
    double offset[3] = {0.0, 0.0, 0.0};
    double velocity[3] = {0.0, 0.0, 0.0};
};

// ---- Settings and pair state ----------------------------------------------

// celpol_ -> etilt_: celestial-pole offsets (arcseconds) added to every
// nutation etilt_ returns.
struct PoleOffsets {
    double psi = 0.0, eps = 0.0;
};

// refdat_ -> refrac_: the stored atmosphere. The initial values are unusable
// on purpose, so refrac_ starts with its standard atmosphere.
struct Atmosphere {
    double pressure = -999.0;     // millibars
    double temperature = -999.0;  // deg C
    double value3 = -999.0;       // kept for callers; no formula reads it
    double value4 = -999.0;       // kept for callers; no formula reads it
};

// What a place routine pair keeps between its two routines (and what
// asplan_ and asstar_ keep alone). The stored Earth answers a request with a
// TT date within 1e-8 day of ephemerisDate, the same observer number, and no
// heliocentric vector missing; anything else loads it afresh.
struct PairState {
    bool earthStored = false;    // false at load and after any failure
    double ephemerisDate = 0.0;  // TT date of the stored Earth
    int32_t earthId = 0;         // observer number it was computed for
    bool helioStored = false;    // earthHelio holds the heliocentric position
    double tdb = 0.0;            // TDB date of the last geocentric call
    double earthBary[3] = {0.0, 0.0, 0.0};
    double earthBaryVel[3] = {0.0, 0.0, 0.0};
    double earthHelio[3] = {0.0, 0.0, 0.0};
    int32_t body = 0;  // the body of the last geocentric call (body places)
    // Working values: the observer, the Earth's centre or a point on its
    // surface, rebuilt from the stored Earth by every call.
    double observerBary[3] = {0.0, 0.0, 0.0};
    double observerBaryVel[3] = {0.0, 0.0, 0.0};
    double observerHelio[3] = {0.0, 0.0, 0.0};
};

// A star pair: the pair's state and the catalogue data of the last
// geocentric call that got past the ephemeris.
struct StarPair {
    PairState pair;
    double catalogue[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
};

// The exported entry points' own UV run, carried from one computed
// measurement to the next (front-ends keep a RunState of their own).
struct UVRun {
    RunState run;                  // count and previous factor since the last reset
    uint32_t tuningsReported = 0;  // one bit per tuning variable whose text was
                                   // reported as not a number in this run
};

// ---- Memos ------------------------------------------------------------------

// nod_: the sines and cosines of the 106 arguments, keyed by the exact bits
// of the five fundamental arguments they were formed from, for the last two
// sets of arguments (with delta-T the sidereal time asks for the UT date
// between the reductions' requests for the TDB date a minute later, and
// each would otherwise evict the other); with each set the nutation itself
// for the last two exact T at those arguments (without delta-T the sidereal
// time asks for the TT date between the reductions' requests for the TDB
// date, and the tilt's one-date cache forgets the TDB one in between).
struct NutationTrigMemo {
    struct Sums {
        bool stored = false;
        double t = 0.0;
        double psi = 0.0, eps = 0.0;
    };
    struct Entry {
        bool stored = false;
        double key[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
        alignas(64) double sines[kNutationTerms] = {};
        alignas(64) double cosines[kNutationTerms] = {};
        Sums sums[2];
        int newest = 0;
    };
    Entry entries[2];
    int newest = 0;  // the entry last filled
};

// etilt_: cos of the mean obliquity keyed by the exact bits of the obliquity
// in radians, sin of the node and of twice the node keyed by the node, for
// the last two dates (the sidereal time asks for the tilt at the TT or UT
// date between the reductions' requests at the TDB date).
struct TiltTrigMemo {
    struct Entry {
        bool stored = false;
        double meanRadians = 0.0, cosMean = 0.0;
        double node = 0.0, sinNode = 0.0, sin2Node = 0.0;
    };
    Entry recent[2];
    int newest = 0;
};

// nutate_: the nutation matrix keyed by the exact bits of the three angles
// (mean and true obliquity, nutation in longitude) it was formed from.
struct NutationMatrixMemo {
    bool stored = false;
    double angles[3] = {0.0, 0.0, 0.0};
    double matrix[3][3] = {};
};

// solsys_: the Earth's heliocentric position at date - 0.1, date, date + 0.1
// for the exact date; served only while preces_ still holds the rotation the
// last of the three samples left, so that skipping the work leaves every
// cache as doing it would.
struct EarthTableMemo {
    bool stored = false;
    double date = 0.0;
    double earth[3][3] = {};
};

// solsys_: the barycentre offsets of the last two exact dates computed, so
// that a light-time iteration going back and forth between two dates does not
// redo the four planets; and the constants formed on the first call.
struct BarycentreMemo {
    struct Entry {
        bool stored = false;
        double date = 0.0;
        double offset[3] = {0.0, 0.0, 0.0};
        double velocity[3] = {0.0, 0.0, 0.0};
    };
    Entry recent[2];
    int newest = 0;
    bool constantsReady = false;
    double sinObliquity = 0.0, cosObliquity = 0.0, totalMass = 0.0;
    double weights[4] = {0.0, 0.0, 0.0, 0.0};  // the giant planets' masses over the total
};

// ---- The object -------------------------------------------------------------

struct LibraryState {
    struct Caches {
        ArgumentsCache funarg;       // funarg_
        NutationCache nutation;      // etilt_
        PrecessionCache precession;  // preces_
        SpinCache spin;              // spin_
        BarycentreCache barycentre;  // solsys_
    } caches;

    PoleOffsets poleOffsets;    // celpol_ / etilt_
    Atmosphere atmosphere;      // refdat_ / refrac_
    PairState apparentBody;     // applan_ / tpplan_
    PairState virtualBody;      // vpplan_ / lpplan_
    PairState astrometricBody;  // asplan_
    StarPair apparentStar;      // apstar_ / tpstar_ (and mpstar_'s trials)
    StarPair virtualStar;       // vpstar_ / lpstar_
    StarPair astrometricStar;   // asstar_
    UVRun uvRun;                // runUVAlgorithm, initAlgorithm, uv_reset_state

    struct Memos {
        NutationTrigMemo nutationTrig;      // nod_
        TiltTrigMemo tiltTrig;              // etilt_
        NutationMatrixMemo nutationMatrix;  // nutate_
        EarthTableMemo earthTable;          // solsys_
        BarycentreMemo barycentres;         // solsys_
    } memos;
};

// The library's one state object.
extern LibraryState gState;

// Returns the library to its just-loaded state: every cache and memo empty,
// pole offsets zero, the atmosphere unset, no stored Earth, the UV run as
// after a reset. For tests, which can then run call sequences side by side
// in one process; the library never calls it and it is not exported.
void resetLibraryState();

}  // namespace zenqauv

#endif
