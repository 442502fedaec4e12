#!/usr/bin/env bash
# Runs one Windows program under Wine the way the Windows suite needs it: a prefix of its own
# inside the build folder (created on first use), the ANSI code page 936 (LC_ALL=zh_CN.UTF-8),
# Wine's own logging off, and an X display (a private Xvfb when none is set).
# Used as the cross-compiling emulator of the Windows build: ctest runs every test through it.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
export WINEPREFIX="${WINEPREFIX:-$here/../build-win/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH=win32
# Wine takes the code page from the locale's name, so no generated locale is needed; only Wine
# gets it (a shell would warn that the locale is missing).
wine() { env LC_ALL=zh_CN.UTF-8 wine "$@"; }
wineboot() { env LC_ALL=zh_CN.UTF-8 wineboot "$@"; }
# No Mono or Gecko installer prompts while the prefix is created.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

if [ -z "${DISPLAY:-}" ]; then
  # A display of our own, for this one program: Wine's server leaves with it.
  exec xvfb-run -a env JOGBRIDGE_OWN_DISPLAY=1 "$0" "$@"
fi

# The first start creates the prefix (about 20 s); two tests started at once must not both do it.
mkdir -p "$(dirname "$WINEPREFIX")"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot -i >/dev/null 2>&1
      # A virtual desktop: Wine then manages the top-level windows itself, as Windows does, and
      # never waits for an X window manager (without one, destroying a visible window takes 2 s).
      wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
      wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f \
        >/dev/null 2>&1
      wineserver -w
    fi
  ) 9>"$WINEPREFIX.lock"
fi

if [ -n "${JOGBRIDGE_OWN_DISPLAY:-}" ]; then
  status=0
  wine "$@" || status=$?
  wineserver -k 2>/dev/null || true
  exit $status
fi
wine "$@"
