#!/usr/bin/env bash
# Builds the operator's installer (packaging/jogbridge.nsi) from a staged folder holding
# Jogbridge.exe, ncbridge1.dll and README.txt. The installer and its uninstaller carry the
# program's own icon, taken out of Jogbridge.exe.
# Usage: build-installer.sh STAGE VERSION BUILD OUTFILE
#   VERSION is four numbers a.b.c.d (compared on upgrades), BUILD the source revision.
set -euo pipefail

cd "$(dirname "$0")/.."
[ $# -eq 4 ] || { echo "usage: build-installer.sh STAGE VERSION BUILD OUTFILE" >&2; exit 2; }
stage="$(cd "$1" && pwd)"
version="$2"
build="$3"
outfile="$4"

[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] ||
  { echo "build-installer: version $version is not a.b.c.d" >&2; exit 2; }
for f in Jogbridge.exe ncbridge1.dll README.txt; do
  [ -f "$stage/$f" ] || { echo "build-installer: $stage/$f is missing" >&2; exit 1; }
done
mkdir -p "$(dirname "$outfile")"
outfile="$(cd "$(dirname "$outfile")" && pwd)/$(basename "$outfile")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
icon=()
if scripts/pe-resources.py icon "$stage/Jogbridge.exe" "$work/jogbridge.ico" 2>/dev/null; then
  icon=(-DICON="$work/jogbridge.ico")
else
  echo "build-installer: note: Jogbridge.exe has no icon; the installer keeps its own"
fi

# makensis reads the script as UTF-8 (its Chinese texts) and takes Windows-style paths too.
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DBUILD="$build" -DSTAGE="$stage" \
  -DOUTFILE="$outfile" "${icon[@]}" packaging/jogbridge.nsi
