"""Replay of a 1,000,000-row log: zenqauv.replay from a DataFrame against the
zenqauv command on the same log as a file, in rows per second.

    PYTHONPATH=build/release/python /usr/bin/python3 python/bench/bench_replay.py \
        build/release/bin/zenqauv
"""
import os
import subprocess
import sys
import tempfile
import time

import zenqauv
from _logs import make_log


def best_of(k, f):
    times = []
    for _ in range(k):
        t0 = time.perf_counter()
        f()
        times.append(time.perf_counter() - t0)
    return min(times)


def main():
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
