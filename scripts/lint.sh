#!/usr/bin/env bash
# make lint: every C++ file clang-format clean, and the program's own code
# (not its tests and benchmarks) clean under the committed .clang-tidy.
# Usage: scripts/lint.sh BUILD_DIR   (a configured build, for its compile commands)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}

mapfile -t all_files < <(git ls-files '*.h' '*.cpp')
echo "clang-format: ${#all_files[@]} files"
clang-format --dry-run --Werror "${all_files[@]}"

# The wasm SIMD forms are compiled by emscripten alone: they are checked
# below, against its headers.
mapfile -t product_files < <(git ls-files 'core/*.cpp' 'effects/*.cpp' 'water/*.cpp' 'app/*.cpp' \
  'platform/*.cpp' 'picture/*.cpp' 'commandline/*.cpp' 'recorder/*.cpp' 'saver/*.cpp' 'tools/*.cpp' \
  ':!:*Wasm.cpp')
echo "clang-tidy: ${#product_files[@]} files"
report=$(mktemp)
trap 'rm -f "$report"' EXIT
# One process per file, as many at once as there are cores; every warning is
# collected before the verdict.
printf '%s\n' "${product_files[@]}" |
  xargs -P "$(nproc)" -n 1 clang-tidy -p "$build_dir" --quiet 2>/dev/null >"$report" || true
# The wasm SIMD forms, compiled by emscripten alone, against emscripten's own
# headers (its vector header needs the wasm target); their includes name
# folders of the source tree.
mapfile -t wasm_files < <(git ls-files '*Wasm.cpp')
if command -v em-config >/dev/null; then
  sysroot=$(em-config CACHE)/sysroot
  echo "clang-tidy: ${#wasm_files[@]} wasm SIMD files"
  printf '%s\n' "${wasm_files[@]}" |
    xargs -P "$(nproc)" -I{} clang-tidy --quiet {} -- -std=c++20 \
      --target=wasm32-unknown-emscripten -msimd128 -D__EMSCRIPTEN__ -I . \
      -isystem "$sysroot/include/c++/v1" -isystem "$sysroot/include" 2>/dev/null >>"$report" || true
else
  echo "clang-tidy: the wasm SIMD files left out: emscripten is not installed (make deps installs it)"
fi
if grep -qE '(warning|error):' "$report"; then
  grep -E -A3 '(warning|error):' "$report"
  echo "clang-tidy: $(grep -cE '(warning|error):' "$report") findings" >&2
  exit 1
fi
echo "lint: clean"
