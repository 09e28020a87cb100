#!/usr/bin/env bash
# Runs every Google Benchmark program of the build folder given as $1.
set -euo pipefail
build=${1:-build}
status=0
for b in "$build"/bench/*/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true || status=1
done
exit $status
