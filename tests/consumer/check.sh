#!/usr/bin/env bash
# Builds the consumer program against the installed package and through add_subdirectory, with the
# same toolchain, and runs each under Wine: both must exit with 0.
#   check.sh <framework build dir> <source dir> <toolchain file>
set -euo pipefail
build=$1 source=$2 toolchain=$3
work="$build/consumer"
rm -rf "$work"
mkdir -p "$work"

cmake --install "$build" --prefix "$work/prefix" >/dev/null

run() {
  local name=$1
  shift
  cmake -S "$source/tests/consumer" -B "$work/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$work/$name" -j "$(nproc)" >/dev/null
  local code=0
  timeout 60 wine "$work/$name/first_window.exe" || code=$?
  echo "$name: first_window.exe exited with $code"
  [ "$code" -eq 0 ]
}

run installed -DCMAKE_PREFIX_PATH="$work/prefix"
run subdirectory -DVELMORA_SOURCE_DIR="$source"
