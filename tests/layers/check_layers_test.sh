#!/usr/bin/env bash
# The layer check: this checkout passes it, and each fault planted in a copy of framework/ and of
# the page that holds the layers is found and named, with the check failing.
set -euo pipefail
source_root=$(cd "$(dirname "$0")/../.." && pwd)
check=$source_root/scripts/check-layers
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! output=$("$check" "$source_root" 2>&1); then
  fail "this checkout does not pass the layer check:"
  echo "$output"
fi

# A fresh copy of what the check reads.
fresh_copy() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/docs"
  cp -r "$source_root/framework" "$work/tree/"
  cp "$source_root/docs/development.md" "$work/tree/docs/"
}

# Each case: the file that gets the line (made when missing), the line, and what the check must
# say. A root source may include any room; its headers stand lower than the window.
cases=(
  "framework/platform/PlatformCalls.cpp|#include \"window/MainWindowLogic.h\"|framework/platform/PlatformCalls.cpp:LINE includes framework/window/MainWindowLogic.h: framework/window/ stands above framework/platform/"
  "framework/platform/ImageFromPixels.cpp|#include \"../window/ScopedFlag.h\"|framework/platform/ImageFromPixels.cpp:LINE includes framework/window/ScopedFlag.h: framework/window/ stands above framework/platform/"
  "framework/input/KeyboardInput.cpp|#include \"wgl/ProcAddress.h\"|framework/input/KeyboardInput.cpp:LINE includes framework/wgl/ProcAddress.h: framework/wgl/ and framework/input/ stand side by side"
  "framework/GL3Application.h|#include \"window/WindowControlLogic.h\"|framework/GL3Application.h:LINE includes framework/window/WindowControlLogic.h: framework/window/ stands above framework/*.h"
  "framework/loop/FrameLoop.cpp|  #  include \"GL3Application.cpp\"|framework/loop/FrameLoop.cpp:LINE includes framework/GL3Application.cpp: framework/*.cpp stands above framework/loop/"
  "framework/extra/Extra.cpp|#include \"platform/PlatformCalls.h\"|framework/extra/Extra.cpp: its room framework/extra/ is on no layer of docs/development.md"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$entry"
  fresh_copy
  mkdir -p "$(dirname "$work/tree/$file")"
  echo "$line" >>"$work/tree/$file"
  expected=${expected/LINE/$(wc -l <"$work/tree/$file")}
  if output=$("$check" "$work/tree" 2>&1); then
    fail "$file with '$line' passed"
  elif ! grep -qxF -- "$expected" <<<"$output"; then
    fail "$file with '$line' did not say: $expected"
    echo "$output"
  fi
done

# The same include in a comment, or as a system header, is no include of the framework's.
fresh_copy
echo '// #include "window/MainWindowLogic.h"' >>"$work/tree/framework/platform/PlatformCalls.cpp"
echo '#include <window/MainWindowLogic.h>' >>"$work/tree/framework/platform/PlatformCalls.cpp"
output=$("$check" "$work/tree" 2>&1) || fail "a commented or angled include failed the check: $output"

# Without its block of layers the page tells nothing, and the check fails rather than pass.
fresh_copy
sed -i 's/^Layers of framework\//Layers of the framework/' "$work/tree/docs/development.md"
if output=$("$check" "$work/tree" 2>&1); then
  fail "the check passed without the layers' block"
elif ! grep -qF 'no block under "Layers of framework/"' <<<"$output"; then
  fail "without the layers' block the check said: $output"
fi

if [ $failures -gt 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "layer check: the checkout passes; ${#cases[@]} planted faults and a page without layers fail it"
