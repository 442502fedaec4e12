#!/usr/bin/env bash
# Packs the built Windows binaries with the operator's README into one zip under dist/, and
# builds the operator's installer beside it once the program is part of the build.
# Refuses a library whose export table is not the fixed one.
# Usage: package.sh [build folder, default build-win] [output folder, default dist]
set -euo pipefail

cd "$(dirname "$0")/.."
build="${1:-build-win}"
out="${2:-dist}"
bin="$build/bin"

[ -f "$bin/ncbridge1.dll" ] || { echo "package: $bin/ncbridge1.dll is not built" >&2; exit 1; }
scripts/check-exports.sh "$bin/ncbridge1.dll"

version="$(git describe --tags --always --dirty 2>/dev/null || echo unversioned)"
name="jogbridge-win32-$version"
stage="$build/package/$name"
rm -rf "$build/package"
mkdir -p "$stage" "$out"
out="$(cd "$out" && pwd)"

files=(ncbridge1.dll)
if [ -f "$bin/Jogbridge.exe" ]; then
  files=(Jogbridge.exe "${files[@]}")
else
  echo "package: note: Jogbridge.exe is not part of this build yet; packing the library alone"
fi
for f in "${files[@]}"; do
  cp "$bin/$f" "$stage/"
done
# Notepad reads the README as UTF-8 by its byte-order mark, with Windows line ends.
{ printf '\xef\xbb\xbf'; sed 's/$/\r/' packaging/README.txt; } >"$stage/README.txt"

rm -f "$out"/jogbridge-win32-*.zip
(cd "$build/package" && zip -qr -X "$out/$name.zip" "$name")
echo "package: $out/$name.zip"
zip -sf "$out/$name.zip" | sed -n '2,$p'

# The installer's version, compared on upgrades: the release of the latest tag vA.B[.C] (else
# 1.1.0, the program's product version) and the number of commits since, so every build on
# main is newer than the one before.
release="1.1.0"
count="$(git rev-list --count HEAD 2>/dev/null || echo 0)"
if tag="$(git describe --tags --abbrev=0 --match 'v[0-9]*' 2>/dev/null)"; then
  release="${tag#v}"
  [[ "$release" =~ ^[0-9]+\.[0-9]+$ ]] && release="$release.0"
  count="$(git rev-list --count "$tag..HEAD")"
fi
rm -f "$out"/jogbridge-setup-*.exe
if [ -f "$stage/Jogbridge.exe" ]; then
  setup="$out/jogbridge-setup-$release.$count.exe"
  scripts/build-installer.sh "$stage" "$release.$count" "$version" "$setup"
  echo "package: $setup"
else
  echo "package: note: no installer without Jogbridge.exe"
fi
