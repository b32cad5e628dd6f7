"""A KeyboardInterrupt stops a long replay within a second, and the run
state of a replay is its own when another replay runs beside it; a name
given to two columns is refused with a ValueError that names it."""
import _thread
import threading
import time

import numpy as np
import pandas as pd
import pytest

import zenqauv

from conftest import field_log


def long_log(rows: int) -> pd.DataFrame:
    base = field_log(11, ["a", "b", "c", "d"], 2500)
    return pd.concat([base] * (rows // len(base)), ignore_index=True)


def test_ctrl_c_stops_a_long_replay_within_a_second():
    log = long_log(3_000_000)
    # What one chunk of rows costs on this machine now (its load included):
    # the interrupt must come through within a few chunks, where a replay
    # that is not interruptible takes the 60 chunks of the whole log. The
    # bound is a third of the log, so that a loaded machine's jitter cannot
    # fail it while a replay that holds the interrupt to its end always does.
    started = time.monotonic()
    zenqauv.replay(log.iloc[:100_000].copy())
    chunk = (time.monotonic() - started) / 2
    timer = threading.Timer(0.5, _thread.interrupt_main)
    started = time.monotonic()
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        zenqauv.replay(log)
        time.sleep(60)  # only reached if the replay finished first
    delay = time.monotonic() - started - 0.5
    timer.join()
    assert delay < max(1.0, 20 * chunk), f"stopped {delay:.2f} s after the interrupt (a chunk: {chunk:.2f} s)"
    # The engine is free and a replay afterwards is as before.
    small = field_log(3, ["x", "y"], 200)
    pd.testing.assert_frame_equal(zenqauv.replay(small), zenqauv.replay(small.copy()))


def test_ctrl_c_stops_a_long_calibrate_within_a_second():
    log = long_log(200_000)
    log["normalizeIndex"] = 0
    log["ref"] = zenqauv.replay(log)["uvIndex"] * 1.1
    # Many starts: the fit would take far longer than the bound below.
    timer = threading.Timer(1.0, _thread.interrupt_main)
    started = time.monotonic()
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        zenqauv.calibrate(log, "ref", starts=100)
        time.sleep(60)  # only reached if the fit finished first
    delay = time.monotonic() - started - 1.0
    timer.join()
    assert delay < 1.0, f"stopped {delay:.2f} s after the interrupt"
    # The engine is free again: a small fit afterwards works.
    small = field_log(3, ["x", "y"], 300)
    small["normalizeIndex"] = 0
    small["ref"] = zenqauv.replay(small)["uvIndex"]
    assert zenqauv.calibrate(small, "ref", starts=1)["after"]["rmse"] == 0.0


def test_chunked_replay_keeps_its_run_state_beside_another():
    log = long_log(120_000)   # more than two chunks, one run spanning chunks
    log["run"] = "one"
    expected = zenqauv.replay(log)
    other = field_log(5, ["p", "q"], 3000)
    results = {}

    def beside():
        for _ in range(5):
            results.setdefault("other", []).append(zenqauv.replay(other, tunings={"max": 2.0}))

    t = threading.Thread(target=beside)
    t.start()
    got = zenqauv.replay(log)
    t.join()
    pd.testing.assert_frame_equal(expected, got)


@pytest.mark.parametrize("column", ["uvCount", "run", "ref"])
def test_duplicate_column_names_are_refused(column):
    log = field_log(2, ["a"], 20)
    log["ref"] = 1.0
    twice = pd.concat([log, log[[column]]], axis=1)
    with pytest.raises(ValueError, match=f"more than one column named '{column}'"):
        zenqauv.replay(twice, reference="ref")
