"""The extension module, compiled from the library's own sources in the
tree (../addrtext), the reasons the commands give among them, never a copy
of them; its version is the library's, read from its header."""

import os
import re
import sys

from setuptools import Extension, setup

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
library = os.path.join(root, "addrtext")
if not os.path.exists(os.path.join(library, "addrtext.h")):
    sys.exit("addrtext: build from the source tree, where ../addrtext holds the library's sources")

with open(os.path.join(library, "addrtext.h"), encoding="ascii") as header:
    numbers = dict(re.findall(r"#define ADDRTEXT_VERSION_(MAJOR|MINOR|PATCH) (\d+)", header.read()))

# Paths relative to this folder, as setuptools asks, from which it builds.
os.chdir(here)
sources = ["module.cpp"] + sorted("../addrtext/" + name for name in os.listdir(library) if name.endswith(".cpp"))
standard = ["/std:c++17"] if sys.platform == "win32" else ["-std=c++17", "-fvisibility=hidden"]

setup(
    version="%(MAJOR)s.%(MINOR)s.%(PATCH)s" % numbers,
    ext_modules=[Extension("addrtext._addrtext", sources=sources, language="c++",
                           include_dirs=["../addrtext"],
                           extra_compile_args=standard)],
)
