# Cross build for 64-bit Windows with Debian's MinGW-w64 "-posix" compilers
# (std::thread and friends need the posix threading model).
#
# Libraries come from two places:
#   - the cache prefix made by scripts/deps.sh: static libjpeg-turbo and libpng,
#     ${KV528_CACHE}/mingw64 (KV528_CACHE defaults to /var/cache/kv528);
#   - /usr/x86_64-w64-mingw32: the MinGW runtime and zlib from libz-mingw-w64-dev.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KV528_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KV528_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KV528_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KV528_MINGW_TRIPLE}-windres)

# The environment is read rather than a cache variable because try_compile
# projects load this file again without the parent's cache.
if(DEFINED ENV{KV528_CACHE} AND NOT "$ENV{KV528_CACHE}" STREQUAL "")
  set(KV528_MINGW_PREFIX "$ENV{KV528_CACHE}/mingw64")
else()
  set(KV528_MINGW_PREFIX "/var/cache/kv528/mingw64")
endif()
set(KV528_MINGW_SYSROOT /usr/${KV528_MINGW_TRIPLE})

list(APPEND CMAKE_FIND_ROOT_PATH "${KV528_MINGW_PREFIX}" "${KV528_MINGW_SYSROOT}")
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Hardened code for everything built with this file, the cross-built
# libjpeg-turbo and libpng included (scripts/deps.sh uses it too): stack
# canaries and the checked string and memory functions. Given at the link as
# well, the compiler driver adds GCC's libssp, linked statically below like the
# rest of the runtime, so no DLL comes with it.
set(KV528_HARDENING_FLAGS "-fstack-protector-strong -D_FORTIFY_SOURCE=2")
set(CMAKE_C_FLAGS_INIT "${KV528_HARDENING_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${KV528_HARDENING_FLAGS}")

# The program ships as three files and nothing else: no libgcc, libstdc++ or
# libwinpthread DLLs beside it. Set here for every program and DLL of the
# build, the test programs too, so no target repeats it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# zlib by full path to the static archive: libz-mingw-w64-dev also has an
# import library (libz.dll.a) that find_library would otherwise prefer, and
# that would need zlib1.dll at run time. FindPNG hands this on through
# ZLIB::ZLIB, so linking PNG::PNG links libz.a.
if(EXISTS "${KV528_MINGW_SYSROOT}/lib/libz.a")
  set(ZLIB_LIBRARY "${KV528_MINGW_SYSROOT}/lib/libz.a" CACHE FILEPATH "static zlib for MinGW-w64")
  set(ZLIB_INCLUDE_DIR "${KV528_MINGW_SYSROOT}/include" CACHE PATH "zlib headers for MinGW-w64")
endif()

# Only static archives are built into the cache prefix; name them so that a
# stray import library elsewhere on the search path cannot be chosen instead.
if(EXISTS "${KV528_MINGW_PREFIX}/lib/libjpeg.a")
  set(JPEG_LIBRARY_RELEASE "${KV528_MINGW_PREFIX}/lib/libjpeg.a" CACHE FILEPATH "static libjpeg-turbo")
  set(JPEG_INCLUDE_DIR "${KV528_MINGW_PREFIX}/include" CACHE PATH "libjpeg-turbo headers")
endif()
if(EXISTS "${KV528_MINGW_PREFIX}/lib/libpng16.a")
  set(PNG_LIBRARY_RELEASE "${KV528_MINGW_PREFIX}/lib/libpng16.a" CACHE FILEPATH "static libpng")
  set(PNG_PNG_INCLUDE_DIR "${KV528_MINGW_PREFIX}/include" CACHE PATH "libpng headers")
endif()
