# Import libraries that load their DLL at the first call instead of when the
# program starts. kv528.exe restricts where libraries come from as the first
# thing main does (SetDefaultDllDirectories); every system DLL it binds at
# load time, and every DLL those bind in turn, is looked up before that, by
# the loader's default order, which begins with the program's own folder.
# Loaded at the first call, they come from the system folder.
#
#   kv528_delay_import_library(OUT_VAR dll)
# makes lib<dll>_delay.a from MinGW's own import library lib<dll>.a (its
# export names, so no list here goes stale) and sets OUT_VAR to its path.
# Link it in place of the plain library; __delayLoadHelper2 comes with the
# MinGW runtime.
find_program(KV528_DLLTOOL NAMES ${KV528_MINGW_TRIPLE}-dlltool REQUIRED)

function(kv528_delay_import_library out_var dll)
  set(import_library "${KV528_MINGW_SYSROOT}/lib/lib${dll}.a")
  if(NOT EXISTS "${import_library}")
    message(FATAL_ERROR "no import library ${import_library} to delay-load ${dll}.dll from")
  endif()
  set(folder "${CMAKE_BINARY_DIR}/delay-load")
  set(def "${folder}/${dll}.def")
  set(library "${folder}/lib${dll}_delay.a")
  if(NOT TARGET kv528_delay_${dll})
    add_custom_command(OUTPUT "${library}"
      COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DIMPORT_LIBRARY=${import_library} -DDLL=${dll}.dll
              -DDEF=${def} -P ${PROJECT_SOURCE_DIR}/cmake/WriteDef.cmake
      COMMAND ${KV528_DLLTOOL} --input-def "${def}" --output-delaylib "${library}" --dllname ${dll}.dll
      DEPENDS "${import_library}" ${PROJECT_SOURCE_DIR}/cmake/WriteDef.cmake
      COMMENT "Delay-load import library for ${dll}.dll"
      VERBATIM)
    add_custom_target(kv528_delay_${dll} DEPENDS "${library}")
  endif()
  set(${out_var} "${library}" PARENT_SCOPE)
endfunction()

# Links TARGET's listed system DLLs through delay-load import libraries.
function(kv528_link_delayed target scope)
  foreach(dll IN LISTS ARGN)
    kv528_delay_import_library(library ${dll})
    add_dependencies(${target} kv528_delay_${dll})
    target_link_libraries(${target} ${scope} "${library}")
  endforeach()
endfunction()
