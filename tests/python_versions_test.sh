#!/bin/sh
# The Python package on each CPython from 3.9 on that the machine has, as
# python3.N on the path or pyenv's, but the one the build chose (the python
# test runs it): the module built for each from the library built here, and
# the package's tests run by the chosen Python's pytest. A version missing
# is named as skipped, and with none the test is (77, which CTest counts
# as skipped).
#   python_versions_test.sh SOURCE_DIR LIBRARY CXX CHOSEN_PYTHON
set -eu
source_dir=$1 library=$2 cxx=$3 chosen=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/revptr-pythons.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Where pytest and its own packages are: the chosen Python's, pure Python.
pytest_path=$("$chosen" -c 'import os, pytest; print(os.path.dirname(os.path.dirname(pytest.__file__)))')
chosen_version=$("$chosen" -c 'import sys; print("%d.%d" % sys.version_info[:2])')
tested=0
for minor in 9 10 11 12 13; do
  version=3.$minor
  # The first that runs (a pyenv shim on the path may not).
  python=
  for candidate in $(command -v "python$version" 2>/dev/null || true) \
      $(ls -d "${PYENV_ROOT:-$HOME/.pyenv}"/versions/"$version".*/bin/python"$version" 2>/dev/null | sort -r); do
    if "$candidate" -c pass 2>/dev/null; then
      python=$candidate
      break
    fi
  done
  if [ "$version" = "$chosen_version" ]; then
    echo "python $version: the python test's own"
    continue
  fi
  if [ -z "$python" ]; then
    echo "python $version: skipped, not on this machine"
    continue
  fi
  set -- $("$python" -c 'import sysconfig; print(sysconfig.get_paths()["include"], sysconfig.get_config_var("EXT_SUFFIX"))')
  include=$1 suffix=$2
  if [ ! -f "$include/Python.h" ]; then
    echo "python $version: skipped, no Python.h in $include"
    continue
  fi
  package=$work/$version/addrtext
  mkdir -p "$package"
  cp "$source_dir"/python/addrtext/* "$package/"
  "$cxx" -std=c++17 -O2 -fPIC -shared -fvisibility=hidden -Wall -Wextra -Werror -I"$source_dir/addrtext" \
    -isystem "$include" "$source_dir/python/module.cpp" "$library" -o "$package/_addrtext$suffix"
  echo "python $version: $python"
  (cd "$work" && PYTHONPATH="$work/$version" PYTHONDONTWRITEBYTECODE=1 "$python" -c '
import sys
sys.path.append(sys.argv[1])
import pytest
sys.exit(pytest.main(["-q", "-p", "no:cacheprovider", sys.argv[2]]))
' "$pytest_path" "$source_dir/tests/python_test.py")
  tested=$((tested + 1))
done
echo "python versions: $tested tested beside $chosen_version"
[ "$tested" -ne 0 ] || exit 77  # skipped: no other CPython here
