"""Replay of a 1,000,000-row log: zenqauv.replay from a DataFrame against the
zenqauv command on the same log as a file, in rows per second.

    PYTHONPATH=build/release/python /usr/bin/python3 python/bench/bench_replay.py \
        build/release/bin/zenqauv

With ``--memory [ROWS]`` (default 10,000,000), instead the peak memory of
each way of replaying a ROWS-row log above the log itself, each in a process
of its own (see _memory.py): `zenqauv.replay` without and with a reference,
then `zenqauv.summary` of its result, and `zenqauv.dask.replay_files` of the
log as four CSV files into result files.
"""
import atexit
import os
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np

import zenqauv
from _logs import make_log
import _memory


def best_of(k, f):
    times = []
    for _ in range(k):
        t0 = time.perf_counter()
        f()
        times.append(time.perf_counter() - t0)
    return min(times)


def scored_log(rows):
    """`make_log` with a radiometer's reading beside each row."""
    log = make_log(rows, 100)
    log["reference"] = np.round(np.random.default_rng(3).uniform(0.0, 12.0, len(log)), 1)
    return log


def own_columns(log, result):
    """Bytes of the columns the replay added to the log."""
    usage = result.memory_usage(index=False, deep=False)
    return int(usage[[c for c in result.columns if c not in log.columns]].sum())


def log_files(rows):
    """The log as four CSV files in a directory that goes when the process does."""
    import zenqauv.dask  # imported before the figure's start, like the frame's pandas
    d = tempfile.mkdtemp()
    atexit.register(shutil.rmtree, d, True)
    log = make_log(rows, 100)
    paths = []
    for k, part in enumerate(np.array_split(np.arange(len(log)), 4)):
        paths.append(os.path.join(d, f"log{k}.csv"))
        log.iloc[part].to_csv(paths[-1], index=False)
    os.mkdir(os.path.join(d, "out"))
    return paths, os.path.join(d, "out")


MEMORY_CASES = {
    "replay(log)": lambda rows: (lambda: scored_log(rows), zenqauv.replay, own_columns),
    "replay(log, reference=)": lambda rows: (
        lambda: scored_log(rows), lambda log: zenqauv.replay(log, reference="reference"), own_columns),
    "replay(log, reference=), then summary": lambda rows: (
        lambda: scored_log(rows),
        lambda log: (zenqauv.summary(zenqauv.replay(log, reference="reference"), "reference"), None)[1],
        None),
    "dask.replay_files(4 files, output=DIR)": lambda rows: (
        lambda: log_files(rows),
        lambda given: sys.modules["zenqauv.dask"].replay_files(given[0], output=given[1]), None),
}


def memory(rows):
    _memory.table(os.path.abspath(__file__), MEMORY_CASES, rows)


def main():
    if _memory.run_case(MEMORY_CASES, sys.argv):
        return
    if len(sys.argv) > 1 and sys.argv[1] == "--memory":
        memory(int(sys.argv[2]) if len(sys.argv) > 2 else 10_000_000)
        return
    command = sys.argv[1] if len(sys.argv) > 1 else "zenqauv"
    rows = int(os.environ.get("ROWS", 1_000_000))
    log = make_log(rows, 100)
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "log.csv")
        log.to_csv(path, index=False)
        out = os.path.join(d, "out.csv")
        cmd = best_of(3, lambda: subprocess.run([command, "replay", path, "--output", out],
                                                check=True))
    py = best_of(3, lambda: zenqauv.replay(log))
    print(f"rows                     {len(log)}")
    print(f"zenqauv replay (command) {len(log) / cmd:12.0f} rows/s  ({cmd:.2f} s)")
    print(f"zenqauv.replay(df)       {len(log) / py:12.0f} rows/s  ({py:.2f} s)")
    print(f"ratio                    {cmd / py:12.2f}")


if __name__ == "__main__":
    main()
