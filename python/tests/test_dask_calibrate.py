"""zenqauv.dask.calibrate: each log read and placed on a worker, the fit on
the client. A fleet of one log gives the tuning file `zenqauv calibrate`
writes, byte for byte; a fleet of several gives the fit of their rows one
after the other (zenqauv.calibrate of the frames joined, each log's runs
told apart by its source), on processes as in one."""
import os
import subprocess

import numpy as np
import pandas as pd
import pytest

dask = pytest.importorskip("dask")
distributed = pytest.importorskip("distributed")

import zenqauv  # noqa: E402
import zenqauv.dask  # noqa: E402
from conftest import field_log  # noqa: E402

FIT = dict(fit=["uvindex", "slope"], starts=2, seed=3, threads=2)


def phone(seed, runs):
    """A phone's log whose reference is the engine with other tunings and a
    radiometer's noise."""
    log = field_log(seed, runs, 120)
    truth = zenqauv.replay(log, tunings={"uvindex": 0.6, "slope": 0.9})
    noise = np.random.default_rng(seed).standard_normal(len(log))
    log["radiometer"] = np.round(np.maximum(0.0, truth["uvIndex"].to_numpy() * (1.0 + 0.03 * noise)), 4)
    return log


@pytest.fixture(scope="module")
def fleet(tmp_path_factory):
    folder = tmp_path_factory.mktemp("calibrate-fleet")
    logs = [phone(31, ["a", "b"]), phone(32, ["a", "c", "d"])]  # both use run "a"
    paths = []
    for k, log in enumerate(logs):
        paths.append(str(folder / f"phone{k}.csv"))
        log.to_csv(paths[-1], index=False)
    return paths


def test_one_log_gives_the_commands_tuning_file(fleet, command, tmp_path):
    with dask.config.set(scheduler="sync"):
        r = zenqauv.dask.calibrate(fleet[:1], "radiometer", **FIT)
    target = tmp_path / "fitted.tuning"
    subprocess.run([command, "calibrate", fleet[0], "--reference", "radiometer", "--fit", "uvindex,slope",
                    "--starts", "2", "--seed", "3", "--threads", "2", "--output", str(target)],
                   check=True, capture_output=True)
    assert r["tuning_text"] == target.read_text()


def test_a_fleet_is_the_fit_of_its_logs_one_after_the_other(fleet):
    joined = []
    for path in fleet:
        log = pd.read_csv(path, float_precision="round_trip")
        log.insert(0, "source", path)
        joined.append(log)
    alone = zenqauv.calibrate(pd.concat(joined, ignore_index=True), "radiometer", **FIT)
    with distributed.Client(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None):
        # The logs read on the workers, the trials on the client's threads or
        # on the workers that hold the logs.
        fits = [zenqauv.dask.calibrate(fleet, "radiometer", trials=where, worker_threads=2, **FIT)
                for where in ("client", "workers")]
    for r in fits:
        assert r["tunings"] == alone["tunings"]
        assert r["replays"] == alone["replays"]
        for k in ("before", "after"):
            for figure in ("scored", "rmse", "bias", "mae", "dose_engine_sed"):
                assert r[k][figure] == alone[k][figure], (k, figure)
        assert [h["rmse"] for h in r["holdout"]["runs"]] == [h["rmse"] for h in alone["holdout"]["runs"]]
        assert len(r["holdout"]["runs"]) == 5  # phone0 a, b and phone1 a, c, d: five runs
        assert r["values"] == alone["values"]


def test_trials_on_workers_need_a_cluster(fleet):
    with dask.config.set(scheduler="sync"), pytest.raises(ValueError, match="distributed client"):
        zenqauv.dask.calibrate(fleet, "radiometer", trials="workers", **FIT)


def test_a_log_with_a_row_it_cannot_read_is_refused(tmp_path):
    log = phone(33, ["a"]).astype(object)
    log.loc[4, "uvCount"] = "12x"
    path = tmp_path / "bad.csv"
    log.to_csv(path, index=False)
    with dask.config.set(scheduler="sync"), pytest.raises(ValueError, match=r"bad\.csv:6: .*mend the log first"):
        zenqauv.dask.calibrate([path], "radiometer", **FIT)


def test_a_remote_replay_that_fails_ends_the_fit_with_its_error(fleet):
    """The trials' replay raising (a worker lost, say) ends the fit there and
    raises that error, rather than fitting on what came back."""
    from zenqauv import _core
    header = _core.log_header(fleet[0])
    held = [_core.calibration_rows_of_file(p, p, header, "radiometer") for p in fleet]
    calls = []

    def remote(tuning, runs, residuals):
        calls.append(len(runs))
        if len(calls) == 3:
            raise ConnectionError("worker lost")
        return np.zeros(len(runs)), (np.zeros(0) if residuals else None)

    with pytest.raises(ConnectionError, match="worker lost"):
        _core.calibrate_fleet([h[0] for h in held], fleet, [h[1] for h in held], [h[2] for h in held],
                              "radiometer", ["uvindex"], [(0.1, 2.0)], [], 1, 1, False, 1, remote)
    assert len(calls) == 3
