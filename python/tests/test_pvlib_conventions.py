"""pvlib's calling conventions for solar_position, and its equation of time
against the classical formula with an independent Sun."""
import numpy as np
import pandas as pd
import pytest

import zenqauv

T = pd.date_range("2024-01-01", "2024-12-31", freq="7D", tz="UTC") + pd.Timedelta(hours=10.5)


def test_fourth_argument_is_the_altitude_and_delta_t_is_keyword_only():
    at_sea = zenqauv.solar_position(T[:3], 51.5, -0.13, 0)
    pd.testing.assert_frame_equal(at_sea, zenqauv.solar_position(T[:3], 51.5, -0.13))
    # 250 is a height in metres, never a delta-T of 250 s: the library has
    # no height, and says so rather than ignore it.
    with pytest.raises(ValueError, match="altitude 250"):
        zenqauv.solar_position(T[:3], 51.5, -0.13, 250)
    with pytest.raises(TypeError):
        zenqauv.solar_position(T[:3], 51.5, -0.13, 0, None, 12, 69.0)
    for kwargs, message in [(dict(pressure=101325.0), "pressure"), (dict(temperature=20), "temperature"),
                            (dict(altitude=np.array([0.0, 1.0])), "altitude")]:
        with pytest.raises(ValueError, match=message):
            zenqauv.solar_position(T[:3], 51.5, -0.13, **kwargs)
    tt = zenqauv.solar_position(T[:3], 51.5, -0.13, 0, None, 12, delta_t=69.0)
    assert (tt["delta_t"] == 69.0).all()


def test_equation_of_time_against_the_mean_longitude_formula():
    # E = L0 - 0.0057183 deg - alpha + dpsi cos(eps) (Meeus, Astronomical
    # Algorithms, 2nd ed., eq. 28.3): L0 the Sun's mean longitude, alpha its
    # geocentric apparent right ascension from pyephem, the nutation in
    # longitude and the obliquity from ERFA.
    ephem = pytest.importorskip("ephem")
    erfa = pytest.importorskip("erfa")
    got = zenqauv.solar_position(T, 45.0, 7.0, delta_t="auto")
    for when, e in zip(T, got["equation_of_time"]):
        jd_tt = when.to_julian_date() + got.loc[when, "delta_t"] / 86400.0
        tau = (jd_tt - 2451545.0) / 365250.0
        l0 = (280.4664567 + 360007.6982779 * tau + 0.03032028 * tau ** 2 + tau ** 3 / 49931
              - tau ** 4 / 15300 - tau ** 5 / 2000000) % 360.0
        sun = ephem.Sun(ephem.Date(when.tz_convert(None).to_pydatetime()))
        alpha = np.degrees(float(sun.g_ra))
        dpsi, _ = erfa.nut06a(jd_tt, 0.0)
        eps = erfa.obl06(jd_tt, 0.0) + erfa.nut06a(jd_tt, 0.0)[1]
        want = ((l0 - 0.0057183 - alpha + np.degrees(dpsi) * np.cos(eps) + 180.0) % 360.0 - 180.0) * 4.0
        assert abs(e - want) * 60.0 < 1.0, f"{when}: {e * 60:.2f} s, formula {want * 60:.2f} s"
    # The library's own road (civil time as TT) gives the same within a second.
    road = zenqauv.solar_position(T, 45.0, 7.0)["equation_of_time"]
    assert np.max(np.abs(road - got["equation_of_time"])) * 60.0 < 1.0
    # The year's extremes, about -14.2 min in February and +16.4 in November.
    assert -14.5 < got["equation_of_time"].min() < -13.5
    assert 16.0 < got["equation_of_time"].max() < 16.6
