#!/bin/bash
# Runs the end-to-end tests: the real kv528.exe under Wine + Xvfb.
# Expects the cross build to be done (cmake --preset mingw && cmake --build --preset mingw).
#
# Environment (defaults in brackets):
#   KV528_RELEASE_DIR  folder with kv528.exe and PHook.dll [build/mingw/release]
#   KV528_WINTOOL      the Win32 test helper [build/mingw/tests/e2e/helpers/wintool.exe]
#   E2E_WORK           where the template prefix and the tests' folders go [a new /tmp/kv528-e2e.XXXXXX]
#   E2E_KEEP=1         keep E2E_WORK afterwards (it is kept anyway when a test fails)
#   extra arguments go to pytest, e.g. run.sh -k startup
#
# A skipped test fails the run (conftest.py), except the long run left out
# without KV528_LONG=1: a test that cannot run here must not vanish from a green run.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
cd "$repo"

export KV528_RELEASE_DIR=${KV528_RELEASE_DIR:-$repo/build/mingw/release}
export KV528_WINTOOL=${KV528_WINTOOL:-$repo/build/mingw/tests/e2e/helpers/wintool.exe}

# Debian's python3, which has python3-pytest and python3-pil.
python=/usr/bin/python3
[ -x "$python" ] || python=python3

missing=0
for f in "$KV528_RELEASE_DIR/kv528.exe" "$KV528_RELEASE_DIR/PHook.dll" "$KV528_WINTOOL" \
         "$(dirname "$KV528_WINTOOL")/gdiprobe.dll"; do
  if [ ! -f "$f" ]; then
    echo "e2e: missing $f" >&2
    missing=1
  fi
done
if [ "$missing" != 0 ]; then
  echo "e2e: build the mingw preset first (cmake --preset mingw && cmake --build --preset mingw)" >&2
  exit 1
fi

if [ -n "${E2E_WORK:-}" ]; then
  mkdir -p "$E2E_WORK"
else
  E2E_WORK=$(mktemp -d /tmp/kv528-e2e.XXXXXX)
fi
export E2E_WORK

started=$(date +%s)
if ! E2E_TEMPLATE_PREFIX=$("$here/make-template.sh" "$E2E_WORK/template"); then
  echo "e2e: could not make the template Wine prefix" >&2
  exit 1
fi
export E2E_TEMPLATE_PREFIX
echo "e2e: template prefix ready in $(( $(date +%s) - started )) s: $E2E_TEMPLATE_PREFIX"

echo "e2e: work folder $E2E_WORK (kept when a test fails)"

# pytest's closing line stays the last line of the output.
"$python" -m pytest -q -rs -p no:cacheprovider "$here" "$@"
rc=$?

if [ "${E2E_KEEP:-0}" != 1 ]; then
  if [ "$rc" = 0 ]; then
    rm -rf "$E2E_WORK"
  else
    # A kept test's prefix holds its own links to the system files.
    rm -rf "$E2E_WORK/template"
  fi
fi
exit $rc
