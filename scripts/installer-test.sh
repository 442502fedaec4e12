#!/usr/bin/env bash
# The installer's round trip under Wine, on the built Windows binaries: a silent install lands
# every file and registry entry; the installed program starts and records itself under the Run
# key; a silent install of the next build ends the running program and replaces it; an older
# build does not go over a newer one; a silent uninstall ends the running program and leaves
# nothing of it behind, and nothing else is touched, even while the program's About box is open.
# Two installers are built here from the same binaries: this build and the "next" one, whose
# program and README differ by a marker, so that replaced files can be told apart.
# Usage: installer-test.sh [build folder, default build-win]
set -euo pipefail

cd "$(dirname "$0")/.."
build="${1:-build-win}"
bin="$build/bin"

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a "$0" "$build" --on-display
fi
own_display=""
[ "${2:-}" = "--on-display" ] && own_display=1

export WINEPREFIX="${WINEPREFIX:-$PWD/$build/wine}"
# The installed program loads Wine's own hid.dll and setupapi.dll, whatever the prefix sets for
# programs named Jogbridge.exe (the end-to-end tests give them stand-ins of their own).
export WINEDLLOVERRIDES="mscoree,mshtml=;hid,setupapi=b"
wine() { scripts/wine-run.sh "$@"; }

dir_win='C:\Program Files\Jogbridge'
dir="$WINEPREFIX/drive_c/Program Files/Jogbridge"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Jogbridge.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Jogbridge'
run_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'

# Leftovers of an earlier run that stopped half-way. The program goes before Wine comes up:
# Wine starts what the Run key names whenever its server starts.
rm -rf "$dir" "$shortcut"

work="$build/installer-test"
rm -rf "$work"
mkdir -p "$work"

# Wine starts its services once (seconds) while the programs and installers are built.
wine reg query 'HKLM\Software' >/dev/null 2>&1 &

# The two installers build side by side; each must succeed.
builds=()
built() {
  for pid in "${builds[@]}"; do
    wait "$pid" || { echo "installer-test: a build failed" >&2; exit 1; }
  done
  builds=()
}

program="$bin/Jogbridge.exe"
for f in "$program" "$bin/ncbridge1.dll" "$bin/open_about.exe"; do
  [ -f "$f" ] || { echo "installer-test: $f is not built" >&2; exit 1; }
done

# This build and the next one.
this=9.0.0.1
next=9.0.0.2
for v in $this $next; do
  mkdir -p "$work/stage-$v"
  cp "$program" "$work/stage-$v/Jogbridge.exe"
  cp "$bin/ncbridge1.dll" "$work/stage-$v/"
  cp packaging/README.txt "$work/stage-$v/"
done
printf 'next build\n' >>"$work/stage-$next/Jogbridge.exe"
printf 'next build\n' >>"$work/stage-$next/README.txt"
for v in $this $next; do
  scripts/build-installer.sh "$work/stage-$v" $v test "$work/jogbridge-setup-$v.exe" >/dev/null &
  builds+=($!)
done
built

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
expect() { # description actual expected
  [ "$2" = "$3" ] || fail "$1: got '$2', expected '$3'"
}

# A key's values, "name|data" a line (no line when the key is not there).
regvals() {
  wine reg query "$1" 2>/dev/null | tr -d '\r' |
    awk '$2 ~ /^REG_/ { name = $1; sub(/^ *[^ ]+ +REG_[A-Z_]+ +/, ""); print name "|" $0 }'
}
# A registry value's data ("" when there is none).
regval() { regvals "$1" | awk -F'|' -v name="$2" '$1 == name { sub(/^[^|]*[|]/, ""); print }'; }

# Waits up to $1 tenths of a second for a command to succeed.
wait_until() {
  local tenths="$1"
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Starts the installed program in the background; returns once it has recorded itself.
program_pid=""
recorded() { [ -n "$(regval "$run_key" Jogbridge)" ]; }
start_program() {
  wine reg delete "$run_key" /v Jogbridge /f >/dev/null 2>&1 || true
  wine "$dir_win\\Jogbridge.exe" &
  program_pid=$!
  wait_until 300 recorded ||
    fail "the started program did not record itself under the Run key"
}

# Waits for the program started last to end; fails when it still runs.
expect_program_ended() {
  if wait_until 200 eval '! kill -0 $program_pid 2>/dev/null'; then
    local status=0
    wait "$program_pid" || status=$?
    expect "$1: the program's exit code" "$status" 0
  else
    fail "$1: the program still runs"
    kill "$program_pid" 2>/dev/null || true
  fi
  program_pid=""
}

installed_files() { (cd "$dir" 2>/dev/null && ls | sort | tr '\n' ' ') || true; }

wine reg delete "$uninstall_key" /f >/dev/null 2>&1 || true
wine reg delete "$run_key" /v Jogbridge /f >/dev/null 2>&1 || true

echo "installer-test: [${SECONDS}s] silent install of $this"
status=0
wine "$work/jogbridge-setup-$this.exe" /S || status=$?
expect "install: exit code" "$status" 0
expect "install: files" "$(installed_files)" "Jogbridge.exe README.txt ncbridge1.dll uninstall.exe "
for f in Jogbridge.exe ncbridge1.dll README.txt; do
  cmp -s "$dir/$f" "$work/stage-$this/$f" || fail "install: $f is not the one packed"
done
grep -qaF "$dir_win\\Jogbridge.exe" "$shortcut" 2>/dev/null ||
  fail "install: no Start-menu entry that starts the installed program"
entry="$(regvals "$uninstall_key")"
while IFS='|' read -r name expected; do
  actual="$(awk -F'|' -v name="$name" '$1 == name { sub(/^[^|]*[|]/, ""); print }' <<<"$entry")"
  expect "install: uninstall entry $name" "$actual" "$expected"
done <<EOF
DisplayName|Jogbridge
DisplayVersion|$this
Publisher|Quellan
DisplayIcon|$dir_win\\Jogbridge.exe,0
InstallLocation|$dir_win
UninstallString|"$dir_win\\uninstall.exe"
QuietUninstallString|"$dir_win\\uninstall.exe" /S
NoModify|0x1
NoRepair|0x1
EOF
size="$(awk -F'|' '$1 == "EstimatedSize" { print $2 }' <<<"$entry")"
[ $((size)) -gt 0 ] || fail "install: no EstimatedSize"

# The installer and the uninstaller it wrote carry the program's icon and the version, and ask
# Windows for administrator rights.
icon="$(scripts/pe-resources.py icon-images "$program")"
for exe in "$work/jogbridge-setup-$this.exe" "$dir/uninstall.exe"; do
  scripts/pe-resources.py manifest "$exe" | grep -q 'level="requireAdministrator"' ||
    fail "$(basename "$exe"): does not ask for administrator rights"
  expect "$(basename "$exe"): icon" "$(scripts/pe-resources.py icon-images "$exe")" "$icon"
  expect "$(basename "$exe"): version" \
    "$(scripts/pe-resources.py version "$exe" ProductVersion)" "$this"
done

echo "installer-test: [${SECONDS}s] the installed program starts"
start_program
expect "start: Run value" "$(regval "$run_key" Jogbridge)" "$dir_win\\Jogbridge.exe"

echo "installer-test: [${SECONDS}s] silent install of $next over the running program"
status=0
wine "$work/jogbridge-setup-$next.exe" /S || status=$?
expect "upgrade: exit code" "$status" 0
expect_program_ended "upgrade"
for f in Jogbridge.exe ncbridge1.dll README.txt; do
  cmp -s "$dir/$f" "$work/stage-$next/$f" || fail "upgrade: $f was not replaced"
done
expect "upgrade: version" "$(regval "$uninstall_key" DisplayVersion)" "$next"
# With the program ended, its Run value would start it again whenever Wine's server restarts.
wine reg delete "$run_key" /v Jogbridge /f >/dev/null 2>&1 || true

# Over the newer build: an older one is refused, the same one goes over it again.
while read -r version code; do
  status=0
  wine "$work/jogbridge-setup-$version.exe" /S || status=$?
  expect "$version over $next: exit code" "$status" "$code"
  expect "$version over $next: version" "$(regval "$uninstall_key" DisplayVersion)" "$next"
  cmp -s "$dir/Jogbridge.exe" "$work/stage-$next/Jogbridge.exe" ||
    fail "$version over $next: the program is not the newer one"
done <<EOF
$this 3
$next 0
EOF

echo "installer-test: [${SECONDS}s] silent uninstall with the program running, its About box open"
start_program
status=0
wine "$bin/open_about.exe" || status=$?
expect "uninstall: the About box opens" "$status" 0
wine reg add "$run_key" /v Other /d 'C:\other.exe' /f >/dev/null
status=0
wine "$dir_win\\uninstall.exe" /S || status=$?
expect "uninstall: exit code" "$status" 0
expect_program_ended "uninstall"
# The uninstaller finishes from a copy of itself that it starts and does not wait for.
wait_until 200 test ! -e "$dir" || fail "uninstall: files left: $(installed_files)"
[ ! -e "$shortcut" ] || fail "uninstall: the Start-menu entry is left"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "uninstall: the uninstall entry is left"
expect "uninstall: Run value" "$(regval "$run_key" Jogbridge)" ""
expect "uninstall: another Run value" "$(regval "$run_key" Other)" 'C:\other.exe'
wine reg delete "$run_key" /v Other /f >/dev/null 2>&1 || true

echo "installer-test: [${SECONDS}s] uninstall beside the operator's file and another copy's Run value"
wine "$work/jogbridge-setup-$this.exe" /S || fail "reinstall: exit code $?"
echo notes >"$dir/notes.txt"
wine reg add "$run_key" /v Jogbridge /d 'C:\Jogbridge\Jogbridge.exe' /f >/dev/null
wine "$dir_win\\uninstall.exe" /S || fail "second uninstall: exit code $?"
wait_until 200 test ! -e "$dir/uninstall.exe" || fail "second uninstall: it did not finish"
expect "second uninstall: files left" "$(installed_files)" "notes.txt "
expect "second uninstall: the other copy's Run value" "$(regval "$run_key" Jogbridge)" \
  'C:\Jogbridge\Jogbridge.exe'
rm -rf "$dir"
wine reg delete "$run_key" /v Jogbridge /f >/dev/null 2>&1 || true

if [ -n "$own_display" ]; then
  wineserver -k 2>/dev/null || true
fi
if [ "$failures" -gt 0 ]; then
  echo "installer-test: $failures failed"
  exit 1
fi
echo "installer-test: [${SECONDS}s] passed"
