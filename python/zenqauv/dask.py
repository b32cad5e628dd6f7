"""Field logs replayed on a Dask cluster.

Every run is replayed whole and in order by `zenqauv.replay` inside one task,
so the result equals a single-process replay row for row, on a local machine
or on any Dask cluster (each worker process has its own engine).
"""
from __future__ import annotations

from typing import Mapping, Optional

import dask.dataframe as dd
import numpy as np
import pandas as pd

from . import _core
from ._checks import require_columns
from .replay import _replay, run_keys

_ORDER = "_zenqauv_order"      # the row's place in the whole log
_SEGMENT = "_zenqauv_segment"  # the number of its run (a new one at every change)
_INDEX = "_zenqauv_index"      # the row's own index, put back at the end


def _runs_of(part: pd.DataFrame) -> np.ndarray:
    if "run" not in part.columns:
        return np.zeros(len(part), dtype=np.int64)
    return run_keys(part["run"])


def _summary(part: pd.DataFrame) -> pd.DataFrame:
    """Rows, runs, and the first and last run value of one partition."""
    keys = _runs_of(part)
    segments = int(np.count_nonzero(keys[1:] != keys[:-1]) + 1) if len(part) else 0
    run = part["run"] if "run" in part.columns else pd.Series(np.zeros(len(part)))
    first = run.iloc[0] if len(part) else None
    last = run.iloc[-1] if len(part) else None
    return pd.DataFrame({"rows": [len(part)], "segments": [segments],
                         "first": pd.Series([first], dtype=object),
                         "last": pd.Series([last], dtype=object)})


def _same_run(a, b) -> bool:
    """Equal run values; two missing ones count as the same run."""
    if pd.isna(a) or pd.isna(b):
        return bool(pd.isna(a) and pd.isna(b))
    return bool(a == b)


def _with_keys(part: pd.DataFrame, rows_before, segments_before, partition_info=None):
    """The partition with its global row numbers and run numbers."""
    p = partition_info["number"]
    keys = _runs_of(part)
    local = np.zeros(len(part), dtype=np.int64)
    if len(part) > 1:
        local[1:] = np.cumsum(keys[1:] != keys[:-1])
    part = part.copy()
    part[_ORDER] = np.arange(len(part), dtype=np.int64) + rows_before[p]
    part[_SEGMENT] = local + segments_before[p]
    part[_INDEX] = part.index
    return part


def _replay_part(part: pd.DataFrame, tunings, reference) -> pd.DataFrame:
    """Whole runs gathered by the shuffle, put back in log order and replayed
    with their run numbers (two runs of the same name stay two runs)."""
    part = part.sort_values(_ORDER, kind="stable")
    return _replay(part, tunings, reference, part[_SEGMENT].to_numpy(dtype=np.int64))


def _replay_whole_runs(part: pd.DataFrame, tunings, reference) -> pd.DataFrame:
    """A partition that holds whole runs, replayed where it is."""
    return _replay(part, tunings, reference, None)


def _restore(part: pd.DataFrame, index_name) -> pd.DataFrame:
    part = part.set_index(_INDEX)
    part.index.name = index_name
    return part.drop(columns=[_SEGMENT], errors="ignore")


def replay(ddf: dd.DataFrame, tunings: Optional[Mapping[str, float]] = None,
           reference: Optional[str] = None, runs_whole: bool = False) -> dd.DataFrame:
    """Replay a field log held in a Dask DataFrame, every run whole and in order.

    Parameters
    ----------
    ddf : dask.dataframe.DataFrame
        The log, with the columns of `zenqauv.replay`, in log order (partition
        by partition). A run is a stretch of consecutive rows with the same
        ``run`` value; without a ``run`` column the whole log is one run.
    tunings, reference
        As for `zenqauv.replay`.
    runs_whole : bool, optional
        True when the partitions are known to hold whole runs (one file per
        phone and day, say): the pass that looks for runs crossing partition
        boundaries is skipped and every partition is replayed where it is.
        A run that does cross a boundary is then replayed as two runs, the
        second starting afresh. Default False: always checked.

    Returns
    -------
    dask.dataframe.DataFrame
        The same partitions, rows and index as `ddf`, with the columns that
        `zenqauv.replay` adds: computed, it equals ``zenqauv.replay`` of the
        whole log in one process, row for row.

    Raises
    ------
    ValueError
        `ddf` is not a Dask DataFrame or lacks log columns; the checks of
        `zenqauv.replay` apply when the partitions are computed.

    Notes
    -----
    One quick pass reads the ``run`` column alone and counts the rows and
    runs of every partition. When no run
    crosses a partition boundary each partition is replayed where it is;
    otherwise the rows are shuffled by run (each carrying its place in the
    log), every run is replayed whole, in its order, by one task, and the
    rows are put back in their partitions. Partitions that keep runs
    together (one file per phone and day, say) avoid the shuffle.
    """
    if not isinstance(ddf, dd.DataFrame):
        raise ValueError(f"ddf must be a Dask DataFrame, not {type(ddf).__name__}")
    require_columns(ddf.columns, _core.LOG_COLUMNS)
    if reference is not None:
        require_columns(ddf.columns, [reference], "the log (reference column)")

    meta = ddf._meta.copy()
    for name in _core.RECORD_FIELDS:
        meta[name] = np.zeros(0, dtype=np.float64)
    if reference is not None:
        meta["referenceUvIndex"] = np.zeros(0, dtype=np.float64)
        meta["uvIndexDifference"] = np.zeros(0, dtype=np.float64)
        meta["referenceError"] = pd.Series([], dtype=object)
    meta["error"] = pd.Series([], dtype=object)

    if runs_whole:
        return ddf.map_partitions(_replay_whole_runs, tunings, reference, meta=meta)

    # Only the run column is needed here (a file reader then parses no more).
    runs_only = ddf[["run"]] if "run" in ddf.columns else ddf[[ddf.columns[0]]]
    summary = runs_only.map_partitions(_summary, meta={"rows": "i8", "segments": "i8",
                                                       "first": "O", "last": "O"}).compute()
    rows = summary["rows"].to_numpy()
    rows_before = np.concatenate([[0], np.cumsum(rows)[:-1]]).astype(np.int64)
    segments_before = np.zeros(len(summary), dtype=np.int64)
    crossing = False
    count, last = 0, None  # runs so far, last run value of the rows so far
    for p in range(len(summary)):
        if rows[p] == 0:
            segments_before[p] = count
            continue
        joins = count > 0 and _same_run(last, summary["first"].iloc[p])
        crossing = crossing or joins
        segments_before[p] = count - 1 if joins else count
        count = segments_before[p] + summary["segments"].iloc[p]
        last = summary["last"].iloc[p]

    if not crossing:
        return ddf.map_partitions(_replay_whole_runs, tunings, reference, meta=meta)

    keyed = ddf.map_partitions(_with_keys, rows_before, segments_before,
                               meta=_with_keys(ddf._meta, [0], [0], {"number": 0}))
    key_meta = keyed._meta
    out_meta = meta.copy()
    out_meta[_ORDER] = key_meta[_ORDER]
    out_meta[_SEGMENT] = key_meta[_SEGMENT]
    out_meta[_INDEX] = key_meta[_INDEX]
    out_meta = out_meta[list(key_meta.columns) + [c for c in meta.columns if c not in key_meta.columns]]

    shuffled = keyed.shuffle(_SEGMENT, npartitions=ddf.npartitions)
    done = shuffled.map_partitions(_replay_part, tunings, reference, meta=out_meta)
    total = int(rows.sum())
    bounds = [int(b) for b, r in zip(rows_before, rows) if r > 0]
    divisions = bounds + [max(total - 1, 0)]
    back = done.set_index(_ORDER, divisions=divisions, sorted=False)
    result = back.map_partitions(_restore, ddf.index.name,
                                 meta=_restore(back._meta, ddf.index.name))
    return result
