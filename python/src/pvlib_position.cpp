// pvlib_position.cpp - _core.solar_position_in_air: the Sun's place with the
// refraction of a given pressure and temperature, for get_solarposition.
//
// Given: instants (nanoseconds since 1970-01-01 UTC), latitudes and
// longitudes (degrees), the delta-T mode and seconds as solar_position takes
// them, and the pressure (millibars) and temperature (deg C) at the
// observer, each one value or one per instant. Returned: the rows of
// solarPositions (n x its columns) and the first instant outside the Sun
// series, or -1.
//
// The refraction is the library's (Bennett's formula scaled by
// pressure x 0.28 / (temperature + 273), iterated on the observed zenith
// distance in zdaz_), with refdat_'s pressure and temperature set for each
// place alone under the library's own lock (no other caller sees them).
#include "pvlib_position.h"

#include <pybind11/numpy.h>

#include <mutex>
#include <string>

#include "solar_position.h"
#include "zenqauv_engine.h"

namespace py = pybind11;

namespace zqpy {
namespace {

using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;

py::tuple solarPositionInAir(const py::array_t<int64_t, py::array::c_style | py::array::forcecast> &ns,
                             const Doubles &lat, const Doubles &lon, int mode, const Doubles &dt,
                             const Doubles &pressure, const Doubles &temperature) {
    const std::size_t n = static_cast<std::size_t>(ns.size());
    const auto stride = [n](const py::array &a, const char *what) {
        return strideOf(static_cast<std::size_t>(a.size()), n, what);
    };
    if (mode < 0 || mode > 2) throw py::value_error("unknown delta-T mode");
    const DeltaTMode m = static_cast<DeltaTMode>(mode);
    const Atmosphere air{pressure.data(), stride(pressure, "pressure"), temperature.data(),
                         stride(temperature, "temperature")};
    const double *deltaT = dt.size() > 0 ? dt.data() : nullptr;
    const std::size_t deltaTStride = m == DeltaTMode::kGiven ? stride(dt, "delta_t") : 0;
    const std::size_t latStride = stride(lat, "latitude"), lonStride = stride(lon, "longitude");
    py::array_t<double> out({static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(kSolarColumns)});
    double *data = out.mutable_data();
    std::ptrdiff_t failed;
    {
        py::gil_scoped_release release;
        const zenqauv::LibrarySequence sequence;  // the series as one sequence of the library's
        failed = solarPositions(ns.data(), n, lat.data(), latStride, lon.data(), lonStride, m, deltaT,
                                deltaTStride, data, &air);
    }
    return py::make_tuple(out, failed);
}

}  // namespace

void registerPvlibPosition(py::module_ &m) {
    m.def("solar_position_in_air", &solarPositionInAir, py::arg("ns"), py::arg("latitude"),
          py::arg("longitude"), py::arg("mode"), py::arg("delta_t"), py::arg("pressure_mbar"),
          py::arg("temperature"),
          "Sun's place per instant with the refraction of the given air; returns "
          "(values n x columns, first failed index or -1).");
}

}  // namespace zqpy
