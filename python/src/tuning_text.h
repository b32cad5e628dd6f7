// tuning_text.h - the command's one rule for tuning text, for the package.
#ifndef ZENQAUV_PYTHON_TUNING_TEXT_H
#define ZENQAUV_PYTHON_TUNING_TEXT_H

#include <pybind11/pybind11.h>

#include <string>
#include <utility>
#include <vector>

#include "analysis/tunings.h"

namespace zqpy {

// The tuning values a Python caller names: (variable or short name, value)
// pairs, each value already read by tuning_value's rule.
using TuningArguments = std::vector<std::pair<std::string, double>>;

// `t` with the caller's values over it (source Option); ValueError for an
// unknown name or a value the engine cannot use.
zenqauv::analysis::Tunings withArguments(zenqauv::analysis::Tunings t, const TuningArguments &arguments);

// Adds _core.tuning_value(name, value) to the module.
void registerTuningText(pybind11::module_ &m);

}  // namespace zqpy

#endif
