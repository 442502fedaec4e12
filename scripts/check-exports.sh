#!/usr/bin/env bash
# Checks a built ncbridge1.dll: its export table lists exactly the ten exports under their
# undecorated names with their fixed ordinals (8 unassigned), and it needs no MinGW runtime DLL.
# Usage: check-exports.sh path/to/ncbridge1.dll
set -euo pipefail

dll="$1"
objdump="${OBJDUMP:-i686-w64-mingw32-objdump}"

expected="installhook 1
EnableMap 2
EnableEdit 3
KeyBoardProc 4
MouseProc 5
UnHook 6
SetVer 7
GetMaState 9
GetMaStep 10
SetPcState 11"

dump="$("$objdump" -p "$dll")"

# "[Ordinal/Name Pointer] Table" lists "[index] name"; the ordinal is index + Ordinal Base.
actual="$(awk '
  /^Ordinal Base/ { base = $3 }
  /^\[Ordinal\/Name Pointer\] Table/ { table = 1; next }
  table && /^[ \t]*$/ { table = 0 }
  table { gsub(/[][]/, " "); print $2, $1 + base }
' <<<"$dump" | sort -k2n)"

status=0
if [ "$actual" != "$expected" ]; then
  echo "$dll: export table differs (name ordinal):"
  diff <(echo "$expected") <(echo "$actual") || true
  status=1
fi

runtime="$(grep -Eio 'DLL Name: (libgcc|libstdc|libwinpthread)[^ ]*' <<<"$dump" || true)"
if [ -n "$runtime" ]; then
  echo "$dll: needs MinGW runtime DLLs the operator does not have:"
  echo "$runtime"
  status=1
fi

[ $status -eq 0 ] && echo "$dll: ten exports, ordinals 1-7 and 9-11, no MinGW runtime DLL"
exit $status
