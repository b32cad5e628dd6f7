// pvlib_position.h - the binding of the Sun's place in a given atmosphere.
#ifndef ZENQAUV_PYTHON_PVLIB_POSITION_H
#define ZENQAUV_PYTHON_PVLIB_POSITION_H

#include <pybind11/pybind11.h>

namespace zqpy {

// Adds _core.solar_position_in_air to the module.
void registerPvlibPosition(pybind11::module_ &m);

}  // namespace zqpy

#endif
