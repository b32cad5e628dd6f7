#!/usr/bin/python3
"""Derived rows of the UV conversion-coefficient tables (src/uv/cftables.cpp).

Usage: cftables.py TABLE FIRST LAST
  Prints the rows of table TABLE (1 .. 15, for ozone 75 + 25 TABLE DU) from
  altitude FIRST to LAST km (steps of 0.5 km), each as a comment naming its
  altitude and a line of 24 floats, as src/uv/cftables.cpp holds them.
  Reads the measured rows from src/uv/cftables.cpp under the working
  directory (tools/gen/regenerate runs it at the top of the tree it rewrites),
  and only rows outside the generated blocks.

Measured rows: every table's sea-level row (altitude 0 km), and the -0.5 km
and 5.0 km rows of tables 1, 8 and 15 (ozone 100, 275 and 450 DU). The rest
follows from them:

  1. For the other tables, the 5.0 km and -0.5 km rows are the sea-level row
     times the altitude gain (row / sea-level row, per zenith angle) of the two
     measured tables on either side, interpolated linearly in the table number.
  2. Altitudes 0.5 .. 4.5 km lie on the straight line from the sea-level row
     to the 5.0 km row (the 5.0 km row as rounded to three digits).
  3. Every value is rounded to three significant digits.

Numerics: the measured values are read as doubles (the nearest to their
decimal digits), every step is IEEE double arithmetic in the order written
here, gains first: s (g_a (1 - w) + g_b w) with g = row / sea level and w
the fraction of the way from table a to table b; then s + (t - s) h / 5 for
the altitude h (left to right). The rounding to three digits is Python's
'%.3g', correctly rounded from the double. In exact arithmetic 301 of the
3240 values from 0.5 to 4.5 km fall exactly halfway between two
three-digit values (a straight line through three-digit values in tenths:
0.0004435 and the like); the double arithmetic in this order lands each a
hair to one side and so reproduces every value of the tables, where a tie
rule on exact decimals would not (half up misses 152, half to even 160).
"""
import os
import re
import sys

ALTITUDES = [-0.5 + 0.5 * i for i in range(12)]
MEASURED_TABLES = (1, 8, 15)
TABLE = re.compile(r"^const float g_ozone_cftable_(\d+)\[kCfRows \* kCfCols\] = \{$")
ROW = re.compile(r"^\s*// ([-+]\d\.\d) km$")
BEGIN = re.compile(r"^\s*// BEGIN GENERATED: ")
END = re.compile(r"^\s*// END GENERATED: ")


def measured_rows(path):
    """{(table, altitude): [24 doubles]} of the rows outside generated blocks."""
    rows, table, label, generated = {}, None, None, False
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if BEGIN.match(line):
                generated = True
            elif END.match(line):
                generated = False
            elif TABLE.match(line):
                table = int(TABLE.match(line).group(1))
            elif line == "};":
                table = None
            elif ROW.match(line):
                label = float(ROW.match(line).group(1))
            elif label is not None:
                if table is not None and not generated:
                    values = [float(v.strip().rstrip("f")) for v in line.strip().rstrip(",").split(",")]
                    if len(values) != 24:
                        raise SystemExit(f"{path}: table {table}, {label:+.1f} km: {len(values)} values, not 24")
                    rows[(table, label)] = values
                label = None
    return rows


def need(rows, table, altitude):
    if (table, altitude) not in rows:
        raise SystemExit(f"cftables.py: the measured row {altitude:+.1f} km of table {table} "
                         "is not in src/uv/cftables.cpp (outside the generated blocks)")
    return rows[(table, altitude)]


def three_digits(x):
    return float("%.3g" % x)


def end_row(rows, table, altitude):
    """The -0.5 km or 5.0 km row of a table (the gain of the measured tables either side), rounded."""
    if table in MEASURED_TABLES:
        return need(rows, table, altitude)
    a = max(t for t in MEASURED_TABLES if t < table)
    b = min(t for t in MEASURED_TABLES if t > table)
    w = (table - a) / (b - a)
    sea, sea_a, sea_b = need(rows, table, 0.0), need(rows, a, 0.0), need(rows, b, 0.0)
    end_a, end_b = need(rows, a, altitude), need(rows, b, altitude)
    return [three_digits(sea[j] * ((end_a[j] / sea_a[j]) * (1 - w) + (end_b[j] / sea_b[j]) * w))
            for j in range(24)]


def row(rows, table, altitude):
    if altitude in (-0.5, 0.0, 5.0):
        return need(rows, table, 0.0) if altitude == 0.0 else end_row(rows, table, altitude)
    sea, top = need(rows, table, 0.0), end_row(rows, table, 5.0)
    return [three_digits(sea[j] + (top[j] - sea[j]) * altitude / 5) for j in range(24)]


def main(argv):
    try:
        table, first, last = int(argv[0]), float(argv[1]), float(argv[2])
        assert len(argv) == 3 and 1 <= table <= 15 and first in ALTITUDES and last in ALTITUDES
    except (IndexError, ValueError, AssertionError):
        sys.stderr.write("usage: cftables.py TABLE FIRST LAST (table 1..15, altitudes -0.5..5.0 km)\n")
        return 2
    rows = measured_rows(os.path.join("src", "uv", "cftables.cpp"))
    for altitude in ALTITUDES:
        if first <= altitude <= last:
            print(f"    // {altitude:+.1f} km")
            print("    " + ", ".join("%.3gf" % v for v in row(rows, table, altitude)) + ",")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
