// sun_table.h - planetary perturbations of the Sun's place.
//
// Figures: Newcomb's theory of the Sun, Astronomical Papers of the American
// Ephemeris VI (1895), the periodic terms from Venus, Mars, Jupiter and Saturn
// as tabulated for the series evaluation. Stored as 32-bit floats; every value
// is integral. Units: longitude and latitude 0.001", log10 of the radius
// vector 1e-9.
#ifndef ZENQAUV_ASTRO_EPHEM_SUN_TABLE_H
#define ZENQAUV_ASTRO_EPHEM_SUN_TABLE_H

namespace zenqauv {

struct SunPerturbation {
    float p;       // multiple of the planet's mean anomaly
    float q;       // multiple of the Sun's mean anomaly
    float lonCos, lonSin;
    float radCos, radSin;
    float latCos, latSin;
};

// Records 1-16 Venus, 17-30 Mars, 31-42 Jupiter, 43-46 Saturn.
inline constexpr int kVenusEnd = 16;
inline constexpr int kMarsEnd = 30;
inline constexpr int kJupiterEnd = 42;

inline constexpr SunPerturbation kSunPerturbations[] = {
    // Venus
    {-1, 0, 33, -67, -85, -39, 24, -17},
    {-1, 1, 2353, -4228, -2062, -1146, -4, 3},
    {-1, 2, -65, -34, 68, -14, 6, -92},
    {-2, 1, -99, 60, 84, 136, 23, -3},
    {-2, 2, -4702, 2903, 3593, 5822, 10, -6},
    {-2, 3, 1795, -1737, -596, -632, 37, -56},
    {-3, 3, -666, 27, 44, 1044, 8, 1},
    {-3, 4, 1508, -397, -381, -1448, 185, -100},
    {-3, 5, 763, -684, 126, 148, 6, -3},
    {-4, 4, -188, -93, -166, 337, 0, 0},
    {-4, 5, -139, -38, -51, 189, -31, -1},
    {-4, 6, 146, -42, -25, -91, 12, 0},
    {-5, 5, -47, -69, -134, 93, 0, 0},
    {-5, 7, -119, -33, -37, 136, -18, -6},
    {-5, 8, 154, 0, 0, -26, 0, 0},
    {-6, 6, -4, -38, -80, 8, 0, 0},
    // Mars
    {1, -1, -216, -167, -92, 119, 0, 0},
    {2, -2, 1963, -567, -573, -1976, 0, -8},
    {2, -1, -1659, -617, 64, -137, 0, 0},
    {3, -3, 53, -118, -154, -67, 0, 0},
    {3, -2, 396, -153, -77, -201, 0, 0},
    {4, -3, -131, 483, 461, 125, 7, 1},
    {4, -2, 526, -256, 43, 96, 0, 0},
    {5, -4, 49, 69, 87, -62, 0, 0},
    {5, -3, -38, 200, 87, 17, 0, 0},
    {6, -4, -104, -113, -102, 94, 0, 0},
    {6, -3, -11, 100, -27, -4, 0, 0},
    {7, -4, -78, -72, -26, 28, 0, 0},
    {9, -5, 60, -15, -4, -17, 0, 0},
    {15, -8, 200, -30, -1, -6, 0, 0},
    // Jupiter
    {1, -2, -155, -52, -78, 193, 7, 0},
    {1, -1, -7208, 59, 56, 7067, -1, 17},
    {1, 0, -307, -2582, 227, -89, 16, 0},
    {1, 1, 8, -73, 79, 9, 1, 23},
    {2, -3, 11, 68, 102, -17, 0, 0},
    {2, -2, 136, 2728, 4021, -203, 0, 0},
    {2, -1, -537, 1518, 1376, 486, 13, 166},
    {3, -3, -162, 27, 43, 278, 0, 0},
    {3, -2, 71, 551, 796, -104, 6, -1},
    {3, -1, -31, 208, 172, 26, 1, 18},
    {4, -3, -43, 9, 13, 73, 0, 0},
    {4, -2, 17, 78, 110, -24, 0, 0},
    // Saturn
    {1, -1, -77, 412, 422, 79, 1, 6},
    {1, 0, -3, -320, 8, -1, 0, 0},
    {2, -2, 38, -101, -152, -57, 0, 0},
    {2, -1, 45, -103, -103, -44, 0, 0},
};
static_assert(sizeof(kSunPerturbations) / sizeof(kSunPerturbations[0]) == 46,
              "46 planetary terms");

}  // namespace zenqauv

#endif
