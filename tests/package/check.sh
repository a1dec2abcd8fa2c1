#!/usr/bin/env bash
# The package as a package manager or a new user meets it:
#  - configured without GoogleTest and without the loader's generator, the build goes on with the
#    tests off and without velmora::gl, each said in one line;
#  - find_package takes the installed package at its own minor version and refuses another 0.x
#    minor, and a program of the other pointer size, saying why;
#  - scripts/demo on a clean build folder builds the demo and nothing of the tests.
#   check.sh <framework build dir> <source dir> <toolchain file>
set -euo pipefail
build=$1 source=$2 toolchain=$3
work="$build/package-check"
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "package check: $*" >&2
  exit 1
}

# One configure with both hidden.
log="$work/hidden.log"
cmake -S "$source" -B "$work/hidden" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DVELMORA_GOOGLETEST_SOURCE_DIR="$work/no-googletest" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
      -DVELMORA_GLAD_COMMAND="$work/no-glad" -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON >"$log" 2>&1 ||
  { cat "$log" >&2; fail "configuring without GoogleTest and glad failed"; }
[ "$(grep -c 'Tests are off' "$log")" -eq 1 ] || { cat "$log" >&2; fail "no single line says the tests are off"; }
[ "$(grep -c 'velmora::gl is not built' "$log")" -eq 1 ] ||
  { cat "$log" >&2; fail "no single line says the loader is not built"; }
! grep -q 'CMake \(Warning\|Error\)' "$log" || { cat "$log" >&2; fail "the configure warned"; }
grep -E 'Tests are off|velmora::gl is not built' "$log"
targets=$(cmake --build "$work/hidden" --target help)
grep -q velmora_framework <<<"$targets" || fail "the framework is missing from the build"
grep -q Demo <<<"$targets" || fail "the demo is missing from the build"
! grep -Eq '_test$|velmora_gl$|gtest' <<<"$targets" || fail "tests or the loader are still in the build"
echo "hidden: the framework and the demo build; no test, no loader"

# Versions, asked of the installed package from its own version header.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
version_part() {
  sed -n "s/^#define VELMORA_VERSION_$1 //p" "$work/prefix/include/velmora/Version.h"
}
major=$(version_part MAJOR) minor=$(version_part MINOR) patch=$(version_part PATCH)
[ -n "$major" ] && [ -n "$minor" ] && [ -n "$patch" ] || fail "Version.h names no version"
[ "$major.$minor.$patch" = "$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' \
      "$work/prefix/lib/cmake/velmora/velmoraConfigVersion.cmake")" ] ||
  fail "Version.h and the package version file disagree"

find_velmora() {
  local name=$1 request=$2
  shift 2
  cmake -S "$source/tests/package/find" -B "$work/find-$name" -DVELMORA_REQUEST="$request" \
        -DCMAKE_PREFIX_PATH="$work/prefix" "$@" >"$work/find-$name.log" 2>&1
}
find_velmora same "$major.$minor" -DCMAKE_TOOLCHAIN_FILE="$toolchain" ||
  { cat "$work/find-same.log" >&2; fail "find_package(velmora $major.$minor) failed"; }
echo "find_package(velmora $major.$minor) takes the $major.$minor.$patch install"
if [ "$major" -eq 0 ]; then
  requests=("0.$((minor + 1))")
  [ "$minor" -gt 0 ] && requests+=("0.$((minor - 1)).5")
  for request in "${requests[@]}"; do
    if find_velmora "other-$request" "$request" -DCMAKE_TOOLCHAIN_FILE="$toolchain"; then
      fail "find_package(velmora $request) took the $major.$minor.$patch install"
    fi
    grep -q "0.x minor versions are not compatible with each other: $request was requested" \
      "$work/find-other-$request.log" || { cat "$work/find-other-$request.log" >&2; fail "no reason given for $request"; }
    echo "find_package(velmora $request) is refused: $(grep -o '0.x minor versions[^)]*' "$work/find-other-$request.log" | head -n 1)"
  done
fi

# The other architecture's toolchain beside this one.
case "$toolchain" in
  *i686*) other=${toolchain//i686/x86_64} ;;
  *) other=${toolchain//x86_64/i686} ;;
esac
if find_velmora other-size "$major.$minor" -DCMAKE_TOOLCHAIN_FILE="$other"; then
  fail "a program of the other pointer size took the install"
fi
grep -q -- "-bit program cannot link its library" "$work/find-other-size.log" ||
  { cat "$work/find-other-size.log" >&2; fail "no reason given for the pointer size"; }
echo "the other pointer size is refused: $(grep -o 'a [0-9]*-bit build[^)]*' "$work/find-other-size.log" | head -n 1)"

# The demo command on a clean build folder, on a display of its own, with a Wine prefix of this
# build's kept between runs (the other architecture's check may run at the same time, and two
# programs on one Wine server take each other's foreground). Made once as a copy of the suite's
# prefix when there is one: hard links, and real copies of the registry files Wine rewrites.
demo_build="$work/demo"
demo_prefix=$build/package-check-wineprefix
suite_prefix=${VELMORA_TEST_BASE_WINEPREFIX:-}
if [ ! -f "$demo_prefix/system.reg" ] && [ -f "$suite_prefix/system.reg" ]; then
  rm -rf "$demo_prefix"
  cp -al "$suite_prefix" "$demo_prefix" || fail "the Wine prefix could not be copied to $demo_prefix"
  for file in "$demo_prefix"/*.reg; do
    cp --remove-destination "$suite_prefix/$(basename "$file")" "$file"
  done
fi
env -u DISPLAY VELMORA_BUILD_DIR="$demo_build" VELMORA_WINEPREFIX="$demo_prefix" \
  bash "$source/scripts/demo" >"$work/demo.log" 2>&1 || { cat "$work/demo.log" >&2; fail "scripts/demo failed"; }
[ -f "$demo_build/demo/Demo.exe" ] || fail "scripts/demo built no Demo.exe"
built_tests=$(find "$demo_build" \( -name '*_test.exe' -o -name 'bench_*.exe' -o -name 'libgtest*' \) | head -n 5)
[ -z "$built_tests" ] || fail "scripts/demo built more than the demo: $built_tests"
echo "scripts/demo on a clean build folder built Demo.exe and no test or benchmark"
