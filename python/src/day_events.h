// day_events.h - the binding of the Sun's events of local days.
#ifndef ZENQAUV_PYTHON_DAY_EVENTS_H
#define ZENQAUV_PYTHON_DAY_EVENTS_H

#include <pybind11/pybind11.h>

namespace zqpy {

// Adds _core.day_events_json to the module.
void registerDayEvents(pybind11::module_ &m);

}  // namespace zqpy

#endif
