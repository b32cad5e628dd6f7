// tuning_text.h - the command's one rule for tuning text, for the package.
#ifndef ZENQAUV_PYTHON_TUNING_TEXT_H
#define ZENQAUV_PYTHON_TUNING_TEXT_H

#include <pybind11/pybind11.h>

namespace zqpy {

// Adds _core.tuning_value(name, value) to the module.
void registerTuningText(pybind11::module_ &m);

}  // namespace zqpy

#endif
