#!/usr/bin/env bash
# Installs what a fresh Debian machine of this kind lacks for the Linux build and its tests.
# With "windows", also what the Windows build and its suite need: the MinGW-w64 cross compiler
# (i686, with posix threads), 32-bit Wine, Xvfb with xauth (xvfb-run), zip for the package, and
# NSIS with Python for the installer (Python reads the program's icon out of Jogbridge.exe).
# Wine takes the ANSI code page 936 from LC_ALL=zh_CN.UTF-8 by the name alone, so no locale is
# generated.
set -euo pipefail

need=()
want() { dpkg -s "$1" >/dev/null 2>&1 || need+=("$1"); }

want cmake
want g++
want make
want libgtest-dev
want libgmock-dev
want googletest
# The fuzzers: clang with its libFuzzer and sanitizer runtimes.
want clang
want libclang-rt-14-dev
want libbenchmark-dev

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo

if [ "${1:-}" = "windows" ]; then
  # wine32 is an i386 package: the architecture must be known before apt-get update.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  want g++-mingw-w64-i686
  want binutils-mingw-w64-i686
  want wine
  want wine32:i386
  want xvfb
  want xauth
  want zip
  want nsis
  want python3
fi

if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
fi
