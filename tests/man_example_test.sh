#!/usr/bin/env bash
# Builds the example program of addrtext(3) against the library, runs it on
# the arguments the page names, and compares what it prints with the output
# the page shows.
#   man_example_test.sh MAN_PAGE INCLUDE_DIR LIBRARY C_COMPILER [FLAGS...]
set -euo pipefail
page=$1 include=$2 library=$3 compiler=$4
shift 4
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT

# The first two .EX blocks after EXAMPLES: the program, then its output.
awk -v dir="$work" '/^\.SH EXAMPLES/ {e = 1} e && /^\.EX/ {n++; out = dir "/block" n; next}
  e && /^\.EE/ {out = ""; next} out != "" {print > out}' "$page"
for n in 1 2; do
  sed -e 's/\\e/\\/g' -e 's/\\-/-/g' "$work/block$n" >"$work/unescaped$n"
done
mv "$work/unescaped1" "$work/example.c"
"$compiler" -std=c99 -pedantic -Wall "$@" -I"$include" -o "$work/example" "$work/example.c" "$library"
status=0
"$work/example" 2001:db8::1 192.0.2.1 bogus >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || { echo "the example exited with $status, not 1"; exit 1; }
# Its one message, for the last argument, comes last on a terminal too.
cat "$work/out" "$work/err" | diff -u "$work/unescaped2" -
echo "the example prints what addrtext(3) shows"
