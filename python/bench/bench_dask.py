"""A fleet of log files replayed into result files: Dask workers against the
plain command, the whole job each time.

    PYTHONPATH=build/release/python /usr/bin/python3 python/bench/bench_dask.py \
        [--zenqauv build/release/bin/zenqauv] [--files 50] [--rows 100000] [--dir DIR]

The fleet is FILES logs of ROWS rows (10 runs each, `_logs.make_log`), as
CSV files in DIR (made once and kept when DIR is given). Each way writes one
result file per log, except the first:

- one process: `zenqauv replay` of every file in turn into one output;
- xargs -P 4: `zenqauv replay FILE --output OUT` per file, four at a time;
- `zenqauv.dask.replay_files(paths, output=DIR)` on a LocalCluster of 4
  worker processes of 1 thread (as `dask-worker --nworkers 4 --nthreads 1`),
  and on 1 process of 4 threads (`--nthreads 4`);
- the same cluster of 4 processes returning the frame, reduced on the
  workers to the mean UV index per run and gathered on the client.

The rounds are rotated (every way once, then again), three rounds, and each
figure is the best of three: the build machine is shared, and the load
average (`uptime`) before and after is printed beside. The Dask files are
checked byte for byte against the command's own.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

import dask
import distributed

import zenqauv
import zenqauv.dask
from _logs import make_log


def the_command(given):
    here = os.path.dirname(os.path.abspath(__file__))
    for c in (given, os.environ.get("ZENQAUV_COMMAND"), shutil.which("zenqauv"),
              os.path.join(here, "..", "..", "build", "release", "bin", "zenqauv")):
        if c and os.path.exists(c):
            return os.path.abspath(c)
    sys.exit("bench_dask.py: no zenqauv command (give --zenqauv PATH)")


def make_fleet(folder, files, rows):
    paths = [os.path.join(folder, f"phone{k:03d}.csv") for k in range(files)]
    for k, p in enumerate(paths):
        if not os.path.exists(p):
            make_log(rows, 10, seed=100 + k).to_csv(p + ".part", index=False)
            os.replace(p + ".part", p)
    return paths


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def load():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--zenqauv")
    ap.add_argument("--files", type=int, default=50)
    ap.add_argument("--rows", type=int, default=100_000)
    ap.add_argument("--dir")
    ap.add_argument("--rounds", type=int, default=3)
    a = ap.parse_args()
    command = the_command(a.zenqauv)
    work = a.dir or tempfile.mkdtemp(prefix="bench-dask-")
    os.makedirs(work, exist_ok=True)
    paths = make_fleet(work, a.files, a.rows)
    out = os.path.join(work, "out")
    total = a.files * a.rows

    def one_process():
        subprocess.run([command, "replay", *paths, "--output", os.path.join(fresh(os.path.join(out, "one")), "all.csv")],
                       check=True)

    def xargs():
        target = fresh(os.path.join(out, "xargs"))
        subprocess.run(["xargs", "-0", "-P", "4", "-I", "{}", "sh", "-c",
                        f'exec "$0" replay "$1" --output "{target}/$(basename "$1")"', command, "{}"],
                       input="\0".join(paths).encode(), check=True)

    def on_files():
        return zenqauv.dask.replay_files(paths, output=fresh(os.path.join(out, "dask")))

    def on_frame():
        frame = zenqauv.dask.replay_files(paths)
        return frame.groupby(["source", "run"])["uvIndex"].mean().compute()

    print(f"{a.files} files of {a.rows} rows ({total:,} rows) in {work}")
    print(f"before: {load()}  ({os.cpu_count()} cores)")
    best = {}
    with distributed.LocalCluster(n_workers=4, processes=True, threads_per_worker=1,
                                  dashboard_address=":0") as c4, \
            distributed.LocalCluster(n_workers=1, processes=True, threads_per_worker=4,
                                     dashboard_address=":0") as c1:
        clients = {"4x1": distributed.Client(c4, set_as_default=False),
                   "1x4": distributed.Client(c1, set_as_default=False)}

        def within(name, f):
            def run():
                with dask.config.set(scheduler=clients[name]):
                    return f()
            return run
        ways = [
            ("one zenqauv replay process, files in turn", one_process),
            ("xargs -P 4 zenqauv replay FILE --output", xargs),
            ("Dask 4 processes x 1 thread, output=DIR", within("4x1", on_files)),
            ("Dask 1 process x 4 threads, output=DIR", within("1x4", on_files)),
            ("Dask 4 x 1, frame -> mean per run", within("4x1", on_frame)),
        ]
        within("4x1", lambda: zenqauv.dask.replay_files(paths[:1]).compute())()  # workers' imports
        within("1x4", lambda: zenqauv.dask.replay_files(paths[:1]).compute())()
        for _ in range(a.rounds):
            for name, f in ways:
                t0 = time.perf_counter()
                f()
                t = time.perf_counter() - t0
                best[name] = min(best.get(name, t), t)
                if name.startswith("Dask 4") and "output" in name:
                    for p in paths:  # the workers' files are the command's
                        with open(os.path.join(out, "dask", os.path.basename(p)), "rb") as mine, \
                                open(os.path.join(out, "xargs", os.path.basename(p)), "rb") as theirs:
                            assert mine.read() == theirs.read(), p
        for c in clients.values():
            c.close()
    one, par = best[ways[0][0]], best[ways[1][0]]
    for name, _ in ways:
        t = best[name]
        print(f"{name:45s} {t:7.2f} s {total / t:10,.0f} rows/s  {one / t:5.2f}x one process  "
              f"{t / par:5.2f}x xargs time")
    print(f"after:  {load()}")
    if not a.dir:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
