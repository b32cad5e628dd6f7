"""Peak memory of one call above what its input already holds, each case in
a process of its own.

A case makes its input (a log frame, a series of instants), then the
kernel's high-water mark of the resident set is reset (`/proc/self/clear_refs`
with 5) and the resident set read; the call runs, and the figure is the
high-water mark (VmHWM) less that resident set: everything the call held at
its worst, its result included, above the input. Linux only.
"""
import gc
import json
import subprocess
import sys
import time


def _status(key: str) -> int:
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) * 1024
    raise RuntimeError(f"/proc/self/status has no {key}")


def measure(make, call, own=None) -> dict:
    """In this process: `make()` gives the input, `call(input)` the result;
    `own(result)` the bytes of the result's own columns (None: not told)."""
    given = make()
    gc.collect()
    with open("/proc/self/clear_refs", "w") as f:
        f.write("5")
    base = _status("VmRSS")
    t0 = time.perf_counter()
    result = call(given)
    seconds = time.perf_counter() - t0
    peak = _status("VmHWM")
    return {"above": peak - base, "own": None if own is None else own(given, result), "seconds": seconds}


def in_process(script: str, case: str, rows: int) -> dict:
    """`script --memory-case CASE ROWS` run alone; it prints `measure`'s dict."""
    done = subprocess.run([sys.executable, script, "--memory-case", case, str(rows)],
                          capture_output=True, text=True, check=True)
    return json.loads(done.stdout.strip().splitlines()[-1])


def table(script: str, cases, rows: int) -> None:
    """Every case measured in a process of its own, one line each."""
    with open("/proc/loadavg") as f:
        print(f"rows {rows}; load average before: {' '.join(f.read().split()[:3])}")
    print(f"{'case':48} {'peak above input':>17} {'per row':>9} {'result columns':>15} {'time':>7}")
    for case in cases:
        r = in_process(script, case, rows)
        own = "" if r["own"] is None else f"{r['own'] / 1e6:11.0f} MB"
        print(f"{case:48} {r['above'] / 1e6:14.0f} MB {r['above'] / rows:7.0f} B {own:>15} "
              f"{r['seconds']:6.1f}s")
    with open("/proc/loadavg") as f:
        print(f"load average after: {' '.join(f.read().split()[:3])}")


def run_case(cases: dict, argv) -> bool:
    """When called as `--memory-case CASE ROWS`: measure that case, print it."""
    if len(argv) < 4 or argv[1] != "--memory-case":
        return False
    print(json.dumps(measure(*cases[argv[2]](int(argv[3])))))
    return True
