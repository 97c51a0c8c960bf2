"""Builds the compiled core of the kru package (_kru) through the project's CMake and puts it
into the wheel beside the package's Python modules, with the version file and the timing
tables the build makes."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = Path(__file__).resolve().parent
PROJECT = HERE.parent


def project_version():
    """The project's version, from the project() line of its CMakeLists.txt."""
    text = (PROJECT / "CMakeLists.txt").read_text(encoding="utf-8")
    match = re.search(r"project\(\s*\w+\s+VERSION\s+([0-9.]+)", text)
    if not match:
        raise RuntimeError("no VERSION in the project() line of CMakeLists.txt")
    return match.group(1)


class CMakeBuild(build_ext):
    """Configures the project (no tests, no benchmarks), builds the _kru target and copies
    what CMake put into <build>/python/kru."""

    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        build.mkdir(parents=True, exist_ok=True)
        flags = [f"-DPython_EXECUTABLE={sys.executable}", "-DCMAKE_BUILD_TYPE=Release",
                 "-DKRU_BUILD_TESTS=OFF", "-DKRU_BUILD_BENCHMARKS=OFF", "-DKRU_BUILD_PYTHON=ON"]
        if shutil.which("ninja"):
            flags += ["-G", "Ninja"]
        if shutil.which("ccache"):
            flags.append("-DCMAKE_CXX_COMPILER_LAUNCHER=ccache")
        subprocess.run(["cmake", "-S", str(PROJECT), "-B", str(build), *flags], check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(min(6, os.cpu_count() or 1)))
        subprocess.run(["cmake", "--build", str(build), "--target", "_kru", "-j", jobs],
                       check=True)
        built = build / "python" / "kru"
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        extension = next(built.glob("_kru*.so"))
        shutil.copy2(extension, target)
        shutil.copy2(built / "_version.py", target.parent / "_version.py")
        shutil.copytree(built / "tables", target.parent / "tables", dirs_exist_ok=True)


setup(
    version=project_version(),
    ext_modules=[Extension("kru._kru", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
)
