"""The build of the Python package tmet for pip (pyproject.toml): CMake
builds the module tmet._tmet and installs it with libtmet into the package,
where the module finds the library beside itself.

The version is the CMake project's. CMAKE_BUILD_PARALLEL_LEVEL (default: the
processors) sets the build's jobs; TMET_CMAKE_ARGS adds arguments to the
configuration."""

import os
import re
import shlex
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(tmet\s+VERSION\s+([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    """Builds tmet._tmet with CMake instead of compiling sources itself."""

    def build_extension(self, extension):
        build = Path(self.build_temp).resolve() / "cmake"
        staging = Path(self.build_temp).resolve() / "staging"
        shutil.rmtree(staging, ignore_errors=True)
        configure = ["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                     "-DTMET_TESTS=OFF", "-DTMET_EXAMPLES=OFF", "-DTMET_BENCH=OFF", "-DTMET_QT=OFF",
                     "-DTMET_PYTHON=ON", "-DTMET_PYTHON_WHEEL=ON", f"-DPython_EXECUTABLE={sys.executable}"]
        if shutil.which("ninja") and not (build / "CMakeCache.txt").exists():
            configure += ["-G", "Ninja"]
        configure += shlex.split(os.environ.get("TMET_CMAKE_ARGS", ""))
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "tmet_python", "-j", jobs], check=True)
        subprocess.run(["cmake", "--install", str(build), "--component", "python", "--prefix", str(staging)],
                       check=True)
        module = Path(self.get_ext_fullpath(extension.name))
        module.parent.mkdir(parents=True, exist_ok=True)
        built = staging / "tmet"
        for path in built.iterdir():
            # The module and libtmet under its run-time name (libtmet.so.0),
            # as a file: a wheel holds no links.
            if path.suffix == ".so" or (path.name.startswith("libtmet.so.") and path.is_symlink()):
                shutil.copyfile(path.resolve(), module.parent / path.name)


# setuptools' own build folders go under build/, not beside the sources.
BUILD_BASE = ROOT / "build" / "python-package"
BUILD_BASE.mkdir(parents=True, exist_ok=True)

setup(version=project_version(),
      options={"build": {"build_base": str(BUILD_BASE)}, "egg_info": {"egg_base": str(BUILD_BASE)}},
      ext_modules=[Extension("tmet._tmet", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
