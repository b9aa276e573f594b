"""The extension module, compiled from the library's own sources: in the
source tree ../addrtext, never a copy; in the package's source release
(python/sdist.py makes it), the copy it holds in library/. Its version is
the library's, read from its header."""

import os
import re
import sys

from setuptools import Extension, setup

here = os.path.dirname(os.path.abspath(__file__))
candidates = [os.path.join(here, "library"), os.path.join(os.path.dirname(here), "addrtext")]
library = next((path for path in candidates if os.path.exists(os.path.join(path, "addrtext.h"))), None)
if library is None:
    sys.exit("addrtext: the library's sources are neither in library/ (a source release) nor in ../addrtext")

with open(os.path.join(library, "addrtext.h"), encoding="ascii") as header:
    numbers = dict(re.findall(r"#define ADDRTEXT_VERSION_(MAJOR|MINOR|PATCH) (\d+)", header.read()))

# Paths relative to this folder, as setuptools asks, from which it builds.
os.chdir(here)
relative = os.path.relpath(library, here).replace(os.sep, "/")
sources = ["module.cpp"] + sorted(relative + "/" + name for name in os.listdir(library) if name.endswith(".cpp"))
if sys.platform == "win32":
    compile_args, link_args = ["/std:c++17"], []
else:
    compile_args = ["-std=c++17", "-fvisibility=hidden"]
    # A release wheel's module without its symbol table (593 KB, then a
    # tenth); ADDRTEXT_KEEP_SYMBOLS=1 keeps it, for a debugger.
    keep = os.environ.get("ADDRTEXT_KEEP_SYMBOLS") == "1" or sys.platform == "darwin"
    link_args = [] if keep else ["-s"]

setup(
    version="%(MAJOR)s.%(MINOR)s.%(PATCH)s" % numbers,
    ext_modules=[Extension("addrtext._addrtext", sources=sources, language="c++", include_dirs=[relative],
                           extra_compile_args=compile_args, extra_link_args=link_args)],
)
