"""Synthetic field logs for the benchmarks: runs of a day's measurements."""
import numpy as np
import pandas as pd


def make_log(rows: int, runs: int, seed: int = 16) -> pd.DataFrame:
    """`rows` measurements in `runs` runs of equal length, one phone each,
    a measurement a minute from a random morning, at a random place."""
    rng = np.random.default_rng(seed)
    per = rows // runs
    run = np.repeat(np.arange(runs), per)
    n = run.size
    start = pd.Timestamp("2024-01-01") + pd.to_timedelta(rng.integers(0, 365, runs), unit="D")
    t = pd.DatetimeIndex(np.repeat(start.values, per)) + pd.to_timedelta(
        np.tile(np.arange(per) % 1440, runs) + 300, unit="min")
    return pd.DataFrame({
        "run": run,
        "uvCount": rng.integers(0, 6000, n), "hrCount": rng.integers(0, 900000, n),
        "gestureCount": rng.integers(0, 20000, n),
        "year": t.year, "month": t.month, "day": t.day, "hour": t.hour, "minute": t.minute,
        "second": rng.integers(0, 60, n),
        "temperature": np.round(rng.uniform(-5.0, 45.0, n), 2),
        "latitude": np.repeat(np.round(rng.uniform(-60.0, 65.0, runs), 4), per),
        "longitude": np.repeat(np.round(rng.uniform(-170.0, 170.0, runs), 4), per),
        "zoneOffset": np.repeat(rng.choice([0.0, 1.0, 2.0, 5.5, -5.0], runs), per),
        "zoneAdjust": 0, "normalizeIndex": 0,
    })
