# The resource compiler (windres) reads the files a resource script names, the
# icon and the manifest, but tells the build nothing of them: without this, an
# edited manifest alone leaves the program's resources, and so the program, as
# they were.
#
#   kv528_resource_depends(TARGET script.rc [FOLDER...])
# reads the script when CMake configures (again whenever the script changes)
# and makes TARGET's object of it depend on every file the script names: the
# file of each resource statement ("1 ICON \"kv528.ico\"") and each
# #include "header", looked for beside the script, then in the FOLDERs (the
# include folders the target gives the resource compiler). A named file that does not exist stops the configure,
# so a scan that went wrong cannot pass unseen.
function(kv528_resource_depends target script)
  get_filename_component(script "${script}" ABSOLUTE)
  get_filename_component(folder "${script}" DIRECTORY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${script}")

  file(STRINGS "${script}" lines)
  set(named)
  foreach(line IN LISTS lines)
    # A resource statement is "name type file"; a VALUE or BLOCK line has
    # one word before its first quote, so it does not match.
    if(line MATCHES "^[ \t]*[A-Za-z0-9_]+[ \t]+[A-Za-z0-9_]+[ \t]+\"([^\"]+)\"[ \t]*(//.*)?$")
      list(APPEND named "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\"")
      list(APPEND named "${CMAKE_MATCH_1}")
    endif()
  endforeach()

  set(files)
  foreach(name IN LISTS named)
    set(found)
    foreach(place IN ITEMS "${folder}" ${ARGN})
      if(NOT found AND EXISTS "${place}/${name}")
        set(found "${place}/${name}")
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "${script} names ${name}, which is in none of ${folder} ${ARGN}")
    endif()
    list(APPEND files "${found}")
  endforeach()
  set_property(SOURCE "${script}" TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS ${files})
endfunction()
