/*
 * zenqauv.h - public interface of libzenqauv, the UV index engine of the
 * UV sensor package and the astrometric library beneath it.
 *
 * Usable from C99 or later and from C++11 or later (it compiles without a
 * diagnostic under -std=c99, c11, c17, c++11, c++14, c++17 and c++20 with
 * -pedantic-errors). Every exported name of the library is declared here and
 * nothing else leaves the library. Integrators: docs/integrating-contract.md.
 *
 * Versions. ZENQAUV_VERSION_MAJOR, ZENQAUV_VERSION_MINOR and
 * ZENQAUV_VERSION_PATCH (zenqauv/version.h, included below) give the version
 * of the library package at compile time, the same as the shared library's
 * file name (libzenqauv.so.MAJOR.MINOR.PATCH, SONAME libzenqauv.so.MAJOR),
 * the CMake package and the pkg-config file; ZENQAUV_VERSION_NUMBER is
 * MAJOR * 10000 + MINOR * 100 + PATCH for #if. The text "1.7E" that the UV
 * engine publishes (getUVAlgVersion, the reset's log line, the version
 * attribute file) is another thing: the version of the UV algorithm as the
 * sensor driver and the service see it, fixed in the library. "1.7" is the
 * algorithm's release, equal to the package's MAJOR.MINOR; the letter "E" is
 * the revision of the algorithm within that release, a mark and not a
 * number. Compare the text as a whole; a patch release of the package does
 * not change it.
 *
 * Two families of routines:
 *
 *  - The UV engine (uv_reset_state, uv_alg, runUVAlgorithm, ...): arguments by
 *    value, the result record and buffers by pointer. No error is reported;
 *    the measurement functions always return 1.
 *
 *  - The astrometric routines (names of at most six letters and a trailing
 *    underscore): every argument, input or output, is passed by address;
 *    arrays are of 64-bit floats, "element 1" being the first element.
 *    Units: right ascension and sidereal time in hours; declination,
 *    latitude, longitude (east positive), zenith distance and azimuth (from
 *    north through east) in degrees; small corrections in arcseconds;
 *    vectors in AU and AU/day on the mean equator and equinox of J2000.0
 *    unless stated. Julian dates are days; each routine names its time scale.
 *
 * State and threads. Every routine may be called from any thread. The
 * library holds process-wide state: the UV run state (measurement count,
 * previous factor); the last-result caches of funarg_, etilt_, preces_, spin_
 * and solsys_, reused within a tolerance, so that a result can depend in its
 * last bits on earlier calls; the memos of nod_, etilt_, nutate_ and solsys_,
 * kept with the exact arguments and never changing a result; the stored pole
 * offsets of celpol_, the stored atmosphere of refdat_ and the shared state
 * of each routine pair (etilt_/celpol_, refrac_/refdat_, applan_/tpplan_,
 * vpplan_/lpplan_, apstar_/tpstar_, vpstar_/lpstar_) and of asplan_ and
 * asstar_. A place routine's stored Earth serves only a call with the same
 * TT date (within 1e-8 day) and the same Earth number. Every call takes one
 * process-wide lock (a static mutex) for its whole duration, so calls from
 * several threads run one after another, and each gives the result it would
 * give if the calls had been made in that order from one thread. Nothing is
 * allocated and no handle is held between calls. What the lock does not do:
 *  - The UV measurement run is one per process. The run state is shared by
 *    every caller: measurements from two threads are one run, each factor
 *    limited against the last one of either thread, and uv_reset_state or
 *    initAlgorithm from any thread resets the run for all. Measure from one
 *    caller.
 *  - The lock makes each call atomic, not a pair: the second routine of a
 *    pair uses what its partner stored last, from whichever thread, so it
 *    must follow its partner without another thread's use of the pair in
 *    between (hold a lock of your own around the two calls).
 *  - sunpos_, and so every measurement (runUVAlgorithm, uv_alg), computes
 *    the Sun through the applan_/tpplan_ pair and replaces its stored date,
 *    body and Earth: applan_, then sunpos_, then tpplan_ gives the Sun of
 *    sunpos_'s date, not of applan_'s. A caller of that pair must hold its
 *    lock around applan_ and tpplan_ also against its own threads that
 *    measure or call sunpos_, and must not call those in between.
 *  - Which call came before another decides, through the caches, the last
 *    bits of some results; with several threads that order is the order in
 *    which they took the lock.
 *  - The built-in tables exported as data (gLatitudes, gDateIndexes,
 *    gOzoneTable, gAltitudes, gSolarAngles) are writable; every measurement
 *    reads them. Do not write them while another thread calls the library.
 *  - The tuning variables are read with getenv during a measurement: do not
 *    change the environment (setenv, putenv) while another thread calls the
 *    library.
 *  - The lock is not async-signal-safe: never call the library from a signal
 *    handler.
 *
 * Input outside the physical range. No routine crashes, hangs, or reads or
 * writes outside the arrays it is given (of the sizes documented), whatever
 * the values: NaN, infinities, huge or negative numbers, INT32_MIN/INT32_MAX.
 *  - Floating inputs are not rejected: NaN and infinities propagate through
 *    the arithmetic as IEEE 754 prescribes (a NaN in gives NaN out), except
 *    where a declaration below states a failure value.
 *  - Integer arithmetic never overflows: the calendar routines compute in
 *    64 bits, and counts that leave the 32-bit range saturate.
 *  - Every iteration has a pass limit: the light-time iteration of the body
 *    places (50), the refraction iteration of zdaz_ (50), mpstar_ (20).
 *  - The place routines fail (exact zeros, pair ephemeris forgotten) for
 *    dates the ephemeris rejects, which includes infinite dates and dates
 *    within 1e-8 day of 0; a NaN date passes the ephemeris range test, so the
 *    body places fail at the light-time limit while star places come out NaN.
 *  - A body observed from itself (body number naming the same object as the
 *    Earth number, e.g. 0 and 42, both the Sun) has no direction: distance 0
 *    and NaN place.
 *  - Option and kind arguments take any value: only the documented ones
 *    select a behaviour, all others mean "none".
 */
#ifndef ZENQAUV_ZENQAUV_H
#define ZENQAUV_ZENQAUV_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "version.h"

#if defined(_WIN32)
#define ZENQAUV_API
#elif defined(ZENQAUV_BUILDING)
#define ZENQAUV_API __attribute__((visibility("default")))
#else
#define ZENQAUV_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* UV engine                                                                 */
/* ------------------------------------------------------------------------ */

/* Result record of one measurement: 13 consecutive 64-bit floats. */
typedef struct UVAlgResult {
    double uvLevelWeighted;      /*  1: corrected level x 0.000905 x (1 + (factor-1)/2) */
    double reserved;             /*  2: always 0.0 */
    double uvIndex;              /*  3: UV index, 0..12, or 0..1 when normalised */
    double uvLevel;              /*  4: corrected level x 0.0028 */
    double uvLevelWeightedCopy;  /*  5: same as field 1 */
    double correctionFactor;     /*  6: final correction factor (kept at night) */
    double zoneTotal;            /*  7: offset of local time from UT used, hours */
    double sunElevation;         /*  8: Sun's refracted elevation, degrees */
    double sunAzimuth;           /*  9: Sun's azimuth, degrees from north through east */
    double sunDistance;          /* 10: Sun's distance, AU */
    double sunRightAscension;    /* 11: topocentric right ascension, hours */
    double sunDeclination;       /* 12: topocentric declination, degrees */
    double zoneAdjustEcho;       /* 13: the zoneAdjust argument as a float */
} UVAlgResult;

/* The layout is part of the ABI: 13 doubles, field n at byte 8 (n - 1).
 * Checked at compile time: C++11 static_assert, C11 _Static_assert, and in
 * C99 a typedef of an array whose size is negative when the check fails. */
#if defined(__cplusplus)
#define ZENQAUV_STATIC_ASSERT(check, text) static_assert(check, text)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define ZENQAUV_STATIC_ASSERT(check, text) _Static_assert(check, text)
#else
#define ZENQAUV_STATIC_ASSERT_NAME2(line) zenqauv_layout_check_##line
#define ZENQAUV_STATIC_ASSERT_NAME(line) ZENQAUV_STATIC_ASSERT_NAME2(line)
#define ZENQAUV_STATIC_ASSERT(check, text) \
    typedef char ZENQAUV_STATIC_ASSERT_NAME(__LINE__)[(check) ? 1 : -1]
#endif
ZENQAUV_STATIC_ASSERT(sizeof(UVAlgResult) == 13 * sizeof(double), "UVAlgResult is 13 doubles");
ZENQAUV_STATIC_ASSERT(offsetof(UVAlgResult, uvLevelWeighted) == 0, "field 1");
ZENQAUV_STATIC_ASSERT(offsetof(UVAlgResult, reserved) == 8, "field 2");
ZENQAUV_STATIC_ASSERT(offsetof(UVAlgResult, uvIndex) == 16, "field 3");
ZENQAUV_STATIC_ASSERT(offsetof(UVAlgResult, uvLevel) == 24, "field 4");
ZENQAUV_STATIC_ASSERT(offsetof(UVAlgResult, uvLevelWeightedCopy) == 32, "field 5");
ZENQAUV_STATIC_ASSERT(offsetof(UVAlgResult, correctionFactor) == 40, "field 6");
ZENQAUV_STATIC_ASSERT(offsetof(UVAlgResult, zoneTotal) == 48, "field 7");
ZENQAUV_STATIC_ASSERT(offsetof(UVAlgResult, sunElevation) == 56, "field 8");
ZENQAUV_STATIC_ASSERT(offsetof(UVAlgResult, sunAzimuth) == 64, "field 9");
ZENQAUV_STATIC_ASSERT(offsetof(UVAlgResult, sunDistance) == 72, "field 10");
ZENQAUV_STATIC_ASSERT(offsetof(UVAlgResult, sunRightAscension) == 80, "field 11");
ZENQAUV_STATIC_ASSERT(offsetof(UVAlgResult, sunDeclination) == 88, "field 12");
ZENQAUV_STATIC_ASSERT(offsetof(UVAlgResult, zoneAdjustEcho) == 96, "field 13");
#undef ZENQAUV_STATIC_ASSERT
#undef ZENQAUV_STATIC_ASSERT_NAME
#undef ZENQAUV_STATIC_ASSERT_NAME2

/* ------------------------------------------------------------------------ */
/* For integrators: what the UV engine does outside its arguments            */
/* ------------------------------------------------------------------------ */
/*
 * Calling order. uv_reset_state when the sensor starts a measurement run,
 * then uv_alg (or runUVAlgorithm) once per reading, then uv_close_state
 * (which does nothing; the run state is kept). Any thread may make the calls
 * (they are serialized), but there is one run per process: measurements from
 * two callers interleave in the same run.
 *
 * The log line. Each uv_reset_state writes exactly one line through
 * __android_log_print, priority ANDROID_LOG_INFO (4), tag "ZenqaUV", format
 * "%s called VERSION %s!!", so the message reads
 *     void uv_reset_state(int, FILE*) called VERSION 1.7E!!
 * The only other line the library logs is the tuning warning (below). On a
 * device: adb logcat -s ZenqaUV. On a Linux host built with Debian's
 * android-liblog-dev the lines go to stderr.
 *
 * The version attribute file. Each uv_reset_state opens
 *     /sys/class/sensors/uv_sensor/uv_lib_ver
 * write-only, without creating or truncating it, writes 128 bytes in one
 * write (the text "1.7E" and 124 zero bytes) and closes it. The file is never
 * created: the sensor driver must provide the node. When it cannot be opened
 * (no node, no permission, an SELinux denial) nothing is written and nothing
 * is reported; the run state is reset all the same. A short write and the
 * result of close are ignored. Between open and write the library checks
 * with fstat that the node is a regular file, which SELinux checks as
 * getattr. The sensor service's SELinux domain therefore needs open, getattr
 * and write on the node's sysfs type, e.g.
 *     allow <service domain> <sysfs type of uv_lib_ver>:file { open getattr write };
 * Without getattr the open succeeds, fstat fails, and nothing is written,
 * silently; the kernel log (adb shell dmesg, or adb logcat -b all) then shows
 *     avc: denied { getattr } for ... path="/sys/.../uv_lib_ver" dev="sysfs"
 *         ... scontext=u:r:<service domain>:s0
 *         tcontext=u:object_r:<sysfs type>:s0 tclass=file permissive=0
 * (without open: "avc: denied { open }", without write: "{ write }").
 * initAlgorithm resets the run state without the log line and without the
 * file.
 *
 * Tuning values. Seven environment variables of the calling process, read
 * with getenv at every measurement that has the Sun at or above the horizon
 * (nothing is cached: a change takes effect at the next reading). Unset: the
 * default. Set: the text converted with atof, so an empty or non-numeric
 * text counts as 0.0 (not as unset). On Android set them in the sensor
 * service's environment, e.g. "setenv znquv_max 2.5" in its init .rc.
 * A text that is not wholly a number ("", "0,6", "abc", "2.5x"; white space
 * around a number is fine) keeps that value, and the first reading of that
 * variable in a run (from the load, a uv_reset_state or an initAlgorithm to
 * the next) logs one warning line, priority ANDROID_LOG_WARN (5), tag
 * "ZenqaUV", with the text cut to 40 printable characters:
 *     znquv_uvindex="0,6" is not a number: read as 0
 *     znquv_max="2.5x" is not a number: only its leading number is read
 * A value that is not finite counts as unset and is reported the same way:
 *     znquv_slope="nan" is not a finite number: the default is used
 *
 *   variable          default  type    meaning and what it changes
 *   znquv_threshold   1.4      double  companion-channel ratio above which the
 *                                      correction factor rises above 1
 *   znquv_max         2.5      double  cap on that ratio; with the defaults the
 *                                      factor from the ratio is at most
 *                                      1 + 0.7 x (2.5 - 1.4) = 1.77
 *   znquv_slope       0.7      double  rise of the factor per unit of capped
 *                                      ratio above the threshold:
 *                                      factor = 1 + slope x (ratio - threshold)
 *   znquv_expfactor   0.1      double  temperature scale (1/deg C) of the two
 *                                      companion dark signals,
 *                                      HR: exp((T + expHR) x expfactor),
 *                                      gesture: exp(expfactor x (T + expGesture))
 *   znquv_expHR       40.0     double  deg C added to the sensor temperature T
 *                                      in the HR dark signal (665 counts at
 *                                      25 deg C with the defaults)
 *   znquv_expGesture  15.0     double  deg C added to T in the gesture dark
 *                                      signal (54.6 counts at 25 deg C)
 *   znquv_uvindex     0.512    float   index scale: raw UV index = scale x
 *                                      conversion coefficient x corrected UV
 *                                      level; rounded to a 32-bit float
 *                                      (default 0.5120000243186951)
 *
 * The factor then fades to 1 between 60 and 75 deg C, gets a floor from the
 * raw HR count, a ceiling that falls from 2.8 at index 0 to 1 at index 9, and
 * may change by at most 20 per cent from one computed measurement to the next
 * of a run (UVAlgResult field 6).
 *
 * The two measurement entry points take the same values in different
 * orders. On AArch64 (and x86-64) integers and pointers travel in one set of
 * registers and doubles in another, so what callers depend on is the order
 * within each set, which the table keeps:
 *
 *   #   uv_alg                      runUVAlgorithm
 *   1-8 uvCount, hrCount,           uvCount, hrCount,
 *       gestureCount, year, month,  gestureCount, year, month,
 *       day, hour, minute (int32)   day, hour, minute (int32)
 *   9   ignoredReal1 (double)       temperature
 *   10  temperature                 latitude
 *   11  latitude                    longitude
 *   12  longitude                   spareReal (ignored)
 *   13  ignoredReal2                zoneOffset
 *   14  zoneOffset                  second
 *   15  second                      zoneAdjust
 *   16  zoneAdjust                  normalizeIndex
 *   17  normalizeIndex              result
 *   18  ignoredInt1
 *   19  ignoredInt2
 *   20  result
 *
 *   integers and pointer, in order: the eight above, second, zoneAdjust,
 *     normalizeIndex, then uv_alg's ignoredInt1, ignoredInt2, then result
 *   doubles, in order: uv_alg's ignoredReal1 first, then temperature,
 *     latitude, longitude, ignoredReal2 / spareReal, zoneOffset
 *
 * uv_alg passes its arguments on to runUVAlgorithm and drops the three it
 * ignores; the offset of local time from UT is zoneOffset + zoneAdjust hours.
 *
 * Filling zoneOffset and zoneAdjust. Their sum must be the offset from UT, in
 * hours east, of the local civil date and time passed (year .. second), at
 * that instant, daylight saving time included. From Android's time zone
 * (java.util.TimeZone or android.icu.util.TimeZone tz, the reading's instant
 * t in milliseconds since 1970, the date and time fields being tz's wall
 * clock at t):
 *     zoneOffset = tz.getOffset(t) / 3600000.0;   total offset at t, DST included
 *     zoneAdjust = 0;
 * Or, to keep the daylight saving apart (it is then whole hours only):
 *     zoneOffset = tz.getRawOffset() / 3600000.0;                 standard time
 *     zoneAdjust = (tz.getOffset(t) - tz.getRawOffset()) / 3600000;   0 or 1
 * getOffset(t) already includes the daylight saving in force at t; never add
 * getDSTSavings(), which is what the zone saves when it does, not whether it
 * does at t. A saving that is not whole hours (Lord Howe Island, 30 minutes)
 * must travel in zoneOffset, as the first form does. Field 7 of the result
 * returns the sum used, field 13 zoneAdjust.
 *
 * Offsets between tenths of an hour. With an offset that is a whole number
 * of tenths of an hour (+02:00, +05:30, -03:30, +05:45 is not) the Sun is
 * computed for it. Otherwise (+05:45 Nepal, +08:45, +12:45 Chatham Islands,
 * or any offset with a clock correction folded in) the Sun is computed at
 * the half-hour offsets on either side (+05:30 and +06:00 for +05:45) and
 * field 8 is the mean of the two elevations; fields 9 to 12 are those of the
 * upper offset (+06:00) alone, and the UV index uses the mean elevation.
 * In Kathmandu (27.7 N, 85.3 E) on 2024-06-15 at 07:00:00, +05:45, field 8
 * is 22.3585 deg, the mean of 25.5504 (+05:30) and 19.1666 (+06:00), where
 * sunpos_ for +05:45 gives 22.3470 deg. For the Sun at such an offset itself,
 * call sunpos_.
 */

/* Start of a measurement run: resets the run state (as initAlgorithm), logs
 * one informational line (tag "ZenqaUV") and writes the 128-byte version text
 * "1.7E" + zero bytes into the UV sensor's version attribute file if it is a
 * regular file. Both arguments are ignored. A missing file, a symbolic link
 * (its target is not written), a FIFO, device or directory is skipped
 * silently; the file is never created or truncated and the call never
 * blocks on it. */
ZENQAUV_API void uv_reset_state(int unused, FILE *unusedStream);

/* End of a run: does nothing (the run state is kept). */
ZENQAUV_API void uv_close_state(void);

/* Copies the version text "1.7E" and its terminating zero (5 bytes) into
 * buf, which must hold at least 5 bytes. Writes nothing else. */
ZENQAUV_API void getUVAlgVersion(char *buf);

/* Resets the run state: measurement count 0, previous factor 1.0. That is
 * all the run state; uv_reset_state resets the same. Neither touches the
 * settings of the astrometric routines (the pole offsets of celpol_, the
 * atmosphere of refdat_) nor their memos, and the tuning values are read
 * from the environment at each measurement. */
ZENQAUV_API void initAlgorithm(void);

/* One measurement. Counts are raw channel readings; temperature in degrees
 * Celsius; latitude/longitude in degrees (north/east positive); the local
 * civil date and time; zoneOffset + zoneAdjust is the offset of local time
 * from UT in hours (positive east). normalizeIndex 0: index capped at 12;
 * otherwise index / 5 capped at 1. Fills result (fields 1..5 and 7..13
 * always; field 6 only when the Sun is at or above the horizon). Returns 1;
 * a null result is not written.
 * spareReal is ignored. Any int and finite or non-finite double is accepted;
 * non-finite inputs give NaN or zero values, never a crash. The seven
 * znquv_* tuning variables are read at every measurement; a value that is
 * NaN or infinite (for znquv_uvindex: beyond the 32-bit float range) counts
 * as unset. Whatever the (finite) tunings, finite inputs give a finite
 * factor of at least 1 and a finite index that is not negative, and the run
 * state only ever holds such a factor (the levels, fields 1, 4 and 5, may be
 * infinite for counts and temperatures far outside the sensor's range).
 * The Sun's place is known for UT instants from 1694-08-08 00:08:26 to
 * 2296-12-10 00:00:00 inclusive, in whole seconds (with an offset that is
 * not a whole number of tenths of an hour, both half hours around it must
 * lie inside). Otherwise the place fails, marked in one way: fields 8 to 12
 * (elevation, azimuth, distance, right ascension, declination) are all
 * exactly 0, and distance 0 never occurs otherwise; fields 1 to 5 are 0 and
 * field 6 and the run state are left as they were, as at night. A place that
 * is not finite (a NaN or infinite latitude, longitude or offset, or after
 * celpol_ with offsets that are not finite) fails in the same way: no index
 * is given from it.
 * result must point to a writable UVAlgResult. */
ZENQAUV_API int32_t runUVAlgorithm(int32_t uvCount, int32_t hrCount, int32_t gestureCount,
                                   int32_t year, int32_t month, int32_t day,
                                   int32_t hour, int32_t minute,
                                   double temperature, double latitude, double longitude,
                                   double spareReal, double zoneOffset,
                                   int32_t second, int32_t zoneAdjust, int32_t normalizeIndex,
                                   UVAlgResult *result);

/* The run interface's measurement call: forwards to runUVAlgorithm.
 * ignoredReal1 (a double), ignoredReal2, ignoredInt1 and ignoredInt2 are
 * accepted and ignored. Returns 1. */
ZENQAUV_API int32_t uv_alg(int32_t uvCount, int32_t hrCount, int32_t gestureCount,
                           int32_t year, int32_t month, int32_t day,
                           int32_t hour, int32_t minute,
                           double ignoredReal1, double temperature, double latitude,
                           double longitude, double ignoredReal2, double zoneOffset,
                           int32_t second, int32_t zoneAdjust, int32_t normalizeIndex,
                           int32_t ignoredInt1, int32_t ignoredInt2,
                           UVAlgResult *result);

/* Built-in tables (32-bit floats, row-major). */
ZENQAUV_API extern float gLatitudes[18];      /* degrees, -85 .. 85 step 10 */
ZENQAUV_API extern float gDateIndexes[14];    /* time of year, -0.5 .. 12.5 step 1 */
ZENQAUV_API extern float gOzoneTable[18 * 14];/* total ozone, Dobson units */
ZENQAUV_API extern float gAltitudes[12];      /* km, -0.5 .. 5.0 step 0.5 */
ZENQAUV_API extern float gSolarAngles[24];    /* Sun zenith angle, degrees */
/* Conversion coefficients, 12 altitudes x 24 zenith angles; table n stands
 * for the total ozone 100 + 25 (n - 1) Dobson units. */
ZENQAUV_API extern const float g_ozone_cftable_1[12 * 24];
ZENQAUV_API extern const float g_ozone_cftable_2[12 * 24];
ZENQAUV_API extern const float g_ozone_cftable_3[12 * 24];
ZENQAUV_API extern const float g_ozone_cftable_4[12 * 24];
ZENQAUV_API extern const float g_ozone_cftable_5[12 * 24];
ZENQAUV_API extern const float g_ozone_cftable_6[12 * 24];
ZENQAUV_API extern const float g_ozone_cftable_7[12 * 24];
ZENQAUV_API extern const float g_ozone_cftable_8[12 * 24];
ZENQAUV_API extern const float g_ozone_cftable_9[12 * 24];
ZENQAUV_API extern const float g_ozone_cftable_10[12 * 24];
ZENQAUV_API extern const float g_ozone_cftable_11[12 * 24];
ZENQAUV_API extern const float g_ozone_cftable_12[12 * 24];
ZENQAUV_API extern const float g_ozone_cftable_13[12 * 24];
ZENQAUV_API extern const float g_ozone_cftable_14[12 * 24];
ZENQAUV_API extern const float g_ozone_cftable_15[12 * 24];
/* Element k points to g_ozone_cftable_(k+1), ozone 100 + 25 k. */
ZENQAUV_API extern const float *gOzoneCorrectionTables[15];

/* Bilinear lookup in a row-major table of rowCount x colCount 32-bit floats
 * over two strictly ascending axes; extrapolates linearly outside them.
 * A null pointer, a count below 2, or a NaN coordinate gives NaN; nothing is
 * read outside the arrays. */
ZENQAUV_API float interp2d(const float *rowAxis, const float *colAxis, const float *table,
                           int32_t rowCount, int32_t colCount,
                           float rowValue, float colValue);

/* ------------------------------------------------------------------------ */
/* Sun elevation                                                             */
/* ------------------------------------------------------------------------ */

/* Sun's elevation (degrees, 90 - zenith distance), azimuth (degrees), distance
 * (AU) and topocentric right ascension (hours) and declination (degrees) for
 * an observer at glat/glon (degrees), a local civil date, hour of day and
 * offset of local time from UT (hours). refr_opt 1: refracted; otherwise
 * geometric. One Julian date serves as TT and UT1. Outside the ephemeris
 * range the place routines fail and the values are those of RA 0, Dec 0 at
 * distance 0: for instants (jd) before about 1694-08-08 00:08:25.5 UT, where
 * the light time reaches back past the series' first date 2340000.5, or
 * after 2296-12-10 00:00:00.0008 UT, where TDB passes its last, 2560000.5. */
ZENQAUV_API void sunpos_(const double *glat, const double *glon,
                         const int32_t *year, const int32_t *month, const int32_t *day,
                         const double *hour, const double *zone, const int32_t *refr_opt,
                         double *elev, double *az, double *dist, double *ra, double *dec);

/* ------------------------------------------------------------------------ */
/* Time scales and Earth orientation                                         */
/* ------------------------------------------------------------------------ */

/* Proleptic Gregorian calendar date and hour to Julian date (days). Out-of-
 * range days/months roll over (month 15 is March of the next year, month 0
 * December of the one before). Integer arithmetic is carried wide enough that
 * no input overflows, and the day number is exact for every year; where the
 * classic 32-bit algorithm is exact the results are its ones. */
ZENQAUV_API void juldat_(const int32_t *year, const int32_t *month, const int32_t *day,
                         const double *hour, double *tjd);

/* Julian date to calendar date and hour (hour negative below JD -0.5).
 * The day number is clamped to the 32-bit range (NaN counts as 0), so every
 * input gives a defined date; the hour is fmod(JD + 0.5, 1) x 24 (NaN for
 * non-finite input). Every day number in that range gets its proleptic
 * Gregorian date, from -5884323-05-15 to 5874898-06-03. */
ZENQAUV_API void caldat_(const double *tjd, int32_t *year, int32_t *month, int32_t *day,
                         double *hour);

/* TT Julian date and TDB - TT (seconds) from a TDB Julian date. */
ZENQAUV_API void times_(const double *tdbjd, double *ttjd, double *secdiff);

/* IAU 1980 fundamental arguments l, l', F, D, Omega (radians, 0..2pi) at
 * T Julian centuries of TDB from J2000.0. Caches its last result
 * (tolerance 1e-12 centuries). */
ZENQAUV_API void funarg_(const double *t, double *el, double *elp, double *f,
                         double *d, double *omega);

/* IAU 1980 nutation in longitude and obliquity (arcseconds) at T centuries. */
ZENQAUV_API void nod_(const double *t, double *dpsi, double *deps);

/* Earth tilt at a TDB Julian date: mean and true obliquity (degrees),
 * equation of the equinoxes (seconds of time), nutation in longitude and
 * obliquity including the celestial-pole offsets (arcseconds). The nutation
 * is cached by date (tolerance 1e-8 days). */
ZENQAUV_API void etilt_(const double *tjd, double *oblm, double *oblt, double *eqeq,
                        double *dpsi, double *deps);

/* Celestial-pole offsets in longitude and obliquity (arcseconds), added to
 * the nutation of every later etilt_ result. They are a setting of the
 * process, not part of a measurement run: uv_reset_state and initAlgorithm
 * leave them as they are, and they move the Sun of every later measurement.
 * Offsets that are not finite leave no Sun place a measurement can use: each
 * later uv_alg / runUVAlgorithm then treats the place as failed (record
 * fields 1-5 and 8-12 zero, field 6 and the run state unchanged) until
 * finite offsets (0, 0 by default) are set again. */
ZENQAUV_API void celpol_(const double *dpsi, const double *deps);

/* Greenwich sidereal time (hours, 0 <= gst < 24) for the UT1 Julian date
 * jdhigh + jdlow; k 1: apparent, otherwise mean. */
ZENQAUV_API void sidtim_(const double *jdhigh, const double *jdlow, const int32_t *k,
                         double *gst);

/* IAU 1976 precession of pos1 from TDB Julian date tjd1 to tjd2 into pos2
 * (pos2 must differ from pos1). Caches its last rotation (1e-8 days) and
 * serves the reverse direction with its transpose. */
ZENQAUV_API void preces_(const double *tjd1, const double pos1[3], const double *tjd2,
                         double pos2[3]);

/* Nutation rotation at TDB Julian date |tjd|: mean to true of date for
 * tjd >= 0, true to mean for tjd < 0 (pos2 must differ from pos1). */
ZENQAUV_API void nutate_(const double *tjd, const double pos1[3], double pos2[3]);

/* Earth rotation by the sidereal time st (hours) about the z axis
 * (pos2 must differ from pos1). Caches its last matrix (1e-12 hours). */
ZENQAUV_API void spin_(const double *st, const double pos1[3], double pos2[3]);

/* First-order polar motion x, y (arcseconds) from the terrestrial frame to
 * the true pole of date (pos2 must differ from pos1). */
ZENQAUV_API void wobble_(const double *x, const double *y, const double pos1[3],
                         double pos2[3]);

/* Terrestrial vector to the celestial frame: polar motion (skipped when x and
 * y are both 0), Earth rotation by gast hours (skipped when 0), and, when the
 * TT Julian date tjd is not 0, nutation and precession to J2000.0.
 * vecc may be the same array as vect. */
ZENQAUV_API void pnsw_(const double *tjd, const double *gast, const double *x,
                       const double *y, const double vect[3], double vecc[3]);

/* Geocentric position (AU) and velocity (AU/day) of an observer at geodetic
 * longitude glon, latitude glat (degrees), height ht (metres), for the
 * Greenwich sidereal time st (hours); axes of the equinox st refers to. */
ZENQAUV_API void terra_(const double *glon, const double *glat, const double *ht,
                        const double *st, double pos[3], double vel[3]);

/* ------------------------------------------------------------------------ */
/* Solar-system ephemeris                                                    */
/* ------------------------------------------------------------------------ */

/* Analytical theory of the Sun at a dynamical Julian date. Writes elements
 * 1, 2, 5, 9..17 and 21 of el[21] and elements 1..5 and 11..13 of rs[13]
 * (distance AU, longitude and latitude in degrees and radians, rectangular
 * geocentric position on the mean equator and equinox of date, AU); the
 * other elements keep the caller's contents. */
ZENQAUV_API void sun_(const double *date, double el[21], double rs[13]);

/* Position (AU) and velocity (AU/day), J2000.0 frame, of body m (2..9: the
 * Earth; any other number: the Sun) at TDB Julian date tjd, relative to the
 * barycentre (k <= 0) or the Sun's centre (k > 0). err: 0 success, 1 date
 * below 2340000.5, 2 date above 2560000.5 (pos and vel then untouched).
 * A NaN date passes the range test and gives NaN vectors. */
ZENQAUV_API void solsys_(const double *tjd, const int32_t *m, const int32_t *k,
                         double pos[3], double vel[3], int32_t *err);

/* ------------------------------------------------------------------------ */
/* Place reductions                                                          */
/* ------------------------------------------------------------------------ */

/* Right ascension (hours, 0 <= ra < 24) and declination (degrees, -90 to
 * 90, exactly +-90 along the pole) of a rectangular vector; the zero vector
 * gives 0, 0. */
ZENQAUV_API void angles_(const double pos[3], double *ra, double *dec);

/* Catalogue data (ra hours, dec degrees, proper motions s/cy and "/cy,
 * parallax ", radial velocity km/s) to position (AU) and velocity (AU/day).
 * A parallax not above 0 counts as 1e-7 arcseconds. */
ZENQAUV_API void vectrs_(const double *ra, const double *dec, const double *pm_ra,
                         const double *pm_dec, const double *parallax, const double *rad_vel,
                         double pos[3], double vel[3]);

/* Linear space motion of pos_from (AU) with vel (AU/day) from jd_from to jd_to. */
ZENQAUV_API void propmo_(const double *jd_from, const double pos_from[3], const double vel[3],
                         const double *jd_to, double pos_to[3]);

/* pos3 = pos1 - pos2 (body relative to observer) and light time (days). */
ZENQAUV_API void geocen_(const double pos1[3], const double pe[3], double pos2[3],
                         double *tlight);

/* Relativistic aberration of pos1 for the observer velocity ve (AU/day);
 * tlight 0 means the light time is computed from pos1. */
ZENQAUV_API void aberat_(const double pos1[3], const double ve[3], const double *tlight,
                         double pos2[3]);

/* Light deflection by the Sun of pos1 seen from the heliocentric observer
 * position pe; none within about 2.9 arcseconds of the Sun's direction or
 * its opposite. */
ZENQAUV_API void sunfld_(const double pos1[3], const double pe[3], double pos2[3]);

/* Places of a solar-system body (body_id, Earth earth_id in the numbering of
 * solsys_) at a TT Julian date: apparent (true equator and equinox of date),
 * virtual (J2000.0) and astrometric (J2000.0, light time only). ra hours,
 * dec degrees, dist AU. Failure (body_id == earth_id, or a date outside the ephemeris)
 * gives exactly 0, 0, 0 and forgets the pair's ephemeris. The light-time
 * iteration stops after 50 passes and then fails the same way. */
ZENQAUV_API void applan_(const double *jd_tt, const int32_t *body_id, const int32_t *earth_id,
                         double *ra, double *dec, double *dist);
ZENQAUV_API void vpplan_(const double *jd_tt, const int32_t *body_id, const int32_t *earth_id,
                         double *ra, double *dec, double *dist);
ZENQAUV_API void asplan_(const double *jd_tt, const int32_t *body_id, const int32_t *earth_id,
                         double *ra, double *dec, double *dist);

/* Topocentric (after applan_) and local (after vpplan_) place for an
 * observer at glon, glat (degrees), height (metres). jd_ut1 above 100 is a
 * UT1 Julian date, otherwise Greenwich apparent sidereal time in hours (taken
 * modulo 24). Fails (0, 0, 0) unless the partner has succeeded. */
ZENQAUV_API void tpplan_(const double *jd_ut1, const double *glon, const double *glat,
                         const double *height, double *ra, double *dec, double *dist);
ZENQAUV_API void lpplan_(const double *jd_ut1, const double *glon, const double *glat,
                         const double *height, double *ra, double *dec, double *dist);

/* Places of a star from catalogue data on J2000.0 (ra_cat hours, dec_cat
 * degrees, pm_ra s/century, pm_dec "/century, parallax ", rad_vel km/s) at a
 * TT Julian date, Earth earth_id in the numbering of solsys_: apparent (true equator and equinox of
 * date), virtual (J2000.0) and astrometric (J2000.0, light time only).
 * ra hours, dec degrees; ra, dec may be the same storage as ra_cat, dec_cat.
 * Failure (a date outside the ephemeris) gives exactly 0, 0 and forgets the
 * pair's ephemeris. */
ZENQAUV_API void apstar_(const double *jd_tt, const int32_t *earth_id, const double *ra_cat,
                         const double *dec_cat, const double *pm_ra, const double *pm_dec,
                         const double *parallax, const double *rad_vel, double *ra, double *dec);
ZENQAUV_API void vpstar_(const double *jd_tt, const int32_t *earth_id, const double *ra_cat,
                         const double *dec_cat, const double *pm_ra, const double *pm_dec,
                         const double *parallax, const double *rad_vel, double *ra, double *dec);
ZENQAUV_API void asstar_(const double *jd_tt, const int32_t *earth_id, const double *ra_cat,
                         const double *dec_cat, const double *pm_ra, const double *pm_dec,
                         const double *parallax, const double *rad_vel, double *ra, double *dec);

/* Topocentric (after apstar_) and local (after vpstar_) place of the
 * partner's star for an observer at glon, glat (degrees), height (metres);
 * jd_ut1 as for tpplan_. Fails (0, 0) unless the partner has succeeded. */
ZENQAUV_API void tpstar_(const double *jd_ut1, const double *glon, const double *glat,
                         const double *height, double *ra, double *dec);
ZENQAUV_API void lpstar_(const double *jd_ut1, const double *glon, const double *glat,
                         const double *height, double *ra, double *dec);

/* Mean place at J2000.0 (ra hours in [0, 24), dec degrees) of a motionless
 * star whose apparent place at TT date jd_tt is ra_app, dec_app, by iterating
 * apstar_ (1e-10 h, 1e-9 deg); 0, 0 when it has not settled in 20 passes.
 * ra_app may lie outside [0, 24): it is reduced to one turn first.
 * Leaves apstar_/tpstar_ holding the last trial star. */
ZENQAUV_API void mpstar_(const double *jd_tt, const int32_t *earth_id, const double *ra_app,
                         const double *dec_app, double *ra_mean, double *dec_mean);

/* Catalogue data from epoch date1 to date2 (below 10000: a Julian year;
 * otherwise a Julian date). option 1: space motion; 2: precession; 3: both;
 * other: neither. A parallax not above 0 comes back as 0 with rad_vel1
 * unchanged.
 * Outputs may share storage with the inputs. */
ZENQAUV_API void catran_(const int32_t *option, const double *date1, const double *ra1,
                         const double *dec1, const double *pm_ra1, const double *pm_dec1,
                         const double *parallax1, const double *rad_vel1, const double *date2,
                         double *ra2, double *dec2, double *pm_ra2, double *pm_dec2,
                         double *parallax2, double *rad_vel2);

/* Hipparcos data (degrees at J1991.25, mas/yr with cos dec, mas, km/s) to
 * catalogue data at J2000.0 in the library's units. */
ZENQAUV_API void gethip_(const double *ra_deg, const double *dec_deg, const double *pm_ra_mas,
                         const double *pm_dec_mas, const double *parallax_mas,
                         const double *rad_vel, double *ra2, double *dec2, double *pm_ra2,
                         double *pm_dec2, double *parallax2, double *rad_vel2);

/* ------------------------------------------------------------------------ */
/* Horizon coordinates and refraction                                        */
/* ------------------------------------------------------------------------ */

/* Zenith distance zd and azimuth az (degrees) of a topocentric place ra
 * (hours), dec (degrees) on the true equator and equinox of date, for an
 * observer at glon, glat (degrees), height (metres), polar motion xp, yp
 * (arcseconds); jd_or_gast above 100 is a UT1 Julian date, otherwise apparent
 * sidereal time (hours). refr_opt 1: refracted zd and place in ra_refr,
 * dec_refr (which may be ra, dec themselves); otherwise they are ra, dec. The refraction
 * iteration stops after 50 passes with the last value. */
ZENQAUV_API void zdaz_(const double *jd_or_gast, const double *xp, const double *yp,
                       const double *glon, const double *glat, const double *height,
                       const double *ra, const double *dec, const int32_t *refr_opt,
                       double *zd, double *az, double *ra_refr, double *dec_refr);

/* Refraction (degrees) at an observed zenith distance zd_obs (degrees), from
 * the stored atmosphere when usable (pressure >= 1 mbar, temperature > -100 C),
 * otherwise from a standard atmosphere at height (metres). Zero outside
 * 0.1 .. 91 degrees and for NaN. */
ZENQAUV_API void refrac_(const double *height, const double *zd_obs, double *refr);

/* Stores pressure (mbar), temperature (C) and two further values for later
 * refrac_ calls. */
ZENQAUV_API void refdat_(const double *pressure, const double *temperature,
                         const double *value3, const double *value4);

#ifdef __cplusplus
}
#endif

#endif /* ZENQAUV_ZENQAUV_H */
