#!/bin/bash
# Makes the Wine prefix that every e2e test copies: made once per run, since a
# fresh prefix takes about 15 s and a copy a fraction of a second.
#   make-template.sh DIR   -> DIR/prefix
set -euo pipefail

dir=${1:?usage: make-template.sh DIR}
rm -rf "$dir"
mkdir -p "$dir/home"

export WINEPREFIX="$dir/prefix"
export WINEDEBUG=-all
export HOME="$dir/home"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

if ! wineboot -i >"$dir/wineboot.log" 2>&1; then
  echo "make-template: wineboot -i failed:" >&2
  tail -n 20 "$dir/wineboot.log" >&2
  exit 1
fi
# Unmanaged windows: without a window manager, every hide of a managed window
# stalls the program about 2 s. On a loaded machine wine now and then gives up
# before reg runs, so it is asked again; the check below decides.
for attempt in 1 2 3; do
  if wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >"$dir/reg.log" 2>&1; then
    break
  fi
  echo "make-template: reg add failed (attempt $attempt): $(tail -n 3 "$dir/reg.log")" >&2
  sleep 1
done
wineserver -w

# The user's shell folders are links to $HOME; make them real folders inside
# the prefix so a test's Desktop belongs to that test alone.
for link in "$WINEPREFIX"/drive_c/users/*/*; do
  if [ -L "$link" ]; then
    rm "$link"
    mkdir "$link"
  fi
done

grep -q '"Managed"="N"' "$WINEPREFIX/user.reg" || { echo "make-template: Managed=N not set" >&2; exit 1; }
echo "$WINEPREFIX"
