// files.h - the binding of log files read, replayed and written in C++.
#ifndef ZENQAUV_PYTHON_FILES_H
#define ZENQAUV_PYTHON_FILES_H

#include <pybind11/pybind11.h>

namespace zqpy {

// Adds _core.log_header, file_layout, replay_file, replay_file_to and
// tunings_in_effect to the module.
void registerFiles(pybind11::module_ &m);

}  // namespace zqpy

#endif
