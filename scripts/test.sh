#!/usr/bin/env bash
# The project's test command, for a fresh Debian 12 machine as root:
#   bash scripts/test.sh
# Stages: deps, native (C++ formatting and unit tests), asan (unit tests under ASan+UBSan),
# fuzz (each libFuzzer target for a bounded time), mingw (Windows cross build,
# release folder, setup program and zip), e2e (the real kv528.exe under Wine + Xvfb).
#
# Environment:
#   KV528_STAGES        stages to run, space separated (default: all of them)
#   KV528_FUZZ_SECONDS  time per fuzz target in seconds (default 60)
#   KV528_CACHE         where scripts/deps.sh keeps the cross-built libraries
set -uo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo"

# Debian's python3 (with pytest and PIL from apt) before any other on PATH.
export PATH="/usr/sbin:/usr/bin:/sbin:/bin:$PATH"
export KV528_CACHE="${KV528_CACHE:-/var/cache/kv528}"
fuzz_seconds="${KV528_FUZZ_SECONDS:-60}"
jobs="$(nproc 2>/dev/null || echo 2)"
all_stages="deps native asan fuzz mingw e2e"
stages="${KV528_STAGES:-$all_stages}"

summary=()
failed=0

banner() { printf '\n==== %s ====\n' "$*"; }

# run_stage NAME FUNCTION: runs it, records PASS/FAIL/SKIP with its time.
# A function passes by returning 0 and fails by returning anything else. It
# skips only by saying so (skip_stage REASON, then return 0), so that no exit
# code of a tool it runs can pass for a skip.
stage_note=""
stage_skipped=0
declare -A stage_result
skip_stage() {
  stage_skipped=1
  stage_note="$*"
}
run_stage() {
  local name="$1" fn="$2" started rc
  if [[ " $stages " != *" $name "* ]]; then
    summary+=("$(printf '%-7s %-5s %s' "$name" SKIP "not selected")")
    stage_result[$name]=SKIP
    return
  fi
  banner "$name"
  stage_note=""
  stage_skipped=0
  started=$(date +%s)
  "$fn"
  rc=$?
  local secs=$(( $(date +%s) - started ))
  if [ "$rc" != 0 ]; then
    stage_result[$name]=FAIL
    failed=1
  elif [ "$stage_skipped" = 1 ]; then
    stage_result[$name]=SKIP
  else
    stage_result[$name]=PASS
  fi
  summary+=("$(printf '%-7s %-5s %4d s  %s' "$name" "${stage_result[$name]}" "$secs" "$stage_note")")
}

stage_deps() {
  bash scripts/deps.sh
}

# Every C++ file as the root .clang-format has it (Debian 12's clang-format
# 14, installed by scripts/deps.sh); lists the files that are not.
check_format() {
  local files=() f unformatted=()
  mapfile -t files < <(find . -path ./build -prune -o -path ./.git -prune -o \
                         \( -name '*.cpp' -o -name '*.h' \) -type f -print | sort)
  for f in "${files[@]}"; do
    clang-format --style=file "$f" | cmp -s - "$f" || unformatted+=("${f#./}")
  done
  if [ "${#unformatted[@]}" -ne 0 ]; then
    echo "native: not formatted with .clang-format (clang-format -i FILE): ${unformatted[*]}" >&2
    return 1
  fi
  echo "native: ${#files[@]} C++ files formatted as .clang-format says"
}

stage_native() {
  local rc=0
  check_format || rc=1
  { cmake --preset native &&
      cmake --build --preset native --parallel "$jobs" &&
      ctest --preset native --output-on-failure -j 2; } || rc=1
  return $rc
}

stage_asan() {
  cmake --preset asan &&
    cmake --build --preset asan --parallel "$jobs" &&
    ctest --preset asan --output-on-failure -j 2
}

stage_fuzz() {
  if [ ! -f tests/fuzz/CMakeLists.txt ] || ! compgen -G 'tests/fuzz/*.cpp' >/dev/null; then
    skip_stage "no fuzz targets in tests/fuzz"
    return 0
  fi
  cmake --preset fuzz && cmake --build --preset fuzz --parallel "$jobs" || return 1

  local bin="build/fuzz/tests/fuzz" targets=() t
  while IFS= read -r t; do targets+=("$t"); done < <(
    find "$bin" -maxdepth 1 -type f -perm -u+x 2>/dev/null | sort)
  if [ "${#targets[@]}" -eq 0 ]; then
    echo "fuzz: no target was built in $bin" >&2
    return 1
  fi

  local rc=0 exe name runs corpus seeds ran=()
  for exe in "${targets[@]}"; do
    name="$(basename "$exe")"
    runs="build/fuzz/runs/$name"
    corpus="$runs/corpus"
    seeds="tests/fuzz/corpus/$name"
    # New inputs land in the first folder; the committed seeds stay as they are.
    mkdir -p "$corpus"
    local args=("$corpus")
    [ -d "$seeds" ] && args+=("$seeds")
    echo "fuzz: $name for ${fuzz_seconds} s (seeds: $([ -d "$seeds" ] && echo "$seeds" || echo none))"
    if "$exe" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=4096 \
         -print_final_stats=1 -artifact_prefix="$runs/" "${args[@]}" </dev/null \
         >"$runs/log.txt" 2>&1; then
      ran+=("$name ok")
      grep -E '^(#[0-9]+.*DONE|Done [0-9]+ runs)' "$runs/log.txt" | tail -2
    else
      rc=1
      ran+=("$name FAILED")
      tail -60 "$runs/log.txt"
      echo "fuzz: $name failed; reproducer and log in $runs/" >&2
    fi
  done
  stage_note="${ran[*]}"
  return $rc
}

# The hardened build: the program and PHook.dll compiled with the stack
# protector and _FORTIFY_SOURCE, the program linked with its own stack guard
# and GCC's checked functions (the link map names the members it took, as the
# shipped files are stripped), binding only kernel32, the C runtime and
# PHook.dll at load time, marked terminal-server aware, and PHook.dll with its
# version record.
check_hardened_build() {
  local rel=build/mingw/release source map flags
  for source in app/main.cpp phook/PHook.cpp; do
    flags="$(python3 -c 'import json, os, sys
for e in json.load(open(sys.argv[1])):
    if os.path.realpath(e["file"]) == os.path.realpath(sys.argv[2]):
        print(e.get("command") or " ".join(e["arguments"]))' build/mingw/compile_commands.json "$source")"
    case "$flags" in
      *-fstack-protector-strong*-D_FORTIFY_SOURCE=2*) ;;
      *) echo "mingw: $source was compiled without the hardening flags: $flags" >&2; return 1 ;;
    esac
  done
  map=build/mingw/app/kv528.map
  if ! grep -q 'libkv528_win32\.a(StackGuard\.cpp\.obj)' "$map" || grep -q 'libssp\.a(ssp\.o)' "$map" ||
     ! grep -Eq 'libssp\.a\([a-z]+-chk\.o\)' "$map"; then
    echo "mingw: kv528.exe should take the program's stack guard (not libssp's) and libssp's checked functions ($map)" >&2
    return 1
  fi
  # Bound at load time, before main can restrict where libraries come from:
  # the system's kernel32 and C runtime, and PHook.dll; every other system
  # library comes at its first call (cmake/DelayLoad.cmake).
  local f imports
  for f in "$rel/kv528.exe:KERNEL32.dll msvcrt.dll PHook.dll" "$rel/PHook.dll:KERNEL32.dll msvcrt.dll"; do
    imports="$(x86_64-w64-mingw32-objdump -p "${f%%:*}" | awk '/DLL Name:/{print $3}' | sort | xargs)" || return 1
    if [ "$imports" != "$(tr ' ' '\n' <<<"${f#*:}" | sort | xargs)" ]; then
      echo "mingw: ${f%%:*} binds at load time: $imports (expected ${f#*:})" >&2
      return 1
    fi
  done
  # Read whole before matching: grep -q would stop early and, under pipefail,
  # objdump's broken pipe would read as a mismatch.
  local headers
  headers="$(x86_64-w64-mingw32-objdump -p "$rel/kv528.exe")" || return 1
  if [[ "$headers" != *TERMINAL_SERVICE_AWARE* ]]; then
    echo "mingw: kv528.exe is not marked terminal-server aware" >&2
    return 1
  fi
  if ! python3 - "$rel/PHook.dll" "$(sed -n 's/^project(kv528 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
wanted = ("VS_VERSION_INFO", "FileVersion", sys.argv[2])
sys.exit(0 if all(w.encode("utf-16-le") in data for w in wanted) else 1)
PY
  then
    echo "mingw: PHook.dll has no version record of the project version" >&2
    return 1
  fi
}

# The resource compiler reports no file it reads: the program's resource
# object must depend on the icon and the manifest kv528.rc names
# (cmake/ResourceDepends.cmake), or an edited manifest ships in a stale exe.
check_resource_inputs() {
  local object inputs f
  object="$(ninja -C build/mingw -t targets all | sed -n 's|^\(app/[^:]*kv528\.rc\.res\): .*|\1|p')"
  inputs="$(ninja -C build/mingw -t query "$object")" || return 1
  for f in assets/kv528.manifest assets/kv528.ico; do
    if [[ "$inputs" != *"$PWD/$f"* ]]; then
      echo "mingw: the program's resources ($object) do not depend on $f" >&2
      return 1
    fi
  done
}

stage_mingw() {
  cmake --preset mingw && cmake --build --preset mingw --parallel "$jobs" || return 1
  local rel=build/mingw/release f bad
  for f in kv528.exe PHook.dll README-windows.txt; do
    [ -f "$rel/$f" ] || { echo "mingw: $rel/$f is missing" >&2; return 1; }
  done
  # The release must run from its folder alone: no MinGW runtime, zlib,
  # libpng or libjpeg DLL may be needed beside it.
  for f in "$rel/kv528.exe" "$rel/PHook.dll"; do
    bad="$(x86_64-w64-mingw32-objdump -p "$f" | awk '/DLL Name:/{print $3}' |
           grep -Ei '^(libgcc|libstdc|libwinpthread|zlib|libz|libpng|libjpeg)' || true)"
    if [ -n "$bad" ]; then
      echo "mingw: $f needs DLLs that are not shipped: $bad" >&2
      return 1
    fi
  done
  check_hardened_build || return 1
  check_resource_inputs || return 1
  # The downloads: the setup program (64-bit) and the zip, with their checksums.
  local dl=build/mingw/downloads setup zip
  setup="$(compgen -G "$dl/kv528-*-setup.exe" || true)"
  zip="$(compgen -G "$dl/kv528-*-win64.zip" || true)"
  if [ "$(wc -w <<<"$setup")" != 1 ] || [ "$(wc -w <<<"$zip")" != 1 ] || [ ! -f "$dl/SHA256SUMS" ]; then
    echo "mingw: $dl should hold one setup program, one zip and SHA256SUMS: $(ls "$dl" 2>&1 | tr '\n' ' ')" >&2
    return 1
  fi
  (cd "$dl" && sha256sum --strict -c SHA256SUMS) || return 1
  local format
  format="$(x86_64-w64-mingw32-objdump -f "$setup")" || return 1
  if [[ "$format" != *'file format pei-x86-64'* ]]; then
    echo "mingw: $setup is not a 64-bit Windows program" >&2
    return 1
  fi
  stage_note="$(cd "$rel" && ls | tr '\n' ' ')+ $(cd "$dl" && ls | tr '\n' ' ')"
}

stage_e2e() {
  if [ ! -f tests/e2e/run.sh ]; then
    stage_note="tests/e2e/run.sh not present"
    return 1
  fi
  if [ "${stage_result[mingw]:-}" = FAIL ] || [ ! -f build/mingw/release/kv528.exe ]; then
    stage_note="needs the mingw build (build/mingw/release)"
    echo "e2e: not run, the Windows build is not there" >&2
    return 1
  fi
  bash tests/e2e/run.sh
}

run_stage deps stage_deps
if [ "${stage_result[deps]}" = FAIL ]; then
  echo "deps failed; nothing else can run" >&2
else
  run_stage native stage_native
  run_stage asan stage_asan
  run_stage fuzz stage_fuzz
  run_stage mingw stage_mingw
  run_stage e2e stage_e2e
fi

banner "summary"
printf '%s\n' "${summary[@]}"
if [ "$failed" -ne 0 ]; then
  echo "test.sh: FAILED"
  exit 1
fi
echo "test.sh: all selected stages passed"
