"""Field logs replayed on a Dask cluster.

`replay` takes a Dask DataFrame: every run is replayed whole and in order by
`zenqauv.replay` inside one task, so the result equals a single-process
replay row for row, on a local machine or on any Dask cluster (each worker
process has its own engine).

`replay_files` takes log files: each task reads one file with the library's
own log reader and replays it in C++ with the GIL released, into a frame
partition or straight into a result file written as the command writes it.

`calibrate` fits tunings to a fleet of log files: each task reads one file
on a worker and finds its rows' Sun places; the client fits on its own
threads.
"""
from __future__ import annotations

import os
from typing import Mapping, Optional

import dask.dataframe as dd
import numpy as np
import pandas as pd

from . import _core
from ._checks import require_columns
from .replay import _fit_arguments, _replay, _threads, _tuning_pairs, frame_keys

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


def _resolved(paths, what: str) -> list:
    """Absolute paths, as every worker must open them: a relative path is
    joined to the client's working directory (a worker has its own)."""
    out = []
    for p in paths:
        s = os.fspath(p)
        if not isinstance(s, str):
            s = os.fsdecode(s)
        if s in ("", "-"):
            raise ValueError(f"{what} {s!r}: a worker reads files by name, not standard input")
        out.append(s if os.path.isabs(s) else os.path.join(os.getcwd(), s))
    return out


def _fleet(paths, reference) -> tuple:
    """The logs' absolute paths and the first one's header, read on the
    client (its line alone), which every log must share; ValueError for no
    log, standard input, or a header without the log's columns (or the
    reference column, when one is named)."""
    if isinstance(paths, (str, bytes, os.PathLike)):
        paths = [paths]
    paths = _resolved(paths, "path")
    if not paths:
        raise ValueError("paths is empty: give at least one log file")
    header = _core.log_header(paths[0])
    require_columns(header, _core.LOG_COLUMNS)
    if reference is not None:
        require_columns(header, [reference], "the log (reference column)")
    return paths, header


def _cells(kind: str, cells):
    """A column of `_core.replay_file` as pandas holds it: whole numbers with
    missing cells as Int64, reals as float64, text as objects."""
    if kind == "int":
        values, missing = cells
        return pd.arrays.IntegerArray(values, missing)
    return cells


def _frame(columns) -> pd.DataFrame:
    return pd.DataFrame({name: _cells(kind, cells) for name, kind, cells in columns}, copy=False)


def _empty(layout) -> pd.DataFrame:
    """The frame of a log with this layout and no rows (the partitions' meta)."""
    empty = {"int": (np.zeros(0, np.int64), np.zeros(0, bool)), "real": np.zeros(0, np.float64),
             "text": np.zeros(0, dtype=object)}
    return _frame([(name, kind, empty[kind]) for name, kind in layout])


def _replay_file(path: str, header: list, reference, tunings) -> pd.DataFrame:
    """On a worker: one log file read, replayed and made a frame, the GIL
    released for all but the making of the frame."""
    columns, _, _ = _core.replay_file(path, path, header, reference or "", tunings)
    return _frame(columns)


def _write_file(path: str, header: list, target: str, json_lines: bool, reference,
                tunings) -> tuple:
    """On a worker: one log file replayed into its output file."""
    rows, unreadable = _core.replay_file_to(path, path, header, target, json_lines,
                                            reference or "", tunings)
    return path, target, rows, unreadable


_FORMATS = {"csv": ".csv", "jsonl": ".jsonl"}


def _targets(paths: list, output, format: Optional[str]) -> tuple:
    """The output file of every input, and whether they are JSON Lines."""
    output = _resolved([output], "output")[0]
    pattern = "*" in os.path.basename(output)
    if format is None:
        format = "jsonl" if pattern and output.endswith(".jsonl") else "csv"
    if format not in _FORMATS:
        raise ValueError(f"format {format!r} is neither 'csv' nor 'jsonl'")
    if not pattern and not os.path.isdir(output):
        raise ValueError(f"output {output!r} is neither a directory nor a file name with '*' "
                         "(which each input's name, less its extension, replaces)")
    targets, by_target = [], {}
    for p in paths:
        stem = os.path.splitext(os.path.basename(p))[0]
        t = output.replace("*", stem) if pattern else os.path.join(output, stem + _FORMATS[format])
        if t in by_target:
            raise ValueError(f"{by_target[t]} and {p} would both be replayed into {t}")
        by_target[t] = p
        targets.append(t)
    def identity(path):
        try:
            st = os.stat(path)
        except OSError:
            return None
        return st.st_dev, st.st_ino
    inputs = set(paths) | {identity(p) for p in paths} - {None}
    for t in targets:
        if t in inputs or identity(t) in inputs:
            raise ValueError(f"output {t} is one of the logs")
    return targets, format == "jsonl"


def replay_files(paths, tunings: Optional[Mapping[str, float]] = None,
                 reference: Optional[str] = None, output=None, format: Optional[str] = None):
    """Replay log files on a Dask cluster, one task per file, each file read
    by the library's own log reader on the worker.

    Parameters
    ----------
    paths : list of str or path-like
        The logs (one per phone and day, say), all with the columns of the
        first. A relative path is taken from the client's working directory
        and shipped as an absolute path: every worker must see the files
        under the same absolute paths (one host, or storage shared by all).
    tunings, reference
        As for `zenqauv.replay`. The tunings in effect are settled on the
        client (its environment, then these) and shipped as values: a
        worker's environment plays no part.
    output : str or path-like, optional
        Where to write the results instead of returning a frame: an existing
        directory (``DIR/NAME.csv`` for the input ``NAME.EXT``) or a file name
        with a ``*``, which each input's name less its extension replaces
        (``"out/*-replayed.csv"``). Each file is written on a worker exactly as
        ``zenqauv replay FILE --output TARGET`` writes it, byte for byte,
        through a temporary file beside the target renamed into place.
    format : {"csv", "jsonl"}, optional
        The output's format, as ``--format``; by default JSON Lines for a
        pattern ending in ``.jsonl``, CSV otherwise.

    Returns
    -------
    dask.dataframe.DataFrame, without `output`
        One partition per file: ``source`` first (the file's absolute path,
        unless the log has a ``source`` column of its own, which is kept), the
        log's columns (the measurement columns as numbers: Int64 or float64,
        missing where a cell breaks the log's rules; the others as the text
        of the file), then the columns `zenqauv.replay` adds. The run key is
        the source and the run, so two files that use the same run names
        give two runs, here and in `zenqauv.summary` of the computed frame.
    pandas.DataFrame, with `output`
        Once every file is written: one row per file with ``path``,
        ``output``, ``rows`` and ``unreadable`` (rows that could not be
        read, written with their reason as the command writes them).

    Raises
    ------
    ValueError
        `paths` is empty or names standard input, the first file cannot be
        read or lacks log columns, `output` or `format` is not usable, two
        inputs would share an output or an output is an input. On the
        workers (raised by the computation): a file that cannot be opened,
        has other columns than the first, or has a fault that stops its
        reading (its output file is then left as it was).

    Notes
    -----
    The client reads the first file's header line alone, for the columns.
    Each task ships the path, the header expected, the reference column's
    name and at most seven tuning values, and sends back either the file's
    frame or four numbers and two paths; nothing else crosses the network.
    Reading, replay and writing run in C++ with the GIL released, so a
    worker's threads (``dask-worker --nthreads``) work on several files at
    once.
    """
    paths, header = _fleet(paths, reference)
    values = _core.tunings_in_effect(_tuning_pairs(tunings))
    if output is None:
        if format is not None:
            raise ValueError("format is the format of output files: give output as well")
        meta = _empty(_core.file_layout(header, reference is not None))
        return dd.from_map(_replay_file, paths, header=header, reference=reference,
                           tunings=values, meta=meta, enforce_metadata=False)
    import dask

    targets, json_lines = _targets(paths, output, format)
    tasks = [dask.delayed(_write_file, pure=True)(p, header, t, json_lines, reference,
                                                  values) for p, t in zip(paths, targets)]
    done = dask.compute(*tasks)
    return pd.DataFrame(list(done), columns=["path", "output", "rows", "unreadable"])


def _placed_file(path: str, header: list, reference: str) -> tuple:
    """On a worker: one log file read into the rows a fit holds, its Sun
    places found, as bytes; with the file's size and SHA-256."""
    return _core.calibration_rows_of_file(path, path, header, reference)


class _FitParts:
    """A Dask actor on a worker: some logs' rows as a fit holds them, kept
    for the fit's trials, which replay their runs there."""

    def __init__(self, paths: list, header: list, reference: str, threads: int):
        self.held = [_placed_file(p, header, reference) for p in paths]
        self.parts = [_core.FitPart(h[0]) for h in self.held]
        self.threads = threads

    def rows(self) -> list:
        return [h + (part.runs(),) for h, part in zip(self.held, self.parts)]

    def replay(self, tuning, shares, residuals: bool) -> list:
        """`shares`: (log, runs) pairs, a log's place among this actor's."""
        return [self.parts[k].replay(tuning, runs, residuals, self.threads) for k, runs in shares]


def _on_workers(client, paths, header, reference, worker_threads):
    """The logs held by one actor a worker, the logs dealt out in turn: the
    logs' rows (bytes, sizes, digests, in the logs' order) and the replay of
    a trial's runs, each worker's share in one call."""
    workers = sorted(client.scheduler_info()["workers"])
    dealt = [list(range(k, len(paths), len(workers))) for k in range(min(len(workers), len(paths)))]
    actors = [client.submit(_FitParts, [paths[i] for i in logs], header, reference, worker_threads,
                            actor=True, pure=False, workers=[workers[k]]).result()
              for k, logs in enumerate(dealt)]
    held = [None] * len(paths)
    where = [None] * len(paths)  # (actor, place among its logs) of each log
    for k, (actor, logs) in enumerate(zip(actors, dealt)):
        for j, (i, h) in enumerate(zip(logs, actor.rows().result())):
            held[i] = h
            where[i] = (k, j)
    first = np.cumsum([0] + [h[3] for h in held])

    def remote(tuning, runs, residuals):
        runs = np.asarray(runs, dtype=np.int64)
        logs = np.searchsorted(first, runs, side="right") - 1
        shares = {}
        for i in np.unique(logs):
            k, j = where[i]
            shares.setdefault(k, []).append((int(i), j, (runs[logs == i] - first[i]).tolist()))
        calls = {k: actors[k].replay(list(tuning), [(j, r) for _, j, r in share], residuals)
                 for k, share in shares.items()}
        got = {}
        for k, call in calls.items():
            for (i, _, _), answer in zip(shares[k], call.result()):
                got[i] = answer
        # The runs come in increasing order: the logs' answers in turn keep it.
        order = sorted(got)
        sums = np.concatenate([got[i][0] for i in order]) if order else np.zeros(0)
        differences = np.concatenate([got[i][1] for i in order]) if residuals and order else None
        return sums, differences

    return held, remote


def calibrate(paths, reference: str, fit=None, bounds=None,
              tunings: Optional[Mapping[str, float]] = None, starts: int = 4, seed: int = 1,
              force: bool = False, threads: Optional[int] = None, trials: str = "client",
              worker_threads: int = 1) -> dict:
    """Fit tuning values to a fleet of log files on a Dask cluster.

    Parameters
    ----------
    paths : list of str or path-like
        The logs, all with the columns of the first and a reference column;
        relative paths are taken from the client's working directory, as for
        `replay_files` (every worker must see the files under the same
        absolute paths).
    reference, fit, bounds, tunings, starts, seed, force, threads
        As for `zenqauv.calibrate`; `threads` are the client's, used when no
        distributed client is running.
    trials : {"client", "workers"}, optional
        Where the fit's trials replay the runs: on the client's threads (the
        default; the client holds the rows anyway, for the figures), or, with
        a distributed client running, on the workers that read the logs, each
        keeping its logs in a Dask actor.
    worker_threads : int, optional
        Threads with which each worker replays its logs' runs in a trial
        (``trials="workers"``).

    Returns
    -------
    dict
        What `zenqauv.calibrate` returns, except that ``before`` and
        ``after`` give ``max_line`` (the row's line in its log) where a
        frame's give ``max_row``. The tuning file's comment names the logs;
        the runs of the hold-out are named by their log (``source``).

    Raises
    ------
    ValueError
        As `zenqauv.calibrate`, and on the workers: a file that cannot be
        opened, has other columns than the first, a fault that stops its
        reading, or a row that cannot be read (the fit refuses such a log, as
        ``zenqauv calibrate`` does: mend it first).

    Notes
    -----
    Each log is read on a worker, which finds its rows' Sun places and sends
    back the rows as a fit holds them (72 bytes a row: the engine's inputs,
    the reference, the Sun's elevation, the instant and the line) with the
    file's size and digest; the client keeps them for the figures and, by
    default, replays the trials on its threads. With ``trials="workers"``
    each worker keeps its logs (one Dask actor a worker) and every trial
    ships seven tuning values and the runs' numbers to each worker and
    brings back a sum per run (and, for the confidence, each scored row's
    difference): a round trip per trial, so it pays only where a trial's
    runs take far longer than the trip. The fit is that of
    the logs' rows one after the other, each log's runs runs of their own: the
    same to the last bit as ``zenqauv calibrate`` of a single file (test),
    whatever the number of workers or threads.
    """
    import dask

    if not isinstance(reference, str) or not reference:
        raise ValueError(f"reference {reference!r} does not name a column")
    paths, header = _fleet(paths, reference)
    names, pairs = _fit_arguments(fit, bounds, starts, seed)
    if isinstance(worker_threads, bool) or not isinstance(worker_threads, (int, np.integer)) or worker_threads < 1:
        raise ValueError(f"worker_threads {worker_threads!r} is not a whole number from 1")
    if trials not in ("client", "workers"):
        raise ValueError(f"trials {trials!r} is neither 'client' nor 'workers'")
    client = None
    if trials == "workers":
        try:
            from distributed import get_client
            client = get_client()
        except (ImportError, ValueError):
            raise ValueError('trials="workers" needs a running distributed client') from None
    remote = None
    if client is not None:
        done, remote = _on_workers(client, paths, header, reference, int(worker_threads))
    else:
        tasks = [dask.delayed(_placed_file, pure=True)(p, header, reference) for p in paths]
        done = dask.compute(*tasks)
    r = _core.calibrate_fleet([d[0] for d in done], paths, [d[1] for d in done], [d[2] for d in done],
                              reference, names, pairs, _tuning_pairs(tunings), int(starts), int(seed),
                              bool(force), _threads(threads), remote)
    for k in ("before", "after"):
        figures = dict(r[k])
        figures["max_line"] = figures.pop("max_row") or None
        r[k] = pd.Series(figures, name=k)
    return r
