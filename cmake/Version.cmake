# The project version as the four numbers Windows version records hold
# (missing parts are 0), for the program's resources and the downloads.
#   kv528_version_numbers(<major> <minor> <patch> <tweak> <text>)
# sets the four numbers and their dotted text ("1.0.0.0") in the caller's scope.
function(kv528_version_numbers major minor patch tweak text)
  set(numbers)
  foreach(part MAJOR MINOR PATCH TWEAK)
    set(number "${PROJECT_VERSION_${part}}")
    if(number STREQUAL "")
      set(number 0)
    endif()
    list(APPEND numbers ${number})
  endforeach()
  list(GET numbers 0 value)
  set(${major} ${value} PARENT_SCOPE)
  list(GET numbers 1 value)
  set(${minor} ${value} PARENT_SCOPE)
  list(GET numbers 2 value)
  set(${patch} ${value} PARENT_SCOPE)
  list(GET numbers 3 value)
  set(${tweak} ${value} PARENT_SCOPE)
  list(JOIN numbers "." value)
  set(${text} ${value} PARENT_SCOPE)
endfunction()

# Hands the project version to the resource compiler of <target>'s version
# record, as KV528_VERSION_MAJOR … KV528_VERSION_TEXT.
#   kv528_version_definitions(<target> PRIVATE|INTERFACE)
function(kv528_version_definitions target scope)
  kv528_version_numbers(major minor patch tweak text)
  target_compile_definitions(${target} ${scope}
    $<$<COMPILE_LANGUAGE:RC>:KV528_VERSION_MAJOR=${major}>
    $<$<COMPILE_LANGUAGE:RC>:KV528_VERSION_MINOR=${minor}>
    $<$<COMPILE_LANGUAGE:RC>:KV528_VERSION_PATCH=${patch}>
    $<$<COMPILE_LANGUAGE:RC>:KV528_VERSION_TWEAK=${tweak}>
    $<$<COMPILE_LANGUAGE:RC>:KV528_VERSION_TEXT=${text}>)
endfunction()
