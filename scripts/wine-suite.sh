#!/usr/bin/env bash
# Runs the Windows suite of a built Windows tree under Wine: one Xvfb display and one Wine
# prefix (inside the build folder) for all of it; ctest starts each test through wine-run.sh.
# Usage: wine-suite.sh [build folder, default build-win]
set -euo pipefail

cd "$(dirname "$0")/.."
build="${1:-build-win}"

if [ "${2:-}" != "--on-display" ]; then
  exec xvfb-run -a "$0" "$build" --on-display
fi

export WINEPREFIX="$PWD/$build/wine"
status=0
ctest --test-dir "$build" --output-on-failure --timeout 300 || status=$?
# Wine's server leaves before the display does.
wineserver -k 2>/dev/null || true
exit $status
