#!/usr/bin/env bash
# Runs each fuzz target built in BUILD_DIR for SECONDS, from its seeds, its
# regressions and what earlier runs there found, and reports executions.
#   tests/fuzz/run-fuzzers.sh BUILD_DIR SECONDS
# An input that crashes or hangs a target is left in BUILD_DIR/fuzz-findings/;
# copy it into tests/fuzz/TARGET/regressions/ once the fault is mended, so
# that `make test` replays it from then on.
set -uo pipefail
build_dir=$1
seconds=$2
source_dir=$(cd "$(dirname "$0")" && pwd)
status=0
for name in script dib picture; do
  corpus=$build_dir/fuzz-corpus/$name
  findings=$build_dir/fuzz-findings/$name
  log=$build_dir/fuzz-$name.log
  mkdir -p "$corpus" "$findings" "$source_dir/$name/regressions"
  # One job, and memory and time limits that tell a hang or a runaway
  # allocation from slow work under the sanitizers.
  QT_QPA_PLATFORM=offscreen "$build_dir/tests/fuzz/fuzz_$name" \
    -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$findings/" \
    "$corpus" "$source_dir/$name/seeds" "$source_dir/$name/regressions" > "$log" 2>&1
  result=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
  if [ $result -eq 0 ]; then
    echo "fuzz $name: ${executions:-?} executions in ${seconds} s, ${coverage:-cov: ?}, no finding"
  else
    echo "fuzz $name: FAILED after ${executions:-?} executions; see $log and $findings"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*deadly signal|.*Test unit written)' "$log" | head -5
    status=1
  fi
done
exit $status
