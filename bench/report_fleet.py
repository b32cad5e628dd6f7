#!/usr/bin/env python3
"""The report page at fleet size: its bytes and its load time in headless
Chromium, for the same number of rows in many runs and in few.

The fleet log repeats the README's field log (7 day-long runs of 285 rows)
under new run names, one copy per phone, so that 1,000,000 rows make about
3,500 runs; --runs-per-copy 1 makes them into fewer, longer runs. The load
time is the page's own (navigation start to the end of the load event, from
the Performance API) after a layout of the whole page; the wall time of the
browser process is printed beside it.

    bench/report_fleet.py --zenqauv build/release/bin/zenqauv --rows 1000000
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def fleet_log(field, path, rows, merge):
    with open(field) as f:
        header, *body = f.read().splitlines()
    with open(path, "w") as out:
        out.write(header + "\n")
        written, copy = 0, 0
        while written < rows:
            for line in body:
                if written == rows:
                    break
                run, rest = line.split(",", 1)
                name = f"phone{copy:05d}" if merge else f"phone{copy:05d}-{run}"
                out.write(f"{name},{rest}\n")
                written += 1
            copy += 1


def load_ms(browser, page, work):
    probe = page + ".probe.html"
    with open(page, encoding="utf-8") as f:
        text = f.read()
    script = ("<script>window.addEventListener('load',function(){setTimeout(function(){"
              "document.body.getBoundingClientRect();var n=performance.getEntriesByType('navigation')[0];"
              "document.body.setAttribute('data-load',JSON.stringify({load:n.loadEventEnd,"
              "dom:n.domContentLoadedEventEnd,height:document.body.scrollHeight,"
              "decision:document.getElementById('decision').getBoundingClientRect().top,"
              "overall:document.getElementById('overall').getBoundingClientRect().bottom}));},0);});</script></body>")
    with open(probe, "w", encoding="utf-8") as f:
        f.write(text.replace("</body>", script))
    flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
             "--user-data-dir=" + os.path.join(work, "profile"), "--virtual-time-budget=30000",
             "--window-size=1100,1000"]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    start = time.monotonic()
    dom = subprocess.run([browser, *flags, "--dump-dom", "file://" + probe], capture_output=True, text=True,
                         timeout=600)
    wall = time.monotonic() - start
    found = re.search(r'data-load="([^"]*)"', dom.stdout)
    if not found:
        sys.exit("the page did not report its load time:\n" + dom.stderr[-2000:])
    return json.loads(found.group(1).replace("&quot;", '"')), wall


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--zenqauv", default=shutil.which("zenqauv") or "build/release/bin/zenqauv")
    ap.add_argument("--rows", type=int, default=1_000_000)
    ap.add_argument("--merge", action="store_true", help="one run per copy of the field log (few runs)")
    ap.add_argument("--keep", help="keep the page here")
    a = ap.parse_args()
    browser = shutil.which("chromium")
    with tempfile.TemporaryDirectory() as work:
        field, log = os.path.join(work, "field.csv"), os.path.join(work, "fleet.csv")
        subprocess.run([os.path.join(HERE, "..", "examples", "field-log", "make-field-log"), "--zenqauv",
                        a.zenqauv, "--output", field], check=True, capture_output=True)
        fleet_log(field, log, a.rows, a.merge)
        current = os.path.join(work, "current.tuning")
        with open(current, "w") as f:
            f.write("znquv_slope=0.8\n")
        page = a.keep or os.path.join(work, "fleet.html")
        start = time.monotonic()
        done = subprocess.run([a.zenqauv, "report", log, "--reference", "radiometer", "--set", "slope=0.9",
                               "--against", current, "--accept", "rmse<=current,run.rmse<=0.2", "-o", page],
                              capture_output=True, text=True)
        made = time.monotonic() - start
        if done.returncode not in (0, 1):
            sys.exit(done.stderr)
        runs = len(set(line.split(",", 1)[0] for line in open(log).read().splitlines()[1:]))
        print(f"rows {a.rows}, runs {runs}: page {os.path.getsize(page) / 1e6:.2f} MB, made in {made:.1f} s")
        if browser:
            t, wall = load_ms(browser, page, work)
            print(f"headless Chromium: loaded in {t['load']:.0f} ms (DOM ready {t['dom']:.0f} ms), "
                  f"page {t['height']} px tall; browser process {wall:.1f} s; in the 1100 x 1000 window the "
                  f"verdict at {t['decision']:.0f} px, the overall table's end at {t['overall']:.0f} px")


if __name__ == "__main__":
    main()
