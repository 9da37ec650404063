#!/usr/bin/env bash
# Before the web tests: builds the page with emscripten and installs the
# pinned puppeteer-core beside the build. Exits 77 (skip) without emscripten
# or chromium.
# setup.sh SOURCE_DIR CMAKE_DIR PAGE_DIR NODE_DIR
set -euo pipefail
source_dir=$1 cmake_dir=$2 page_dir=$3 node_dir=$4

if [ ! -x /usr/bin/chromium ]; then
  echo "chromium is not installed (make test installs it)"
  exit 77
fi
"$source_dir/scripts/build-web.sh" "$cmake_dir" "$page_dir"

mkdir -p "$node_dir"
if ! cmp -s "$source_dir/tests/web/package-lock.json" "$node_dir/package-lock.json" ||
  [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
  cp "$source_dir/tests/web/package.json" "$source_dir/tests/web/package-lock.json" "$node_dir/"
  # No browser is downloaded: the tests drive Debian's.
  (cd "$node_dir" && npm ci --no-audit --no-fund --ignore-scripts)
fi
