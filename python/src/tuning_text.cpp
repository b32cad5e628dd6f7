// tuning_text.cpp - a tuning given to the package, read by the command's rule.
//
// Given: a tuning's name (short name or environment variable, exactly as
// listed) and its value: a number, or text read as the command reads
// `--set NAME=VALUE` and a tuning file's line (analysis/tunings.cpp, the one
// home of that rule: no spaces, no other case, one decimal number).
// Returned: the environment variable and the value as a double; ValueError
// with the command's own reason otherwise (an unknown name, a value that is
// not a finite number, an index scale beyond the 32-bit float range).
// Numerics: a number is taken as the double it is; text is read to its
// nearest double, as every number of a log or an option.
#include "tuning_text.h"

#include <string>
#include <utility>

#include "analysis/tunings.h"

namespace py = pybind11;
namespace za = zenqauv::analysis;

namespace zqpy {

za::Tunings withArguments(za::Tunings t, const TuningArguments &arguments) {
    for (const auto &a : arguments) {
        const int i = za::tuningIndex(a.first);
        if (i < 0) throw py::value_error("unknown tuning '" + a.first + "'");
        std::string why;
        if (!za::setTuningValue(t, i, a.second, za::TuningSource::Option, why)) throw py::value_error(why);
    }
    return t;
}

namespace {

std::pair<std::string, double> tuningValue(const std::string &name, const py::handle &value) {
    int i = -1;
    double v = 0.0;
    std::string why;
    if (py::isinstance<py::str>(value)) {
        if (!za::tuningAssignment(name, value.cast<std::string>(), i, v, why)) throw py::value_error(why);
    } else {
        i = za::tuningIndex(name);
        if (i < 0 && !za::tuningAssignment(name, "0", i, v, why)) throw py::value_error(why);
        if (py::isinstance<py::bytes>(value) || !py::hasattr(value, "__float__")) {
            throw py::value_error(std::string(za::kTuningInfo[i].shortName) + ": " +
                                  py::repr(value).cast<std::string>() + " is not a number");
        }
        v = py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>();
    }
    za::Tunings t;
    if (!za::setTuningValue(t, i, v, za::TuningSource::Option, why)) throw py::value_error(why);
    return {za::kTuningInfo[i].variable, v};
}

}  // namespace

void registerTuningText(py::module_ &m) {
    m.def("tuning_value", &tuningValue, py::arg("name"), py::arg("value"),
          "(variable, value) of a tuning by the command's rule for tuning text; ValueError with its reason.");
}

}  // namespace zqpy
