#!/bin/sh
# The package's source release as a user installs it: made by the tree's
# release step, then built offline by pip, without build isolation, in a
# fresh virtual environment that has only what ensurepip and Debian's wheel
# give it; its module stripped, the license in it, and the package answers.
# Exits 77, which CTest counts as skipped, without python3-venv or
# python3-wheel-whl.
#   python_sdist_test.sh SOURCE_DIR PYTHON
set -eu
source_dir=$1 python=$2
wheel=$(ls /usr/share/python-wheels/wheel-*.whl 2>/dev/null | tail -n 1 || true)
if [ -z "$wheel" ] || ! "$python" -c 'import ensurepip, venv; ensurepip.version()' >/dev/null 2>&1; then
  echo "skipped: a fresh environment needs python3-venv and python3-wheel-whl"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/revptr-sdist.XXXXXX")
trap 'rm -rf "$work"' EXIT
export PIP_NO_INDEX=1 PIP_DISABLE_PIP_VERSION_CHECK=1 PIP_NO_CACHE_DIR=1 PIP_ROOT_USER_ACTION=ignore PYTHONDONTWRITEBYTECODE=1
"$python" "$source_dir/python/sdist.py" "$work/dist" 2>/dev/null
sdist=$(ls "$work"/dist/addrtext-*.tar.gz)
tar -tzf "$sdist" >"$work/list"
for file in LICENSE module.cpp library/addrtext.h library/reasons.h library/reverse_name.cpp setup.py; do
  grep -q "^addrtext-[0-9.]*/$file\$" "$work/list" || { echo "the source release lacks $file"; exit 1; }
done
"$python" -m venv "$work/venv"
"$work/venv/bin/python" -m pip install -q "$wheel"
cd "$work"
"$work/venv/bin/python" -m pip install -q --no-build-isolation "$sdist"
"$work/venv/bin/python" -c '
import addrtext, glob, os, sys
assert addrtext.reverse_name("192.0.2.1", lower=True, root_dot=True) == "1.2.0.192.in-addr.arpa."
here = os.path.dirname(addrtext.__file__)
licenses = glob.glob(os.path.join(here, "..", "addrtext-*.dist-info", "LICENSE*"))
assert licenses, "no LICENSE in the installed wheel"
module = glob.glob(os.path.join(here, "_addrtext*.so"))[0]
with open(module, "rb") as f:
    assert b".symtab" not in f.read(), "the module is not stripped"
print("from the source release:", addrtext.__version__, "stripped,", os.path.getsize(module), "bytes, with its license")
'
