"""zenqauv.replay against the zenqauv command on the same log."""
import os
import subprocess
import tempfile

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


def test_reference_columns_and_summary_equal_the_command(command, tmp_path):
    log = field_log(9, ["r", "s", "r"], 40)
    engine = zenqauv.replay(log)["uvIndex"]
    log["radiometer"] = (engine + np.tile([0.25, -0.75, 1.5, 0.0], 30)).astype(object)
    log.loc[4, "radiometer"] = ""        # not scored
    log.loc[5, "radiometer"] = "broken"  # measured, not scored
    path = tmp_path / "log.csv"
    log.to_csv(path, index=False)
    out, summary_json = tmp_path / "out.csv", tmp_path / "summary.json"
    subprocess.run([command, "replay", str(path), "--reference", "radiometer", "--output",
                    str(out), "--summary", str(summary_json)], capture_output=True, check=False)
    want = pd.read_csv(out, keep_default_na=False, float_precision="round_trip",
                       converters={f: lambda s: float(s) if s else np.nan
                                   for f in FIELDS + ["referenceUvIndex", "uvIndexDifference"]})

    got = zenqauv.replay(pd.read_csv(path, dtype=str, keep_default_na=False),
                         reference="radiometer")
    for c in ["referenceUvIndex", "uvIndexDifference"]:
        np.testing.assert_array_equal(got[c].to_numpy(), want[c].to_numpy())
    for c in ["referenceUvIndex", "uvIndexDifference", "referenceError"]:
        np.testing.assert_array_equal(got[c].fillna("").to_numpy() if c == "referenceError" else
                                      got[c].to_numpy(), want[c].to_numpy())
    assert got.loc[5, "error"] is None
    assert got.loc[5, "referenceError"] == "column 'radiometer': 'broken' is not a finite number"
    assert got.loc[5, "uvIndex"] == want.loc[5, "uvIndex"]

    import json
    figures = json.loads(summary_json.read_text())
    table = zenqauv.summary(got, "radiometer")
    names = {"rows": "rows", "scored": "scored", "bias": "bias", "mae": "meanAbsoluteError",
             "rmse": "rmse", "max_difference": "largestDifference", "within_0_5": "within05",
             "within_1": "within1", "same_category": "sameCategory",
             "dose_engine_sed": "doseEngineSed", "dose_reference_sed": "doseReferenceSed"}
    rows = [(r["run"], r) for r in figures["runs"]] + [("overall", figures["overall"])]
    assert list(table.index) == [run for run, _ in rows]
    for k, (run, r) in enumerate(rows):  # "r" comes back: a run of its own
        for ours, theirs in names.items():
            got_value = table.iloc[k][ours]
            assert (np.isnan(got_value) and r[theirs] is None) or got_value == r[theirs], (run, ours)
        line = r["largestDifferenceLine"]
        max_row = table.iloc[k]["max_row"]
        assert max_row == line - 2 if line else pd.isna(max_row)  # header, from 0
    # The third run asks for the normalised scale: nothing in it is scored.
    assert table.iloc[2]["scored"] == 0 and np.isnan(table.iloc[2]["rmse"])


def test_summary_figures_from_first_principles():
    # A reference the engine misses by known amounts: every figure follows
    # by hand from the differences.
    log = field_log(11, ["only"], 8)
    log["hour"], log["minute"], log["second"], log["zoneOffset"], log["zoneAdjust"] = 12, 0, 0, 0.0, 0
    log["minute"] = np.arange(8) * 10
    log["uvCount"] = 3000
    engine = zenqauv.replay(log)["uvIndex"].to_numpy()
    d = np.array([0.4, -0.6, 1.2, 0.0, -2.0, 0.5, 0.25, -1.0])
    log["ref"] = engine - d
    s = zenqauv.summary(zenqauv.replay(log), "ref").loc["overall"]
    assert s["scored"] == 8
    np.testing.assert_allclose([s["bias"], s["mae"], s["rmse"]],
                               [d.mean(), np.abs(d).mean(), np.sqrt((d * d).mean())], rtol=1e-12)
    assert s["max_difference"] == pytest.approx(-2.0, abs=1e-12) and s["max_row"] == 4
    assert (s["within_0_5"], s["within_1"]) == (4 / 8, 6 / 8)
    # 10-minute steps: trapezoids of UV index x 0.025 W/m2 over 600 s, per 100 J/m2.
    dose = np.sum((engine[1:] + engine[:-1]) / 2 * 600.0) * 0.025 / 100.0
    assert s["dose_engine_sed"] == pytest.approx(dose, rel=1e-12)


def test_calibrate_recovers_known_tunings():
    log = pd.concat([field_log(s, [f"day{s}"], 700) for s in (21, 22, 23)], ignore_index=True)
    known = {"uvindex": 0.6, "threshold": 1.1, "slope": 0.9}
    log["ref"] = zenqauv.replay(log, tunings=known)["uvIndex"]
    assert (zenqauv.replay(log)["sunElevation"] < 0).any()  # night rows too

    as_is = zenqauv.calibrate(log.assign(ref=zenqauv.replay(log)["uvIndex"]), "ref")
    assert as_is["before"]["rmse"] == 0.0

    fit = zenqauv.calibrate(log, "ref", fit=["uvindex", "threshold", "slope"],
                            bounds={"slope": (0.1, 1.5)})
    assert fit["before"]["rmse"] > 0.05 and fit["after"]["rmse"] <= 0.01, fit
    again = zenqauv.replay(log, tunings=fit["fitted"])
    assert np.sqrt(np.nanmean((again["uvIndex"] - log["ref"]) ** 2)) <= 0.01
    assert "znquv_uvindex" in fit["tuning_text"] and fit["replays"] > 1


@pytest.mark.parametrize("change, call, message", [
    (lambda d: d.drop(columns=["latitude", "second"]), {}, "lacks the columns 'second', 'latitude'"),
    (lambda d: d, {"reference": "radiometer"}, "lacks the column 'radiometer'"),
    (lambda d: d, {"tunings": {"gain": 2.0}}, "'gain' is not a tuning value"),
    (lambda d: d, {"tunings": {"slope": float("inf")}}, "slope: inf is not a finite number"),
    (lambda d: d, {"tunings": {"slope": "steep"}}, "slope: 'steep' is not a finite number"),
    (lambda d: d.assign(hour=pd.Timestamp("2024-01-01")), {}, "column 'hour' holds datetime64"),
    (lambda d: d["uvCount"], {}, "must be a pandas DataFrame"),
])
def test_refused_input_names_what_is_wrong(change, call, message):
    log = field_log(1, ["r"], 5)
    with pytest.raises(ValueError, match=message):
        zenqauv.replay(change(log), **call)


@pytest.mark.parametrize("call, message", [
    (lambda d: zenqauv.summary(d, "radiometer"), "lacks the column 'radiometer'"),
    (lambda d: zenqauv.summary(d.drop(columns="uvIndex"), "ref"), "lacks the column 'uvIndex'"),
    (lambda d: zenqauv.calibrate(d, "ref", fit=["gain"]), "unknown tuning 'gain'"),
    (lambda d: zenqauv.replay(d, reference="uvCount"), "'uvCount' is a column the replay reads as an input"),
    (lambda d: zenqauv.summary(zenqauv.replay(d), "run"), "'run' is a column the replay reads"),
    (lambda d: zenqauv.calibrate(d.assign(source="p"), "source"), "'source' is a column the replay reads"),
    (lambda d: zenqauv.calibrate(d, "ref", fit=[]), "fit names no tuning"),
    (lambda d: zenqauv.calibrate(d, "ref", bounds={"slope": (2.0, 1.0)}), "not a finite low < high"),
    (lambda d: zenqauv.calibrate(d, "ref", bounds={"expHR": (1.0, 2.0)}), "'expHR', which is not fitted"),
])
def test_scoring_refuses_what_it_cannot_use(call, message):
    log = zenqauv.replay(field_log(1, ["r"], 5)).assign(ref=1.0)
    with pytest.raises(ValueError, match=message):
        call(log)


def test_threads_never_interleave_runs():
    # Each call owns its run state and its tunings: four threads replaying
    # at once (no lock between them) give what four calls in turn give.
    from concurrent.futures import ThreadPoolExecutor
    jobs = [(field_log(30 + k, [k, k + 10], 600), {"slope": 0.5 + 0.2 * k}) for k in range(4)]
    alone = [zenqauv.replay(log, tunings=t) for log, t in jobs]
    with ThreadPoolExecutor(max_workers=4) as pool:
        together = list(pool.map(lambda job: zenqauv.replay(job[0], tunings=job[1]), jobs * 2))
    for k, got in enumerate(together):
        pd.testing.assert_frame_equal(got, alone[k % 4], check_exact=True)


def test_threads_with_different_tunings_keep_their_own():
    # Tunings travel as values: calibrate beside replays with other tunings,
    # many rounds, each result equal to its own serial run.
    from concurrent.futures import ThreadPoolExecutor
    log = field_log(40, ["a", "b"], 300)
    reference = zenqauv.replay(log, tunings={"max": 2.2})["uvIndex"]
    scored = log.assign(radiometer=reference)
    settings = [{"slope": 0.9}, {"max": 2.0}, {"threshold": 1.1}, {"uvindex": 0.6}]
    alone = [zenqauv.replay(log, tunings=t) for t in settings]
    fit_alone = zenqauv.calibrate(scored, "radiometer", fit=["max"])
    with ThreadPoolExecutor(max_workers=5) as pool:
        for _ in range(4):
            replays = [pool.submit(zenqauv.replay, log, tunings=t) for t in settings * 2]
            fit = pool.submit(zenqauv.calibrate, scored, "radiometer", fit=["max"])
            for k, job in enumerate(replays):
                pd.testing.assert_frame_equal(job.result(), alone[k % 4], check_exact=True)
            assert fit.result()["fitted"] == fit_alone["fitted"]


@pytest.mark.parametrize("view", [lambda d: d.iloc[::2], lambda d: d.iloc[::-1],
                                  lambda d: d.iloc[1::3]], ids=["every second", "reversed",
                                                                 "strided"])
def test_sliced_frames_read_their_own_rows(view):
    # A view of a frame holds its columns with strides: the rows replayed
    # are exactly those of the same view copied.
    log = field_log(41, ["a", "b", "c"], 200)
    log["ref"] = zenqauv.replay(log)["uvIndex"] + 0.25
    got = zenqauv.replay(view(log), reference="ref")
    want = zenqauv.replay(view(log).copy(), reference="ref")
    pd.testing.assert_frame_equal(got, want, check_exact=True)
    assert got["error"].isna().all()


def test_phones_that_share_run_names_stay_apart():
    # Two phones in one frame, both with run "a": two runs in the summary,
    # its JSON and the hold-out, the same figures as the phones named apart.
    one, two = field_log(50, ["a"], 300), field_log(51, ["a"], 200)
    truth = {"slope": 0.9}
    for log in (one, two):
        log["ref"] = zenqauv.replay(log, tunings=truth)["uvIndex"] + 0.01
    both = pd.concat([one.assign(source="phone1"), two.assign(source="phone2")], ignore_index=True)
    apart = pd.concat([one.assign(run="a1"), two.assign(run="a2")], ignore_index=True)

    s = zenqauv.summary(zenqauv.replay(both), "ref")
    assert list(s.index) == ["a", "a", "overall"]
    assert list(s["source"])[:2] == ["phone1", "phone2"]
    assert list(s["rows"]) == [300, 200, 500]
    expected = zenqauv.summary(zenqauv.replay(apart), "ref")
    np.testing.assert_array_equal(s["rmse"].to_numpy(), expected["rmse"].to_numpy())
    runs = zenqauv.summary(zenqauv.replay(both), "ref", as_json=True)["runs"]
    assert [(r["source"], r["run"]) for r in runs] == [("phone1", "a"), ("phone2", "a")]

    fit = zenqauv.calibrate(both, "ref", fit=["slope"])
    fit_apart = zenqauv.calibrate(apart, "ref", fit=["slope"])
    assert fit["fitted"] == fit_apart["fitted"]
    assert fit["before"]["rmse"] == fit_apart["before"]["rmse"]
    assert [(h["source"], h["run"]) for h in fit["holdout"]["runs"]] == [("phone1", "a"), ("phone2", "a")]
    assert [h["rmse"] for h in fit["holdout"]["runs"]] == [h["rmse"] for h in fit_apart["holdout"]["runs"]]


def test_a_list_of_frames_keeps_each_frames_runs():
    # Frames replayed as a list are named by their place, as the command
    # names each log: their runs do not merge in the summary of the result.
    one, two = field_log(52, ["day1"], 120), field_log(53, ["day1"], 80)
    joined = zenqauv.replay([one, two])
    assert list(joined["source"].unique()) == [0, 1]
    s = zenqauv.summary(joined.assign(ref=1.0), "ref")
    assert list(s["rows"]) == [120, 80, 200]


def test_a_lone_surrogate_in_a_cell_is_a_cell_that_cannot_be_read():
    # A str that is not valid Unicode (bytes decoded with surrogateescape)
    # is refused by the rules for a cell, named, like any other text that is
    # not a number; a run name with one is still a name.
    log = field_log(60, ["a\udc80"], 4)
    log["second"] = log["second"].astype(object)
    log.loc[1, "second"] = "4\udc805"
    log["ref"] = 1.0
    got = zenqauv.replay(log, reference="ref")
    assert got.loc[1, "error"] == "column second: '4\\x805' is not a 32-bit integer"
    assert got["error"].isna().sum() == 3
    zenqauv.report(got, "ref", tmp_html := os.path.join(tempfile.mkdtemp(), "r.html"))
    assert os.path.getsize(tmp_html) > 0
