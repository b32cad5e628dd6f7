"""get_solarposition as a drop-in for pvlib's: NREL's published example, a
script written for pvlib, the refraction of the air given, and the stored
atmosphere left as it was for the phone's road."""
import threading

import numpy as np
import pandas as pd
import pytest

import zenqauv
from zenqauv import get_solarposition

NREL_COLUMNS = ["apparent_zenith", "zenith", "apparent_elevation", "elevation", "azimuth",
                "equation_of_time"]
GOLDEN = (39.742476, -105.1786)


def test_nrel_spa_example():
    # Reda and Andreas (2004), NREL/TP-560-34302, table A5.1: 2003-10-17
    # 12:30:30 at -07:00, 39.742476 N, 105.1786 W, 1830.14 m, 820 mbar,
    # 11 deg C, delta-T 67 s: topocentric zenith 50.11162 (refracted),
    # azimuth 194.34024; its program prints the equation of time 14.641503 min.
    t = pd.DatetimeIndex(["2003-10-17 12:30:30"]).tz_localize("-07:00")
    sun = get_solarposition(t, *GOLDEN, 1830.14, 82000, temperature=11, delta_t=67)
    assert list(sun.columns) == NREL_COLUMNS
    assert abs(sun["apparent_zenith"].iloc[0] - 50.11162) < 0.0005
    assert abs(sun["azimuth"].iloc[0] - 194.34024) < 0.0005
    assert abs(sun["equation_of_time"].iloc[0] - 14.641503) < 0.01
    # The air reaches the refraction: in the standard atmosphere at the
    # same height (alt2pres, about 81 kPa) and 12 deg C it is nearly the same,
    # at sea level (101325 Pa) about a quarter larger.
    thin = get_solarposition(t, *GOLDEN, 1830.14, None, delta_t=67)
    sea = get_solarposition(t, *GOLDEN, delta_t=67)
    r = sun["zenith"] - sun["apparent_zenith"]
    assert abs(thin["zenith"] - thin["apparent_zenith"] - r).iloc[0] < 0.0005
    assert 1.2 < ((sea["zenith"] - sea["apparent_zenith"]) / r).iloc[0] < 1.3


def pvlib_script(solpos):
    """Calls as code written for pvlib makes them, through solpos."""
    times = pd.date_range("2024-03-20 04:00", "2024-03-20 20:00", freq="2h", tz="Europe/Berlin")
    lat, lon = 52.52, 13.40
    return {
        "positional": solpos(times, lat, lon),
        "with_altitude": solpos(times, lat, lon, 34),
        "six_positional": solpos(times, lat, lon, 34, 101000, "nrel_numpy", 15),
        "keywords": solpos(time=times, latitude=lat, longitude=lon, altitude=None, pressure=101325,
                           method="nrel_numpy", temperature=12),
        "numba_threads": solpos(times, lat, lon, method="nrel_numba", numthreads=4),
        "spa_keywords": solpos(times, lat, lon, method="NREL_NUMPY", delta_t=None, atmos_refract=0.5667),
        "naive": solpos(times.tz_convert("UTC").tz_localize(None), lat, lon),
        "one_time": solpos(times[3].to_pydatetime(), lat, lon),
        "series": solpos(pd.Series(times), lat, lon),
    }


def test_a_pvlib_script_runs_unchanged():
    got = pvlib_script(get_solarposition)
    for name, frame in got.items():
        assert list(frame.columns) == NREL_COLUMNS, name
        assert frame.notna().all().all(), name
    # Naive times are UTC, and the index is the times as given.
    assert got["naive"].index.tz is None
    np.testing.assert_array_equal(got["naive"].to_numpy(), got["positional"].to_numpy())
    np.testing.assert_array_equal(got["one_time"].to_numpy(), got["positional"].iloc[[3]].to_numpy())
    # pressure=101325 with altitude=None is pvlib's default air.
    pd.testing.assert_frame_equal(got["keywords"], got["positional"])
    pd.testing.assert_frame_equal(got["numba_threads"], got["positional"])
    # 34 m: the pressure from the height, a little less refraction.
    low = got["positional"]["elevation"] > 5
    refr = (got["positional"]["apparent_elevation"] - got["positional"]["elevation"])[low]
    refr34 = (got["with_altitude"]["apparent_elevation"] - got["with_altitude"]["elevation"])[low]
    assert ((refr34 < refr) & (refr34 > 0.99 * refr)).all()
    # delta_t=None estimates delta-T (about 69 s in 2024), not 67 s: the
    # Sun moves by well under an arcsecond.
    assert np.max(np.abs(got["spa_keywords"]["elevation"] - got["positional"]["elevation"])) < 3e-4


@pytest.mark.parametrize("method, columns", [
    ("nrel_c", NREL_COLUMNS),
    ("pyephem", ["apparent_elevation", "apparent_azimuth", "elevation", "azimuth", "apparent_zenith",
                 "zenith"]),
    ("ephemeris", ["elevation", "azimuth", "zenith", "apparent_elevation", "apparent_zenith",
                   "solar_time"]),
])
def test_every_pvlib_method_is_computed_here(method, columns):
    t = pd.date_range("2024-06-21", periods=8, freq="3h", tz="UTC")
    got = get_solarposition(t, 45.0, 7.0, method=method)
    assert list(got.columns) == columns
    # nrel_c takes delta-T (67 s by default) as spa_python does; the others
    # take none in pvlib and get the model's here.
    nrel = get_solarposition(t, 45.0, 7.0, delta_t=67.0 if method == "nrel_c" else None)
    np.testing.assert_allclose(got["elevation"], nrel["elevation"], atol=1e-9)
    if "solar_time" in columns:
        # Local apparent solar time: noon when the Sun is on the meridian.
        want = (t.hour + 7.0 / 15.0 + nrel["equation_of_time"] / 60.0) % 24.0
        np.testing.assert_allclose(got["solar_time"], want, atol=1e-9)


def test_refusals_say_what_pvlib_says():
    t = pd.date_range("2024-06-21", periods=2, freq="h", tz="UTC")
    with pytest.raises(ValueError, match="Invalid solar position method"):
        get_solarposition(t, 45.0, 7.0, method="spa")
    with pytest.raises(TypeError, match="delta_t"):
        get_solarposition(t, 45.0, 7.0, method="pyephem", delta_t=67.0)
    with pytest.raises(TypeError, match="how_many"):
        get_solarposition(t, 45.0, 7.0, how_many=3)
    for kwargs, message in [(dict(pressure=-1.0), "pressure"), (dict(pressure=np.nan), "pressure"),
                            (dict(temperature=-100.0), "temperature"),
                            (dict(temperature=[1.0, 2.0, 3.0]), "temperature"),
                            (dict(altitude=np.inf), "altitude")]:
        with pytest.raises(ValueError, match=message):
            get_solarposition(t, 45.0, 7.0, **kwargs)


def test_refraction_against_pyephem_in_any_air():
    # PyEphem refracts by Saemundsson's formula in the air given; the
    # library by Bennett's. Above 10 deg they agree to a few thousandths of
    # a degree; with no air (pressure 0) there is no refraction at all.
    ephem = pytest.importorskip("ephem")
    t = pd.date_range("2024-06-21 05:00", "2024-06-21 19:00", freq="20min", tz="UTC")
    for pa, celsius in [(101325.0, 12.0), (82000.0, 11.0), (60000.0, -20.0), (105000.0, 35.0)]:
        got = get_solarposition(t, 45.0, 7.0, pressure=pa, temperature=celsius, delta_t=None)
        obs = ephem.Observer()
        obs.lat, obs.lon, obs.elevation = "45", "7", 0
        obs.pressure, obs.temp = pa / 100.0, celsius
        for when, row in got.iterrows():
            if row["elevation"] < 10:
                continue
            obs.date = ephem.Date(when.tz_convert(None).to_pydatetime())
            sun = ephem.Sun(obs)
            want = np.degrees(float(sun.alt))
            assert abs(row["apparent_elevation"] - want) < 0.003, (pa, celsius, when)
    vacuum = get_solarposition(t, 45.0, 7.0, pressure=0)
    np.testing.assert_array_equal(vacuum["apparent_elevation"], vacuum["elevation"])
    # Below -(0.26667 + atmos_refract) the apparent place is the true one, as in SPA.
    night = get_solarposition(pd.date_range("2024-06-21 19:20", periods=30, freq="2min", tz="UTC"),
                              45.0, 7.0)
    below = night["elevation"] < -0.83337
    assert below.any() and (~below).any()
    assert (night["apparent_elevation"][below] == night["elevation"][below]).all()
    assert (night["apparent_elevation"][~below] > night["elevation"][~below]).all()


def test_the_air_given_never_reaches_the_phones_road():
    # The stored atmosphere is process-wide: get_solarposition sets it and
    # puts the standard atmosphere back within one locked call, so
    # solar_position (and a replay) never see it, from any thread.
    t = pd.date_range("2024-01-01", periods=2000, freq="37min", tz="UTC")
    phone = zenqauv.solar_position(t, 60.0, 10.0)
    airs = [(50000.0, -40.0), (105000.0, 40.0), (0.0, 12.0)]
    alone = [get_solarposition(t, 60.0, 10.0, pressure=p, temperature=c) for p, c in airs]
    failures = []

    def run(k):
        for _ in range(5):
            if k < len(airs):
                got = get_solarposition(t, 60.0, 10.0, pressure=airs[k][0], temperature=airs[k][1])
                ok = got.equals(alone[k])
            else:
                ok = zenqauv.solar_position(t, 60.0, 10.0).equals(phone)
            if not ok:
                failures.append(k)

    threads = [threading.Thread(target=run, args=(k,)) for k in range(len(airs) + 2)]
    for th in threads:
        th.start()
    for th in threads:
        th.join()
    assert failures == []
    assert zenqauv.solar_position(t, 60.0, 10.0).equals(phone)
