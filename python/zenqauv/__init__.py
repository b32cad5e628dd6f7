"""ZenqaUV for Python: the Sun's place and field-log replay over the library.

The package runs the library's own C++ code through a compiled module; every
loop over instants or rows is in C++, so a million rows cost no Python call
per row.

Functions
---------
solar_position(time, latitude, longitude, altitude=0, pressure=None, temperature=12, *, delta_t=None)
    The Sun's refracted and geometric elevation, zenith distance, azimuth,
    distance and topocentric place for a series of instants, as a DataFrame
    with the column names solar-position users know (``apparent_elevation``,
    ``elevation``, ``apparent_zenith``, ``zenith``, ``azimuth``).
get_solarposition(time, latitude, longitude, altitude=None, pressure=None, method='nrel_numpy', temperature=12, **kwargs)
    pvlib's call (``pvlib.solarposition.get_solarposition``) with its
    defaults and columns, computed by this library on its accurate road:
    the Sun at TT = UT + delta-T, refracted in the air given. Code written
    for pvlib runs unchanged with ``from zenqauv import get_solarposition``.
sun_rise_set_transit(times, latitude, longitude, delta_t='auto', **kwargs)
    pvlib's frame of sunrise, sunset and transit (``sunrise``, ``sunset``,
    ``transit`` in the zone of `times`, NaT where the Sun does not cross)
    for the local day of each time.
day_events(dates, latitude, longitude, zone=None, delta_t='auto', timeline=False)
    The events of local days as ``zenqauv day --json`` gives them: every
    twilight, rise, set and noon, the reasons of missing events, or every
    crossing in time order with the rate of the Sun's elevation there.
replay(df, tunings=None, reference=None)
    A field log (a DataFrame with the columns ``zenqauv replay`` reads)
    through the UV engine, run by run and in order, with the 13 fields of the
    result record and the reason of every unreadable row; the same numbers,
    bit for bit, as the command writes.
summary(result, reference)
    The figures of ``zenqauv replay --summary`` for a replayed log against
    a reference radiometer's UV index, per run and overall.
calibrate(df, reference, fit=None, bounds=None)
    The fit of ``zenqauv calibrate``: the tuning values that bring the
    replayed UV index closest to the reference, with the figures before and
    after.
zenqauv.dask.replay(ddf, tunings=None, reference=None, runs_whole=False)
    The same for a Dask DataFrame on any Dask cluster: every run is replayed
    whole, in order, in one task.
zenqauv.dask.replay_files(paths, tunings=None, reference=None, output=None, format=None)
    Log files (one per phone and day) on a Dask cluster, each read by the
    library's own reader on a worker: one partition per file, or with
    ``output`` one result file per log, as ``zenqauv replay`` writes it; a run
    never crosses from one file into the next.
zenqauv.dask.calibrate(paths, reference, fit=None, bounds=None, tunings=None, starts=4, seed=1, force=False, threads=None, trials="client", worker_threads=1)
    The fit of ``zenqauv.calibrate`` for log files: each read and its Sun
    placed on a worker; the trials on the client's threads, or with
    ``trials="workers"`` on the workers that hold the logs.

lane_width()
    The lane width of the library's sine and cosine runs in use: "sse2" (or
    "neon" on AArch64), "avx2" or "avx512". Every width gives the same bits.
    The environment variable ZENQAUV_LANES, read once at import (as the
    command reads it at start), forces a width the machine offers, for tests
    and speed comparisons: ``ZENQAUV_LANES=sse2 python3 ...``.

Constants
---------
LOG_COLUMNS
    The columns a log must have, after the arguments of ``runUVAlgorithm``.
RECORD_FIELDS
    The 13 fields of the result record, in their order.
TUNING_NAMES
    The seven tuning values (short name -> environment variable).

Notes
-----
Each call owns its run state (the factor carried from one measurement to
the next) and its tunings, and works with the GIL released; the library's
caches are guarded by the library's own lock. Threads may call the package
at once: each call gives what it gives alone. Separate processes (Dask
workers) each have their own library.

Examples
--------
>>> import pandas as pd, zenqauv
>>> times = pd.date_range("2024-06-15 06:00", periods=3, freq="6h", tz="Europe/Rome")
>>> sun = zenqauv.solar_position(times, 45.0, 7.0)
>>> list(sun.columns)[:5]
['apparent_elevation', 'elevation', 'apparent_zenith', 'zenith', 'azimuth']
"""
import os as _os

from ._core import LOG_COLUMNS, RECORD_FIELDS, VERSION
from ._core import lane_width as _lane_width
from .replay import TUNING_NAMES, calibrate, replay, report, summary
from .solar import solar_position
from .pvlib_compat import get_solarposition
from .day import day_events, sun_rise_set_transit

__all__ = ["solar_position", "get_solarposition", "sun_rise_set_transit", "day_events", "lane_width", "replay", "summary", "calibrate", "report", "LOG_COLUMNS", "RECORD_FIELDS", "TUNING_NAMES", "dask"]
__version__ = VERSION  # the project version the module was built from

if _os.environ.get("ZENQAUV_LANES"):
    # A width the machine lacks is refused here, at import, as the command
    # refuses it at start: a comparison must not silently run another width.
    _lane_width(_os.environ["ZENQAUV_LANES"])


def lane_width() -> str:
    """The lane width of the sine and cosine runs in use ("sse2", "neon", "avx2" or "avx512")."""
    return _lane_width()


def __getattr__(name):
    # zenqauv.dask imports Dask, which takes a while: only when asked for.
    if name == "dask":
        import importlib

        return importlib.import_module(".dask", __name__)
    raise AttributeError(f"module 'zenqauv' has no attribute {name!r}")
