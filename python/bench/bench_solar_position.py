"""zenqauv.solar_position: instants per second on one core.

    PYTHONPATH=build/release/python /usr/bin/python3 python/bench/bench_solar_position.py

With ``--memory [N]`` (default 10,000,000), instead the peak memory of the
places of N instants above the instants themselves, each way in a process of
its own (see _memory.py).
"""
import os
import sys
import time

import numpy as np
import pandas as pd

import zenqauv
import _memory


def main():
    if _memory.run_case(MEMORY_CASES, sys.argv):
        return
    if len(sys.argv) > 1 and sys.argv[1] == "--memory":
        _memory.table(os.path.abspath(__file__), MEMORY_CASES,
                      int(sys.argv[2]) if len(sys.argv) > 2 else 10_000_000)
        return
    n = 1_000_000
    times = pd.date_range("2024-01-01", periods=n, freq="37s", tz="UTC")
    lat = np.linspace(-60.0, 60.0, n)
    for delta_t in (None, "auto"):
        best = min(_timed(times, lat, delta_t) for _ in range(3))
        print(f"delta_t={delta_t!s:5}  {n / best:10.0f} instants/s  ({best:.2f} s for {n})")


def _timed(times, lat, delta_t):
    t0 = time.perf_counter()
    zenqauv.solar_position(times, lat, 7.0, delta_t=delta_t)
    return time.perf_counter() - t0


def _instants(n):
    """N instants 37 s apart, in Rome's zone, and a latitude for each."""
    return pd.date_range("2024-01-01", periods=n, freq="37s", tz="Europe/Rome"), np.linspace(-60.0, 60.0, n)


def _own(given, result):
    return int(result.memory_usage(index=False, deep=False).sum())


MEMORY_CASES = {
    "solar_position(times, lat, 7.0)": lambda n: (
        lambda: _instants(n), lambda g: zenqauv.solar_position(g[0], g[1], 7.0), _own),
    "solar_position(times, lat, 7.0, delta_t='auto')": lambda n: (
        lambda: _instants(n), lambda g: zenqauv.solar_position(g[0], g[1], 7.0, delta_t="auto"), _own),
    "get_solarposition(times, lat, 7.0)": lambda n: (
        lambda: _instants(n), lambda g: zenqauv.get_solarposition(g[0], g[1], 7.0), _own),
}


if __name__ == "__main__":
    main()
