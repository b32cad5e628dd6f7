"""Checks of user input shared by the package's functions; each failure is a
ValueError that names what is wrong."""
from __future__ import annotations

import numpy as np
import pandas as pd


def require_reference(name) -> None:
    """A reference column of its own: not one the engine reads, nor the run
    or source column (the command's rule)."""
    from . import _core
    why = _core.reference_fault(str(name))
    if why:
        raise ValueError(why)


def require_frame(df, what: str = "df") -> None:
    """Refuse anything but a pandas DataFrame."""
    if not isinstance(df, pd.DataFrame):
        raise ValueError(f"{what} must be a pandas DataFrame, not {type(df).__name__}")


def require_columns(columns, needed, what: str = "the log") -> None:
    """Refuse a frame that lacks any of the needed columns, naming them all."""
    missing = [c for c in needed if c not in columns]
    if missing:
        raise ValueError(f"{what} lacks the column{'s' if len(missing) > 1 else ''} "
                         + ", ".join(repr(c) for c in missing))
    # A name given to two columns makes df[name] a frame, not a column.
    names = list(columns)
    twice = [c for c in dict.fromkeys(needed) if names.count(c) > 1]
    if twice:
        raise ValueError(f"{what} has more than one column named "
                         + ", ".join(repr(c) for c in twice))


def real_array(values, name: str) -> np.ndarray:
    """A float64 array of a scalar or 1-D input, or a ValueError."""
    try:
        a = np.asarray(values, dtype=np.float64)
    except (TypeError, ValueError):
        raise ValueError(f"{name} must be a number or an array of numbers") from None
    if a.ndim > 1:
        raise ValueError(f"{name} must be a number or a one-dimensional array")
    return a.reshape(-1)


def in_range(a: np.ndarray, name: str, low: float, high: float, unit: str) -> None:
    """Refuse values that are not finite or lie outside low..high."""
    bad = ~(np.isfinite(a) & (a >= low) & (a <= high))
    if bad.any():
        v = a[np.argmax(bad)]
        raise ValueError(f"{name} {v:g} is outside {low:g} to {high:g} {unit}")
