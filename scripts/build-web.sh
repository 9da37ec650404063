#!/usr/bin/env bash
# Builds the web page with Debian's emscripten: build-web.sh CMAKE_DIR PAGE_DIR.
# The page's files end up in PAGE_DIR. Exits 77 when emscripten is missing,
# which the tests take as a skip.
set -euo pipefail
cmake_dir=${1:?cmake build directory}
page_dir=${2:?page directory}

if ! command -v emcmake >/dev/null; then
  echo "emscripten is not installed (make web installs it)" >&2
  exit 77
fi
# The machine's node need not be Debian's, which has emscripten's modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$cmake_dir/build.ninja" ]; then
  emcmake cmake -S "$(dirname "$0")/.." -B "$cmake_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVORLUME_WEB_DIR="$(realpath -m "$page_dir")" "${launcher[@]}"
fi
cmake --build "$cmake_dir"
