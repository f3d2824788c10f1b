# Lays out the Windows release folder: run with cmake -P.
#   OUT        the folder to (re)make
#   EXE, DLL   the built kv528.exe and PHook.dll (may be empty while a target
#              is not yet part of the build)
#   README     the user's notes, copied as README-windows.txt
#   WATERMARK  the sample watermark kv528.dll (copied only if it exists)
#
# The folder is made afresh each time so nothing stale (a watermark that was
# removed from the tree, an old build) is shipped.

file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")

function(kv528_release_copy from to)
  if(from STREQUAL "" OR NOT EXISTS "${from}")
    message(WARNING "release: ${to} is missing (${from})")
    return()
  endif()
  file(COPY_FILE "${from}" "${OUT}/${to}" ONLY_IF_DIFFERENT)
endfunction()

kv528_release_copy("${EXE}" kv528.exe)
kv528_release_copy("${DLL}" PHook.dll)
kv528_release_copy("${README}" README-windows.txt)
if(EXISTS "${WATERMARK}")
  kv528_release_copy("${WATERMARK}" kv528.dll)
endif()

file(GLOB shipped RELATIVE "${OUT}" "${OUT}/*")
list(SORT shipped)
list(JOIN shipped ", " shipped)
message(STATUS "release folder ${OUT}: ${shipped}")
