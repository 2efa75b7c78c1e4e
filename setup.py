"""pip's build of the Python module vector_tools: CMake builds the module alone from this
source folder, for the Python that runs pip, and setuptools puts it in the package beside
python/vector_tools."""

import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = Path(__file__).resolve().parent


def version():
    """The release, as CMakeLists.txt names it."""
    text = (SOURCE / "CMakeLists.txt").read_text()
    return re.search(r"project\(vector-tools VERSION ([0-9.]+)", text).group(1)


class cmake_build(build_ext):
    def build_extension(self, extension):
        build = Path(self.build_temp).resolve() / "cmake"
        # No window back end: the module draws its pictures in memory only, so SDL2 is not needed.
        subprocess.run(["cmake", "-S", str(SOURCE), "-B", str(build), "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=Release", "-DPYTHON_MODULE=ON", "-DBGI_WINDOW=OFF",
                        "-DPython3_EXECUTABLE=" + sys.executable], check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "vector_tools_python"],
                       check=True)
        built = build / "python" / "vector_tools" / Path(self.get_ext_filename(extension.name)).name
        target = Path(self.get_ext_fullpath(extension.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(
    version=version(),
    packages=["vector_tools"],
    package_dir={"": "python"},
    package_data={"vector_tools": ["__init__.pyi", "py.typed"]},
    ext_modules=[Extension("vector_tools._core", sources=[])],
    cmdclass={"build_ext": cmake_build},
)
