// delta_t.h - TT - UT from a published model of the Earth's rotation.
#ifndef ZENQAUV_PYTHON_DELTA_T_H
#define ZENQAUV_PYTHON_DELTA_T_H

#include <cstdint>

namespace zqpy {

// Given: a calendar year and month (1..12). Returned: delta-T = TT - UT in
// seconds for the middle of that month.
double deltaT(int32_t year, int32_t month);

}  // namespace zqpy

#endif
