#!/usr/bin/env bash
# Installs a build into a scratch prefix and builds a C program against it
# with nothing but what pkg-config says.
#   pkg_config_test.sh BUILD_DIR SOURCE_DIR C_COMPILER PKG_CONFIG [FLAGS...]
set -euo pipefail
build=$1 source=$2 compiler=$3 pkg_config=$4
shift 4
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" --component development >/dev/null
pc=$(find "$prefix" -name addrtext.pc)
flags=$(PKG_CONFIG_PATH=$(dirname "$pc") "$pkg_config" --cflags --libs addrtext)
echo "pkg-config --cflags --libs addrtext: $flags"
# shellcheck disable=SC2086  # the flags are words
"$compiler" -std=c99 -pedantic -Wall "$@" -o "$work/c_consumer" "$source/tests/c_consumer.c" $flags
"$work/c_consumer"
