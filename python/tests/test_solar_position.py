"""zenqauv.solar_position against the shipped library and in any time zone."""
import ctypes
import json
import os
import subprocess
import sys

import numpy as np
import pandas as pd
import pytest

import zenqauv

D = ctypes.c_double
I = ctypes.c_int32


def sunpos(lib, lat, lon, ts, refr):
    """sunpos_ for a UTC timestamp, hour of day as hour + (minute + s/60)/60."""
    seconds = (ts.value % 60_000_000_000) / 1e9
    hour = ts.hour + (ts.minute + seconds / 60.0) / 60.0
    out = [D() for _ in range(5)]
    lib.sunpos_(ctypes.byref(D(lat)), ctypes.byref(D(lon)), ctypes.byref(I(ts.year)),
                ctypes.byref(I(ts.month)), ctypes.byref(I(ts.day)), ctypes.byref(D(hour)),
                ctypes.byref(D(0.0)), ctypes.byref(I(refr)), *[ctypes.byref(o) for o in out])
    return [o.value for o in out]


@pytest.fixture(scope="module")
def sample():
    """Seeded instants 1950-2100 (some with fractions of a second) and places."""
    rng = np.random.default_rng(16)
    n = 300
    ns = rng.integers(pd.Timestamp("1950-01-01").value, pd.Timestamp("2100-01-01").value, n)
    ns[::3] -= ns[::3] % 1_000_000_000  # whole seconds too
    times = pd.DatetimeIndex(ns, tz="UTC")
    return times, rng.uniform(-89.9, 89.9, n), rng.uniform(-180.0, 180.0, n)


def test_equals_sunpos_bit_for_bit(library, sample):
    times, lat, lon = sample
    got = zenqauv.solar_position(times, lat, lon)
    want = {c: [] for c in got.columns if c != "equation_of_time"}  # sunpos_'s own
    for ts, la, lo in zip(times, lat, lon):
        e1, az1, d1, ra1, de1 = sunpos(library, la, lo, ts, 1)
        e0, _, _, _, _ = sunpos(library, la, lo, ts, 0)
        for c, v in zip(want, [e1, e0, 90.0 - e1, 90.0 - e0, az1, d1, ra1, de1]):
            want[c].append(v)
    for c in want:
        mismatch = np.flatnonzero(got[c].to_numpy() != np.array(want[c]))
        assert mismatch.size == 0, f"{c}: row {mismatch[:1]} got {got[c].iloc[mismatch[:1]].tolist()} want {np.array(want[c])[mismatch[:1]]}"
    assert (got["elevation"] < 0).any() and (got["elevation"] > 0).any()


def test_delta_t_zero_is_the_library_road(sample):
    times, lat, lon = sample
    road = zenqauv.solar_position(times, lat, lon)
    tt = zenqauv.solar_position(times, lat, lon, delta_t=0.0)
    assert (tt["delta_t"] == 0.0).all()
    pd.testing.assert_frame_equal(tt.drop(columns="delta_t"), road, check_exact=True)


@pytest.mark.parametrize("zone", ["Asia/Kolkata", "America/St_Johns", "Pacific/Chatham",
                                  "Europe/Rome", "Etc/GMT+11"])
def test_any_zone_gives_the_place_of_the_instant(sample, zone):
    times, lat, lon = sample
    utc = zenqauv.solar_position(times, lat, lon, delta_t="auto")
    local = zenqauv.solar_position(times.tz_convert(zone), lat, lon, delta_t="auto")
    assert local.index.tz is not None and str(local.index.tz) == zone
    np.testing.assert_array_equal(local.to_numpy(), utc.to_numpy())


def test_missing_times_give_nan_rows_and_scalars_broadcast():
    times = pd.DatetimeIndex(["2024-06-15T11:30:45Z", None, "2024-06-15T12:30:45Z"])
    got = zenqauv.solar_position(times, 45.0, 7.0)
    assert got.iloc[1].isna().all() and got.iloc[[0, 2]].notna().all().all()
    one = zenqauv.solar_position(times[2:], [45.0], [7.0])
    np.testing.assert_array_equal(one.to_numpy()[0], got.to_numpy()[2])


def auto_delta_t(times):
    """The model's delta-T as solar_position(delta_t="auto") reports it."""
    return zenqauv.solar_position(pd.DatetimeIndex(times, tz="UTC"), 0.0, 0.0,
                                  delta_t="auto")["delta_t"].to_numpy()


# Published delta-T from the observed record (Astronomical Almanac, via
# Espenak & Meeus 2006, table 1), seconds at the start of the year; the model
# fits them to within the half second the authors give for these centuries.
@pytest.mark.parametrize("year, observed", [
    (1700, 8.8), (1750, 13.4), (1800, 13.7), (1850, 7.1), (1900, -2.7), (1920, 21.2),
    (1950, 29.1), (1970, 40.2), (1990, 56.9), (2000, 63.8), (2005, 64.7)])
def test_delta_t_model_fits_the_observed_record(year, observed):
    got = auto_delta_t([f"{year}-01-01"])[0]
    assert abs(got - observed) <= 0.5, f"{year}: got {got}"


def test_delta_t_model_has_no_jump_at_its_pieces():
    # Month by month the model changes smoothly (under a second a month, more
    # only beyond 2150 where the long-term parabola takes over) at every bound
    # the Sun series spans.
    values = auto_delta_t(pd.date_range("1694-09-01", "2150-12-01", freq="MS"))
    steps = np.abs(np.diff(values))
    assert steps.max() < 1.0, f"largest monthly step {steps.max()} s at {np.argmax(steps)}"


def test_delta_t_model_is_the_commands(command):
    # One model for the package and `zenqauv sun --delta-t auto`, evaluated
    # at the instant (not at the middle of its month): the same bits.
    for when in ["1821-03-01T00:00:00Z", "1986-12-31T23:59:59Z", "2024-06-15T11:30:45Z"]:
        out = subprocess.run([command, "sun", "--lat", "45", "--lon", "7", "--time", when,
                              "--delta-t", "auto", "--json"], capture_output=True, text=True,
                             check=True).stdout
        want = json.loads(out)
        got = zenqauv.solar_position(pd.DatetimeIndex([when]), 45.0, 7.0, delta_t="auto").iloc[0]
        assert got["delta_t"] == want["deltaT"], when
        for ours, theirs in [("apparent_elevation", "sunElevation"),
                             ("elevation", "sunGeometricElevation"), ("azimuth", "sunAzimuth"),
                             ("distance", "sunDistance")]:
            assert got[ours] == want[theirs], f"{when} {ours}: {got[ours]} vs {want[theirs]}"


@pytest.mark.parametrize("kwargs, message", [
    (dict(time=pd.date_range("2024-06-15", periods=3, freq="h")), "naive.*localise"),
    (dict(time=["2024-06-15 12:00"]), "naive"),
    (dict(time=["not a time"]), "DatetimeIndex"),
    (dict(latitude=100.0), "latitude 100 is outside -90 to 90"),
    (dict(latitude=np.nan), "latitude nan is outside"),
    (dict(longitude=-200.0), "longitude -200 is outside -180 to 360"),
    (dict(latitude=[1.0, 2.0]), "latitude must be one value or one per time"),
    (dict(delta_t="tt"), "delta_t must be None, seconds or 'auto'"),
    (dict(delta_t=[1.0, 2.0]), "delta_t must be one value or one per time"),
    (dict(time=pd.DatetimeIndex(["1690-01-01"], tz="UTC")), "outside the Sun ephemeris"),
])
def test_refused_input_names_what_is_wrong(kwargs, message):
    args = dict(time=pd.date_range("2024-06-15", periods=3, freq="h", tz="UTC"),
                latitude=45.0, longitude=7.0)
    args.update(kwargs)
    with pytest.raises(ValueError, match=message):
        zenqauv.solar_position(**args)


def test_delta_t_road_agrees_with_an_independent_iau_chain():
    # ERFA's ICRS-to-observed chain (IAU 2006/2000A, the Earth from its own
    # series), fed the Sun as a source with its parallax from the barycentre,
    # UT1 = UTC and TT from the leap seconds: with the same TT the package is
    # within 1.2 arcseconds in elevation and in azimuth x cos(elevation);
    # with the civil time as TT it is not.
    erfa = pytest.importorskip("erfa")
    rng = np.random.default_rng(1)
    n = 200
    ns = rng.integers(pd.Timestamp("1975-01-01").value, pd.Timestamp("2023-01-01").value, n)
    times = pd.DatetimeIndex(ns - ns % 1_000_000_000, tz="UTC")
    lat, lon = rng.uniform(-70.0, 70.0, n), rng.uniform(-180.0, 180.0, n)
    tt_minus_utc, zenith, azimuth = np.empty(n), np.empty(n), np.empty(n)
    for i, t in enumerate(times):
        u1, u2 = erfa.dtf2d("UTC", t.year, t.month, t.day, t.hour, t.minute, float(t.second))
        tt_minus_utc[i] = 32.184 + erfa.dat(t.year, t.month, t.day, (u1 - 0.5) % 1.0 + u2)
        tt = erfa.taitt(*erfa.utctai(u1, u2))
        heliocentric, barycentric = erfa.epv00(*tt)
        sun = barycentric["p"] - heliocentric["p"]
        ra, dec = erfa.c2s(sun)
        parallax = erfa.DR2AS / np.sqrt(np.sum(sun * sun))
        a, z, *_ = erfa.atco13(ra, dec, 0.0, 0.0, parallax, 0.0, u1, u2, 0.0, np.radians(lon[i]),
                               np.radians(lat[i]), 0.0, 0.0, 0.0, 0.0, 15.0, 0.0, 0.55)
        zenith[i], azimuth[i] = np.degrees(z), np.degrees(a)

    def arcseconds_off(got):
        e = got["elevation"].to_numpy()
        de = (e - (90.0 - zenith)) * 3600.0
        da = ((got["azimuth"].to_numpy() - azimuth + 180.0) % 360.0 - 180.0) * 3600.0
        return max(np.abs(de).max(), np.abs(da * np.cos(np.radians(e))).max())

    with_tt = arcseconds_off(zenqauv.solar_position(times, lat, lon, delta_t=tt_minus_utc))
    assert with_tt <= 1.2, f"{with_tt} arcsec"
    assert arcseconds_off(zenqauv.solar_position(times, lat, lon)) > 1.2


LANE_SCRIPT = """
import json, sys
import numpy as np, pandas as pd
import zenqauv
times = pd.date_range("1999-03-01", periods=500, freq="37min", tz="UTC")
lat = np.linspace(-70, 70, 500)
lon = np.linspace(-180, 179, 500)
frames = [zenqauv.solar_position(times, lat, lon, delta_t=d) for d in (None, "auto")]
print(json.dumps({"width": zenqauv.lane_width(),
                  "bits": [f.to_numpy().tobytes().hex() for f in frames]}))
"""


def _lanes_run(width):
    env = dict(os.environ)
    env.pop("ZENQAUV_LANES", None)
    if width is not None:
        env["ZENQAUV_LANES"] = width
    return subprocess.run([sys.executable, "-c", LANE_SCRIPT], env=env, capture_output=True, text=True)


def test_lane_width_named_and_forced_with_the_same_bits():
    """ZENQAUV_LANES forces each width the machine offers, lane_width() names
    it, and the Sun's place (both roads) is the same to the last bit; a width
    the machine lacks is refused at import."""
    automatic = _lanes_run(None)
    assert automatic.returncode == 0, automatic.stderr
    auto = json.loads(automatic.stdout)
    assert auto["width"] in ("sse2", "neon", "avx2", "avx512")
    assert zenqauv.lane_width() == auto["width"]
    narrowest = "neon" if auto["width"] == "neon" else "sse2"
    for width in dict.fromkeys([narrowest, "avx2" if auto["width"] == "avx512" else narrowest]):
        forced = _lanes_run(width)
        assert forced.returncode == 0, forced.stderr
        got = json.loads(forced.stdout)
        assert got["width"] == width
        assert got["bits"] == auto["bits"], width
    refused = _lanes_run("avx1024")
    assert refused.returncode != 0
    assert "ZENQAUV_LANES" in refused.stderr and "avx1024" in refused.stderr
