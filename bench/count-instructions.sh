#!/usr/bin/env bash
# Instructions per frame of one routine under callgrind: a run of K frames less
# a run of 0 frames (the same set-up), divided by K.
#   bench/count-instructions.sh BUILD_DIR ROUTINE [K]
set -euo pipefail

build_dir=$1
routine=$2
frames=${3:-20}
program="$build_dir/bench/vorlume-frame-count"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

total() {
    valgrind --tool=callgrind --callgrind-out-file="$work/out.$2" "$program" "$routine" "$2" \
        >/dev/null 2>"$work/log.$2"
    sed -n 's/^summary: //p' "$work/out.$2"
}

with=$(total "$routine" "$frames")
without=$(total "$routine" 0)
echo "$routine: $(( (with - without) / frames )) instructions per frame" \
     "($with with $frames frames, $without with none)"
