"""zenqauv.dask.replay_files on a real cluster: `dask-scheduler` and two
`dask-worker` processes started as separate processes on 127.0.0.1 (free
ports chosen by the system), each worker in a working directory of its own,
the client in a third. The fleet equals the one-process replay row for row,
also when a worker is killed (SIGKILL) while it holds a task."""
import os
import shutil
import signal
import subprocess
import threading
import time

import pandas as pd
import pytest

dask = pytest.importorskip("dask")
distributed = pytest.importorskip("distributed")

import zenqauv  # noqa: E402
import zenqauv.dask  # noqa: E402
from test_dask_files import write_fleet  # noqa: E402

SCHEDULER, WORKER = shutil.which("dask-scheduler"), shutil.which("dask-worker")
pytestmark = pytest.mark.skipif(SCHEDULER is None or WORKER is None,
                                reason="dask-scheduler or dask-worker is not installed "
                                       "(python3-distributed)")


def wait_for(what, ready, seconds=60.0):
    deadline = time.monotonic() + seconds
    while not ready():
        if time.monotonic() > deadline:
            raise TimeoutError(f"no {what} after {seconds:g} s")
        time.sleep(0.05)


class Cluster:
    """A scheduler and workers as child processes; stop() ends every one."""

    def __init__(self, root):
        self.root, self.processes, self.logs = root, [], []
        self.address_file = str(root / "scheduler.json")

    def start(self, name, argv, cwd):
        log = open(self.root / f"{name}.log", "wb")
        self.logs.append(log)
        self.processes.append(subprocess.Popen(argv, cwd=cwd, stdout=log, stderr=subprocess.STDOUT,
                                               stdin=subprocess.DEVNULL))
        return self.processes[-1]

    def stop(self):
        for p in self.processes:
            if p.poll() is None:
                p.terminate()
        for p in self.processes:
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        for log in self.logs:
            log.close()


@pytest.fixture(scope="module")
def cluster(tmp_path_factory):
    root = tmp_path_factory.mktemp("cluster")
    c = Cluster(root)
    try:
        c.start("scheduler", [SCHEDULER, "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
                              "--scheduler-file", c.address_file], cwd=root)
        wait_for("scheduler file", lambda: os.path.exists(c.address_file) and
                 os.path.getsize(c.address_file) > 0)
        workers = []
        for k in range(2):
            home = root / f"worker{k}"
            home.mkdir()
            workers.append(c.start(f"worker{k}", [
                WORKER, "--scheduler-file", c.address_file, "--host", "127.0.0.1", "--nthreads", "2",
                "--no-nanny", "--no-dashboard", "--local-directory", str(home), "--death-timeout", "60",
                "--name", f"w{k}"], cwd=home))
        with distributed.Client(scheduler_file=c.address_file, timeout=30) as client:
            client.wait_for_workers(2, timeout=60)
            yield client, workers
    finally:
        c.stop()


@pytest.fixture(scope="module")
def fleet(tmp_path_factory):
    return write_fleet(str(tmp_path_factory.mktemp("fleet")))


def one_process(paths, **kwargs):
    with dask.config.set(scheduler="sync"):
        got = zenqauv.dask.replay_files(paths, **kwargs)
        return got if "output" in kwargs else got.compute()


def test_fleet_on_the_cluster_equals_one_process(cluster, fleet, tmp_path, monkeypatch):
    client, _ = cluster
    folder = os.path.dirname(fleet[0])
    want = one_process(fleet, reference="radiometer", tunings={"slope": 0.8})
    # Relative names, resolved in the client's working directory: the
    # workers run in directories of their own.
    monkeypatch.chdir(folder)
    names = [os.path.basename(p) for p in fleet]
    frame = zenqauv.dask.replay_files(names, reference="radiometer", tunings={"slope": 0.8})
    got = client.compute(frame).result(timeout=60)
    pd.testing.assert_frame_equal(got, want, check_exact=True)
    # Phones 0 and 1 both log run "a": two runs, each of its own file.
    runs = zenqauv.summary(got, "radiometer", as_json=True)["runs"]
    assert [(r["source"], r["run"]) for r in runs if r["run"] == "a"] == [(fleet[0], "a"), (fleet[1], "a")]

    out = tmp_path / "out"
    out.mkdir()
    done = zenqauv.dask.replay_files(names, reference="radiometer", output=str(out / "*.jsonl"))
    mine = tmp_path / "mine"
    mine.mkdir()
    one_process(fleet, reference="radiometer", output=str(mine / "*.jsonl"))
    for target in done["output"]:
        assert open(target, "rb").read() == (mine / os.path.basename(target)).read_bytes()


def feed(fifo, text, seconds=60.0):
    """Writes `text` into the FIFO once a reader has opened it."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            fd = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
        except OSError:  # ENXIO: nobody reads yet
            time.sleep(0.02)
            continue
        os.set_blocking(fd, True)
        with os.fdopen(fd, "wb") as f:
            f.write(text)
        return


def test_a_killed_worker_s_task_reruns_elsewhere(cluster, fleet, tmp_path):
    client, workers = cluster
    # The third log comes through a FIFO: its task waits on the worker that
    # took it until the log is written, so that worker can be killed while
    # it surely holds the task.
    fifo = str(tmp_path / "phone2.csv")
    os.mkfifo(fifo)
    paths = [fleet[0], fleet[1], fifo]
    frame = zenqauv.dask.replay_files(paths, reference="radiometer")
    held = frame.__dask_keys__()[2]
    pids = client.run(os.getpid)
    future = client.compute(frame)

    def holder():
        for address, keys in client.processing().items():
            if any(k == held or str(k) == str(held) for k in keys):
                return address
        return None
    wait_for("task on a worker", lambda: holder() is not None)
    victim = next(p for p in workers if p.pid == pids[holder()])
    os.kill(victim.pid, signal.SIGKILL)
    victim.wait(timeout=30)
    feeder = threading.Thread(target=feed, args=(fifo, open(fleet[2], "rb").read()), daemon=True)
    feeder.start()
    got = future.result(timeout=90)
    feeder.join(timeout=5)
    assert len(client.scheduler_info()["workers"]) == 1
    got.loc[got["source"] == fifo, "source"] = fleet[2]
    pd.testing.assert_frame_equal(got, one_process(fleet, reference="radiometer"), check_exact=True)
