"""Field logs through the UV engine, as DataFrames."""
from __future__ import annotations

import math
import warnings
from typing import Mapping, Optional

import numpy as np
import pandas as pd

from . import _core
from ._checks import require_columns, require_frame, require_reference

#: The seven tuning values: short name -> the environment variable the engine reads.
TUNING_NAMES = dict(_core.TUNING_NAMES)
_BY_VARIABLE = {v: k for k, v in TUNING_NAMES.items()}


def _tuning_name(name) -> str:
    """The short name of a tuning given by short name or variable."""
    if name in TUNING_NAMES:
        return name
    if name in _BY_VARIABLE:
        return _BY_VARIABLE[name]
    raise ValueError(f"unknown tuning {name!r}: the tunings are " + ", ".join(TUNING_NAMES))


def _tuning_pairs(tunings: Optional[Mapping[str, float]]) -> list:
    """(variable, value) pairs of the tunings given, read by the command's one
    rule for tuning text (names as listed, numbers as a log cell holds them)."""
    if tunings is None:
        return []
    if not isinstance(tunings, Mapping):
        raise ValueError(f"tunings must be a dict of name -> value, not {type(tunings).__name__}")
    pairs = {}
    for name, value in tunings.items():
        if not isinstance(name, str):
            raise ValueError(f"unknown tuning {name!r}: the tunings are " + ", ".join(TUNING_NAMES))
        variable, v = _core.tuning_value(name, value)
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


def run_keys(run: Optional[pd.Series], source: Optional[pd.Series] = None) -> np.ndarray:
    """An integer per row that changes exactly where the run changes (missing
    runs count as one and the same value, like empty cells in a log). With a
    source (the phone's or the file's name) the run key is the source and the
    run value: a run never crosses from one source into the next, even when
    both use the same run names."""
    if run is None:
        codes = np.zeros(len(source), dtype=np.int64)
    else:
        codes = pd.factorize(run, use_na_sentinel=True)[0].astype(np.int64)
    if source is None:
        return codes
    sources = pd.factorize(source, use_na_sentinel=True)[0].astype(np.int64) + 1
    return sources * (int(codes.max(initial=0)) + 2) + codes + 1


def frame_keys(df: pd.DataFrame) -> Optional[np.ndarray]:
    """The run keys of a log's ``source`` and ``run`` columns; None without
    either (the whole log one run)."""
    run = df["run"] if "run" in df.columns else None
    source = df["source"] if "source" in df.columns else None
    if run is None and source is None:
        return None
    return run_keys(run, source)


#: Rows of the frame read, replayed and written out at a time: the frame's
#: cells are taken as arrays, made rows and replayed a stretch at a time, so
#: that beyond the result itself a replay holds only this many rows.
_CHUNK = 65536


class _Stretches:
    """The run keys of a frame's consecutive stretches, comparable across
    them: a number per row that grows by one wherever the run key (source
    and run) changes from one row to the next, as `frame_keys` tells them,
    the first row of a stretch compared with the last of the one before."""

    def __init__(self, df: pd.DataFrame, runs):
        self._given = runs
        self._run = df["run"] if runs is None and "run" in df.columns else None
        self._source = df["source"] if runs is None and "source" in df.columns else None
        self._last = 0

    def keys(self, start: int, end: int) -> Optional[np.ndarray]:
        if self._given is not None:
            return self._given[start:end]
        if self._run is None and self._source is None:
            return None  # the whole log one run
        lo = max(start - 1, 0)
        part = lambda column: None if column is None else column.iloc[lo:end]
        codes = run_keys(part(self._run), part(self._source))
        changes = np.cumsum(codes[1:] != codes[:-1], dtype=np.int64)
        keys = np.concatenate([[0], changes]) if start == 0 else changes
        keys += self._last
        if len(keys):
            self._last = int(keys[-1])
        return keys


def _replay(df: pd.DataFrame, tunings, reference: Optional[str], runs, chunk: int = _CHUNK) -> pd.DataFrame:
    require_frame(df)
    require_columns(df.columns, _core.LOG_COLUMNS)
    if "run" in df.columns:
        require_columns(df.columns, ["run"])
    if reference is not None:
        require_reference(reference)
        require_columns(df.columns, [reference], "the log (reference column)")
    pairs = _tuning_pairs(tunings)
    n = len(df)
    names = list(_core.RECORD_FIELDS)
    if reference is not None:
        names += ["referenceUvIndex", "uvIndexDifference"]
    # The result's own columns, allocated once and filled in place stretch
    # by stretch.
    fields = [np.empty(n, dtype=np.float64) for _ in names]
    errors = np.full(n, None, dtype=object)
    reference_errors = np.full(n, None, dtype=object) if reference is not None else None
    replayer = _core.FrameReplay(pairs)
    stretches = _Stretches(df, runs)
    # Column by column, never the frame sliced whole: pandas would first
    # merge the blocks of a frame that had columns added, a copy of them.
    log = [(c, df[c]) for c in _core.LOG_COLUMNS]
    for start in range(0, n, chunk):
        end = min(n, start + chunk)
        columns = [_cells(cells.iloc[start:end], c) for c, cells in log]
        ref = _cells(df[reference].iloc[start:end], reference) if reference is not None else None
        replayer.feed(columns, stretches.keys(start, end), ref, reference or "", start, end - start,
                      fields, errors, reference_errors)

    added = dict(zip(names, fields))
    if reference is not None:
        added["referenceError"] = reference_errors
    added["error"] = errors
    # A copy of the log, then the new columns one after another (a replayed
    # log again: its result columns keep their places). Each column is
    # handed over and let go in turn, so that no second copy of the result
    # is ever whole.
    out = _copied(df)
    del fields, errors, reference_errors
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", pd.errors.PerformanceWarning)
        for name in list(added):
            out[name] = added.pop(name)
    return out


def _copied(df: pd.DataFrame) -> pd.DataFrame:
    """A deep copy of a frame made column by column. pandas' own copy copies
    every block and then merges the blocks of one type into yet another
    copy, so that a log with a column added after it was made would be held
    three times over for a moment; here one column at a time is."""
    # (Taking no columns by position would merge the log's own blocks.)
    out = pd.DataFrame(index=df.index, columns=df.columns[:0]).__finalize__(df)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", pd.errors.PerformanceWarning)
        for k, name in enumerate(df.columns):
            out.insert(k, name, df.iloc[:, k], allow_duplicates=True)
    return out


def replay(df, tunings: Optional[Mapping[str, float]] = None,
           reference: Optional[str] = None) -> pd.DataFrame:
    """Replay a field log through the UV engine, run by run and in order.

    Parameters
    ----------
    df : pandas.DataFrame, or a list of them
        The log, with the columns ``zenqauv replay`` reads (`LOG_COLUMNS`:
        ``uvCount``, ``hrCount``, ``gestureCount``, ``year``, ``month``,
        ``day``, ``hour``, ``minute``, ``second``, ``temperature``,
        ``latitude``, ``longitude``, ``zoneOffset``, ``zoneAdjust``,
        ``normalizeIndex``) and optionally ``run`` and ``source``. Other
        columns are kept. A list of logs (one per phone, say) is replayed
        log by log, each its own runs, and the results concatenated.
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
        ``referenceUvIndex`` and ``uvIndexDifference`` = ``uvIndex`` -
        reference, as the command does (NaN where the reference is empty or
        the row unreadable), and ``referenceError``: why a reference cell
        is not scored (not a number, or outside -1 to 40), None otherwise;
        such a row is still measured.

    Returns
    -------
    pandas.DataFrame
        A copy of `df` with the 13 fields of the result record
        (`RECORD_FIELDS`, float64, NaN on an unreadable row), the reference
        columns when asked for, and ``error`` (None, or why the row could
        not be read, in the command's words less its "line N: ").

    Raises
    ------
    ValueError
        `df` is not a DataFrame, lacks log columns or the reference column,
        holds a column of dates or other non-number, non-text values, or a
        tuning is unknown or not a finite number.

    Notes
    -----
    The run state is reset at the first row and wherever ``run`` (or
    ``source``, the phone or file a row comes from) changes from one row to
    the next, as the command does with several logs; a row that cannot be read
    is not measured but keeps its place. A list of frames without a
    ``source`` column gets one (each frame's place in the list), so that
    frames which share run names stay apart in `summary`, `calibrate` and
    `report` of the result. The run state and the tunings belong to this
    call alone: threads may replay other logs at the same time (the GIL is
    released) and each gets what it would alone.

    The frame is read and replayed 65,536 rows at a time, straight into the
    result's columns: beyond the result (a copy of `df` and the new columns,
    112 bytes a row, 136 with `reference`) a replay holds about one column
    more. For results that go to files, `zenqauv.dask.replay_files` with
    ``output`` holds a few megabytes whatever the length.

    For the command's exact results, numbers included, read the log with
    ``pd.read_csv(path, float_precision="round_trip")``; for its exact
    reasons on damaged rows, with ``dtype=str, keep_default_na=False``.
    """
    if isinstance(df, (list, tuple)):
        if not df:
            raise ValueError("df is an empty list: give at least one log")
        out = [_replay(one, tunings, reference, None) for one in df]
        if len(out) > 1 and not any(isinstance(one, pd.DataFrame) and "source" in one.columns
                                    for one in df):
            # As the command names each row's log: the frame's place in the
            # list, so that its runs stay its own in `summary`, `calibrate`
            # and `report` of the joined result. Each result is this call's
            # own frame: the column is added in place, not by another copy.
            with warnings.catch_warnings():
                warnings.simplefilter("ignore", pd.errors.PerformanceWarning)
                for k, one in enumerate(out):
                    one["source"] = k
        return pd.concat(out)
    return _replay(df, tunings, reference, None)


def _log_arrays(df: pd.DataFrame, reference: str, needed=()):
    require_frame(df)
    require_columns(df.columns, list(_core.LOG_COLUMNS) + list(needed))
    require_reference(reference)
    require_columns(df.columns, [reference], "the log (reference column)")
    columns = [_cells(df[c], c) for c in _core.LOG_COLUMNS]
    ref = _cells(df[reference], reference)
    runs, _ = _runs_of(df)
    return columns, runs, ref


def _wire(text: str) -> str:
    """A name for the compiled core: a str that is not valid Unicode (a lone
    surrogate) shown with the surrogate escaped, as the command shows bytes
    that are not UTF-8."""
    try:
        text.encode("utf-8")
        return text
    except UnicodeEncodeError:
        return text.encode("utf-8", "backslashreplace").decode("utf-8")


def _threads(threads) -> int:
    if threads is None:
        return 0
    if isinstance(threads, bool) or not isinstance(threads, (int, np.integer)) or not 1 <= threads <= 1024:
        raise ValueError(f"threads {threads!r} is not a whole number from 1 to 1024")
    return int(threads)


def _runs_of(df: pd.DataFrame):
    """The run key of every row (its ``source`` and ``run``), as one integer
    per row numbered in the order the keys first appear, and what each number
    stands for: ``{"k": (source, run)}`` (None where the frame has no such
    column, or the cell is missing)."""
    keys = frame_keys(df)
    if keys is None:
        return None, {}
    codes, _ = pd.factorize(keys)
    first = np.unique(codes, return_index=True)[1]
    run = df["run"].iloc[first].tolist() if "run" in df.columns else [None] * len(first)
    source = df["source"].iloc[first].tolist() if "source" in df.columns else [None] * len(first)
    missing = lambda v: None if v is None or (isinstance(v, float) and math.isnan(v)) else v
    labels = {str(k): (missing(s), missing(r)) for k, (s, r) in enumerate(zip(source, run))}
    return codes.astype(np.int64), labels


def _label_fields(one: dict, labels: dict, has_source: bool) -> None:
    """A JSON run (or hold-out fold, "first..last") of the core named by the
    frame's own run value, and source when the frame has one."""
    ends = [labels.get(part, (None, None)) for part in str(one["run"]).split("..")]
    if len(ends) == 1:
        one["run"] = ends[0][1]
        if has_source:
            one["source"] = ends[0][0]
    else:
        one["run"] = "..".join(str(e[1]) for e in ends)
        if has_source:
            one["source"] = "..".join(str(e[0]) for e in ends)


def _metrics_frame(metrics: list, index, df: pd.DataFrame) -> pd.DataFrame:
    out = pd.DataFrame(metrics, index=index)
    out["max_row"] = [df.index[r - 1] if r > 0 else None for r in out["max_row"]]
    return out


def summary(result: pd.DataFrame, reference: str, min_reference: Optional[float] = None,
            as_json: bool = False):
    """Score a replayed log against a reference UV index, per run and overall.

    Parameters
    ----------
    result : pandas.DataFrame
        What `replay` returned (the log columns, ``uvIndex`` and ``error``).
    reference : str
        The column with the reference UV index (a radiometer's). Empty cells
        are not scored; a cell that is not a finite number makes its row
        unscored, as in the command.

    Returns
    -------
    pandas.DataFrame
        One row per run (indexed by the ``run`` value, in the order the runs
        start) and a last row ``"overall"``, with the figures of
        ``zenqauv replay --summary``: ``rows``, ``scored``, ``bias``,
        ``mae``, ``rmse`` (UV index), ``max_difference`` and ``max_row``
        (the index label of its row), ``within_0_5`` and ``within_1`` (share
        of scored rows within +-0.5 and +-1), ``same_category`` (share in
        the same WHO exposure category), ``dose_engine_sed`` and
        ``dose_reference_sed`` (erythemal dose of the scored rows, standard
        erythema doses). A row is scored when it was measured, has a
        reference and is on the usual scale (``normalizeIndex`` 0); the
        figures of the differences are NaN where nothing is scored.

    With ``as_json=True`` the result is instead a dict with the fields and
    names of ``zenqauv replay --summary`` (``overall`` and ``runs`` with
    ``sunUp``, ``referenceAtLeast`` when `min_reference` is given,
    ``byReferenceCategory``, ``bySunElevation``, ``bySensorTemperature``,
    ``residualQuantiles``...), without the command's ``provenance``. The
    Sun's elevation comes from the ``sunElevation`` column of `result`;
    ``largestDifferenceLine`` is the index label of the row (a frame has no
    file lines: for a frame read whole from a CSV with a default index, the
    file's line minus 2).

    Raises
    ------
    ValueError
        `result` lacks the log columns, ``uvIndex`` or the reference column.

    Notes
    -----
    The figures come from the command's own scoring code; nothing is
    replayed again, so the tunings of the replay are the ones scored.
    """
    columns, runs, ref = _log_arrays(result, reference, ["uvIndex"])
    index = result["uvIndex"].to_numpy(dtype=np.float64)
    elevation = result["sunElevation"].to_numpy(dtype=np.float64) if "sunElevation" in result else None
    if min_reference is not None:
        min_reference = float(min_reference)
        if not -1.0 <= min_reference <= 40.0:
            raise ValueError(f"min_reference {min_reference:g} is not within -1 to 40")
    per_run, overall, as_dict = _core.summary(columns, runs, ref, reference, index, len(result),
                                              elevation, min_reference)
    _, labels = _runs_of(result)
    has_source = "source" in result.columns
    if as_json:
        def relabel(metrics):
            for part in [metrics] + [metrics[k] for k in ("sunUp", "referenceAtLeast") if k in metrics]:
                line = part.get("largestDifferenceLine")
                part["largestDifferenceLine"] = None if line is None else result.index[line - 1]
        relabel(as_dict["overall"])
        for one in as_dict["runs"]:
            _label_fields(one, labels, has_source)
            relabel(one)
        return as_dict
    keys = [labels.get(m.pop("run"), (None, None)) for m in per_run]
    out = _metrics_frame(per_run + [overall], [k[1] for k in keys] + ["overall"], result)
    out.index.name = "run"
    if has_source:
        out.insert(0, "source", [k[0] for k in keys] + [None])
    return out


def calibrate(df: pd.DataFrame, reference: str, fit=None, bounds=None,
              tunings: Optional[Mapping[str, float]] = None, starts: int = 4, seed: int = 1,
              force: bool = False, threads: Optional[int] = None) -> dict:
    """Fit tuning values so that the replayed UV index best matches a reference.

    Parameters
    ----------
    df : pandas.DataFrame
        The log, as for `replay`, with a reference column.
    reference : str
        The column with the reference UV index.
    fit : str or list of str, optional
        The tunings to fit, by short name or variable, as a list or as one
        comma-separated string like ``--fit``; by default the index scale,
        threshold, slope and maximum (``DEFAULT_FIT``).
    bounds : dict, optional
        ``{name: (low, high)}`` for any of the fitted tunings; the others
        keep the default bounds (``_core.BOUNDS_LOW`` / ``BOUNDS_HIGH``).
    tunings : dict, optional
        Starting values and fixed values of the tunings not fitted, as for
        `replay` (the rest come from the environment or the defaults).
    starts, seed : int, optional
        Starts of the search (1 to 100; the first from the current values)
        and the seed of the others, as ``--starts`` and ``--seed``.
    force : bool, optional
        Also write (in ``tunings`` and ``tuning_text``) values the data do
        not determine, as ``--force``.
    threads : int, optional
        Threads that replay the log's runs in each trial, as ``--threads``
        (default: one per core). The fit is the same to the last bit
        whatever their number.

    Returns
    -------
    dict
        ``fitted`` (the fitted values by short name), ``tunings`` (all seven
        values that the fit leaves in effect), ``before`` and ``after`` (the
        overall figures of `summary` as pandas Series), ``replays`` (whole-log
        replays made) and ``tuning_text`` (the tuning file the command
        writes, header included, which ``zenqauv replay --tuning`` reads);
        and the fields of ``zenqauv calibrate --report`` under its names:
        ``values`` (each fitted value with ``standardError``, ``interval95``,
        ``determined`` and ``why``), ``correlation``, ``intervals`` (how the
        standard errors were made: the cluster jackknife by run and its
        Student t), ``bestRmse``, ``starts`` and ``holdout``.

    Raises
    ------
    ValueError
        Missing columns, an unknown tuning, bounds that are not finite with
        low < high, or a log the fit cannot use (nothing scored).

    Notes
    -----
    The same fit as ``zenqauv calibrate`` (the same C++ code, NLopt with a few
    seeded starts): every trial replays every run whole and in order, with
    the GIL released (taken back every 0.1 s, so that Ctrl-C raises
    KeyboardInterrupt at once); runs are told apart by ``source`` and
    ``run``, as in `summary`. Nothing process-wide is changed.
    """
    columns, runs, ref = _log_arrays(df, reference)
    names, pairs = _fit_arguments(fit, bounds, starts, seed)
    r = _core.calibrate(columns, runs, ref, reference, names, pairs, _tuning_pairs(tunings),
                        len(df), int(starts), int(seed), bool(force), _threads(threads))
    for k in ("before", "after"):
        r[k] = _metrics_frame([r[k]], [k], df).iloc[0]
    _, labels = _runs_of(df)
    for h in r["holdout"]["runs"]:
        _label_fields(h, labels, "source" in df.columns)
    return r


def _fit_arguments(fit, bounds, starts, seed) -> tuple:
    """The names fitted and their bounds, as `calibrate` takes them; ValueError
    for what the fit cannot take."""
    if isinstance(fit, str):
        fit = [part.strip() for part in fit.split(",")]
    names = [_tuning_name(n) for n in (fit if fit is not None else _core.DEFAULT_FIT)]
    if not names:
        raise ValueError("fit names no tuning")
    if len(set(names)) != len(names):
        raise ValueError("fit names a tuning twice")
    given = {}
    for name, pair in (bounds or {}).items():
        short = _tuning_name(name)
        if short not in names:
            raise ValueError(f"bounds for {name!r}, which is not fitted")
        try:
            lo, hi = (float(v) for v in pair)
        except (TypeError, ValueError):
            raise ValueError(f"bounds for {name!r} must be (low, high)") from None
        if not (math.isfinite(lo) and math.isfinite(hi) and lo < hi):
            raise ValueError(f"bounds for {name!r}: ({lo:g}, {hi:g}) is not a finite low < high")
        given[short] = (lo, hi)
    pairs = [given.get(n, (_core.BOUNDS_LOW[n], _core.BOUNDS_HIGH[n])) for n in names]
    if isinstance(starts, bool) or not isinstance(starts, (int, np.integer)) or not 1 <= starts <= 100:
        raise ValueError(f"starts {starts!r} is not a whole number from 1 to 100")
    if isinstance(seed, bool) or not isinstance(seed, (int, np.integer)) or not 0 <= seed <= 0xFFFFFFFF:
        raise ValueError(f"seed {seed!r} is not a whole number from 0 to 4294967295")
    return names, pairs


def report(df: pd.DataFrame, reference: str, path, tunings: Optional[Mapping[str, float]] = None,
           min_reference: Optional[float] = None, against=None, accept: Optional[str] = None, fit=None,
           show_runs=(), charts: int = 6):
    """Write the HTML report of ``zenqauv report`` for a log held in a frame.

    Parameters
    ----------
    df : pandas.DataFrame
        The log, as for `replay`, with a reference column.
    reference : str
        The column with the reference UV index.
    path : str, bytes or path-like
        The HTML file to write: one self-contained page (inline SVG charts,
        styles and a small sorting script, nothing fetched from outside). It
        is written beside its place and renamed into it when whole. "" and
        "-" name no file and are refused.
    tunings : dict, optional
        The candidate tunings, as for `replay`.
    min_reference : float, optional
        As ``--min-reference``: also score the rows whose reference is at
        least this.
    against : dict or path, optional
        The current tunings the candidate is compared with, as values (a dict
        as for `tunings`) or a tuning file (``--against``); the engine's
        defaults when omitted.
    accept : str, optional
        Acceptance criteria, as ``--accept`` (e.g. ``"rmse<=0.1,run.within1>=0.9"``).
    fit : dict or path, optional
        The fit to attach: the JSON of ``zenqauv calibrate --report`` (a path
        or the loaded dict), or the dict `calibrate` returns.
    show_runs : list of str, optional
        Runs charted whatever their figures (``--show-run``).
    charts : int
        The worst runs charted (``--charts``).

    Returns
    -------
    dict or None
        The verdict with `accept`: ``{"accept", "pass", "criteria": [...]}``,
        each criterion with its figure, bound and (per run) the failing runs;
        None without criteria.

    Notes
    -----
    The same page as the command's for the same rows and tunings: the same
    replay, scoring and drawing code. Its provenance names the frame
    ("pandas DataFrame") where the command names the log file, with no size
    or digest.
    """
    import json
    import os

    # The file's name as the file system has it: str, bytes or a path-like
    # object, passed down as bytes so that no name is garbled on the way. A
    # page is a file: "" and "-" (the command's standard output) name none.
    target = os.fsencode(path)
    if target in (b"", b"-"):
        raise ValueError(f"path {os.fsdecode(target)!r} names no file: give the HTML file to write")
    against_pairs, against_file = [], b""
    if isinstance(against, Mapping):
        against_pairs = _tuning_pairs(against)
    elif against is not None:
        against_file = os.fsencode(against)
    fit_text = ""
    if isinstance(fit, Mapping):
        keep = {k: fit[k] for k in ("provenance", "values", "correlation", "before", "after", "bestRmse", "starts",
                                    "holdout") if k in fit}
        for k in ("before", "after"):  # the metrics `calibrate` returns as a Series
            if hasattr(keep.get(k), "to_dict"):
                keep[k] = {"rmse": float(keep[k]["rmse"])}
        fit_text = json.dumps(keep, default=float)
    elif fit is not None:
        with open(fit, "rb") as f:
            fit_text = f.read().decode("utf-8")
    if isinstance(show_runs, (str, bytes)):
        show_runs = [show_runs]
    charts = int(charts)
    if not 0 <= charts <= 100:
        raise ValueError(f"charts {charts} is not within 0 to 100")
    columns, runs, ref = _log_arrays(df, reference)
    if min_reference is not None:
        min_reference = float(min_reference)
        if not -1.0 <= min_reference <= 40.0:
            raise ValueError(f"min_reference {min_reference:g} is not within -1 to 40")
    _, labels = _runs_of(df)
    names = []
    for k in range(len(labels)):
        source, run = labels[str(k)]
        run = "" if run is None else str(run)
        names.append(_wire(run if source is None else f"{source}: {run}" if run else str(source)))
    verdict = _core.report(columns, runs, ref, reference, _tuning_pairs(tunings), len(df), min_reference,
                           "pandas DataFrame", target, names, against_pairs, against_file, accept or "", fit_text,
                           [_wire(str(r)) for r in show_runs], charts)
    return json.loads(verdict) if verdict else None
