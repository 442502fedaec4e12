#!/usr/bin/env bash
# Runs the Windows suite of a built Windows tree under Wine: one Xvfb display and one Wine
# prefix (inside the build folder) for all of it; ctest starts each test through wine-run.sh.
# Usage: wine-suite.sh [build folder, default build-win]
set -euo pipefail

cd "$(dirname "$0")/.."
build="${1:-build-win}"
export WINEPREFIX="$PWD/$build/wine"

run() {
  status=0
  ctest --test-dir "$build" --output-on-failure --timeout 300 || status=$?
  wineserver -k 2>/dev/null || true
  return $status
}
export -f run

xvfb-run -a bash -c run
