"""Synthetic field logs for the benchmarks: runs of a day's measurements,
from the generator the tests use too (tools/fixtures/synthetic_log.py)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "fixtures"))
import synthetic_log  # noqa: E402


def make_log(rows: int, runs: int, seed: int = 16):
    """`rows` measurements in `runs` runs of equal length, one phone each,
    a measurement a minute from 05:00 of a random day, at a random place."""
    return synthetic_log.day_runs(rows, runs, seed)
