// refrac.cpp - atmospheric refraction, and the stored atmosphere it uses.
//
// refrac_ given: the observer's height (metres), an observed zenith distance
// (degrees). Returned: the refraction (degrees), by which the observed zenith
// distance is smaller than the true one.
// refdat_ given: pressure (millibars), temperature (deg C) and two further
// values, stored for every later refrac_ call.
//
// Bennett's formula (J. Navigation 35, 1982): R = cot(h + 7.31 / (h + 4.4))
// arcminutes at observed altitude h, scaled by pressure x 0.28 / (T + 273).
// The stored pressure and temperature are used when usable (pressure at least
// 1 mbar, temperature above -100 C), tested afresh at every call; otherwise a
// standard atmosphere of 1010 mbar at sea level, scale height 9100 m, 10 C.
// Zenith distances outside 0.1 .. 91 degrees (both ends refracted), and NaN,
// give zero.
#include <cmath>

#include "common/call_lock.h"
#include "common/constants.h"
#include "common/libm.h"
#include "astro/horizon/horizon_internal.h"
#include "common/state.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv {

double refraction(double height, double zd_obs) {
    const double degrad = kPi / 180.0;
    const double zd = zd_obs;
    if (!(zd >= 0.1 && zd <= 91.0)) return 0.0;
    const Atmosphere &air = gState.atmosphere;
    double p, t;
    if (air.pressure >= 1.0 && air.temperature > -100.0) {
        p = air.pressure;
        t = air.temperature;
    } else {
        p = zenqauv::exp(-(height / 9100.0)) * 1010.0;
        t = 10.0;
    }
    const double h = 90.0 - zd;
    const double r = 0.016667 / zenqauv::tan((7.31 / (h + 4.4) + h) * degrad);
    return ((p * 0.28) / (t + 273.0)) * r;
}

void setAtmosphere(double pressure, double temperature, double value3, double value4) {
    Atmosphere &air = gState.atmosphere;
    air.pressure = pressure;
    air.temperature = temperature;
    air.value3 = value3;
    air.value4 = value4;
}

}  // namespace zenqauv

extern "C" {

ZENQAUV_API void refrac_(const double *height, const double *zd_obs, double *refr) {
    const zenqauv::CallLock lock;
    *refr = zenqauv::refraction(*height, *zd_obs);
}

ZENQAUV_API void refdat_(const double *pressure, const double *temperature, const double *value3,
                         const double *value4) {
    const zenqauv::CallLock lock;
    zenqauv::setAtmosphere(*pressure, *temperature, *value3, *value4);
}

}  // extern "C"
