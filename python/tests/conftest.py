"""Shared fixtures: the built shared library and command, and small logs."""
import ctypes
import os
import shutil

import numpy as np
import pandas as pd
import pytest


@pytest.fixture(scope="session")
def library():
    """The shipped libzenqauv.so, loaded through ctypes (its own engine)."""
    path = os.environ.get("ZENQAUV_LIBRARY")
    if not path or not os.path.exists(path):
        pytest.skip("ZENQAUV_LIBRARY does not name the built libzenqauv.so")
    return ctypes.CDLL(path)


@pytest.fixture(scope="session")
def command():
    path = os.environ.get("ZENQAUV_COMMAND") or shutil.which("zenqauv")
    if not path or not os.path.exists(path):
        pytest.skip("ZENQAUV_COMMAND does not name the built zenqauv command")
    return path


def field_log(seed: int, runs, rows_per_run: int) -> pd.DataFrame:
    """A log of plausible measurements: daytime and night rows, whole-tenth
    and other offsets from UT (the two-call road), both output scales, the
    given run labels in this order (a label may come back later)."""
    rng = np.random.default_rng(seed)
    parts = []
    for k, run in enumerate(runs):
        n = rows_per_run
        start = pd.Timestamp("2024-01-01") + pd.Timedelta(days=int(rng.integers(0, 365)))
        minutes = np.sort(rng.integers(0, 24 * 60, n))
        t = start + pd.to_timedelta(minutes, unit="min")
        parts.append(pd.DataFrame({
            "run": run,
            "uvCount": rng.integers(0, 6000, n),
            "hrCount": rng.integers(0, 900000, n),
            "gestureCount": rng.integers(0, 20000, n),
            "year": t.year, "month": t.month, "day": t.day, "hour": t.hour, "minute": t.minute,
            "second": rng.integers(0, 60, n),
            "temperature": np.round(rng.uniform(-5.0, 45.0, n), 2),
            "latitude": np.round(rng.uniform(-60.0, 65.0), 4),
            "longitude": np.round(rng.uniform(-170.0, 170.0), 4),
            "zoneOffset": rng.choice([0.0, 1.0, 2.0, 5.75, -3.5, 9.25]),
            "zoneAdjust": rng.choice([0, 0, 1]),
            "normalizeIndex": int(k % 3 == 2),
        }))
    return pd.concat(parts, ignore_index=True)
