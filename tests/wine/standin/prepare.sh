#!/usr/bin/env bash
# Sets the Wine prefix up for the stand-in receiver before the tests that use it: copies Wine's
# own hid.dll and setupapi.dll beside the stand-ins under the names their forwarders load, copies
# the built Jogbridge.exe and ncbridge1.dll there, and lets the named programs load the
# stand-ins in place of Wine's.
# Usage: prepare.sh <stand-in folder> <Wine's 32-bit PE DLL folder> <bin folder> <program.exe>...
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
standin=$1 wine_pe=$2 bin=$3
shift 3

for dll in hid setupapi; do
  cp "$wine_pe/$dll.dll" "$standin/${dll}wine.dll"
done
# The program as built, fresh for every run; absent until it is built.
rm -f "$standin/Jogbridge.exe" "$standin/ncbridge1.dll"
for file in Jogbridge.exe ncbridge1.dll; do
  if [ -f "$bin/$file" ]; then
    cp "$bin/$file" "$standin/$file"
  fi
done

reg="$standin/overrides.reg"
{
  echo "REGEDIT4"
  # No Jogbridge.exe left registered by a run that did not finish: Wine starts whatever the Run
  # key names each time its server comes up, and that one would hold Ctrl+F11 and the mutex.
  echo
  echo "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]"
  echo '"Jogbridge"=-'
  for program in "$@"; do
    echo
    echo "[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\$program\\DllOverrides]"
    # Native first: the stand-ins beside the program; Wine's own for a copy of the program
    # installed elsewhere in the prefix, which has none beside it.
    echo '"hid"="native,builtin"'
    echo '"setupapi"="native,builtin"'
  done
} >"$reg"
"$here/../../../scripts/wine-run.sh" regedit /S "Z:${reg//\//\\}"
