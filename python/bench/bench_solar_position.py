"""zenqauv.solar_position: instants per second on one core.

    PYTHONPATH=build/release/python /usr/bin/python3 python/bench/bench_solar_position.py
"""
import time

import numpy as np
import pandas as pd

import zenqauv


def main():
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


if __name__ == "__main__":
    main()
