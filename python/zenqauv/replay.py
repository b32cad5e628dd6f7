"""Field logs through the UV engine, as DataFrames."""
from __future__ import annotations

import math
from typing import Mapping, Optional

import numpy as np
import pandas as pd

from . import _core
from ._checks import require_columns, require_frame

#: The seven tuning values: short name -> the environment variable the engine reads.
TUNING_NAMES = {
    "threshold": "znquv_threshold",
    "max": "znquv_max",
    "slope": "znquv_slope",
    "expfactor": "znquv_expfactor",
    "expHR": "znquv_expHR",
    "expGesture": "znquv_expGesture",
    "uvindex": "znquv_uvindex",
}
_BY_VARIABLE = {v: v for v in TUNING_NAMES.values()}


def _tuning_pairs(tunings: Optional[Mapping[str, float]]) -> list:
    if tunings is None:
        return []
    if not isinstance(tunings, Mapping):
        raise ValueError(f"tunings must be a dict of name -> value, not {type(tunings).__name__}")
    pairs = {}
    for name, value in tunings.items():
        variable = TUNING_NAMES.get(name) or _BY_VARIABLE.get(name)
        if variable is None:
            raise ValueError(f"unknown tuning {name!r}: the tunings are "
                             + ", ".join(TUNING_NAMES))
        try:
            v = float(value)
        except (TypeError, ValueError):
            raise ValueError(f"tuning {name!r}: {value!r} is not a number") from None
        if not math.isfinite(v):
            raise ValueError(f"tuning {name!r}: {value!r} is not a finite number")
        pairs[variable] = v
    return sorted(pairs.items())


def _cells(column: pd.Series, name: str) -> np.ndarray:
    """A log column as numpy: numbers as they are, text (or a mixture) as
    objects with missing cells as empty text, the way a log file holds them."""
    dtype = column.dtype
    if pd.api.types.is_bool_dtype(dtype) or pd.api.types.is_numeric_dtype(dtype):
        if pd.api.types.is_extension_array_dtype(dtype):
            return column.to_numpy(dtype=np.float64, na_value=np.nan)
        return column.to_numpy()
    if pd.api.types.is_object_dtype(dtype) or pd.api.types.is_string_dtype(dtype):
        return column.astype(object).where(column.notna(), "").to_numpy(dtype=object)
    raise ValueError(f"column {name!r} holds {dtype} values, not numbers or text")


def run_keys(run: pd.Series) -> np.ndarray:
    """An integer per row that changes exactly where the run changes (missing
    runs count as one and the same value, like empty cells in a log)."""
    codes, _ = pd.factorize(run, use_na_sentinel=True)
    return codes.astype(np.int64)


def _replay(df: pd.DataFrame, tunings, reference: Optional[str], runs) -> pd.DataFrame:
    require_frame(df)
    require_columns(df.columns, _core.LOG_COLUMNS)
    if reference is not None:
        require_columns(df.columns, [reference], "the log (reference column)")
    pairs = _tuning_pairs(tunings)
    columns = [_cells(df[c], c) for c in _core.LOG_COLUMNS]
    if runs is None and "run" in df.columns:
        runs = run_keys(df["run"])
    fields, errors = _core.replay(columns, runs, pairs, len(df))

    out = df.copy()
    for k, name in enumerate(_core.RECORD_FIELDS):
        out[name] = fields[:, k]
    out["error"] = errors
    if reference is not None:
        ref = pd.to_numeric(df[reference], errors="coerce").to_numpy(dtype=np.float64)
        out["difference"] = fields[:, _core.RECORD_FIELDS.index("uvIndex")] - ref
    return out


def replay(df: pd.DataFrame, tunings: Optional[Mapping[str, float]] = None,
           reference: Optional[str] = None) -> pd.DataFrame:
    """Replay a field log through the UV engine, run by run and in order.

    Parameters
    ----------
    df : pandas.DataFrame
        The log, with the columns ``zenqauv replay`` reads (`LOG_COLUMNS`:
        ``uvCount``, ``hrCount``, ``gestureCount``, ``year``, ``month``,
        ``day``, ``hour``, ``minute``, ``second``, ``temperature``,
        ``latitude``, ``longitude``, ``zoneOffset``, ``zoneAdjust``,
        ``normalizeIndex``) and optionally ``run``. Other columns are kept.
        Cells may be numbers or text; text is read as the command reads it.
    tunings : dict, optional
        Values for any of the seven tunings, by short name (``threshold``,
        ``max``, ``slope``, ``expfactor``, ``expHR``, ``expGesture``,
        ``uvindex``) or by environment variable (``znquv_slope``). They
        take effect exactly as the environment variables would, for this
        call only; tunings not given come from the environment or the
        defaults, as for the command.
    reference : str, optional
        Name of a column with a reference UV index (a radiometer's); adds
        ``difference`` = ``uvIndex`` - reference (NaN where the reference is
        missing or the row unreadable).

    Returns
    -------
    pandas.DataFrame
        A copy of `df` with the 13 fields of the result record
        (`RECORD_FIELDS`, float64, NaN on an unreadable row) and ``error``
        (None, or why the row could not be read, in the command's words).

    Raises
    ------
    ValueError
        `df` is not a DataFrame, lacks log columns or the reference column,
        holds a column of dates or other non-number, non-text values, or a
        tuning is unknown or not a finite number.

    Notes
    -----
    The run state is reset at the first row and wherever ``run`` changes
    from one row to the next, as the command does; a row that cannot be read
    is not measured but keeps its place. The engine's state is process-wide,
    so the whole log is replayed inside this one call under the package's
    lock (the GIL released): threads cannot interleave runs.

    For the command's exact results, numbers included, read the log with
    ``pd.read_csv(path, float_precision="round_trip")``; for its exact
    reasons on damaged rows, with ``dtype=str, keep_default_na=False``.
    """
    return _replay(df, tunings, reference, None)
