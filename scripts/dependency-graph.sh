#!/usr/bin/env bash
# Draws the libraries and programs and their links (docs/dependencies.png)
# from CMake's own view of them; every edge points down a layer.
# Usage: scripts/dependency-graph.sh [BUILD_DIR] [OUTPUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
output=${2:-docs/dependencies.png}
scripts/install-deps.sh graph
mkdir -p "$build_dir/graph"
cmake -S . -B "$build_dir" --graphviz="$build_dir/graph/vorlume.dot" >/dev/null
dot -Tpng -Grankdir=BT -o "$output" "$build_dir/graph/vorlume.dot"
echo "$output"
