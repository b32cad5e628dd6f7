"""zenqauv.dask.replay_files in one process (Dask's synchronous scheduler):
each file read by the library's own reader, the frame equal to zenqauv.replay
of the same file, the outputs byte for byte those of `zenqauv replay`."""
import os
import subprocess

import numpy as np
import pandas as pd
import pytest

dask = pytest.importorskip("dask")
pytest.importorskip("dask.dataframe")

import zenqauv  # noqa: E402
import zenqauv.dask  # noqa: E402
from conftest import field_log  # noqa: E402

SCORED = list(zenqauv.RECORD_FIELDS) + ["referenceUvIndex", "uvIndexDifference"]


def write_fleet(folder):
    """Three phones' logs with a reference column: phones 0 and 1 both use
    run "a" (so only the file tells their runs apart), phone 2 has a cell
    that breaks the rules, a reference that is not a number, a run name
    that looks like a number and a text cell with a comma."""
    logs = [field_log(21, ["a"], 40), field_log(22, ["a", "b"], 30), field_log(23, ["007", "x"], 25)]
    for log in logs:
        log["radiometer"] = np.round(np.linspace(0.0, 9.0, len(log)), 3)
        log["note"] = "ok"
    bad = logs[2].astype(object)
    bad.loc[5, "uvCount"] = "12x"
    bad.loc[7, "temperature"] = "warm"
    bad.loc[9, "radiometer"] = "n/a"
    bad.loc[11, "note"] = "cloudy, then sun"
    logs[2] = bad
    paths = []
    for k, log in enumerate(logs):
        paths.append(os.path.join(folder, f"phone{k}.csv"))
        log.to_csv(paths[-1], index=False)
    return paths


@pytest.fixture(scope="module")
def fleet(tmp_path_factory):
    return write_fleet(str(tmp_path_factory.mktemp("fleet")))


@pytest.fixture(autouse=True)
def one_process():
    with dask.config.set(scheduler="sync"):
        yield


def as_text(path):
    return pd.read_csv(path, dtype=str, keep_default_na=False)


def test_frame_equals_replay_of_each_file(fleet):
    tunings = {"slope": 0.9, "uvindex": 0.6}
    frame = zenqauv.dask.replay_files(fleet, tunings=tunings, reference="radiometer")
    assert frame.npartitions == len(fleet)
    got = frame.compute()
    assert list(got.columns[:2]) == ["source", "run"]
    assert got.dtypes["uvCount"] == "Int64" and got.dtypes["temperature"] == np.float64
    for path in fleet:
        mine = got[got["source"] == path].reset_index(drop=True)
        want = zenqauv.replay(as_text(path), tunings=tunings, reference="radiometer")
        np.testing.assert_array_equal(mine[SCORED].to_numpy(np.float64), want[SCORED].to_numpy(np.float64))
        for reason in ("error", "referenceError"):
            assert mine[reason].fillna("").tolist() == want[reason].fillna("").tolist()
        # The log's own columns: numbers as read (missing where a cell breaks
        # the rules), the other columns as the file's text.
        numbers = pd.read_csv(path, float_precision="round_trip")
        for column in zenqauv.LOG_COLUMNS:
            np.testing.assert_array_equal(mine[column].astype("Float64").to_numpy(np.float64, na_value=np.nan),
                                          pd.to_numeric(numbers[column], errors="coerce").to_numpy(np.float64))
        for column in ("run", "radiometer", "note"):
            assert mine[column].tolist() == as_text(path)[column].tolist()
    bad = got[got["source"] == fleet[2]]
    assert bad["uvCount"].isna().sum() == 1 and bad["temperature"].isna().sum() == 1
    assert bad["error"].notna().sum() == 2 and bad["referenceError"].notna().sum() == 1


def test_files_that_share_a_run_name_are_two_runs(fleet):
    got = zenqauv.dask.replay_files(fleet[:2], reference="radiometer").compute()
    per_run = zenqauv.summary(got, "radiometer")
    assert per_run.loc["a", "source"].tolist() == [fleet[0], fleet[1]]
    assert per_run.loc["a", "rows"].tolist() == [40, 30]
    runs = zenqauv.summary(got, "radiometer", as_json=True)["runs"]
    assert [(r["source"], r["run"], r["rows"]) for r in runs] == [(fleet[0], "a", 40), (fleet[1], "a", 30), (fleet[1], "b", 30)]
    # And phone 1's first row starts its own run: it equals phone 1 alone.
    alone = zenqauv.replay(as_text(fleet[1]), reference="radiometer")
    np.testing.assert_array_equal(got[SCORED].to_numpy(np.float64)[40:], alone[SCORED].to_numpy(np.float64))


@pytest.mark.parametrize("fmt", ["csv", "jsonl"])
def test_outputs_are_the_commands_bytes(command, fleet, tmp_path, fmt):
    out = tmp_path / "out"
    out.mkdir()
    done = zenqauv.dask.replay_files(fleet, tunings={"max": 2.2}, reference="radiometer",
                                     output=str(out / f"*-replayed.{fmt}"))
    assert done["unreadable"].tolist() == [0, 0, 2] and done["rows"].tolist() == [40, 60, 50]
    for path, target in zip(fleet, done["output"]):
        assert target == str(out / (os.path.basename(path)[:-4] + f"-replayed.{fmt}"))
        mine = tmp_path / "command.out"
        run = subprocess.run([command, "replay", path, "--reference", "radiometer", "--set", "max=2.2",
                              "--format", fmt, "--output", str(mine)], capture_output=True)
        assert run.returncode == (1 if path == fleet[2] else 0), run.stderr
        assert open(target, "rb").read() == mine.read_bytes(), path
    assert sorted(os.listdir(out)) == sorted(os.path.basename(t) for t in done["output"])


def test_relative_paths_are_the_clients(fleet, tmp_path, monkeypatch):
    folder, name = os.path.split(fleet[0])
    monkeypatch.chdir(folder)
    frame = zenqauv.dask.replay_files([name])
    (tmp_path / "out").mkdir()
    monkeypatch.chdir(tmp_path)  # the task runs in another working directory
    assert frame.compute()["source"].unique().tolist() == [fleet[0]]
    done = zenqauv.dask.replay_files([fleet[0]], output="out")
    assert done["output"].tolist() == [str(tmp_path / "out" / name)]


def test_refusals(fleet, tmp_path):
    folder = os.path.dirname(fleet[0])
    cases = [
        (dict(paths=[]), "paths is empty"),
        (dict(paths=["-"]), "not standard input"),
        (dict(paths=[fleet[0]], reference="nothing"), "lacks the column 'nothing'"),
        (dict(paths=[fleet[0]], output=str(tmp_path / "no-such-dir")), "neither a directory"),
        (dict(paths=[fleet[0]], output=str(tmp_path), format="xml"), "neither 'csv' nor 'jsonl'"),
        (dict(paths=[fleet[0]], format="jsonl"), "give output as well"),
        (dict(paths=[fleet[0]], output=os.path.join(folder, "*.csv")), "is one of the logs"),
        (dict(paths=[fleet[0], fleet[0]], output=str(tmp_path)), "would both be replayed into"),
        (dict(paths=[str(tmp_path / "missing.csv")]), "cannot open"),
    ]
    for kwargs, message in cases:
        with pytest.raises(ValueError, match=message):
            zenqauv.dask.replay_files(**kwargs)


def test_faults_on_the_worker_leave_outputs_as_they_were(fleet, tmp_path):
    other = tmp_path / "other.csv"
    as_text(fleet[0]).drop(columns="note").to_csv(other, index=False)
    with pytest.raises(ValueError, match="columns differ from the first log's"):
        zenqauv.dask.replay_files([fleet[0], str(other)]).compute()
    # A header that names a column twice stops the reading: the output that
    # was there stays whole, and no temporary file is left.
    broken = tmp_path / "broken.csv"
    text = open(fleet[0]).read().splitlines(keepends=True)
    broken.write_text(text[0].rstrip("\n") + ",note\n" + "".join(line.rstrip("\n") + ",x\n" for line in text[1:]))
    out = tmp_path / "out"
    out.mkdir()
    (out / "broken.csv").write_text("kept\n")
    with pytest.raises(ValueError, match=r"broken.csv:1: .*note"):
        zenqauv.dask.replay_files([fleet[0], str(broken)], output=str(out))
    assert (out / "broken.csv").read_text() == "kept\n"
    assert not [name for name in os.listdir(out) if name.startswith(".")]


def test_threads_of_one_worker_give_what_one_thread_gives(tmp_path):
    # Logs of several chunks each, so the threads' turns at the engine
    # interleave within files; each file keeps its own run state.
    paths = []
    for k in range(6):
        paths.append(str(tmp_path / f"long{k}.csv"))
        field_log(40 + k, ["a", "b", "c"], 3000).to_csv(paths[-1], index=False)
    alone = zenqauv.dask.replay_files(paths).compute()
    (tmp_path / "one").mkdir()
    (tmp_path / "four").mkdir()
    zenqauv.dask.replay_files(paths, output=str(tmp_path / "one"))
    with dask.config.set(scheduler="threads", num_workers=4):
        pd.testing.assert_frame_equal(zenqauv.dask.replay_files(paths).compute(), alone, check_exact=True)
        zenqauv.dask.replay_files(paths, output=str(tmp_path / "four"))
    for p in paths:
        name = os.path.basename(p)
        assert (tmp_path / "four" / name).read_bytes() == (tmp_path / "one" / name).read_bytes()
