"""The Sun's day from Python: rise, set, transit, twilights and every
crossing, as ``zenqauv day --json`` gives them.

Given: local dates (or instants, whose local dates are taken) in a zone, a
place and the Sun to search. Returned: DataFrames of the events, each time a
tz-aware Timestamp in the zone (NaT where the Sun does not cross).

The events are the command's own: the package hands the dates to the same
search and the same JSON builder as ``zenqauv day`` and reads the JSON back,
with times to the microsecond.
"""
from __future__ import annotations

import datetime as _dt
import json

import numpy as np
import pandas as pd

from . import _core
from ._checks import in_range, real_array

EVENTS = ["astronomicalDawn", "nauticalDawn", "civilDawn", "sunrise", "solarNoon", "sunset",
          "civilDusk", "nauticalDusk", "astronomicalDusk"]


def _road(delta_t):
    # pvlib's None (estimate delta-T) and "auto" are the model; "none" the
    # library's own road; a number is TT - UT in seconds.
    if delta_t is None or (isinstance(delta_t, str) and delta_t == "auto"):
        return _core.DELTA_T_MODEL, 0.0
    if isinstance(delta_t, str):
        if delta_t == "none":
            return _core.DELTA_T_NONE, 0.0
        raise ValueError(f"delta_t must be 'auto', None, 'none' or seconds, not {delta_t!r}")
    seconds = real_array(delta_t, "delta_t")
    if seconds.size != 1:
        raise ValueError("delta_t must be one value for the days' events")
    in_range(seconds, "delta_t", -_core.DELTA_T_LIMIT, _core.DELTA_T_LIMIT, "seconds")
    return _core.DELTA_T_GIVEN, float(seconds[0])


def _zone_text(tz) -> str:
    """The zone of pandas times as the command takes it: a tz database name
    or a fixed offset."""
    if tz is None:
        return "UTC"
    name = getattr(tz, "key", None) or getattr(tz, "zone", None)  # zoneinfo, pytz
    if name:
        return str(name)
    offset = tz.utcoffset(None) if isinstance(tz, _dt.tzinfo) else None
    if offset is None:
        text = str(tz)
        if text.upper() in ("UTC", "UTC+00:00", "Z"):
            return "UTC"
        raise ValueError(f"the zone {tz!r} has no tz database name; give zone='Region/City'")
    minutes = int(offset.total_seconds() // 60)
    sign = "-" if minutes < 0 else "+"
    return f"{sign}{abs(minutes) // 60:02d}:{abs(minutes) % 60:02d}"


def _place(latitude, longitude):
    values = []
    for v, name, limits in ((latitude, "latitude", _core.LATITUDE_RANGE),
                            (longitude, "longitude", _core.LONGITUDE_RANGE)):
        a = real_array(v, name)
        if a.size != 1:
            raise ValueError(f"{name} must be one value (one place) for the days' events")
        in_range(a, name, *limits, "degrees")
        values.append(float(a[0]))
    return values


def _days(dates, latitude, longitude, zone, delta_t):
    """The command's JSON object of each distinct local date, by date."""
    lat, lon = _place(latitude, longitude)
    mode, seconds = _road(delta_t)
    distinct = sorted(set(dates))
    texts = _core.day_events_json(lat, lon, zone, [(d.year, d.month, d.day) for d in distinct],
                                  mode, seconds)
    return {d: json.loads(t) for d, t in zip(distinct, texts)}


def _timestamp(text, tz):
    return pd.NaT if text is None else pd.Timestamp(text).tz_convert(tz)


def _local_dates(dates, zone):
    if isinstance(dates, (str, _dt.date, pd.Timestamp)) or np.ndim(dates) == 0:
        dates = [dates]
    index = pd.DatetimeIndex(dates)
    if index.hasnans:
        raise ValueError("dates must not hold NaT")
    if zone is None:
        zone = _zone_text(index.tz)
    return index, zone


def day_events(dates, latitude, longitude, zone=None, delta_t="auto", timeline=False) -> pd.DataFrame:
    """The Sun's events of local days, as ``zenqauv day --json`` gives them.

    Parameters
    ----------
    dates : date, str, DatetimeIndex or sequence
        Local dates (the date of each time in its own zone is taken; a range
        from ``pd.date_range`` makes an almanac). Repeated dates give one row.
    latitude, longitude : float
        Degrees, north and east positive.
    zone : str, optional
        A tz database name (``Europe/Oslo``) or a fixed offset (``+02:00``),
        as the command takes it; by default the zone of `dates` (UTC for
        naive ones). A day runs from one local midnight to the next.
    delta_t : 'auto', None, float or 'none'
        The Sun the events are found on: 'auto' (the default) and None take
        delta-T from the model of Espenak and Meeus (2006) at each instant; a
        number is TT - UT in seconds; 'none' is the library's own road (the
        civil time as TT), as ``zenqauv day --delta-t none``.
    timeline : bool
        False: one row per date. True: one row per event, in time order.

    Returns
    -------
    pandas.DataFrame
        With ``timeline=False``, indexed by date: the nine events
        (``astronomicalDawn`` ... ``sunrise``, ``solarNoon``, ``sunset`` ...
        ``astronomicalDusk``; the first of its kind in the day, NaT when none),
        beside each a ``<name>None`` column with the reason of a missing event
        (``aboveAllDay``, ``belowAllDay``, ``startsAbove``, ``endsAbove``;
        None when it happens), the ``<name>Count`` of its crossings in the
        day, ``highestElevation`` (refracted, degrees) and its time,
        ``peakClearSkyIndex``, ``daylight``, ``ozone`` (DU), ``deltaT``
        (seconds, at the day's start). With ``timeline=True``: ``date``,
        ``event``, ``time``, ``elevation`` (the target, degrees; NaN for
        noon) and ``elevationRate`` (arcseconds per second, positive rising:
        1" of error in the Sun's place moves the instant by 1 / |rate| s).

    Raises
    ------
    ValueError
        A place out of range, an unknown zone or delta-T, a date outside the
        Sun series.
    """
    index, zone = _local_dates(dates, zone)
    local = [t.date() for t in index]
    days = _days(local, latitude, longitude, zone, delta_t)
    probe = pd.Timestamp("2000-01-01", tz=_tz_of(zone))
    tz = probe.tz
    if timeline:
        rows = []
        for d, j in days.items():
            for item in j["events"]["timeline"]:
                rows.append({"date": d, "event": item["event"], "time": _timestamp(item["time"], tz),
                             "elevation": item.get("elevation", np.nan),
                             "elevationRate": item.get("elevationRate", np.nan)})
        return pd.DataFrame(rows, columns=["date", "event", "time", "elevation", "elevationRate"])
    rows = {}
    for d, j in days.items():
        e = j["events"]
        row = {}
        for name in EVENTS:
            row[name] = _timestamp(e[name], tz)
            row[name + "None"] = e.get(name + "None", {}).get("reason")
            row[name + "Count"] = len(e["crossings"][name])
        row.update(highestElevation=e["highestElevation"],
                   highestElevationTime=_timestamp(e["highestElevationTime"], tz),
                   peakClearSkyIndex=e["peakClearSkyIndex"], daylight=e["daylight"],
                   ozone=j["ozone"], deltaT=j["deltaT"])
        rows[pd.Timestamp(d)] = row
    frame = pd.DataFrame.from_dict(rows, orient="index")
    for name in EVENTS + ["highestElevationTime"]:
        frame[name] = pd.to_datetime(frame[name], utc=True).dt.tz_convert(tz)
    frame.index.name = "date"
    return frame


def _tz_of(zone: str):
    """A pandas tz for a zone text the command took."""
    if zone.upper() in ("UTC", "UT", "GMT", "Z"):
        return "UTC"
    if zone[:1] in "+-":
        hours, _, minutes = zone[1:].partition(":")
        if not minutes and len(hours) > 2:
            hours, minutes = hours[:2], hours[2:]
        delta = _dt.timedelta(hours=int(hours), minutes=int(minutes or 0))
        return _dt.timezone(-delta if zone[0] == "-" else delta)
    return zone


def sun_rise_set_transit(times, latitude, longitude, delta_t="auto", **kwargs) -> pd.DataFrame:
    """Sunrise, sunset and transit of the local day of each time, in pvlib's
    frame (``pvlib.solarposition.sun_rise_set_transit_spa``).

    Parameters
    ----------
    times : DatetimeIndex
        Localised to the place's zone, as pvlib asks; naive times are UTC.
        Each gets the events of its own local date.
    latitude, longitude : float
        Degrees, north and east positive.
    delta_t : 'auto', None, float or 'none'
        As for `day_events`; pvlib's 67.0 may be given as a number.
    **kwargs
        pvlib's `how` and `numthreads`, accepted (the search is the
        library's, in C++).

    Returns
    -------
    pandas.DataFrame
        Indexed by `times`, with ``sunrise``, ``sunset`` and ``transit`` in
        the zone of `times`: the Sun's centre rising and setting through
        -0.8333 deg (the first of each in the day) and the upper transit;
        NaT where the Sun does not cross.
    """
    unknown = sorted(set(kwargs) - {"how", "numthreads"})
    if unknown:
        raise TypeError(f"sun_rise_set_transit() got an unexpected keyword argument {unknown[0]!r}")
    index = times if isinstance(times, pd.DatetimeIndex) else pd.DatetimeIndex(
        [times] if np.ndim(times) == 0 else times)
    zone = _zone_text(index.tz)
    events = day_events(index.normalize().tz_localize(None), latitude, longitude, zone, delta_t)
    days = index.tz_localize(None).normalize()
    out = {}
    for ours, theirs in (("sunrise", "sunrise"), ("sunset", "sunset"), ("solarNoon", "transit")):
        column = events[ours].reindex(days)
        column = column.dt.tz_convert(index.tz) if index.tz is not None else \
            column.dt.tz_convert("UTC").dt.tz_localize(None)
        out[theirs] = pd.DatetimeIndex(column)
    return pd.DataFrame(out, index=index)
