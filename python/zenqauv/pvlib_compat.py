"""pvlib's solar-position call, computed by this library.

Given: pvlib's arguments (``pvlib.solarposition.get_solarposition`` and the
keywords of the method it names). Returned: a DataFrame with the columns of
that method, in its order, indexed by the times as given.

The Sun is the library's own accurate road: the body's place at
TT = UT + delta-T, the Earth's rotation at UT, and the library's refraction
(Bennett's formula, scaled by pressure x 0.28 / (temperature + 273) and
iterated on the observed zenith distance) with the pressure and temperature
given, stored for the series through refdat_ and put back afterwards.
"""
from __future__ import annotations

import datetime as _dt

import numpy as np
import pandas as pd

from . import _core
from ._checks import real_array
from .solar import _places

# pvlib's column orders, method by method.
_NREL_COLUMNS = ["apparent_zenith", "zenith", "apparent_elevation", "elevation", "azimuth",
                 "equation_of_time"]
_PYEPHEM_COLUMNS = ["apparent_elevation", "apparent_azimuth", "elevation", "azimuth",
                    "apparent_zenith", "zenith"]
_EPHEMERIS_COLUMNS = ["elevation", "azimuth", "zenith", "apparent_elevation", "apparent_zenith",
                      "solar_time"]

# For each method: its columns and the keywords it takes beyond time,
# latitude, longitude, altitude, pressure and temperature.
_METHODS = {
    "nrel_numpy": (_NREL_COLUMNS, {"delta_t", "atmos_refract", "numthreads"}),
    "nrel_numba": (_NREL_COLUMNS, {"delta_t", "atmos_refract", "numthreads"}),
    "nrel_c": (_NREL_COLUMNS, {"delta_t", "raw_spa_output"}),
    "pyephem": (_PYEPHEM_COLUMNS, {"horizon"}),
    "ephemeris": (_EPHEMERIS_COLUMNS, set()),
}

# The Sun's semidiameter and the refraction at the horizon that pvlib's SPA
# takes by default (degrees): below a true elevation of -(0.26667 +
# atmos_refract) it applies no refraction.
_SUN_RADIUS = 0.26667
_ATMOS_REFRACT = 0.5667

# The usable temperatures of the library's refraction, deg C: at -100 and
# below, refrac_ takes the stored air as unset.
_COLDEST = -100.0
_HOTTEST = 100.0
_HIGHEST_PRESSURE = 2.0e5  # Pa, twice the sea-level pressure


def alt2pres(altitude):
    """Pressure (Pa) at a height (m) in the standard atmosphere, as pvlib's
    ``pvlib.atmosphere.alt2pres`` gives it: 101325 Pa at 0 m."""
    return 100 * ((44331.514 - altitude) / 11880.516) ** (1 / 0.1902632)


def pres2alt(pressure):
    """Height (m) of a pressure (Pa) in the standard atmosphere, as pvlib's
    ``pvlib.atmosphere.pres2alt`` gives it."""
    return 44331.5 - 4946.62 * pressure ** 0.190263


def _times(time) -> pd.DatetimeIndex:
    # pvlib: a single datetime becomes a one-element index; naive times are UTC.
    if isinstance(time, (_dt.datetime, pd.Timestamp)) or np.ndim(time) == 0:
        time = [time]
    try:
        return time if isinstance(time, pd.DatetimeIndex) else pd.DatetimeIndex(time)
    except (TypeError, ValueError) as e:
        raise ValueError(f"time cannot be read as a DatetimeIndex: {e}") from None


def _checked(values, name: str, low: float, high: float, unit: str, n: int) -> np.ndarray:
    a = real_array(values, name)
    if a.size not in (1, n):
        raise ValueError(f"{name} must be one value or one per time ({n}), not {a.size} values")
    bad = ~(np.isfinite(a) & (a >= low) & (a <= high))
    if bad.any():
        raise ValueError(f"{name} {a[np.argmax(bad)]:g} is outside {low:g} to {high:g} {unit}")
    return a


def get_solarposition(time, latitude, longitude, altitude=None, pressure=None,
                      method="nrel_numpy", temperature=12, **kwargs) -> pd.DataFrame:
    """The Sun's place with pvlib's arguments, defaults and columns.

    ``from zenqauv import get_solarposition`` replaces
    ``pvlib.solarposition.get_solarposition`` in existing code. Every method
    name pvlib accepts ('nrel_numpy', 'nrel_numba', 'nrel_c', 'pyephem',
    'ephemeris', in any case) is accepted and gives that method's columns in
    pvlib's order, but all are computed by this library, the same way: the
    Sun's place at TT = UT + delta-T with the Earth's rotation at UT, refracted
    by the library's own formula in the air given.

    Parameters
    ----------
    time : pandas.DatetimeIndex, datetime or anything pandas turns into one
        Naive times are UTC, as pvlib takes them; aware ones may be in any
        zone. The result is indexed by the times as given.
    latitude, longitude : float or array_like
        Degrees, north and east positive; one value or one per time.
    altitude : float or array_like, optional
        Metres above sea level; None is 0 when `pressure` is None too, and
        otherwise ``pres2alt(pressure)``. It gives the pressure when that is
        None; the Sun's parallax is taken at sea level (1 km of height moves
        the Sun by under 0.003").
    pressure : float or array_like, optional
        Pascals; None is ``alt2pres(altitude)`` (101325 Pa at 0 m). Below
        100 Pa (1 mbar) there is no refraction.
    method : str
        One of pvlib's method names; another raises pvlib's ValueError
        "Invalid solar position method".
    temperature : float or array_like
        Deg C, above -100 (the library's refraction takes -100 and below as
        unset).
    **kwargs
        Those the method takes in pvlib. 'nrel_numpy' and 'nrel_numba':
        `delta_t` (seconds, default 67.0 as in pvlib; None estimates it from
        the model of Espenak and Meeus, 2006, at each instant), `atmos_refract`
        (degrees, default 0.5667: below a true elevation of -(0.26667 +
        atmos_refract) the apparent place is the true one, as in pvlib's SPA)
        and `numthreads` (accepted; the loop is the library's, in C++).
        'nrel_c': `delta_t` and `raw_spa_output` (accepted, no raw output).
        'pyephem' (`horizon` accepted, as it does not enter the place) and
        'ephemeris' take no delta-T in pvlib: here their delta-T is the
        model's. Any other keyword is a TypeError, as in pvlib.

    Returns
    -------
    pandas.DataFrame
        nrel methods: ``apparent_zenith``, ``zenith``, ``apparent_elevation``,
        ``elevation``, ``azimuth``, ``equation_of_time`` (minutes, apparent
        minus mean solar time). 'pyephem': ``apparent_elevation``,
        ``apparent_azimuth`` (refraction leaves the azimuth as it is),
        ``elevation``, ``azimuth``, ``apparent_zenith``, ``zenith``.
        'ephemeris': ``elevation``, ``azimuth``, ``zenith``,
        ``apparent_elevation``, ``apparent_zenith``, ``solar_time`` (local
        apparent solar time, hours, 0 to 24). Degrees; azimuth from north
        through east.

    Raises
    ------
    ValueError
        An unknown method; unreadable times; a latitude, longitude, pressure
        (0 to 200000 Pa), temperature (-100 to 100 deg C, -100 excluded),
        altitude or delta-T out of range; arrays of the wrong length; an
        instant outside the Sun ephemeris.
    TypeError
        A keyword the method does not take.

    Notes
    -----
    Against NREL's SPA example (2003-10-17 12:30:30 -07:00, 39.742476 N,
    105.1786 W, 1830.14 m, 820 mbar, 11 deg C, delta-T 67 s) the refracted
    zenith is 50.11189 against the published 50.11162 (0.0003 deg: the
    library's refraction is Bennett's, SPA's another formula), the true
    zenith 50.12792 against SPA's 50.12795 and the azimuth 194.340243 against
    194.34024.
    `solar_position` is the phone's own road (TT taken as UT, the standard
    atmosphere at 0 m), bit for bit what a measurement uses: use it to see
    the Sun the engine saw, and this function for the Sun in the sky.

    Examples
    --------
    >>> import pandas as pd, zenqauv
    >>> t = pd.date_range("2003-10-17 12:30:30", periods=1, tz="-07:00")
    >>> sun = zenqauv.get_solarposition(t, 39.742476, -105.1786, 1830.14, 82000, temperature=11)
    >>> list(sun.columns)
    ['apparent_zenith', 'zenith', 'apparent_elevation', 'elevation', 'azimuth', 'equation_of_time']
    >>> round(float(sun["apparent_zenith"].iloc[0]), 3)
    50.112
    """
    name = method.lower() if isinstance(method, str) else method
    if name not in _METHODS:
        raise ValueError("Invalid solar position method")
    columns, takes = _METHODS[name]
    unknown = sorted(set(kwargs) - takes)
    if unknown:
        raise TypeError(f"get_solarposition(method={method!r}) got an unexpected keyword argument "
                        f"{unknown[0]!r}")

    index = _times(time)
    n = len(index)
    if altitude is None and pressure is None:
        altitude, pressure = 0.0, 101325.0
    elif altitude is None:
        altitude = pres2alt(_checked(pressure, "pressure", 0.0, _HIGHEST_PRESSURE, "Pa", n))
    elif pressure is None:
        pressure = alt2pres(_checked(altitude, "altitude", -1000.0, 20000.0, "m", n))
    _checked(altitude, "altitude", -np.inf, np.inf, "m", n)
    pa = _checked(pressure, "pressure", 0.0, _HIGHEST_PRESSURE, "Pa", n)
    celsius = _checked(temperature, "temperature", _COLDEST, _HOTTEST, "deg C", n)
    if (celsius == _COLDEST).any():
        raise ValueError(f"temperature {_COLDEST:g} is outside {_COLDEST:g} to {_HOTTEST:g} deg C "
                         f"({_COLDEST:g} excluded)")

    if name.startswith("nrel"):
        delta_t = kwargs.get("delta_t", 67.0)
        delta_t = "auto" if delta_t is None else delta_t
    else:
        delta_t = "auto"
    need = ["apparent_elevation", "elevation", "zenith", "azimuth", "equation_of_time"]
    values, _ = _places(index, latitude, longitude, delta_t, (pa / 100.0, celsius), need)
    col = {c: i for i, c in enumerate(need)}
    elevation = values[:, col["elevation"]]
    apparent = values[:, col["apparent_elevation"]]
    if name in ("nrel_numpy", "nrel_numba"):
        refract = kwargs.get("atmos_refract")
        refract = _ATMOS_REFRACT if refract is None else float(refract)
        apparent = np.where(elevation >= -(_SUN_RADIUS + refract), apparent, elevation)
    out = {
        "apparent_zenith": 90.0 - apparent,
        "zenith": values[:, col["zenith"]],
        "apparent_elevation": apparent,
        "elevation": elevation,
        "azimuth": values[:, col["azimuth"]],
        "apparent_azimuth": values[:, col["azimuth"]],
        "equation_of_time": values[:, col["equation_of_time"]],
    }
    if "solar_time" in columns:
        # Local apparent solar time: 12 h plus the local hour angle of the
        # true Sun, which is UT + the equation of time + the longitude.
        utc = index if index.tz is None else index.tz_convert("UTC")
        ut_hours = (utc - utc.normalize()) / pd.Timedelta(hours=1)
        lon = np.broadcast_to(real_array(longitude, "longitude"), (n,))
        out["solar_time"] = np.mod(np.asarray(ut_hours) + out["equation_of_time"] / 60.0 + lon / 15.0,
                                   24.0)
    # pvlib's columns as one block, which the frame takes as it is.
    block = np.empty((len(columns), n), dtype=np.float64)
    for j, c in enumerate(columns):
        block[j] = out.pop(c)
    return pd.DataFrame(block.T, index=index, columns=columns, copy=False)
