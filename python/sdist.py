"""Makes the package's source release, addrtext-VERSION.tar.gz, into the
folder given: this folder's files with the library's sources in library/
and the license, so that it builds with nothing else, offline.

    python3 python/sdist.py OUTPUT_DIR      (cmake --build build --target python_sdist)
"""

import os
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
output = os.path.abspath(sys.argv[1])

with tempfile.TemporaryDirectory() as work:
    stage = os.path.join(work, "addrtext")
    shutil.copytree(here, stage, ignore=shutil.ignore_patterns("__pycache__", "*.egg-info", "build", "dist",
                                                               "LICENSE"))
    shutil.copy(os.path.join(root, "LICENSE"), os.path.join(stage, "LICENSE"))
    shutil.copytree(os.path.join(root, "addrtext"), os.path.join(stage, "library"),
                    ignore=shutil.ignore_patterns("CMakeLists.txt"))
    os.makedirs(output, exist_ok=True)
    subprocess.run([sys.executable, "setup.py", "-q", "sdist", "--formats=gztar", "--dist-dir", output],
                   cwd=stage, check=True)
