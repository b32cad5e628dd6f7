// Every exported routine over the values a careless or hostile caller can
// pass: NaN, infinities, huge, tiny and negative values, extreme integers.
// Each call must return (no crash, no hang), leave the guard words around
// its output arrays alone, and give the documented result where there is
// one. Run under the sanitizers, this is also the check for undefined
// behaviour.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "zenqauv/zenqauv.h"

namespace {

// Crosses small tables of extreme doubles and integers over the library's routines, one test per
// group. Most calls only have to return; where a range or an exact zero is promised, it is
// checked, often with NaN let through. Several routines keep settings between calls, so tests that
// change the pole offsets, the atmosphere or the environment put them back at the end.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// 2451545.0, the Julian date of J2000, is the one entry that works as an ordinary date, so the
// loops also get past the date range checks.
const double kDoubles[] = {kNaN, kInf, -kInf, 1e308, -1e308, 1e-300, -1.0, 0.0, -0.0, 2451545.0};
const int32_t kInts[] = {INT32_MIN, INT32_MAX, -1, 0, 1, 3, 13};
// Finite on purpose: intact() compares with ==, which a NaN guard could never satisfy.
constexpr double kGuard = -7.77e77;

// An output array of n elements with a guard word on each side.
template <int N>
struct Guarded {
    double cells[N + 2];
    Guarded() {
        // Gives the payload defined values, so reading an element that a routine left unwritten is
        // not undefined behaviour.
        for (double &c : cells) c = 0.5;
        cells[0] = cells[N + 1] = kGuard;
    }
    double *data() { return cells + 1; }
    // Sees only writes to the cell directly before or after the payload; a write further out is
    // left to the sanitizers.
    bool intact() const { return cells[0] == kGuard && cells[N + 1] == kGuard; }
};

TEST(BadInput, Calendar) {
    for (int32_t y : kInts) {
        for (int32_t m : kInts) {
            for (int32_t d : kInts) {
                for (double h : kDoubles) {
                    double jd;
                    juldat_(&y, &m, &d, &h, &jd);
                    int32_t y2, m2, d2;
                    double h2;
                    caldat_(&jd, &y2, &m2, &d2, &h2);
                    // The raw double goes in as a Julian date as well, so NaN and the infinities
                    // reach caldat_ whatever juldat_ made of them.
                    caldat_(&h, &y2, &m2, &d2, &h2);
                }
            }
        }
    }
}

TEST(BadInput, TimeAndEarthOrientation) {
    for (double x : kDoubles) {
        for (double y : kDoubles) {
            double a, b, c, d, e;
            times_(&x, &a, &b);
            funarg_(&x, &a, &b, &c, &d, &e);
            nod_(&x, &a, &b);
            celpol_(&x, &y);
            etilt_(&x, &a, &b, &c, &d, &e);
            for (int32_t k : kInts) {
                sidtim_(&x, &y, &k, &a);
                // NaN fails both comparisons, so it skips the range check together with the
                // infinities and 1e308.
                if (std::fabs(x) < 1e12 && std::fabs(y) < 1e12) {
                    EXPECT_GE(a, 0.0) << x << " " << y;
                    EXPECT_LT(a, 24.0) << x << " " << y;
                }
            }
            // The six vector routines below reuse out, and the guards are checked once after the
            // last, so a failure does not tell which of them overran.
            Guarded<3> out, vel;
            const double v[3] = {x, y, 1.0};
            preces_(&x, v, &y, out.data());
            nutate_(&x, v, out.data());
            spin_(&x, v, out.data());
            wobble_(&x, &y, v, out.data());
            pnsw_(&x, &y, &x, &y, v, out.data());
            terra_(&x, &y, &x, &y, out.data(), vel.data());
            EXPECT_TRUE(out.intact());
            EXPECT_TRUE(vel.intact());
        }
    }
    // celpol_ has no output argument; its effect is the offsets it keeps. Without this reset the
    // loop's last pair, 2451545.0 twice, would carry over into later tests.
    const double zero = 0.0;
    celpol_(&zero, &zero);
}

TEST(BadInput, EphemerisAndVectors) {
    for (double x : kDoubles) {
        Guarded<21> el;
        Guarded<13> rs;
        sun_(&x, el.data(), rs.data());
        EXPECT_TRUE(el.intact());
        EXPECT_TRUE(rs.intact());
        for (int32_t m : kInts) {
            for (int32_t k : kInts) {
                Guarded<3> pos, vel;
                // 99 is outside the accepted codes, so a solsys_ that never sets err fails the
                // check.
                int32_t err = 99;
                solsys_(&x, &m, &k, pos.data(), vel.data(), &err);
                EXPECT_TRUE(err == 0 || err == 1 || err == 2);
                EXPECT_TRUE(pos.intact() && vel.intact());
            }
        }
        for (double y : kDoubles) {
            const double v[3] = {x, y, x};
            Guarded<3> a, b;
            // geocen_ receives tl before aberat_ uses it, so the order of these calls matters;
            // starting from y keeps tl defined in any case.
            double ra, dec, tl = y;
            angles_(v, &ra, &dec);
            if (!std::isnan(ra)) {
                EXPECT_GE(ra, 0.0);
                EXPECT_LT(ra, 24.0);
            }
            vectrs_(&x, &y, &x, &y, &x, &y, a.data(), b.data());
            propmo_(&x, v, v, &y, a.data());
            geocen_(v, v, a.data(), &tl);
            aberat_(v, v, &tl, a.data());
            sunfld_(v, v, b.data());
            EXPECT_TRUE(a.intact() && b.intact());
        }
    }
}

TEST(BadInput, PlacesFailWithExactZeros) {
    const double c[6] = {6.75, -16.7, -3.8, -122.3, 0.379, -5.5};
    for (double x : kDoubles) {
        for (int32_t l : kInts) {
            for (int32_t n : {INT32_MIN, 0, 3, INT32_MAX}) {
                // Starting from 1 means an exact 0.0 afterwards must have been written by the
                // call.
                double ra = 1, dec = 1, dist = 1;
                applan_(&x, &l, &n, &ra, &dec, &dist);
                // Of the dates in kDoubles only 2451545.0 escapes the first three conditions, and
                // then l == n still demands failure: body 3 seen from 3 must give zeros, while
                // body 1 seen from 3 is not checked.
                if (!std::isfinite(x) || std::fabs(x) > 1e7 || x < 2340000.5 || l == n) {
                    EXPECT_EQ(0.0, ra) << x << " " << l << " " << n;
                    EXPECT_EQ(0.0, dist);
                }
                // Runs straight after applan_, so it meets whatever state a failed call left
                // behind.
                tpplan_(&x, &x, &x, &x, &ra, &dec, &dist);
                vpplan_(&x, &l, &n, &ra, &dec, &dist);
                lpplan_(&x, &x, &x, &x, &ra, &dec, &dist);
                asplan_(&x, &l, &n, &ra, &dec, &dist);
            }
            double ra = 1, dec = 1;
            apstar_(&x, &l, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &ra, &dec);
            // Of kDoubles only NaN and 2451545.0 escape this condition; unlike the applan_ check
            // above, it does not demand zeros for a NaN date.
            if (x < 2340000.5 || x > 2560000.5) {  // a NaN date flows through as NaN
                EXPECT_EQ(0.0, ra) << x << " " << l;
                EXPECT_EQ(0.0, dec) << x << " " << l;
            }
            tpstar_(&x, &x, &x, &x, &ra, &dec);
            vpstar_(&x, &l, &x, &x, &x, &x, &x, &x, &ra, &dec);
            lpstar_(&x, &x, &x, &x, &ra, &dec);
            asstar_(&x, &l, &x, &x, &x, &x, &x, &x, &ra, &dec);
            mpstar_(&x, &l, &x, &x, &ra, &dec);
        }
    }
}

TEST(BadInput, CatalogueTransformations) {
    for (int32_t option : kInts) {
        for (double x : kDoubles) {
            for (double y : kDoubles) {
                double out[6];
                catran_(&option, &x, &y, &x, &y, &x, &y, &x, &y, &out[0], &out[1], &out[2],
                        &out[3], &out[4], &out[5]);
                // out has no initial value, so this check relies on catran_ writing out[0] for
                // every option, INT32_MIN included.
                if (!std::isnan(out[0])) {
                    EXPECT_GE(out[0], 0.0);
                    EXPECT_LT(out[0], 24.0);
                }
                gethip_(&x, &y, &x, &y, &x, &y, &out[0], &out[1], &out[2], &out[3], &out[4],
                        &out[5]);
            }
        }
    }
}

TEST(BadInput, HorizonAndRefraction) {
    for (double x : kDoubles) {
        for (double y : kDoubles) {
            const double zero = 0.0;
            refdat_(&x, &y, &x, &y);  // any atmosphere, also absurd ones
            double r;
            refrac_(&zero, &x, &r);
            // Written as a negation so that NaN counts as outside. No entry of kDoubles lies
            // between 0.1 and 91, so every x here must give exactly 0.
            if (!(x >= 0.1 && x <= 91.0)) {
                EXPECT_EQ(0.0, r);
            }
            for (int32_t refr : {1, 0, INT32_MIN}) {
                double zd, az, rar, decr;
                zdaz_(&x, &zero, &zero, &y, &x, &y, &x, &y, &refr, &zd, &az, &rar, &decr);
                if (!std::isnan(az)) {
                    EXPECT_GE(az, 0.0);
                    EXPECT_LT(az, 360.0);
                }
            }
        }
    }
    // Puts -999 back into all four stored values, so the absurd atmospheres of the loop do not
    // affect later tests.
    const double unset = -999.0;
    refdat_(&unset, &unset, &unset, &unset);
}

TEST(BadInput, SunElevationAndMeasurements) {
    for (double x : kDoubles) {
        for (int32_t i : kInts) {
            double elev, az, dist, ra, dec;
            sunpos_(&x, &x, &i, &i, &i, &x, &x, &i, &elev, &az, &dist, &ra, &dec);
            UVAlgResult r;
            EXPECT_EQ(1, uv_alg(i, i, i, i, i, i, i, i, x, x, x, x, x, x, i, i, i, i, i, &r));
            EXPECT_EQ(1, runUVAlgorithm(i, i, i, 2024, 6, 15, 12, 0, x, 45.0, 7.0, x, 2.0, 0, i, i, &r));
            EXPECT_EQ(1, runUVAlgorithm(i, i, i, 2024, 6, 15, 12, 0, 25.0, x, x, 0.0, x, 0, 0, 0, &r));
            // Judges only the last call, the earlier results being overwritten. NaN is accepted
            // because x, which may be NaN, fills three of that call's arguments.
            EXPECT_TRUE(std::isnan(r.uvIndex) || r.uvIndex <= 12.0);
        }
    }
    // A null result pointer must be tolerated and still return 1.
    EXPECT_EQ(1, runUVAlgorithm(1, 2, 3, 2024, 6, 15, 12, 0, 25.0, 45.0, 7.0, 0.0, 2.0, 0, 0, 0,
                                nullptr));
}

TEST(BadInput, NonsenseTunings) {
    const char *texts[] = {"nan", "inf", "-inf", "1e308", "-1e308", "", "x", "1e-320"};
    const char *names[] = {"znquv_threshold", "znquv_max", "znquv_slope", "znquv_expfactor",
                           "znquv_expHR", "znquv_expGesture", "znquv_uvindex"};
    for (const char *name : names) {
        for (const char *text : texts) {
            // The last argument makes each text replace the one before. 1e-320 is below the
            // smallest normal double, so it tests subnormal parsing.
            setenv(name, text, 1);
            for (int32_t count : {INT32_MIN, 0, 2000, INT32_MAX}) {
                UVAlgResult r;
                EXPECT_EQ(1, runUVAlgorithm(count, count, count, 2024, 6, 15, 12, 0, 25.0, 45.0,
                                            7.0, 0.0, 2.0, 0, 0, 0, &r));
            }
        }
        // Clears the tuning before the next name, so just one is distorted at a time and none
        // outlives the test.
        unsetenv(name);
    }
}

TEST(BadInput, Interp2dNeverReadsOutside) {
    const float axis[2] = {0.0f, 1.0f};
    const float table[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    const float values[] = {std::nanf(""), HUGE_VALF, -HUGE_VALF, 3e38f, -3e38f, 0.5f};
    for (int32_t n : kInts) {
        for (float v : values) {
            // 1, 3, 13 and INT32_MAX become 2, matching the two axis entries and the 2 by 2 table;
            // INT32_MIN, -1 and 0 pass unchanged to try empty and negative counts.
            const int32_t safe = n == 1 || n > 2 ? 2 : n;  // never more than the arrays hold
            interp2d(axis, axis, table, safe, safe, v, v);
        }
    }
}

}  // namespace
