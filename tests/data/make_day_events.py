#!/usr/bin/python3
"""Writes day_events.csv: sunrise, solar noon and sunset from PyEphem
(Debian's python3-ephem), an implementation independent of ours, with the
same definitions: no refraction model (pressure 0), the Sun's centre at
-0:50 (34' of refraction and 16' of semidiameter folded into the horizon),
observer at sea level. Run once; the test reads the table and needs no ephem.

    /usr/bin/python3 tests/data/make_day_events.py > tests/data/day_events.csv
"""
import datetime

import ephem

# latitude, longitude (deg, east positive), local date, offset of local time from UT
PLACES = [
    (0.0, 0.0, "2024-03-20", "+00:00"),       # equator, equinox
    (-1.29, 36.82, "2024-06-21", "+03:00"),   # near the equator, June solstice
    (45.0, 7.0, "2024-06-15", "+02:00"),      # mid-latitudes
    (52.5, 13.4, "2024-12-21", "+01:00"),
    (40.0, -74.0, "2024-03-20", "-05:00"),
    (-34.0, 151.0, "2024-01-10", "+11:00"),
    (-33.9, 18.4, "2024-06-21", "+02:00"),
    (35.7, 139.7, "1990-09-23", "+09:00"),
    (-23.5, -46.6, "2060-11-05", "-03:00"),
    (65.0, 25.5, "2024-06-10", "+03:00"),     # 65 N around the solstices
    (65.0, 25.5, "2024-12-21", "+02:00"),
    (65.0, -18.0, "2024-07-01", "+00:00"),
    (78.2, 15.6, "2024-06-21", "+02:00"),     # polar day
    (78.2, 15.6, "2024-12-21", "+01:00"),     # polar night
]


def offset_hours(text):
    sign = -1.0 if text[0] == "-" else 1.0
    return sign * (int(text[1:3]) + int(text[4:6]) / 60.0)


def iso(date, zone):
    """A PyEphem date (UT) as ISO 8601 local time to 0.1 s."""
    t = date.datetime() + datetime.timedelta(hours=offset_hours(zone), microseconds=50000)
    return t.strftime("%Y-%m-%dT%H:%M:%S.") + "%d" % (t.microsecond // 100000) + zone


def main():
    print("# Sunrise, solar noon (upper transit) and sunset from PyEphem %s" % ephem.__version__)
    print("# (Debian python3-ephem): pressure 0, horizon -0:50, use_center=True,")
    print("# elevation 0 m; first event after local midnight, within the local day.")
    print("# Written by tests/data/make_day_events.py; 'polar day' / 'polar night' when")
    print("# the Sun's centre stays above / below -0:50 all day.")
    print("latitude,longitude,date,zone,sunrise,solarNoon,sunset")
    for lat, lon, date, zone in PLACES:
        obs = ephem.Observer()
        obs.lat, obs.lon = str(lat), str(lon)
        obs.elevation = 0.0
        obs.pressure = 0.0
        obs.horizon = "-0:50"
        local_midnight = datetime.datetime.strptime(date, "%Y-%m-%d") - datetime.timedelta(
            hours=offset_hours(zone))
        start = ephem.Date(local_midnight)
        end = ephem.Date(start + 1.0)
        obs.date = start
        sun = ephem.Sun()
        noon = obs.next_transit(sun, start=start)
        cells = []
        for name in ("next_rising", "next_setting"):
            try:
                t = getattr(obs, name)(sun, start=start, use_center=True)
                cells.append(iso(t, zone) if t < end else "none")
            except ephem.AlwaysUpError:
                cells.append("polar day")
            except ephem.NeverUpError:
                cells.append("polar night")
        print("%g,%g,%s,%s,%s,%s,%s" % (lat, lon, date, zone, cells[0],
                                        iso(noon, zone) if noon < end else "none", cells[1]))


if __name__ == "__main__":
    main()
