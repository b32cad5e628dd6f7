"""The Sun's day from Python: pvlib's published rise-set-transit values, the
command's own events, and a year of every crossing at four places against
PyEphem and against the elevation of the library's accurate Sun."""
import json
import subprocess

import numpy as np
import pandas as pd
import pytest

import zenqauv


def test_pvlib_rise_set_transit_values():
    # pvlib's test of sun_rise_set_transit_spa: 35 S 0 E, delta-T 65 s, UTC.
    times = pd.DatetimeIndex(["1996-07-05", "2004-12-04"], tz="UTC")
    want = {"sunrise": ["1996-07-05 07:08:15", "2004-12-04 04:38:57"],
            "sunset": ["1996-07-05 17:01:04", "2004-12-04 19:02:03"],
            "transit": ["1996-07-05 12:04:36", "2004-12-04 11:50:22"]}
    for local in (times, (times + pd.Timedelta(hours=12)).tz_convert("Europe/Berlin")):
        # Any time of the local day gives that day's events, in the zone of
        # the times (Berlin's local day holds the same events as UTC's).
        got = zenqauv.sun_rise_set_transit(local, -35.0, 0.0, delta_t=65.0)
        assert list(got.columns) == ["sunrise", "sunset", "transit"]
        assert got.index.equals(local) and got["sunrise"].dt.tz == local.tz
        zone = str(local.tz)
        for column, values in want.items():
            expected = pd.DatetimeIndex(values, tz="UTC")
            seconds = (pd.DatetimeIndex(got[column]).tz_convert("UTC") - expected).total_seconds()
            assert np.all(np.abs(seconds) < 2.0), (zone, column, seconds)
    # Naive times are UTC and the frame stays naive; pvlib's keywords pass.
    naive = zenqauv.sun_rise_set_transit(times.tz_localize(None), -35.0, 0.0, how="numpy", numthreads=4)
    assert naive["sunrise"].dt.tz is None
    with pytest.raises(TypeError):
        zenqauv.sun_rise_set_transit(times, -35.0, 0.0, next_or_previous="next")


def test_in_the_zone_of_the_times_and_nat_where_the_sun_does_not_cross():
    times = pd.DatetimeIndex(["2025-12-21 10:00", "2025-06-21 10:00", "2025-03-20 23:30"],
                             tz="Arctic/Longyearbyen")
    got = zenqauv.sun_rise_set_transit(times, 78.2232, 15.6267)
    assert str(got["transit"].dt.tz) == "Arctic/Longyearbyen"
    assert got.iloc[:2][["sunrise", "sunset"]].isna().all().all()  # polar night, polar day
    assert got["transit"].notna().all()
    # 23:30 local belongs to that local date, whose UT date is the same here.
    assert got["sunrise"].iloc[2].date() == times[2].date()


def test_day_events_are_the_commands(command):
    # One implementation behind both: the package's events are the JSON
    # `zenqauv day --json` prints, every field of every day.
    cases = [(69.6492, 18.9553, "Europe/Oslo", "2025-07-27"), (-33.8688, 151.2093, "Australia/Sydney",
             "2025-04-06"), (78.2232, 15.6267, "Arctic/Longyearbyen", "2025-10-26")]
    for lat, lon, zone, date in cases:
        for road, option in (("auto", "auto"), ("none", "none"), (70.0, "70")):
            out = subprocess.run([command, "day", "--json", "--step", "1440", "--precision", "6",
                                  "--lat", str(lat), "--lon", str(lon), "--zone", zone, "--date", date,
                                  "--delta-t", option], capture_output=True, text=True, check=True).stdout
            j = json.loads(out)
            e = j["events"]
            wide = zenqauv.day_events(date, lat, lon, zone=zone, delta_t=road).iloc[0]
            for name in zenqauv.day.EVENTS:
                want = pd.NaT if e[name] is None else pd.Timestamp(e[name])
                assert (pd.isna(want) and pd.isna(wide[name])) or wide[name] == want, (date, name)
                assert wide[name + "None"] == e.get(name + "None", {}).get("reason")
                assert wide[name + "Count"] == len(e["crossings"][name])
            assert wide["highestElevation"] == e["highestElevation"]
            assert wide["deltaT"] == j["deltaT"]
            steps = zenqauv.day_events(date, lat, lon, zone=zone, delta_t=road, timeline=True)
            assert list(steps["event"]) == [i["event"] for i in e["timeline"]]
            assert list(steps["time"]) == [pd.Timestamp(i["time"]) for i in e["timeline"]]
            assert steps["time"].is_monotonic_increasing


# Every crossing of 2025 at four places. PyEphem (pressure 0, the Sun's
# centre, horizon -0:50, -6, -12, -18) is an independent program; the
# elevation is the library's own accurate Sun at the instant given
# (solar_position with delta_t="auto" is `zenqauv sun --delta-t auto`).
PLACES = [("Longyearbyen", 78.2232, 15.6267, "Arctic/Longyearbyen"),
          ("Tromso", 69.6492, 18.9553, "Europe/Oslo"),
          ("McMurdo", -77.8419, 166.6863, "Antarctica/McMurdo"),
          ("equator", 0.0, 0.0, "UTC")]
HORIZON = {-0.8333: "-0:50", -6.0: "-6", -12.0: "-12", -18.0: "-18"}


@pytest.mark.parametrize("name, lat, lon, zone", PLACES)
def test_every_crossing_of_a_year(command, name, lat, lon, zone):
    ephem = pytest.importorskip("ephem")
    out = subprocess.run([command, "day", "--lat", str(lat), "--lon", str(lon), "--zone", zone,
                          "--from", "2025-01-01", "--to", "2025-12-31", "--json", "--precision", "6"],
                         capture_output=True, text=True, check=True).stdout
    items = [i for line in out.splitlines() for i in json.loads(line)["events"]["timeline"]]
    crossings = [i for i in items if "elevation" in i]
    times = pd.DatetimeIndex([pd.Timestamp(i["time"]).tz_convert("UTC") for i in crossings])
    target = np.array([i["elevation"] for i in crossings])
    rate = np.array([i["elevationRate"] for i in crossings])

    # At every reported instant the Sun's centre is at the target elevation.
    elevation = zenqauv.solar_position(times, lat, lon, delta_t="auto")["elevation"].to_numpy()
    off = np.abs(elevation - target) * 3600.0
    assert off.max() < 0.05, crossings[int(np.argmax(off))]

    # No crossing is lost: through the year each elevation is crossed up and
    # down by turns, the rate's sign saying which.
    for level in HORIZON:
        signs = np.sign(rate[np.isclose(target, level, atol=1e-4)])
        assert np.all(signs != 0) and np.all(signs[1:] != signs[:-1]), (name, level)

    # Within 1 s of PyEphem wherever the elevation changes faster than 1"/s.
    obs = ephem.Observer()
    obs.lat, obs.lon, obs.elevation, obs.pressure = str(lat), str(lon), 0, 0
    sun = ephem.Sun()
    worst, checked = 0.0, 0
    for item, when, r in zip(crossings, times, rate):
        if abs(r) <= 1.0:
            continue
        obs.horizon = HORIZON[round(item["elevation"], 4)]
        start = ephem.Date((when - pd.Timedelta(minutes=10)).tz_convert(None).to_pydatetime())
        find = obs.next_rising if r > 0 else obs.next_setting
        theirs = pd.Timestamp(find(sun, start=start, use_center=True).datetime(), tz="UTC")
        seconds = abs((theirs - when).total_seconds())
        assert seconds < 1.0, (name, item, str(theirs))
        worst, checked = max(worst, seconds), checked + 1
    assert checked > 1000
    print(f"{name}: {len(crossings)} crossings, elevation within {off.max():.4f}\", "
          f"{checked} faster than 1\"/s within {worst:.2f} s of PyEphem")
