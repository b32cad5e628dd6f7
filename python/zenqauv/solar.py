"""The Sun's place at a series of instants, as a DataFrame."""
from __future__ import annotations

from typing import Any, Optional, Sequence, Union

import numpy as np
import pandas as pd

from . import _core
from ._checks import in_range, real_array

ArrayLike = Union[float, np.ndarray, pd.Series, list]
TimesLike = Union[pd.DatetimeIndex, pd.Series, pd.Timestamp, Sequence[Any]]

_COLUMNS = list(_core.SOLAR_COLUMNS)


def _time_index(times) -> pd.DatetimeIndex:
    if isinstance(times, pd.DatetimeIndex):
        index = times
    else:
        if np.ndim(times) == 0:
            times = [times]
        try:
            index = pd.DatetimeIndex(times)
        except (TypeError, ValueError) as e:
            raise ValueError(f"times cannot be read as a DatetimeIndex: {e}") from None
    if index.tz is None:
        raise ValueError("times are naive (they carry no time zone): localise them first, "
                         "e.g. times.tz_localize('UTC') or times.tz_localize('Europe/Rome')")
    return index


#: Instants computed per call of the compiled core: the result is filled in
#: place a stretch at a time, so that beyond it only this many rows of the
#: core's own output are ever held.
_CHUNK = 65536


def _places(index: pd.DatetimeIndex, latitude, longitude, delta_t, air=None, columns=None):
    """The rows of _core's solar_position (air None) or solar_position_in_air
    (air a pair of pressure in mbar and temperature in deg C, each one value
    or one per time) for aware or naive (UTC) times, and the delta-T mode.

    The rows hold the core's columns named in `columns` (None: all), as an
    n x columns array whose columns are each contiguous: the layout of a
    DataFrame's block, which a frame takes without a copy."""
    n = len(index)
    lat = real_array(latitude, "latitude")
    lon = real_array(longitude, "longitude")
    for a, name in ((lat, "latitude"), (lon, "longitude")):
        if a.size not in (1, n):
            raise ValueError(f"{name} must be one value or one per time ({n}), not {a.size} values")
    in_range(lat, "latitude", *_core.LATITUDE_RANGE, "degrees")
    in_range(lon, "longitude", *_core.LONGITUDE_RANGE, "degrees")

    if delta_t is None:
        mode, dt = _core.DELTA_T_NONE, np.zeros(0)
    elif isinstance(delta_t, str):
        if delta_t != "auto":
            raise ValueError(f"delta_t must be None, seconds or 'auto', not {delta_t!r}")
        mode, dt = _core.DELTA_T_MODEL, np.zeros(0)
    else:
        mode, dt = _core.DELTA_T_GIVEN, real_array(delta_t, "delta_t")
        if dt.size not in (1, n):
            raise ValueError(f"delta_t must be one value or one per time ({n}), not {dt.size} values")
        in_range(dt, "delta_t", -_core.DELTA_T_LIMIT, _core.DELTA_T_LIMIT, "seconds")

    utc = index if index.tz is None else index.tz_convert("UTC")
    ns = np.ascontiguousarray(utc.asi8, dtype=np.int64)
    take = list(range(len(_COLUMNS))) if columns is None else [_COLUMNS.index(c) for c in columns]
    block = np.empty((len(take), n), dtype=np.float64)
    # Instants are independent: a stretch at a time gives every row's bits.
    # What is one per time is cut with the instants; one value serves all.
    for start in range(0, n, _CHUNK):
        end = min(n, start + _CHUNK)
        part = lambda a: a[start:end] if a.size == n and a.size > 1 else a
        if air is None:
            values, failed = _core.solar_position(ns[start:end], part(lat), part(lon), mode, part(dt))
        else:
            values, failed = _core.solar_position_in_air(ns[start:end], part(lat), part(lon), mode, part(dt),
                                                         *(part(np.asarray(a)) for a in air))
        if failed >= 0:
            raise ValueError(f"time {index[start + failed]} is outside the Sun ephemeris "
                             f"({_core.SUN_SERIES_SPAN})")
        block[:, start:end] = values[:, take].T
    return block.T, mode


def solar_position(time: TimesLike, latitude: ArrayLike, longitude: ArrayLike,
                   altitude: float = 0, pressure: Optional[float] = None,
                   temperature: float = 12, *,
                   delta_t: Optional[Union[str, ArrayLike]] = None) -> pd.DataFrame:
    """The Sun's place at each instant for an observer on the ground.

    The library's own road, as a measurement on the phone takes it: the
    standard atmosphere of the refraction at 0 m and, without `delta_t`,
    exactly sunpos_. The first arguments are in pvlib's order (time,
    latitude, longitude, altitude, pressure, temperature), with `delta_t`
    keyword-only; for code written for pvlib (its defaults, its column
    order, any pressure and temperature) use `get_solarposition`.

    Parameters
    ----------
    time : pandas.DatetimeIndex or anything pandas turns into one
        Time-zone aware instants, in any zone (the place depends on the
        instant alone). Naive times are refused. NaT gives a row of NaN.
    latitude, longitude : float or array_like
        Observer's latitude (-90 to 90) and longitude (-180 to 360, east
        positive) in degrees: one value, or one per time.
    altitude : float, optional
        Height above sea level, metres. The phone's road places the observer
        at 0 m, so only 0 (the default) is taken; any other value is refused
        rather than ignored.
    pressure, temperature : optional
        The phone's road refracts through the library's standard atmosphere
        (1010 mbar, 10 deg C at 0 m): only the defaults (None and 12) are
        taken, and other values are refused rather than ignored.
        `get_solarposition` takes any air, through the library's refdat_.
    delta_t : None, float, array_like or "auto", optional
        How TT is obtained from UT. None (the default) is the library's own
        road, the one the phone uses: the civil time serves as TT, which
        places the Sun up to about 9 arcseconds off. A number (or one per
        time) is TT - UT in seconds: the Sun's place at TT, the Earth's
        rotation at UT. "auto" takes delta-T from the polynomial expressions
        of Espenak and Meeus (2006, NASA/TP-2006-214141) at each instant's
        decimal year, as ``zenqauv sun --delta-t auto`` does (good to about a
        second over 1900-2005, a few seconds back to 1700, extrapolated after
        2005).

    Returns
    -------
    pandas.DataFrame
        Indexed by `times`, with the columns
        ``apparent_elevation`` (refracted, degrees), ``elevation``
        (geometric, degrees), ``apparent_zenith`` and ``zenith`` (90 minus
        those), ``azimuth`` (degrees from north through east, 0 to 360),
        ``distance`` (AU), ``right_ascension`` (hours) and ``declination``
        (degrees): the refracted topocentric place on the true equator and
        equinox of date; ``equation_of_time`` (minutes, apparent minus mean
        solar time, as pvlib gives it: the Greenwich hour angle of the true
        Sun from the apparent sidereal time and the Sun's geocentric
        apparent right ascension, less UT, with the Sun at the same TT as
        the other columns). With `delta_t` given, a ``delta_t`` column
        (seconds) says what was used.

    Raises
    ------
    ValueError
        Naive or unreadable times, a latitude or longitude out of range or
        not finite, arrays of the wrong length, an unknown `delta_t`, an
        altitude, pressure or temperature other than the defaults, or an
        instant outside the Sun ephemeris (1694-08-08T00:10Z to 2296-12-10T00:00Z;
        pandas times end in 2262).

    Notes
    -----
    Without `delta_t` each row is exactly what ``sunpos_`` returns for the
    UTC date and hour (hour + (minute + second / 60) / 60) with offset 0,
    with refraction and without. The series is computed with the GIL
    released; the library guards its caches with its own lock, so threads
    may compute series at once.

    Examples
    --------
    >>> import pandas as pd, zenqauv
    >>> t = pd.Timestamp("2024-06-15 13:30:45", tz="Europe/Rome")
    >>> round(float(zenqauv.solar_position(t, 45.0, 7.0)["apparent_elevation"][0]), 2)
    68.34
    """
    for value, default, name, unit in ((altitude, 0, "altitude", "m"),
                                       (temperature, 12, "temperature", "deg C")):
        if np.ndim(value) != 0 or not value == default:
            raise ValueError(f"{name} {value!r} {unit}: solar_position is the phone's road, the "
                             f"standard atmosphere at 0 m; only {name}={default} is taken (for "
                             "pvlib's air, use zenqauv.get_solarposition)")
    if pressure is not None:
        raise ValueError(f"pressure {pressure!r}: solar_position is the phone's road, the standard "
                         "atmosphere at 0 m; leave pressure=None (for pvlib's air, use "
                         "zenqauv.get_solarposition)")
    index = _time_index(time)
    columns = _COLUMNS if delta_t is not None else _COLUMNS[:-1]
    values, _ = _places(index, latitude, longitude, delta_t, columns=columns)
    return pd.DataFrame(values, index=index, columns=columns, copy=False)
