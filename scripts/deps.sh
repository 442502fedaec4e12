#!/usr/bin/env bash
# Installs what a fresh Debian machine of this kind lacks for the Linux build and its tests.
# With "windows", also the cross compiler, 32-bit Wine and Xvfb for the Windows build and suite.
set -euo pipefail

need=()
want() { dpkg -s "$1" >/dev/null 2>&1 || need+=("$1"); }

want cmake
want g++
want make
want libgtest-dev
want libgmock-dev
want googletest

if [ "${1:-}" = "windows" ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    updated=no
  fi
  want g++-mingw-w64-i686
  want wine
  want wine32:i386
  want xvfb
  want xauth
  want zip
  want locales
fi

if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
fi
