"""A 2,000,000-row, 400-run log replayed on a LocalCluster of 4 worker
processes against one process, the whole job each time: read the log's files,
replay every run, reduce to the mean UV index per run.

    PYTHONPATH=build/release/python /usr/bin/python3 python/bench/bench_dask.py

The log is written as 40 CSV files of 10 runs each (one file per phone and
week, say), so every partition holds whole runs; a second figure reads it in
blocks that cut through runs, which costs a shuffle by run, and a third
skips the check of the runs' boundaries (runs_whole=True). The last two read
the files with zenqauv.dask.replay_files, one partition per file and no pass
over the runs, on 4 worker processes and on 1. Each figure is the best of
three runs.
"""
import glob
import os
import tempfile
import time

import dask.dataframe as dd
import distributed
import pandas as pd

import zenqauv
import zenqauv.dask
from _logs import make_log

ROWS, RUNS, FILES = 2_000_000, 400, 40


def one_process(files):
    means = []
    for f in files:
        out = zenqauv.replay(pd.read_csv(f, float_precision="round_trip"))
        means.append(out.groupby("run")["uvIndex"].mean())
    return pd.concat(means)


def on_dask(pattern, blocksize=None, runs_whole=False):
    ddf = dd.read_csv(pattern, blocksize=blocksize, float_precision="round_trip")
    return zenqauv.dask.replay(ddf, runs_whole=runs_whole).groupby("run")["uvIndex"].mean().compute()


def on_files(files):
    out = zenqauv.dask.replay_files(files, float_precision="round_trip")
    return out.groupby("run")["uvIndex"].mean().compute()


def timed(f, *args, **kw):
    """The best of three runs (the machine is shared), and the result."""
    best = None
    for _ in range(3):
        t0 = time.perf_counter()
        result = f(*args, **kw)
        t = time.perf_counter() - t0
        best = t if best is None else min(best, t)
    return best, result


def main():
    log = make_log(ROWS, RUNS)
    per_file = ROWS // FILES
    with tempfile.TemporaryDirectory() as d:
        for k in range(FILES):
            log.iloc[k * per_file:(k + 1) * per_file].to_csv(os.path.join(d, f"log-{k:02d}.csv"),
                                                              index=False)
        files = sorted(glob.glob(os.path.join(d, "log-*.csv")))
        print(f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores; best of three")
        t1, want = timed(one_process, files)
        print(f"one process                {t1:7.2f} s  {ROWS / t1:9.0f} rows/s")
        with distributed.LocalCluster(n_workers=4, processes=True, threads_per_worker=1,
                                      dashboard_address=None) as cluster, \
                distributed.Client(cluster):
            on_dask(os.path.join(d, "log-0*.csv"))  # start the workers' imports
            t4, got = timed(on_dask, os.path.join(d, "log-*.csv"))
            print(f"4 workers, runs whole      {t4:7.2f} s  {ROWS / t4:9.0f} rows/s  "
                  f"speed-up {t1 / t4:.2f}")
            pd.testing.assert_series_equal(got.sort_index(), want.sort_index(), check_exact=True)
            t4w, got = timed(on_dask, os.path.join(d, "log-*.csv"), runs_whole=True)
            print(f"4 workers, runs_whole=True {t4w:7.2f} s  {ROWS / t4w:9.0f} rows/s  "
                  f"speed-up {t1 / t4w:.2f}")
            pd.testing.assert_series_equal(got.sort_index(), want.sort_index(), check_exact=True)
            t4s, got = timed(on_dask, os.path.join(d, "log-*.csv"), blocksize="2MB")
            print(f"4 workers, shuffled by run {t4s:7.2f} s  {ROWS / t4s:9.0f} rows/s  "
                  f"speed-up {t1 / t4s:.2f}")
            pd.testing.assert_series_equal(got.sort_index(), want.sort_index(), check_exact=True)
            t4f, got = timed(on_files, files)
            print(f"4 workers, replay_files    {t4f:7.2f} s  {ROWS / t4f:9.0f} rows/s  "
                  f"speed-up {t1 / t4f:.2f}")
            pd.testing.assert_series_equal(got.sort_index(), want.sort_index(), check_exact=True)
        with distributed.LocalCluster(n_workers=1, processes=True, threads_per_worker=1,
                                      dashboard_address=None) as cluster, \
                distributed.Client(cluster):
            on_files(files[:1])
            t1f, got = timed(on_files, files)
            print(f"1 worker, replay_files     {t1f:7.2f} s  {ROWS / t1f:9.0f} rows/s  "
                  f"4 workers / 1 worker {t1f / t4f:.2f}")
            pd.testing.assert_series_equal(got.sort_index(), want.sort_index(), check_exact=True)
        print(f"load average {os.getloadavg()[0]:.1f} at the end")


if __name__ == "__main__":
    main()
