#!/usr/bin/env bash
# Builds the example programs of addrtext(3) against the library, runs each
# on the arguments the page names, and compares what it prints with the
# output the page shows.
#   man_example_test.sh MAN_PAGE INCLUDE_DIR LIBRARY C_COMPILER CXX_COMPILER [FLAGS...]
set -euo pipefail
page=$1 include=$2 library=$3 compiler=$4 cxx_compiler=$5
shift 5
flags=("$@")
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT

# The .EX blocks after EXAMPLES: 1, the first program; 2, its output; 3, a
# fragment; 4, the second program; 5, its output; 6, the C++ program; 7, its
# output.
awk -v dir="$work" '/^\.SH EXAMPLES/ {e = 1} e && /^\.EX/ {n++; out = dir "/block" n; next}
  e && /^\.EE/ {out = ""; next} out != "" {print > out}' "$page"
for n in 1 2 4 5 6 7; do
  sed -e 's/\\(aq/'"'"'/g' -e 's/\\e/\\/g' -e 's/\\-/-/g' "$work/block$n" >"$work/unescaped$n"
done

# Builds program block N (6 is C++), runs it on the arguments, and compares what it
# prints, its one message last as on a terminal, with block N + 1.
#   check PROGRAM_BLOCK ARGUMENTS...
check() {
  local n=$1 status=0
  shift
  if [ "$n" -eq 6 ]; then
    cp "$work/unescaped$n" "$work/example$n.cpp"
    "$cxx_compiler" -std=c++17 -pedantic -Wall "${flags[@]}" -I"$include" -o "$work/example$n" \
      "$work/example$n.cpp" "$library"
  else
    cp "$work/unescaped$n" "$work/example$n.c"
    "$compiler" -std=c99 -pedantic -Wall "${flags[@]}" -I"$include" -o "$work/example$n" "$work/example$n.c" "$library"
  fi
  "$work/example$n" "$@" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 1 ] || { echo "example $n exited with $status, not 1"; exit 1; }
  cat "$work/out" "$work/err" | diff -u "$work/unescaped$((n + 1))" -
}
check 1 2001:db8::1 192.0.2.1 bogus
check 4 2001:db8::/31 192.0.2.0/24 192.0.2.64/24
check 6 ::ffff:192.0.2.1 10.0.0.1 bogus
echo "the examples print what addrtext(3) shows"
