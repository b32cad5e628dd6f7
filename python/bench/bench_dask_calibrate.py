"""A fit to a fleet of log files: the trials on the client's threads against
the trials on the Dask workers that hold the logs.

    PYTHONPATH=build/release/python /usr/bin/python3 python/bench/bench_dask_calibrate.py \\
        --logs 'fleet/*.csv' --reference radiometer [--workers 4] [--worker-threads 2] [--threads 8]

Both ways read and place each log on a worker of a LocalCluster (processes
of one thread); the fit is `--fit uvindex --starts 1`. Prints the load
average before and after, each way's time and replays, and whether the two
fits are the same to the last bit.
"""
import argparse
import glob
import os
import time

import distributed

import zenqauv.dask


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--logs", required=True)
    ap.add_argument("--reference", required=True)
    ap.add_argument("--workers", type=int, default=4)
    ap.add_argument("--worker-threads", type=int, default=2)
    ap.add_argument("--threads", type=int, default=8)
    a = ap.parse_args()
    paths = sorted(glob.glob(a.logs))
    print(f"{len(paths)} logs; load {os.getloadavg()}")
    fits = {}
    with distributed.Client(n_workers=a.workers, threads_per_worker=1, processes=True, dashboard_address=None):
        for where in ("client", "workers"):
            t = time.perf_counter()
            fits[where] = zenqauv.dask.calibrate(paths, a.reference, fit=["uvindex"], starts=1, threads=a.threads,
                                                 trials=where, worker_threads=a.worker_threads)
            print(f"trials on the {where}: {time.perf_counter() - t:.2f} s, {fits[where]['replays']} replays")
    same = fits["client"]["tunings"] == fits["workers"]["tunings"] and \
        fits["client"]["after"]["rmse"] == fits["workers"]["after"]["rmse"]
    print(f"the same fit: {same}; load {os.getloadavg()}")


if __name__ == "__main__":
    main()
