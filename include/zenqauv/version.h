/*
 * version.h - the version of libzenqauv, for the preprocessor.
 *
 * Included by zenqauv.h. This file is the one place the version is written:
 * the CMake build reads it for its project version (and so for the shared
 * library's file name and SONAME, the CMake package and the pkg-config file).
 *
 * The package version MAJOR.MINOR.PATCH is not the UV algorithm's version
 * text "1.7E" that getUVAlgVersion returns (zenqauv.h, "Versions").
 */
#ifndef ZENQAUV_VERSION_H
#define ZENQAUV_VERSION_H

#define ZENQAUV_VERSION_MAJOR 1
#define ZENQAUV_VERSION_MINOR 7
#define ZENQAUV_VERSION_PATCH 0

/* "MAJOR.MINOR.PATCH", and one number for comparisons in #if:
 * MAJOR * 10000 + MINOR * 100 + PATCH (10700 for 1.7.0). */
#define ZENQAUV_VERSION_STRING "1.7.0"
#define ZENQAUV_VERSION_NUMBER \
    (ZENQAUV_VERSION_MAJOR * 10000 + ZENQAUV_VERSION_MINOR * 100 + ZENQAUV_VERSION_PATCH)

#endif /* ZENQAUV_VERSION_H */
