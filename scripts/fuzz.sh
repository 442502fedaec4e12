#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for the given number of seconds each, keeping each
# target's corpus in the build folder so that later runs start from what earlier ones found.
# Usage: fuzz.sh [build folder, default build-fuzz] [seconds per target, default 20]
set -uo pipefail

cd "$(dirname "$0")/.."
build="${1:-build-fuzz}"
seconds="${2:-20}"

failed=0
for fuzzer in "$build"/bin/*_fuzz; do
  name="$(basename "$fuzzer")"
  corpus="$build/corpus/$name"
  artifacts="$build/artifacts/$name/"
  mkdir -p "$corpus" "$artifacts"
  echo "fuzzing $name for ${seconds}s"
  if ! "$fuzzer" "$corpus" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$artifacts" >"$build/$name.log" 2>&1; then
    tail -n 60 "$build/$name.log"
    echo "FAILED: $name; the input that shows it is in $artifacts"
    failed=1
  else
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/$name.log" | tr '\n' ' '
    echo
  fi
done
exit $failed
