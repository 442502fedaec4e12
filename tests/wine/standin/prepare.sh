#!/usr/bin/env bash
# Sets the Wine prefix up for the stand-in receiver before the tests that use it: copies Wine's
# own hid.dll and setupapi.dll beside the stand-ins under the names their forwarders load, and
# lets the named programs, and no other, load the stand-ins in place of Wine's.
# Usage: prepare.sh <bin folder> <Wine's 32-bit PE DLL folder> <program.exe>...
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin=$1 wine_pe=$2
shift 2

for dll in hid setupapi; do
  cp "$wine_pe/$dll.dll" "$bin/${dll}wine.dll"
done

reg="$bin/standin-overrides.reg"
{
  echo "REGEDIT4"
  for program in "$@"; do
    echo
    echo "[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\$program\\DllOverrides]"
    echo '"hid"="native"'
    echo '"setupapi"="native"'
  done
} >"$reg"
"$here/../../../scripts/wine-run.sh" regedit /S "Z:${reg//\//\\}"
