"""zenqauv.dask.replay on a LocalCluster of worker processes equals one
process's replay, row for row."""
import numpy as np
import pandas as pd
import pytest

dd = pytest.importorskip("dask.dataframe")
distributed = pytest.importorskip("distributed")

import zenqauv  # noqa: E402
import zenqauv.dask  # noqa: E402
from conftest import field_log  # noqa: E402


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=2, processes=True, threads_per_worker=1,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as c:
        yield c


@pytest.fixture(scope="module")
def log():
    # Runs of uneven length; the label "a" comes back (a new run); a few bad
    # rows and missing runs; a non-default index that must survive.
    parts = [field_log(s, [r], n) for s, r, n in
             [(1, "a", 70), (2, "b", 15), (3, "a", 90), (4, "c", 40), (5, "d", 130), (6, "e", 5)]]
    df = pd.concat(parts, ignore_index=True)
    df.loc[[10, 200], "uvCount"] = np.nan
    df.loc[[300, 301], "run"] = None
    df.index = pd.RangeIndex(1000, 1000 + len(df), name="row")
    df["radiometer"] = 1.5
    return df


@pytest.mark.parametrize("split", ["across runs", "by run", "one partition"])
def test_equals_single_process_replay(client, log, split):
    if split == "across runs":
        ddf = dd.from_pandas(log, npartitions=5, sort=False)
    elif split == "by run":
        codes = pd.factorize(log["run"])[0]
        starts = log.index[np.flatnonzero(codes[1:] != codes[:-1]) + 1]
        ddf = dd.from_pandas(log, npartitions=1, sort=True).repartition(
            divisions=[log.index[0], *starts, log.index[-1]])
    else:
        ddf = dd.from_pandas(log, npartitions=1)
    want = zenqauv.replay(log, tunings={"slope": 0.9}, reference="radiometer")
    result = zenqauv.dask.replay(ddf, tunings={"slope": 0.9}, reference="radiometer")
    assert result.npartitions == ddf.npartitions
    shuffled = any("shuffle" in name for name in result.dask.layers)
    assert shuffled == (split == "across runs"), list(result.dask.layers)
    got = result.compute()
    pd.testing.assert_frame_equal(got, want, check_exact=True)


def test_refuses_a_log_without_its_columns():
    ddf = dd.from_pandas(field_log(1, ["a"], 5).drop(columns="hrCount"), npartitions=1)
    with pytest.raises(ValueError, match="lacks the column 'hrCount'"):
        zenqauv.dask.replay(ddf)


def test_runs_whole_skips_the_check_and_trusts_the_partitions(client, log):
    by_run = dd.from_pandas(log, npartitions=1, sort=False)
    got = zenqauv.dask.replay(by_run, runs_whole=True).compute()
    pd.testing.assert_frame_equal(got, zenqauv.replay(log), check_exact=True)
    # Cut through run "a" where starting afresh changes the factor: the hint
    # is trusted, and the second part is replayed as a run of its own.
    first = log.iloc[:70]
    whole = zenqauv.replay(first)
    at = next(i for i in range(1, 70)
              if not zenqauv.replay(first.iloc[i:]).equals(whole.iloc[i:]))
    cut = dd.from_pandas(first, npartitions=1, sort=True).repartition(
        divisions=[first.index[0], first.index[at], first.index[-1]])
    got = zenqauv.dask.replay(cut, runs_whole=True).compute()
    pd.testing.assert_frame_equal(got.iloc[at:], zenqauv.replay(first.iloc[at:]), check_exact=True)
    assert not got.equals(whole)


def test_a_log_without_runs_is_one_run(client, log):
    whole = log.drop(columns="run")
    got = zenqauv.dask.replay(dd.from_pandas(whole, npartitions=3, sort=False)).compute()
    pd.testing.assert_frame_equal(got, zenqauv.replay(whole), check_exact=True)
