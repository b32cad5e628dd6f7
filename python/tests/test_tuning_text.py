"""Tuning values given to the package follow the command's one rule for
tuning text (analysis/tunings.cpp), not a parser of the package's own."""
import pytest

from zenqauv import _core

pytestmark = pytest.mark.skipif(not hasattr(_core, "tuning_value"),
                                reason="_core.tuning_value is not registered in this build")


@pytest.mark.parametrize("name, value, expected", [
    ("slope", 0.8, ("znquv_slope", 0.8)),
    ("znquv_slope", "0.8", ("znquv_slope", 0.8)),
    ("expHR", "35", ("znquv_expHR", 35.0)),
    ("uvindex", "1e-400", ("znquv_uvindex", 0.0)),
])
def test_the_rule_accepts(name, value, expected):
    assert _core.tuning_value(name, value) == expected


@pytest.mark.parametrize("name, value, reason", [
    ("uvindex", " 1", "no spaces"),
    ("slope", "0.8 ", "no spaces"),
    ("slope", "0.8 # comment", "a comment is a line of its own"),
    ("SLOPE", "0.8", "written as listed: 'slope'"),
    ("slope", "1_0", "not a finite number"),   # Python's float() would take it
    ("slope", "nan", "not a finite number"),
    ("slope", float("inf"), "not a finite number"),
    ("uvindex", 1e39, "32-bit range"),
    ("slope", b"0.8", "not a number"),
    ("gain", 1.0, "not a tuning value"),
])
def test_the_rule_refuses_with_the_commands_reason(name, value, reason):
    with pytest.raises(ValueError, match=reason):
        _core.tuning_value(name, value)
