// `zenqauv sun` against an independent IAU chain built from ERFA (Debian's
// liberfa-dev, used as a black box): the Earth from eraEpv00 turned to the
// mean equator and equinox of J2000.0 by the frame bias, light time,
// aberration for the observer's barycentric velocity (eraAb), IAU 1976/1980
// precession-nutation (eraPnm80), Greenwich apparent sidereal time at UT
// (eraGst94), the observer on the WGS84 ellipsoid (eraPvtob) and the horizon
// (eraHd2ae). With --delta-t auto the command takes the Sun at TT and the
// Earth's rotation at UT; the chain takes the same delta-T, so what is left is
// the difference of the two implementations. The library's own road (TT taken
// as UT) is measured against the same truth.
#include <gtest/gtest.h>

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "apps/zenqauv/commands.h"

namespace {

constexpr double kArcsecPerRadian = 206264.8062470964;

nlohmann::json sun(const std::vector<std::string> &more) {
    std::vector<std::string> args = {"zenqauv", "sun", "--json"};
    args.insert(args.end(), more.begin(), more.end());
    std::vector<const char *> argv;
    for (const std::string &a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int status = zenqauv::cli::run(static_cast<int>(argv.size()), argv.data(), out, err);
    EXPECT_EQ(0, status) << err.str();
    return status == 0 ? nlohmann::json::parse(out.str()) : nlohmann::json::object();
}

// The Sun's geometric azimuth and elevation (radians) from ERFA at UT
// jdUT and TT = UT + deltaT seconds.
void erfaSun(double jdUT, double deltaT, double lat, double lon, double &az, double &el) {
    const double tt2 = deltaT / ERFA_DAYSEC;
    const double elong = lon / ERFA_DR2D, phi = lat / ERFA_DR2D;
    const double tdb2 = tt2 + eraDtdb(jdUT, tt2, jdUT - std::floor(jdUT), elong, 0.0, 0.0) / ERFA_DAYSEC;
    double pvh[2][3], pvb[2][3];
    eraEpv00(jdUT, tdb2, pvh, pvb);
    double rb[3][3], rp[3][3], rbp[3][3], npb[3][3];
    eraBp00(2451545.0, 0.0, rb, rp, rbp);
    eraPnm80(jdUT, tt2, npb);  // mean J2000.0 to true of date
    const double gast = eraGst94(jdUT, 0.0);
    // Observer: true of date, then back to mean J2000.0; AU and AU/day.
    double pv[2][3];
    eraPvtob(elong, phi, 0.0, 0.0, 0.0, 0.0, gast, pv);
    double op[3], ov[3];
    eraTrxp(npb, pv[0], op);
    eraTrxp(npb, pv[1], ov);
    double eb[3], ev[3], sb[3], sv[3], ob[3], vb[3];
    for (int i = 0; i < 3; ++i) {
        double b[3], v[3];
        eraRxp(rb, pvb[0], b);
        eraRxp(rb, pvb[1], v);
        eb[i] = b[i];
        ev[i] = v[i];
        double h[3], hv[3];
        eraRxp(rb, pvh[0], h);
        eraRxp(rb, pvh[1], hv);
        sb[i] = b[i] - h[i];  // the Sun, barycentric
        sv[i] = v[i] - hv[i];
        ob[i] = eb[i] + op[i] / ERFA_DAU;
        vb[i] = ev[i] + ov[i] / ERFA_DAU * ERFA_DAYSEC;
    }
    // Light time: the Sun where it was when the light left it.
    double p[3] = {sb[0] - ob[0], sb[1] - ob[1], sb[2] - ob[2]};
    for (int pass = 0; pass < 3; ++pass) {
        const double tau = eraPm(p) / (ERFA_CMPS * ERFA_DAYSEC / ERFA_DAU);
        for (int i = 0; i < 3; ++i) p[i] = sb[i] - tau * sv[i] - ob[i];
    }
    double dist = 0.0, u[3];
    eraPn(p, &dist, u);
    double v[3];
    const double c = ERFA_CMPS * ERFA_DAYSEC / ERFA_DAU;
    for (int i = 0; i < 3; ++i) v[i] = vb[i] / c;
    const double bm1 = std::sqrt(1.0 - eraPdp(v, v));
    double apparent[3], tod[3];
    eraAb(u, v, dist, bm1, apparent);
    eraRxp(npb, apparent, tod);
    double ra = 0.0, dec = 0.0;
    eraC2s(tod, &ra, &dec);
    eraHd2ae(eraAnpm(gast + elong - ra), dec, phi, &az, &el);
}

TEST(SunDeltaTOracle, AgainstAnIndependentIauChain1900To2100) {
    std::mt19937 rng(15);
    std::uniform_int_distribution<int> year(1900, 2100), month(1, 12), day(1, 28), hour(0, 23),
        minute(0, 59), second(0, 59);
    std::uniform_real_distribution<double> lat(-80.0, 80.0), lon(-180.0, 180.0);
    double worstEl = 0.0, worstAz = 0.0, libraryEl = 0.0, libraryAz = 0.0;
    std::string worstAt;
    for (int n = 0; n < 400; ++n) {
        char when[40], la[32], lo[32];
        std::snprintf(when, sizeof when, "%04d-%02d-%02dT%02d:%02d:%02dZ", year(rng), month(rng), day(rng),
                      hour(rng), minute(rng), second(rng));
        std::snprintf(la, sizeof la, "%.4f", lat(rng));
        std::snprintf(lo, sizeof lo, "%.4f", lon(rng));
        const nlohmann::json tt = sun({"--lat", la, "--lon", lo, "--time", when, "--delta-t", "auto"});
        const nlohmann::json road = sun({"--lat", la, "--lon", lo, "--time", when});
        const double jd = tt["julianDateUT"].get<double>(), deltaT = tt["deltaT"].get<double>();
        double az = 0.0, el = 0.0;
        erfaSun(jd, deltaT, std::atof(la), std::atof(lo), az, el);
        const auto differences = [&](const nlohmann::json &j, double &dEl, double &dAz) {
            const double e = j["sunGeometricElevation"].get<double>() / ERFA_DR2D;
            const double a = j["sunAzimuth"].get<double>() / ERFA_DR2D;
            dEl = std::fabs(e - el) * kArcsecPerRadian;
            dAz = std::fabs(eraAnpm(a - az)) * std::cos(el) * kArcsecPerRadian;
        };
        double dEl, dAz;
        differences(tt, dEl, dAz);
        if (std::fmax(dEl, dAz) > std::fmax(worstEl, worstAz)) worstAt = std::string(when) + " " + la + " " + lo;
        worstEl = std::fmax(worstEl, dEl);
        worstAz = std::fmax(worstAz, dAz);
        differences(road, dEl, dAz);
        libraryEl = std::fmax(libraryEl, dEl);
        libraryAz = std::fmax(libraryAz, dAz);
    }
    std::printf("--delta-t auto: worst %.2f\" in elevation, %.2f\" in azimuth x cos(elevation) (at %s)\n",
                worstEl, worstAz, worstAt.c_str());
    std::printf("library's road (TT taken as UT): worst %.2f\" in elevation, %.2f\" in azimuth x cos(el)\n",
                libraryEl, libraryAz);
    EXPECT_LT(worstEl, 1.2) << "arcseconds";
    EXPECT_LT(worstAz, 1.2) << "arcseconds";
    // The library's road misses the Sun's motion over delta-T (up to 2.6
    // minutes of TT by 2100 in the model): several arcseconds, never a minute.
    EXPECT_LT(std::fmax(libraryEl, libraryAz), 60.0) << "arcseconds";
}

}  // namespace
