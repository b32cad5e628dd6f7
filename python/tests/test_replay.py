"""zenqauv.replay against the zenqauv command on the same log."""
import os
import subprocess

import numpy as np
import pandas as pd
import pytest

import zenqauv
from conftest import field_log

FIELDS = list(zenqauv.RECORD_FIELDS)


@pytest.fixture(scope="module")
def damaged_log(tmp_path_factory):
    """Several runs (one label comes back later: a new run), bad rows of every
    kind, written as a log file the way a phone writes it."""
    log = field_log(7, ["a", "b", "a", "c", "d"], 60)
    text = log.astype(str)
    text.loc[3, "uvCount"] = "12x"           # not an integer
    text.loc[61, "temperature"] = ""          # empty
    text.loc[62, "hour"] = "3000000000"       # beyond 32 bits
    text.loc[130, "latitude"] = "inf"         # not finite
    text.loc[131, "second"] = "4.5"           # not an integer
    text.loc[200, "longitude"] = "east"
    text.loc[201, "zoneOffset"] = "nan"
    path = tmp_path_factory.mktemp("log") / "field.csv"
    text.to_csv(path, index=False)
    return path


def run_command(command, log, tmp_path, env_extra=None):
    out = tmp_path / "replayed.csv"
    env = dict(os.environ, **(env_extra or {}))
    done = subprocess.run([command, "replay", str(log), "--output", str(out)], env=env,
                          capture_output=True, text=True)
    assert done.returncode == 1, done.stderr  # the log has bad rows
    return pd.read_csv(out, dtype={"error": object}, keep_default_na=False,
                       float_precision="round_trip",
                       converters={f: lambda s: float(s) if s else np.nan for f in FIELDS})


def assert_same_fields(got: pd.DataFrame, want: pd.DataFrame):
    assert len(got) == len(want)
    for f in FIELDS:
        a, b = got[f].to_numpy(), want[f].to_numpy()
        same = (a == b) | (np.isnan(a) & np.isnan(b))
        assert same.all(), f"{f}: first differing row {np.flatnonzero(~same)[0]}: {a[~same][0]} vs {b[~same][0]}"


@pytest.mark.parametrize("tunings", [None, {"uvindex": 0.6, "threshold": 1.1, "znquv_slope": 0.9,
                                            "max": 3.0, "expHR": 35.0}])
def test_equals_the_command_row_for_row(command, damaged_log, tmp_path, tunings):
    env = {zenqauv.TUNING_NAMES.get(k, k): repr(float(v)) for k, v in (tunings or {}).items()}
    want = run_command(command, damaged_log, tmp_path, env)

    # Read as text, the log gives the command's reasons word for word.
    as_text = pd.read_csv(damaged_log, dtype=str, keep_default_na=False)
    got = zenqauv.replay(as_text, tunings=tunings)
    assert_same_fields(got, want)
    # The command names the file's line (the header is line 1); the frame's
    # reason is the rest, word for word.
    lines = [f"line {i + 2}: {e}" if e else "" for i, e in enumerate(got["error"].fillna(""))]
    assert lines == want["error"].tolist()
    assert 5 < got["error"].notna().sum() < len(got)

    # Read as numbers, the results are the same and the same rows are refused.
    as_numbers = pd.read_csv(damaged_log, float_precision="round_trip")
    got = zenqauv.replay(as_numbers, tunings=tunings)
    assert_same_fields(got, want)
    assert (got["error"].notna() == (want["error"] != "")).all()
    assert list(got.columns) == list(as_numbers.columns) + FIELDS + ["error"]


def test_tunings_apply_to_the_call_only(monkeypatch):
    log = field_log(3, ["x"], 200)
    monkeypatch.setenv("znquv_max", "2.0")
    before = zenqauv.replay(log)
    tuned = zenqauv.replay(log, tunings={"max": 4.0, "uvindex": 0.7})
    assert os.environ["znquv_max"] == "2.0" and "znquv_uvindex" not in os.environ
    pd.testing.assert_frame_equal(zenqauv.replay(log), before, check_exact=True)
    assert (tuned["uvIndex"] != before["uvIndex"]).any()
    monkeypatch.setenv("znquv_max", "4.0")
    monkeypatch.setenv("znquv_uvindex", "0.7")
    pd.testing.assert_frame_equal(zenqauv.replay(log), tuned, check_exact=True)


def test_each_run_starts_afresh():
    log = field_log(5, [1, 2, 1], 80)
    whole = zenqauv.replay(log)
    alone = pd.concat([zenqauv.replay(log.iloc[i:i + 80]) for i in (0, 80, 160)])
    pd.testing.assert_frame_equal(whole, alone, check_exact=True)
    merged = zenqauv.replay(log.drop(columns="run"))  # one run: the limiter carries over
    assert not merged["correctionFactor"].equals(whole["correctionFactor"])


def test_reference_adds_the_difference():
    log = field_log(9, ["r"], 50)
    ref = zenqauv.replay(log)["uvIndex"] + 0.25
    log["radiometer"] = ref.astype(object)
    log.loc[4, "radiometer"] = None
    got = zenqauv.replay(log, reference="radiometer")
    np.testing.assert_allclose(got["difference"].drop(index=4), -0.25, rtol=0, atol=1e-12)
    assert np.isnan(got.loc[4, "difference"])


@pytest.mark.parametrize("change, call, message", [
    (lambda d: d.drop(columns=["latitude", "second"]), {}, "lacks the columns 'second', 'latitude'"),
    (lambda d: d, {"reference": "radiometer"}, "lacks the column 'radiometer'"),
    (lambda d: d, {"tunings": {"gain": 2.0}}, "unknown tuning 'gain'"),
    (lambda d: d, {"tunings": {"slope": float("inf")}}, "tuning 'slope'.*not a finite number"),
    (lambda d: d, {"tunings": {"slope": "steep"}}, "tuning 'slope'.*not a number"),
    (lambda d: d.assign(hour=pd.Timestamp("2024-01-01")), {}, "column 'hour' holds datetime64"),
    (lambda d: d["uvCount"], {}, "must be a pandas DataFrame"),
])
def test_refused_input_names_what_is_wrong(change, call, message):
    log = field_log(1, ["r"], 5)
    with pytest.raises(ValueError, match=message):
        zenqauv.replay(change(log), **call)
