#!/usr/bin/env bash
# The project's run command, for a Debian 12 machine as root:
#   bash scripts/run.sh [--xvfb]
# Installs what is needed, cross-builds the Windows release folder
# (build/mingw/release) and starts kv528.exe from it under Wine on $DISPLAY.
#
#   --xvfb   start a private Xvfb (1920x1080x24) for the run instead of using
#            $DISPLAY, and stop it afterwards
#
# Environment:
#   WINEPREFIX   the Wine prefix to run in (default: ~/.wine-kv528, made on
#                first use)
#   KV528_CACHE  where scripts/deps.sh keeps the cross-built libraries
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo"

use_xvfb=0
for arg in "$@"; do
  case "$arg" in
    --xvfb) use_xvfb=1 ;;
    -h|--help) sed -n '2,15p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run.sh: unknown argument $arg (try --help)" >&2; exit 2 ;;
  esac
done

if [ "$use_xvfb" = 0 ] && [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<'EOF'
run.sh: no X display ($DISPLAY is empty). Either let this script start one:
    bash scripts/run.sh --xvfb
or start one yourself and point DISPLAY at it:
    Xvfb :99 -screen 0 1920x1080x24 &
    export DISPLAY=:99
    bash scripts/run.sh
EOF
  exit 2
fi

export KV528_CACHE="${KV528_CACHE:-/var/cache/kv528}"
bash scripts/deps.sh
cmake --preset mingw
cmake --build --preset mingw --parallel "$(nproc 2>/dev/null || echo 2)"

release="$repo/build/mingw/release"
[ -f "$release/kv528.exe" ] || { echo "run.sh: $release/kv528.exe was not built" >&2; exit 1; }
echo "release folder: $release"
ls -l "$release"

xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

if [ "$use_xvfb" = 1 ]; then
  display=""
  for n in $(seq 99 199); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
  done
  [ -n "$display" ] || { echo "run.sh: no free X display number" >&2; exit 1; }
  Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$display"
  for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  xdpyinfo >/dev/null 2>&1 || { echo "run.sh: Xvfb on $display did not start" >&2; exit 1; }
  echo "Xvfb running on DISPLAY=$DISPLAY (pid $xvfb_pid); screenshot: import -window root shot.png"
fi

export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-kv528}"
export WINEDEBUG="${WINEDEBUG:--all}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "making the Wine prefix $WINEPREFIX"
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
  wineserver -w
fi
if [ "$use_xvfb" = 1 ]; then
  # No window manager on a bare Xvfb: unmanaged windows hide and move without
  # the stalls Wine has while it waits for a window manager's answer.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
fi

echo "starting kv528.exe under Wine on DISPLAY=$DISPLAY (prefix $WINEPREFIX)"
echo "captures go to Desktop\\kv528 of the Wine user (see $WINEPREFIX/drive_c/users/$(id -un)/Desktop)"
cd "$release"
set +e
wine kv528.exe
rc=$?
set -e
wineserver -w 2>/dev/null || true
echo "kv528.exe exited with code $rc"
exit "$rc"
