#!/bin/sh
# The package's types as a user's mypy --strict sees them: a correct script
# passes, and each mistake is found on its line; and stubtest finds the
# stubs and the functions alike.
#   python_types_test.sh SOURCE_DIR PACKAGE_DIR PYTHON
set -eu
source_dir=$1 package=$2 python=$3
export MYPYPATH=$package PYTHONPATH=$package
mypy() { "$python" -m mypy --strict --no-incremental --cache-dir=/dev/null "$@"; }
mypy "$source_dir/tests/python_types/user.py"
if mypy "$source_dir/tests/python_types/mistakes.py" >"${TMPDIR:-/tmp}/revptr-mypy.$$" 2>&1; then
  echo "mypy found no mistake in mistakes.py"; exit 1
fi
found=$(grep -o '^[^:]*mistakes.py:[0-9]*: error' "${TMPDIR:-/tmp}/revptr-mypy.$$" | cut -d: -f2 | sort -u | tr '\n' ' ')
rm -f "${TMPDIR:-/tmp}/revptr-mypy.$$"
[ "$found" = "6 7 8 9 " ] || { echo "mistakes found on lines $found, not 6 7 8 9"; exit 1; }
echo "mypy --strict: the user's script passes, the four mistakes are found"
"$python" -m mypy.stubtest addrtext
