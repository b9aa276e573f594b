#!/bin/sh
# The Python module as a user builds it: pip builds a wheel, and installs
# the package into a folder, from a copy of the tree's python/ and addrtext/
# alone (so the build's files stay out of the tree, and the module is seen
# to need nothing of the commands'), without the network or build
# isolation; the installed package then answers.
#   python_install_test.sh SOURCE_DIR PYTHON
set -eu
source_dir=$1 python=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/revptr-python.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/tree"
cp -R "$source_dir/python" "$source_dir/addrtext" "$source_dir/LICENSE" "$work/tree/"
export PIP_ROOT_USER_ACTION=ignore PIP_NO_INDEX=1 PIP_DISABLE_PIP_VERSION_CHECK=1 PIP_NO_CACHE_DIR=1 PYTHONDONTWRITEBYTECODE=1
"$python" -m pip wheel -q --no-build-isolation --no-deps -w "$work/wheels" "$work/tree/python"
ls "$work/wheels"/addrtext-*.whl
"$python" -m pip install -q --no-build-isolation --no-deps --target "$work/installed" "$work/tree/python"
cd "$work"
PYTHONPATH="$work/installed" "$python" -c '
import addrtext, os, sys
assert addrtext.__file__.startswith(sys.argv[1]), addrtext.__file__
assert addrtext.reverse_name("192.0.2.1") == "1.2.0.192.IN-ADDR.ARPA"
assert addrtext.reverse_names([b"2001:db8::1"]) == [addrtext.reverse_name("2001:db8::1")]
here = os.path.dirname(addrtext.__file__)
assert {"py.typed", "_addrtext.pyi"} <= set(os.listdir(here)), os.listdir(here)
print("installed", addrtext.__version__, "in", here)
' "$work/installed"
# The wheel holds the same package.
"$python" -m zipfile -l "$work/wheels"/addrtext-*.whl | grep -q "addrtext/py.typed"
