// delta_t.cpp - TT - UT (delta-T) from the polynomials of F. Espenak and
// J. Meeus, "Five Millennium Canon of Solar Eclipses: -1999 to +3000"
// (NASA/TP-2006-214141), as published on the NASA eclipse web site.
//
// Given: a UT Julian date. Returned: delta-T in seconds.
// The pieces up to 2005 are fits to the observed delta-T (the canon states
// an uncertainty below 1 s from 1800 on, a few seconds before); the pieces
// after are extrapolations whose error grows to minutes by 2150, so beyond
// the present the value is a forecast, not a measurement. The polynomials are
// in the decimal year y; each piece is evaluated in Horner's form in its own
// variable t (years from the piece's origin) or u (centuries).
#include "analysis/delta_t.h"

namespace zenqauv::analysis {

double deltaTSeconds(double jdUT) {
    const double y = 2000.0 + (jdUT - 2451545.0) / 365.25;
    if (y < 1700.0) {
        const double t = y - 1600.0;
        return 120.0 + t * (-0.9808 + t * (-0.01532 + t / 7129.0));
    }
    if (y < 1800.0) {
        const double t = y - 1700.0;
        return 8.83 + t * (0.1603 + t * (-0.0059285 + t * (0.00013336 - t / 1174000.0)));
    }
    if (y < 1860.0) {
        const double t = y - 1800.0;
        return 13.72 +
               t * (-0.332447 +
                    t * (0.0068612 +
                         t * (0.0041116 +
                              t * (-0.00037436 +
                                   t * (0.0000121272 + t * (-0.0000001699 + t * 0.000000000875))))));
    }
    if (y < 1900.0) {
        const double t = y - 1860.0;
        return 7.62 + t * (0.5737 + t * (-0.251754 + t * (0.01680668 + t * (-0.0004473624 + t / 233174.0))));
    }
    if (y < 1920.0) {
        const double t = y - 1900.0;
        return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 - t * 0.000197)));
    }
    if (y < 1941.0) {
        const double t = y - 1920.0;
        return 21.20 + t * (0.84493 + t * (-0.076100 + t * 0.0020936));
    }
    if (y < 1961.0) {
        const double t = y - 1950.0;
        return 29.07 + t * (0.407 + t * (-1.0 / 233.0 + t / 2547.0));
    }
    if (y < 1986.0) {
        const double t = y - 1975.0;
        return 45.45 + t * (1.067 + t * (-1.0 / 260.0 - t / 718.0));
    }
    if (y < 2005.0) {
        const double t = y - 2000.0;
        return 63.86 +
               t * (0.3345 + t * (-0.060374 + t * (0.0017275 + t * (0.000651814 + t * 0.00002373599))));
    }
    if (y < 2050.0) {
        const double t = y - 2000.0;
        return 62.92 + t * (0.32217 + t * 0.005589);
    }
    const double u = (y - 1820.0) / 100.0;
    if (y < 2150.0) return -20.0 + 32.0 * u * u - 0.5628 * (2150.0 - y);
    return -20.0 + 32.0 * u * u;
}

}  // namespace zenqauv::analysis
