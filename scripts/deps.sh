#!/usr/bin/env bash
# Installs everything kv528 needs on Debian 12 (run as root) and cross-builds
# static libjpeg-turbo and libpng for 64-bit Windows from Debian's source
# packages into ${KV528_CACHE:-/var/cache/kv528}/mingw64.
#
# Safe to run again: apt is skipped when every package is present, and the
# cross-built libraries are reused while their stamp matches this recipe.
# KV528_REBUILD_DEPS=1 forces the cross build again.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/.." && pwd)"
cache="${KV528_CACHE:-/var/cache/kv528}"
prefix="$cache/mingw64"
stamp="$prefix/kv528-deps.stamp"
toolchain="$repo/cmake/mingw-w64.cmake"
jobs="$(nproc 2>/dev/null || echo 2)"
mingw_sysroot=/usr/x86_64-w64-mingw32

# Bump when the way the libraries are built changes, so caches get rebuilt.
# 2: hardened (stack protector and _FORTIFY_SOURCE, from the toolchain file).
recipe=2

export DEBIAN_FRONTEND=noninteractive

log() { printf '[deps] %s\n' "$*"; }
die() { printf '[deps] error: %s\n' "$*" >&2; exit 1; }

[ "$(id -u)" = 0 ] || die "run as root (it installs Debian packages and writes $cache)"

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libjpeg-dev libjpeg62-turbo-dev libpng-dev zlib1g-dev
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev libz-mingw-w64-dev
  nasm dpkg-dev xz-utils
  wine wine64 xvfb xauth xdotool x11-utils x11-xserver-utils
  libgl1-mesa-dri
  imagemagick libjpeg-turbo-progs fonts-wqy-microhei scrot
  python3 python3-pil python3-pytest locales
  nsis
)

install_packages() {
  local missing=() p
  for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
      missing+=("$p")
    fi
  done
  if [ "${#missing[@]}" -eq 0 ]; then
    log "Debian packages: all ${#packages[@]} present"
    return
  fi
  log "Debian packages missing: ${missing[*]}"
  apt-get -o DPkg::Lock::Timeout=600 update
  apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
}

# --- private apt configuration for source packages --------------------------
# Its own sources list (deb-src only), lists and cache, so the machine's apt
# sources and state stay as they are.
apt_dir="$cache/apt"
apt_opts=()

setup_private_apt() {
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  local mirror="${KV528_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
  local security="${KV528_DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}"
  [ -r "$keyring" ] || die "missing $keyring (package debian-archive-keyring)"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
  cat >"$apt_dir/sources.list" <<EOF
deb-src [signed-by=$keyring] $mirror bookworm main
deb-src [signed-by=$keyring] $mirror bookworm-updates main
deb-src [signed-by=$keyring] $security bookworm-security main
EOF
  apt_opts=(
    -o "Dir::Etc::sourcelist=$apt_dir/sources.list"
    -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
    -o "Dir::State::lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "Dir::Cache::pkgcache="
    -o "Dir::Cache::srcpkgcache="
    -o "APT::Sandbox::User=root"
  )
  log "updating the private source lists"
  apt-get "${apt_opts[@]}" update >"$apt_dir/update.log" 2>&1 ||
    { cat "$apt_dir/update.log" >&2; die "apt-get update (private sources) failed"; }
}

# Source versions of a package, newest first.
source_versions() {
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null |
    awk -v pkg="$1" '/^Package: /{p=$2} /^Version: /{ if (p==pkg) print $2 }' |
    sort -u |
    sort_versions_desc
}

sort_versions_desc() {
  local vs=() v i j t
  while read -r v; do vs+=("$v"); done
  for ((i = 1; i < ${#vs[@]}; i++)); do
    for ((j = i; j > 0; j--)); do
      if dpkg --compare-versions "${vs[j]}" gt "${vs[j-1]}"; then
        t="${vs[j]}"; vs[j]="${vs[j-1]}"; vs[j-1]="$t"
      else
        break
      fi
    done
  done
  [ "${#vs[@]}" -eq 0 ] || printf '%s\n' "${vs[@]}"
}

# Fetches and unpacks a source package into $2; the newest version the mirror
# really has (an index can name a version whose files are not there yet).
# Prints the version chosen.
fetch_source() {
  local pkg="$1" dest="$2" v dsc
  local versions
  versions="$(source_versions "$pkg")"
  [ -n "$versions" ] || die "no source versions of $pkg in the private lists"
  while read -r v; do
    rm -rf "$dest" && mkdir -p "$dest"
    if (cd "$dest" && apt-get "${apt_opts[@]}" source --download-only "$pkg=$v" \
          >"$dest.fetch.log" 2>&1); then
      dsc="$(ls "$dest"/*.dsc)"
      (cd "$dest" && dpkg-source -x "$dsc" src >"$dest.unpack.log" 2>&1) ||
        { cat "$dest.unpack.log" >&2; die "dpkg-source -x $dsc failed"; }
      printf '%s\n' "$v"
      return 0
    fi
    log "source $pkg $v not downloadable, trying an older one" >&2
  done <<<"$versions"
  cat "$dest.fetch.log" >&2
  die "no version of source package $pkg could be downloaded"
}

build_libjpeg_turbo() {
  local src="$1" out="$2" bld="$1/../build-jpeg"
  rm -rf "$bld"
  cmake -S "$src" -B "$bld" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_SYSTEM_PROCESSOR=x86_64 \
    -DCMAKE_ASM_NASM_COMPILER="$(command -v nasm)" \
    -DCMAKE_INSTALL_PREFIX="$out" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
    -DWITH_SIMD=ON -DREQUIRE_SIMD=ON \
    >"$bld.configure.log" 2>&1 ||
    { cat "$bld.configure.log" >&2; die "libjpeg-turbo configure failed"; }
  # REQUIRE_SIMD already stops the configure without SIMD; this also makes
  # sure it is the 64-bit x86 set that was chosen.
  grep -q 'SIMD extensions: x86_64 (WITH_SIMD = 1)' "$bld.configure.log" ||
    { cat "$bld.configure.log" >&2; die "libjpeg-turbo configured without x86_64 SIMD"; }
  log "libjpeg-turbo: $(grep -m1 'SIMD extensions' "$bld.configure.log" | sed 's/^-- //')"
  cmake --build "$bld" -j "$jobs" >"$bld.build.log" 2>&1 ||
    { tail -50 "$bld.build.log" >&2; die "libjpeg-turbo build failed"; }
  cmake --install "$bld" >/dev/null
}

build_libpng() {
  local src="$1" out="$2" bld="$1/../build-png"
  rm -rf "$bld"
  cmake -S "$src" -B "$bld" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$out" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON \
    -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=ON \
    -DZLIB_LIBRARY="$mingw_sysroot/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$mingw_sysroot/include" \
    >"$bld.configure.log" 2>&1 ||
    { cat "$bld.configure.log" >&2; die "libpng configure failed"; }
  cmake --build "$bld" -j "$jobs" >"$bld.build.log" 2>&1 ||
    { tail -50 "$bld.build.log" >&2; die "libpng build failed"; }
  cmake --install "$bld" >/dev/null
}

compiler_version() { x86_64-w64-mingw32-gcc-posix -dumpversion; }

# The toolchain file gives every cross build the hardening flags: the
# library's build took them, and its code calls the stack protector.
check_hardened() {
  local archive="$1" build="$2" symbols flags
  flags="$(sed -n 's/^CMAKE_C_FLAGS:STRING=//p' "$build/CMakeCache.txt")"
  case "$flags" in
    *-fstack-protector-strong*-D_FORTIFY_SOURCE=2*) ;;
    *) die "$(basename "$archive") was built with C flags '$flags', without the hardening flags" ;;
  esac
  symbols="$(x86_64-w64-mingw32-nm "$archive" 2>/dev/null)"
  grep -q ' U __stack_chk_fail$' <<<"$symbols" ||
    die "$(basename "$archive") has no stack protector"
}

stamp_current() {
  [ -f "$stamp" ] &&
    grep -qx "recipe=$recipe" "$stamp" &&
    grep -qx "compiler=$(compiler_version)" "$stamp" &&
    [ -f "$prefix/lib/libjpeg.a" ] && [ -f "$prefix/lib/libpng16.a" ] &&
    [ -f "$prefix/include/jpeglib.h" ] && [ -f "$prefix/include/png.h" ]
}

cross_build_libraries() {
  if [ "${KV528_REBUILD_DEPS:-0}" != 1 ] && stamp_current; then
    log "cross-built libraries reused: $(grep -E '^(libjpeg-turbo|libpng1.6)=' "$stamp" | tr '\n' ' ')"
    return
  fi
  local started work stage jpeg_v png_v
  started=$(date +%s)
  setup_private_apt
  work="$cache/work"
  stage="$cache/mingw64.new"
  rm -rf "$work" "$stage"
  mkdir -p "$work"

  jpeg_v="$(fetch_source libjpeg-turbo "$work/jpeg")"
  png_v="$(fetch_source libpng1.6 "$work/png")"
  log "sources: libjpeg-turbo $jpeg_v, libpng1.6 $png_v"

  build_libjpeg_turbo "$work/jpeg/src" "$stage"
  build_libpng "$work/png/src" "$stage"

  # Only headers and static archives are wanted; the sample programs and
  # manuals are not.
  rm -rf "$stage/bin" "$stage/share"
  [ -f "$stage/lib/libjpeg.a" ] || die "libjpeg.a was not installed"
  [ -f "$stage/lib/libpng16.a" ] || die "libpng16.a was not installed"
  ! ls "$stage"/lib/*.dll.a >/dev/null 2>&1 || die "an import library was installed"
  check_hardened "$stage/lib/libjpeg.a" "$work/jpeg/build-jpeg"
  check_hardened "$stage/lib/libpng16.a" "$work/png/build-png"

  cat >"$stage/kv528-deps.stamp" <<EOF
recipe=$recipe
compiler=$(compiler_version)
libjpeg-turbo=$jpeg_v
libpng1.6=$png_v
zlib=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)
built=$(date -u +%Y-%m-%dT%H:%M:%SZ)
seconds=$(( $(date +%s) - started ))
EOF
  rm -rf "$prefix"
  mv "$stage" "$prefix"
  rm -rf "$work"
  log "cross-built libjpeg-turbo $jpeg_v and libpng1.6 $png_v into $prefix in $(( $(date +%s) - started )) s"
}

install_packages

mkdir -p "$cache"
# One cross build at a time: developers and CI may run this side by side.
exec 9>"$cache/.deps.lock"
flock 9
cross_build_libraries
