"""The Sun's places computed a stretch of instants at a time: every stretch
length gives the bits of one call over all instants, with what is one per
time cut alongside the instants and an instant outside the series named
wherever it falls."""
import sys

import numpy as np
import pandas as pd
import pytest

import zenqauv

solar = sys.modules["zenqauv.solar"]

N = 203
TIMES = (pd.date_range("1990-03-01", periods=N, freq="3h17min", tz="Europe/Rome")
         .insert(50, pd.NaT).delete(51))
LAT = np.linspace(-80.0, 80.0, N)
LON = np.linspace(-170.0, 350.0, N)

CALLS = {
    "one place": lambda: zenqauv.solar_position(TIMES, 45.0, 7.0),
    "a place per time, delta-T per time": lambda: zenqauv.solar_position(
        TIMES, LAT, LON, delta_t=np.linspace(-5.0, 80.0, N)),
    "delta-T by the model": lambda: zenqauv.solar_position(TIMES, LAT, 7.0, delta_t="auto"),
    "pvlib's call, air per time": lambda: zenqauv.get_solarposition(
        TIMES, 45.0, LON, pressure=np.linspace(60000.0, 104000.0, N),
        temperature=np.linspace(-30.0, 40.0, N), method="nrel_numpy", delta_t=67.0),
}


@pytest.mark.parametrize("name", list(CALLS))
def test_any_stretch_gives_the_bits_of_one_call(name, monkeypatch):
    whole = CALLS[name]()
    for chunk in (1, 7, 64, N - 1):
        monkeypatch.setattr(solar, "_CHUNK", chunk)
        got = CALLS[name]()
        assert list(got.columns) == list(whole.columns)
        assert got.index.equals(whole.index)
        for column in got.columns:
            a, b = got[column].to_numpy(), whole[column].to_numpy()
            assert np.array_equal(a.view(np.uint64), b.view(np.uint64)), f"chunk {chunk}: {column}"
    rows = whole.to_numpy()
    assert np.isnan(rows[50]).all() and not np.isnan(np.delete(rows, 50, axis=0)).any()


def test_an_instant_outside_the_series_is_named_in_any_stretch(monkeypatch):
    times = pd.DatetimeIndex(["2000-01-01", "2100-01-01", "1690-01-01", "1680-01-01"], tz="UTC")
    monkeypatch.setattr(solar, "_CHUNK", 2)
    with pytest.raises(ValueError, match="time 1690-01-01 00:00:00[+]00:00 is outside the Sun ephemeris"):
        zenqauv.solar_position(times, 45.0, 7.0)


def test_the_frame_holds_the_places_without_a_copy():
    sun = zenqauv.solar_position(TIMES, 45.0, 7.0)
    block = sun["elevation"].to_numpy()
    assert np.shares_memory(block, sun.to_numpy(copy=False))
    assert sun._mgr.nblocks == 1
