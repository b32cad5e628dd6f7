"""Fleets: logs of several phones that share run names stay apart, in the
command, in zenqauv.replay and on a Dask LocalCluster. Each phone's first row
is the first of its own run."""
import subprocess

import numpy as np
import pandas as pd
import pytest

import zenqauv
from conftest import field_log

FIELDS = list(zenqauv.RECORD_FIELDS)


@pytest.fixture(scope="module")
def phones(tmp_path_factory):
    """Two phones' logs, both with run "a", chosen so that carrying the run
    state from phone 0's last row into phone 1's first changes the result."""
    logs = [field_log(11, ["a"], 40), field_log(12, ["a"], 40)]
    merged = zenqauv.replay(pd.concat(logs, ignore_index=True))
    alone = zenqauv.replay(logs[1])
    assert not np.array_equal(merged[FIELDS].to_numpy()[40], alone[FIELDS].to_numpy()[0]), \
        "the fixture must show the fault: phone 1 replayed after phone 0 differs"
    folder = tmp_path_factory.mktemp("fleet")
    paths = []
    for k, log in enumerate(logs):
        paths.append(folder / f"phone{k}.csv")
        log.to_csv(paths[-1], index=False)
    return logs, paths


def own(log):
    return zenqauv.replay(log)[FIELDS].to_numpy()


def test_command_keeps_each_logs_runs(command, phones, tmp_path):
    logs, paths = phones
    out = tmp_path / "out.csv"
    done = subprocess.run([command, "replay", str(paths[0]), str(paths[1]), "--output", str(out)],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    got = pd.read_csv(out, float_precision="round_trip")
    assert list(got.columns[:2]) == ["source", "run"]
    assert list(got["source"].unique()) == [str(p) for p in paths]
    for k, log in enumerate(logs):
        mine = got[got["source"] == str(paths[k])][FIELDS].to_numpy()
        np.testing.assert_array_equal(mine, own(log))
    # One log: no source column, as before.
    one = subprocess.run([command, "replay", str(paths[0])], capture_output=True, text=True)
    assert one.stdout.startswith("run,")


def test_python_source_column_and_list_of_frames(phones):
    logs, _ = phones
    with_source = pd.concat([log.assign(source=f"phone{k}") for k, log in enumerate(logs)],
                            ignore_index=True)
    got = zenqauv.replay(with_source)[FIELDS].to_numpy()
    np.testing.assert_array_equal(got[:40], own(logs[0]))
    np.testing.assert_array_equal(got[40:], own(logs[1]))
    listed = zenqauv.replay(logs)[FIELDS].to_numpy()
    np.testing.assert_array_equal(listed, got)
    with pytest.raises(ValueError):
        zenqauv.replay([])


def test_dask_files_and_source_partitions(phones):
    distributed = pytest.importorskip("distributed")
    dd = pytest.importorskip("dask.dataframe")
    import zenqauv.dask
    logs, paths = phones
    with distributed.LocalCluster(n_workers=2, processes=True, threads_per_worker=1,
                                  dashboard_address=None) as cluster, distributed.Client(cluster):
        got = zenqauv.dask.replay_files(paths).compute()
        for k, log in enumerate(logs):
            mine = got[got["source"] == str(paths[k])][FIELDS].to_numpy()
            np.testing.assert_array_equal(mine, own(pd.read_csv(paths[k], float_precision="round_trip")))
        # A frame with a source column, cut inside phone 1: the boundary pass
        # sees phone 0 and phone 1 as different runs, and the cut run "a" of
        # phone 1 as one.
        frame = pd.concat([log.assign(source=f"phone{k}") for k, log in enumerate(logs)],
                          ignore_index=True)
        ddf = dd.from_pandas(frame, npartitions=1, sort=True).repartition(divisions=[0, 40, 60, 79])
        result = zenqauv.dask.replay(ddf).compute()[FIELDS].to_numpy()
        np.testing.assert_array_equal(result, zenqauv.replay(frame)[FIELDS].to_numpy())
        np.testing.assert_array_equal(result[40:], own(logs[1]))


def test_command_refuses_logs_of_different_layouts(command, phones, tmp_path):
    logs, paths = phones
    other = tmp_path / "other.csv"
    logs[1].drop(columns="run").to_csv(other, index=False)
    out = tmp_path / "out.csv"
    out.write_text("kept\n")
    done = subprocess.run([command, "replay", str(paths[0]), str(other), "--output", str(out)],
                          capture_output=True, text=True)
    assert done.returncode == 1 and "columns differ" in done.stderr, done.stderr
    assert out.read_text() == "kept\n"
    twice = subprocess.run([command, "replay", "-", "-"], capture_output=True, text=True, input="")
    assert twice.returncode == 2 and "only once" in twice.stderr
