"""Shared fixtures: the built shared library and command, and small logs."""
import ctypes
import os
import shutil
import sys

import pytest

# The synthetic field logs the C++ tests and the benchmarks use too.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "fixtures"))
from synthetic_log import field_log  # noqa: E402,F401


@pytest.fixture(scope="session")
def library():
    """The shipped libzenqauv.so, loaded through ctypes (its own engine)."""
    path = os.environ.get("ZENQAUV_LIBRARY")
    if not path or not os.path.exists(path):
        pytest.skip("ZENQAUV_LIBRARY does not name the built libzenqauv.so")
    return ctypes.CDLL(path)


@pytest.fixture(scope="session")
def command():
    path = os.environ.get("ZENQAUV_COMMAND") or shutil.which("zenqauv")
    if not path or not os.path.exists(path):
        pytest.skip("ZENQAUV_COMMAND does not name the built zenqauv command")
    return path
