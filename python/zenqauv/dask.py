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
from .replay import _replay, frame_keys

_ORDER = "_zenqauv_order"      # the row's place in the whole log
_SEGMENT = "_zenqauv_segment"  # the number of its run (a new one at every change)
_INDEX = "_zenqauv_index"      # the row's own index, put back at the end


def _runs_of(part: pd.DataFrame) -> np.ndarray:
    keys = frame_keys(part)
    return np.zeros(len(part), dtype=np.int64) if keys is None else keys


def _key_at(part: pd.DataFrame, i: int) -> tuple:
    """The run key of row i: its source and its run value."""
    return tuple(part[c].iloc[i] if c in part.columns else 0 for c in ("source", "run"))


def _summary(part: pd.DataFrame) -> pd.DataFrame:
    """Rows, runs, and the first and last run key of one partition."""
    keys = _runs_of(part)
    segments = int(np.count_nonzero(keys[1:] != keys[:-1]) + 1) if len(part) else 0
    first = _key_at(part, 0) if len(part) else None
    last = _key_at(part, -1) if len(part) else None
    return pd.DataFrame({"rows": [len(part)], "segments": [segments],
                         "first": pd.Series([first], dtype=object),
                         "last": pd.Series([last], dtype=object)})


def _same_value(a, b) -> bool:
    """Equal values; two missing ones count as the same."""
    if pd.isna(a) or pd.isna(b):
        return bool(pd.isna(a) and pd.isna(b))
    return bool(a == b)


def _same_run(a: tuple, b: tuple) -> bool:
    """Equal run keys: the same source and the same run value."""
    return all(_same_value(x, y) for x, y in zip(a, b))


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
        run key: the ``source`` (the phone or file a row comes from) and the
        ``run`` value; without either column the whole log is one run.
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
    together (one file per phone and day, say) avoid the shuffle;
    `replay_files` reads such files as one partition each and needs no pass.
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

    # Only the run key's columns are needed here (a file reader then parses no more).
    key_columns = [c for c in ("source", "run") if c in ddf.columns] or [ddf.columns[0]]
    runs_only = ddf[key_columns]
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


def _read_source(path: str, read_csv_options: dict) -> pd.DataFrame:
    """One log file as a partition, with its ``source`` column."""
    part = pd.read_csv(path, **read_csv_options)
    part.insert(0, "source", str(path))
    return part


def replay_files(paths, tunings: Optional[Mapping[str, float]] = None,
                 reference: Optional[str] = None, **read_csv_options) -> dd.DataFrame:
    """Replay log files on a Dask cluster, one partition per file.

    Parameters
    ----------
    paths : list of str or path-like
        The logs, one per phone and day, say, in the order wanted.
    tunings, reference
        As for `zenqauv.replay`.
    **read_csv_options
        Passed to `pandas.read_csv` for every file (for the command's exact
        numbers, ``float_precision="round_trip"``).

    Returns
    -------
    dask.dataframe.DataFrame
        One partition per file: a ``source`` column (the path) first, the
        file's columns, and those `zenqauv.replay` adds.

    Notes
    -----
    The run key is the source and the run value, so a run never crosses
    from one file into the next, even when two phones use the same run
    names: every partition holds whole runs and is replayed where it is,
    with no pass over the run columns and no shuffle. Every file must have
    the same columns.
    """
    paths = [str(p) for p in paths]
    if not paths:
        raise ValueError("paths is empty: give at least one log file")
    options = dict(read_csv_options)
    first = _read_source(paths[0], options).iloc[:0]  # the columns and their types
    require_columns(first.columns, _core.LOG_COLUMNS)
    logs = dd.from_map(_read_source, paths, read_csv_options=options, meta=first,
                       enforce_metadata=False)
    return replay(logs, tunings, reference, runs_whole=True)
