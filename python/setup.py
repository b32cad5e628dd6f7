"""Builds the compiled module zenqauv._core with the project's CMake build
(offline: `pip install --no-build-isolation ./python`, with Debian's
setuptools, wheel, pybind11-dev and python3-dev)."""
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = pathlib.Path(__file__).resolve().parent.parent
# The one version of the project, written in the public version header.
VERSION = re.search(r'#define ZENQAUV_VERSION_STRING "([0-9.]+)"',
                    (SOURCE / "include" / "zenqauv" / "version.h").read_text()).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        subprocess.check_call(["cmake", "-S", str(SOURCE), "-B", str(build),
                               "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DZENQAUV_BUILD_TESTS=OFF",
                               "-DZENQAUV_BUILD_TOOLS=OFF", "-DZENQAUV_BUILD_BENCHMARKS=OFF",
                               "-DZENQAUV_BUILD_PYTHON=ON",
                               f"-DPython3_EXECUTABLE={sys.executable}"])
        subprocess.check_call(["cmake", "--build", str(build), "--target", "zenqauv_python",
                               "-j4"])
        name = pathlib.Path(self.get_ext_filename(ext.name)).name
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(build / "python" / "zenqauv" / name, target)


setup(version=VERSION, ext_modules=[Extension("zenqauv._core", sources=[])], cmdclass={"build_ext": CMakeBuild})
