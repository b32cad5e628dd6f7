"""zenqauv.replay reads a frame a stretch of rows at a time: a run that goes on
across stretches keeps its run state, so any stretch gives the bits of one
replay of the whole frame."""
import sys

import numpy as np
import pandas as pd
import pytest

import zenqauv
from conftest import field_log

_replay = sys.modules["zenqauv.replay"]._replay
FIELDS = list(zenqauv.RECORD_FIELDS)


def _bits(frame: pd.DataFrame, name: str) -> np.ndarray:
    """A column as its float bits, or its cells as text (NaN and None apart)."""
    cells = frame[name].to_numpy()
    return cells.view(np.uint64) if cells.dtype == np.float64 else np.array([repr(c) for c in cells])


def _logs():
    """Runs of 60 rows (a label comes back later: a new run), damaged cells,
    a reference with cells that cannot be scored, a column added after the
    frame was made."""
    log = field_log(11, ["a", "b", "a", "c"], 60)
    log["ref"] = np.round(np.linspace(0.0, 11.0, len(log)), 1).astype(object)
    log.loc[[5, 59, 60, 61], "ref"] = ["x", "", 45.0, None]
    log = log.astype({"uvCount": object})
    log.loc[[7, 120], "uvCount"] = ["12x", None]
    no_runs = log.drop(columns="run")
    # Two phones that use the same run names, and runs missing in a stretch
    # that crosses the boundaries.
    phones = log.assign(source=np.repeat(["p1", "p2"], 120))
    phones.loc[100:139, "run"] = np.nan
    return {"runs": log, "no run column": no_runs, "sources and missing runs": phones}


LOGS = _logs()


@pytest.mark.parametrize("name", list(LOGS))
@pytest.mark.parametrize("reference", [None, "ref"])
def test_any_stretch_gives_the_bits_of_the_whole_frame(name, reference):
    log = LOGS[name]
    whole = _replay(log, None, reference, None, chunk=len(log))
    # 60 and 30 put a boundary at every change of run, 7 and 59 inside runs
    # and next to them, 1 between every two rows.
    for chunk in (1, 7, 30, 59, 60, 1000):
        got = _replay(log, None, reference, None, chunk=chunk)
        assert list(got.columns) == list(whole.columns)
        assert list(got.dtypes) == list(whole.dtypes)
        for column in got.columns:
            assert np.array_equal(_bits(got, column), _bits(whole, column)), f"chunk {chunk}: {column}"
    assert whole["uvIndex"].notna().sum() > 200


def test_a_run_continues_across_stretches():
    """The same rows as two runs differ from them as one: the stretches pass
    the run state on rather than start afresh."""
    log = LOGS["runs"].iloc[:60].copy()
    one = _replay(log, None, None, None, chunk=7)
    split = _replay(log.assign(run=np.repeat(["a", "a2"], [28, 32])), None, None, None, chunk=7)
    assert not np.array_equal(_bits(one, "uvIndex")[28:], _bits(split, "uvIndex")[28:])
    assert np.array_equal(_bits(one, "uvIndex")[:28], _bits(split, "uvIndex")[:28])


def test_given_run_numbers_are_taken_stretch_by_stretch():
    """Dask's path: the run numbers given by the caller, not the columns."""
    log = LOGS["runs"]
    runs = np.repeat(np.arange(4, dtype=np.int64), 60)
    whole = _replay(log, None, "ref", runs, chunk=len(log))
    got = _replay(log, None, "ref", runs, chunk=13)
    for column in whole.columns:
        assert np.array_equal(_bits(got, column), _bits(whole, column)), column


def test_the_result_is_a_copy_of_the_log():
    log = LOGS["runs"].copy()
    before = log.copy()
    out = zenqauv.replay(log, reference="ref")
    for column in log.columns:
        assert not np.shares_memory(out[column].to_numpy(), log[column].to_numpy()), column
    out.loc[0, "temperature"] = -99.0
    pd.testing.assert_frame_equal(log, before)
    assert out.index.equals(log.index)


def test_summary_streams_past_its_stretches_as_the_command_scores(command, tmp_path):
    """A log longer than the summary's stretch of rows (65,536), a run going
    on across the boundary: every figure of the command's --summary."""
    import json
    import subprocess

    log = field_log(5, ["a", "b", "c"], 23000).assign(normalizeIndex=0)
    engine = zenqauv.replay(log)["uvIndex"].fillna(0.0)
    log["ref"] = np.round(engine + np.random.default_rng(1).normal(0.0, 0.5, len(log)), 2).clip(-1, 40)
    path, figures = tmp_path / "log.csv", tmp_path / "summary.json"
    log.to_csv(path, index=False)
    subprocess.run([command, "replay", str(path), "--reference", "ref", "--output", str(tmp_path / "out.csv"),
                    "--summary", str(figures)], capture_output=True, check=True)
    want = json.loads(figures.read_text())
    del want["provenance"]

    text = pd.read_csv(path, dtype=str, keep_default_na=False)
    got = zenqauv.summary(zenqauv.replay(text, reference="ref"), "ref", as_json=True)

    def as_lines(part):  # the frame's index label, from 0, as the file's line
        if isinstance(part, dict):
            return {k: (v + 2 if k == "largestDifferenceLine" and v is not None else as_lines(v))
                    for k, v in part.items()}
        return [as_lines(v) for v in part] if isinstance(part, list) else part
    assert as_lines(got) == want
    assert [r["scored"] > 20000 for r in got["runs"]] == [True] * 3


def test_a_wide_log_is_copied_column_by_column_without_a_warning():
    """Columns of every kind and duplicate names come through in their
    places; built column by column, the result warns of no fragmentation."""
    import warnings

    log = LOGS["runs"].iloc[:50].copy()
    extra = pd.DataFrame({f"x{k}": np.arange(50.0) + k for k in range(120)}, index=log.index)
    wide = pd.concat([log, extra, log[["ref"]].astype("string").add_suffix("_text"), extra[["x0"]]], axis=1)
    wide["when"] = pd.Timestamp("2024-01-01", tz="UTC")
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        out = zenqauv.replay([wide, wide])
    assert list(out.columns[:len(wide.columns)]) == list(wide.columns)
    assert list(out.dtypes[:len(wide.columns)]) == list(wide.dtypes)
    assert list(out.columns[len(wide.columns):]) == FIELDS + ["error", "source"]
    pd.testing.assert_frame_equal(out.iloc[:50, :len(wide.columns)], wide)
